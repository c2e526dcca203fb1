/*
 * Reads scene and prefab JSON into flat lists of nodes, copying the nodes of each prefab instance
 * into place and applying its overrides. readScene and prefab both go through load to readObject,
 * which comes back to itself through readChildren and reaches prefab again through readInstance.
 * Each prefab file is read at most once after it has been tried, and its tree is kept for later
 * instances. Field values stay references into the parsed documents, so the reader must live as
 * long as its trees are being compiled. Problems go to the shared error list while reading goes
 * on, so a true result from readScene does not mean that nothing was reported.
 */
#include "engine/assets/SceneReader.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/JsonText.h"
#include "engine/core/TextFile.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

namespace {

// The parser reports the byte where it stopped; people want a line and a column.
std::string parseMessage(const std::string& text, const JsonDoc& doc) {
    size_t upto = std::min<size_t>(doc.errorByte > 0 ? doc.errorByte - 1 : 0, text.size());
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < upto; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    std::string what = doc.errorText;
    size_t col = what.find("column ");
    size_t colon = col == std::string::npos ? std::string::npos : what.find(": ", col);
    if (colon != std::string::npos) what = what.substr(colon + 2);
    return "line " + std::to_string(line) + ", column " + std::to_string(upto - lineStart + 1) +
           ": malformed JSON: " + what;
}

}  // namespace

SceneReader::SceneReader(const TypeRegistry& types, std::string prefabDir, ErrorList& errors)
    : types_(types), prefabDir_(std::move(prefabDir)), errors_(errors) {}
SceneReader::~SceneReader() = default;

// Refuses names that would step into another folder, such as "a/b" or "..", and names holding a
// zero byte, where C file functions would stop reading the path.
bool SceneReader::plainName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

// Gives a known path its old index and appends a new one. Entries are not removed or reordered, so
// an index stored in an Origin keeps naming the same file.
int SceneReader::fileIndex(const std::string& path) {
    for (size_t i = 0; i < files_.size(); ++i)
        if (files_[i] == path) return static_cast<int>(i);
    files_.push_back(path);
    return static_cast<int>(files_.size() - 1);
}

void SceneReader::error(const Context& cx, const std::string& path, const std::string& what) {
    errors_.add(files_[cx.file], path, what);
}

// A key written twice is almost always a slip (two "position"s), and only one of them would count.
// One pass with a set: a hostile file with 50,000 keys costs no more than reading them.
void SceneReader::checkKeys(JsonRef j, const Context& cx, const std::string& path, const std::string& prefix) {
    if (j.size() < 2) return;
    // `reported` limits the messages to one per key: with "tag" written three times the insert
    // into `seen` fails twice, but only the first failure is reported.
    std::unordered_set<std::string_view> seen, reported;
    seen.reserve(j.size());
    for (JsonRef v : j)
        if (!seen.insert(v.key()).second && reported.insert(v.key()).second)
            error(cx, path, prefix + "\"" + std::string(v.key()) + "\" is written twice");
}

// Must be asked before nodes are added. Once a tree has been refused it is remembered in full_,
// and every later request for it fails without a message, even a small one that would fit, so a
// huge file gives one error instead of thousands.
bool SceneReader::roomFor(NodeTree& tree, size_t more, const Context& cx, const std::string& path) {
    if (std::find(full_.begin(), full_.end(), &tree) != full_.end()) return false;
    if (tree.size() + more <= kMaxObjects) return true;
    full_.push_back(&tree);
    error(cx, path, "the file expands to more than " + std::to_string(kMaxObjects) +
                        " objects (prefab instances counted with all they hold); nest fewer prefabs or split it");
    return false;
}

// Hands over each usable prefab once and marks it. One that is loaded after this call turns up in
// the next. The reader keeps ownership of the trees.
std::vector<std::pair<std::string, const NodeTree*>> SceneReader::takeUncheckedPrefabs() {
    std::vector<std::pair<std::string, const NodeTree*>> out;
    for (auto& [name, p] : prefabs_)
        if (p.tree && !p.checked) {
            p.checked = true;
            out.emplace_back(prefabDir_ + "/" + name + ".json", p.tree.get());
        }
    return out;
}

const JsonDoc* SceneReader::load(const std::string& path, int& file) {
    file = fileIndex(path);
    std::string text, why;
    if (!TextFile::read(path, text, why, kMaxFileBytes)) {
        errors_.add(path, "", why);
        return nullptr;
    }
    auto doc = std::make_unique<JsonDoc>();
    // Comments are allowed: tuning values in scene files deserve a word on why they are what they are.
    if (!doc->parse(text)) {
        errors_.add(path, "", parseMessage(text, *doc));
        return nullptr;
    }
    // The document must be kept because the trees refer into it. It is held by pointer, so the
    // address returned here stays valid when docs_ grows.
    docs_.push_back(std::move(doc));
    return docs_.back().get();
}

bool SceneReader::readScene(const std::string& path, NodeTree& out) {
    int file;
    const JsonDoc* loaded = load(path, file);
    if (!loaded) return false;
    JsonRef doc = loaded->root();
    Context cx{file, false};
    // The top of a scene file may be the bare list itself or an object holding it under "objects".
    JsonRef list = doc;
    if (doc.isObject()) {
        for (JsonRef v : doc)
            if (v.key() != "objects")
                error(cx, "", "unknown key \"" + std::string(v.key()) + "\" (a scene file holds \"objects\")");
        list = doc.find("objects");
    }
    if (!list.isArray()) {
        error(cx, "", "a scene file holds {\"objects\": [ ... ]}");
        return false;
    }
    for (JsonRef item : list) readObject(item, cx, out, -1, "");
    return true;
}

// Looks for the name among the prefabs already tried before it reads the file. Messages go to the
// place that asked when siteFile is 0 or more, otherwise to the prefab's own file.
const NodeTree* SceneReader::prefab(const std::string& name, int siteFile, const std::string& sitePath) {
    auto report = [&](const std::string& what) {
        if (siteFile >= 0) errors_.add(files_[siteFile], sitePath, what);
        else errors_.add(prefabDir_ + "/" + name + ".json", "", what);
    };
    if (!plainName(name)) {
        report("\"" + name + "\" is not a prefab name");
        return nullptr;
    }
    // A prefab still being read is in building_ but not yet in prefabs_, so this test is what ends
    // a loop of prefabs that hold each other. While A, B and C are being read, a request for B
    // reports "B -> C -> B", leaving out A, which is not part of the loop.
    for (size_t i = 0; i < building_.size(); ++i)
        if (building_[i] == name) {
            std::string chain;
            for (size_t k = i; k < building_.size(); ++k) chain += building_[k] + " -> ";
            report("prefab cycle: " + chain + name);
            return nullptr;
        }
    auto found = prefabs_.find(name);
    if (found != prefabs_.end()) {
        // A prefab that failed before is reported again at each place that uses it, without
        // reading its file again.
        if (!found->second.tree) report(found->second.failure);
        return found->second.tree.get();
    }
    if (static_cast<int>(building_.size()) >= kMaxPrefabDepth) {
        std::string chain;
        for (const std::string& b : building_) chain += b + " -> ";
        report("prefabs nest more than " + std::to_string(kMaxPrefabDepth) + " deep: " + chain + name);
        return nullptr;  // not remembered: from a shallower place the same prefab may be fine
    }

    std::string path = prefabDir_ + "/" + name + ".json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        std::string failure = "unknown prefab \"" + name + "\" (no file " + path + ")";
        report(failure);
        prefabs_[name] = Prefab{nullptr, failure};
        return nullptr;
    }
    // readObject may come back into this method for nested prefabs, so the name has to be on the
    // list for as long as the file is being read. There is no return between this and the
    // pop_back, and the two must stay paired.
    building_.push_back(name);
    auto tree = std::make_unique<NodeTree>();
    int file;
    if (const JsonDoc* loaded = load(path, file)) {
        JsonRef doc = loaded->root();
        Context cx{file, true};
        if (!doc.isObject() || doc.contains("objects")) error(cx, "", "a prefab file holds one object");
        else readObject(doc, cx, *tree, -1, "");
    }
    building_.pop_back();
    // A tree without nodes is the sign of failure. One that has nodes is kept even if problems
    // were reported while reading it.
    if (tree->empty()) tree.reset();
    const NodeTree* result = tree.get();
    // The failure text is stored in either case but used only when the tree is null. Nothing is
    // reported here, since load or readObject has already given the real cause.
    prefabs_[name] = Prefab{std::move(tree), "prefab \"" + name + "\" cannot be used: " + path + " is broken"};
    return result;
}

void SceneReader::readObject(JsonRef j, const Context& cx, NodeTree& tree, int parent,
                             const std::string& parentPath) {
    // Far deeper than any scene is drawn: a file nested past this is damaged, and reading on would
    // run out of stack.
    constexpr int kMaxDepth = 128;
    if (depth_ >= kMaxDepth) {
        error(cx, parentPath, "objects are nested more than " + std::to_string(kMaxDepth) + " deep");
        return;
    }
    // Raises depth_ for this call and lowers it on every return. Prefab files are read from inside
    // such a call, so the count runs on through them instead of starting again.
    struct Nest {
        int& depth;
        explicit Nest(int& d) : depth(++d) {}
        ~Nest() { --depth; }
    } nest(depth_);
    if (!j.isObject()) {
        error(cx, parentPath.empty() ? "/" : parentPath,
              "an object is written as {\"name\": ...}, not " + describeJson(j));
        return;
    }
    if (j.contains("prefab")) {
        readInstance(j, cx, tree, parent, parentPath);
        return;
    }
    // An object without a usable name is read on as "?", so that faults in its components and
    // children are reported in the same run.
    std::string name = "?";
    auto n = j.find("name");
    if (!n.isString() || n.str().empty()) {
        error(cx, parentPath + "/?", "an object needs a \"name\"");
    } else {
        name = n.str();
        if (name.find('/') != std::string::npos)
            error(cx, parentPath + "/" + name, "an object name cannot contain '/'");
    }
    if (!roomFor(tree, 1, cx, parentPath + "/" + name)) return;
    // The node is reached by index each time, because appending children may move the nodes and
    // leave a kept reference dangling.
    const int index = static_cast<int>(tree.size());
    tree.emplace_back();
    tree[index].name = name;
    tree[index].parent = parent;
    tree[index].path = parentPath + "/" + name;
    // A copy for the same reason: readChildren uses this path while the tree grows.
    const std::string path = tree[index].path;
    // In a prefab file "./" means node 0, the root of the prefab's own tree, and absolute paths
    // are barred. In a scene it is the other way round.
    Origin origin{cx.file, path, cx.inPrefab ? 0 : -1, !cx.inPrefab};

    checkKeys(j, cx, path, "");
    JsonRef children;
    for (JsonRef v : j) {
        const std::string key(v.key());
        if (key == "name" || readNodeKey(key, v, cx, path, tree[index])) continue;
        if (key == "components") {
            std::vector<ComponentSpec> comps;
            readComponents(v, cx, origin, comps);
            tree[index].components = std::move(comps);
        } else if (key == "children") {
            children = v;
        } else {
            error(cx, path, "unknown key \"" + key + "\"");
        }
    }
    if (children.valid()) readChildren(children, cx, tree, index, path);
}

// Appends a copy of the prefab's whole tree, then applies the instance's own keys to it: plain
// node keys and "components" to the copied root, "overrides" to the objects below it. The kept
// prefab tree is not changed, so other instances start from the same values.
void SceneReader::readInstance(JsonRef j, const Context& cx, NodeTree& tree, int parent,
                               const std::string& parentPath) {
    JsonRef p = j.find("prefab");
    auto n = j.find("name");
    bool named = n.isString() && !n.str().empty();
    // Only for messages when there is no name: the prefab's name stands in, and the copied root
    // keeps the name it has in the prefab file.
    std::string shownName = named ? n.str() : p.isString() ? p.str() : "?";
    std::string sitePath = parentPath + "/" + shownName;
    if (!p.isString()) {
        error(cx, sitePath, "prefab: expected a prefab name, got " + describeJson(p));
        return;
    }
    if (n.valid() && !named) error(cx, sitePath, "name: expected a text, got " + describeJson(n));
    if (named && shownName.find('/') != std::string::npos) error(cx, sitePath, "an object name cannot contain '/'");
    const NodeTree* tpl = prefab(p.str(), cx.file, sitePath);
    if (!tpl || !roomFor(tree, tpl->size(), cx, sitePath)) return;

    // Copy the prefab's nodes: indices and "./" roots shift by `base`; what the prefab's own
    // file says keeps its file and its path there, so its messages read the same in every scene.
    const int base = static_cast<int>(tree.size());
    for (const SceneNode& src : *tpl) {
        tree.push_back(src);
        SceneNode& dst = tree.back();
        // With 10 nodes already in the tree, `base` is 10: a prefab node whose parent was 0 now
        // has parent 10, and the prefab's root, which had -1, hangs under `parent`.
        dst.parent = src.parent >= 0 ? src.parent + base : parent;
        for (auto& c : dst.components) {
            if (c.origin.relRoot >= 0) c.origin.relRoot += base;
            for (auto& f : c.fields)
                if (f.origin.relRoot >= 0) f.origin.relRoot += base;
        }
    }
    if (named) tree[base].name = shownName;
    // Paths are rebuilt from the front, which works because a parent comes before its children and
    // so already has its new path.
    for (size_t i = base; i < tree.size(); ++i)
        tree[i].path = (static_cast<int>(i) == base ? parentPath : tree[tree[i].parent].path) + "/" + tree[i].name;
    const std::string rootPath = tree[base].path;
    // For values written on the instance, "./" means the instance's root when the file is a scene,
    // but the root of the enclosing prefab when the file is itself a prefab.
    Origin origin{cx.file, rootPath, cx.inPrefab ? 0 : base, !cx.inPrefab};

    checkKeys(j, cx, rootPath, "");
    JsonRef children;
    for (JsonRef v : j) {
        const std::string key(v.key());
        if (key == "prefab" || key == "name" || readNodeKey(key, v, cx, rootPath, tree[base])) continue;
        if (key == "components") {
            overrideComponents(v, cx, origin, tree[base]);
        } else if (key == "children") {
            // Put off until all the keys are read, wherever "children" stands in the file. Added
            // earlier, a child with the same path as one of the prefab's objects would make an
            // override of that path ambiguous.
            children = v;
        } else if (key == "overrides") {
            readOverrides(v, cx, origin, p.str(), tree, base);
        } else {
            error(cx, rootPath, "unknown key \"" + key + "\" on a prefab instance");
        }
    }
    if (children.valid()) readChildren(children, cx, tree, base, rootPath);
}

void SceneReader::readChildren(JsonRef list, const Context& cx, NodeTree& tree, int parent, const std::string& path) {
    if (!list.isArray()) {
        error(cx, path, "children: expected a list of objects, got " + describeJson(list));
        return;
    }
    for (JsonRef c : list) readObject(c, cx, tree, parent, path);
}

// True means that the key belongs to the node, even if its value was bad and has been reported;
// otherwise the caller would report it again as unknown. A bad value leaves the node's present one
// in place.
bool SceneReader::readNodeKey(const std::string& key, JsonRef v, const Context& cx, const std::string& path,
                              SceneNode& node) {
    if (key == "tag") {
        if (v.isString() && !v.str().empty()) node.tag = v.str();
        else error(cx, path, "tag: expected a text, got " + describeJson(v));
    } else if (key == "active") {
        if (v.isBool()) node.active = v.asBool();
        else error(cx, path, "active: expected true or false, got " + describeJson(v));
    } else if (key == "position" || key == "rotation" || key == "scale") {
        // Read into a local first: vec3Of can fail after it has written some of the numbers, and
        // the node must not be left with half a vector.
        glm::vec3 out;
        if (vec3Of(v, out)) (key == "position" ? node.position : key == "rotation" ? node.rotation : node.scale) = out;
        else error(cx, path, key + ": expected [x, y, z], got " + describeJson(v));
    } else {
        return false;
    }
    return true;
}

void SceneReader::readOverrides(JsonRef v, const Context& cx, const Origin& origin, const std::string& prefabName,
                                NodeTree& tree, int base) {
    const std::string& rootPath = origin.path;
    if (!v.isObject()) {
        error(cx, rootPath, "overrides: expected {\"Child/Path\": { ... }}, got " + describeJson(v));
        return;
    }
    checkKeys(v, cx, rootPath, "overrides: ");
    // The instance's nodes run to the end of the tree: children listed beside the overrides are read after them.
    // Indexed once by path, so each override finds its object at once however big the prefab is.
    std::unordered_map<std::string_view, std::pair<int, int>> byPath;  // path -> first node, how many
    // The keys are views of the paths stored in the nodes, so no node may be added and no path
    // changed while this map is in use. The overrides below change only other parts of existing
    // nodes.
    byPath.reserve(tree.size() - base);
    // Starts after the root, which is not a target for overrides: its values are written on the
    // instance itself. try_emplace keeps the first node for a path and the count tells whether
    // there were more.
    for (size_t i = base + 1; i < tree.size(); ++i) {
        auto [it, added] = byPath.try_emplace(tree[i].path, static_cast<int>(i), 0);
        ++it->second.second;
    }
    for (JsonRef o : v) {
        const std::string rel0(o.key());
        // "./Body" and "Body" name the same object.
        std::string rel = rel0.rfind("./", 0) == 0 ? rel0.substr(2) : rel0;
        std::string target = rootPath + "/" + rel;
        auto hit = byPath.find(target);
        const int found = hit == byPath.end() ? -1 : hit->second.first;
        const int count = hit == byPath.end() ? 0 : hit->second.second;
        if (rel.empty() || count == 0) {
            error(cx, rootPath, "overrides: \"" + rel0 + "\" is not a descendant of prefab \"" + prefabName + "\"");
            continue;
        }
        if (count > 1) {
            error(cx, rootPath, "overrides: \"" + rel0 + "\" is ambiguous: " + std::to_string(count) +
                                    " objects have that path");
            continue;
        }
        if (!o.isObject()) {
            error(cx, target, "overrides: expected an object, got " + describeJson(o));
            continue;
        }
        // Messages show the overridden object's path, but "./" keeps the meaning it has on the
        // instance and does not start at the overridden object.
        Origin at{cx.file, target, origin.relRoot, origin.allowAbsolute};
        checkKeys(o, cx, target, "overrides: ");
        for (JsonRef ov : o) {
            const std::string k(ov.key());
            if (readNodeKey(k, ov, cx, target, tree[found])) continue;
            if (k == "components")
                overrideComponents(ov, cx, at, tree[found]);
            else if (k == "name")
                error(cx, target, "name: a prefab's inner objects keep their names (its paths rely on them)");
            else
                error(cx, target, "unknown key \"" + k + "\" in an override");
        }
    }
}

// Returns null after reporting, and both callers then skip that entry and go on with the next.
const TypeInfo* SceneReader::entryType(JsonRef j, const Context& cx, const std::string& path) {
    JsonRef t = j.find("type");
    if (!t.isString()) {
        error(cx, path, "components: each entry is {\"type\": \"TypeName\", ...}, not " + describeJson(j));
        return nullptr;
    }
    const TypeInfo* type = types_.find(t.str());
    if (!type)
        error(cx, path, "unknown component type \"" + t.str() +
                            "\" (a misspelt name, or a class missing from its folder's register<Folder>Types)");
    return type;
}

void SceneReader::readComponents(JsonRef list, const Context& cx, const Origin& origin,
                                 std::vector<ComponentSpec>& out) {
    if (!list.isArray()) {
        error(cx, origin.path, "components: expected a list, got " + describeJson(list));
        return;
    }
    for (JsonRef j : list) {
        const TypeInfo* type = entryType(j, cx, origin.path);
        if (!type) continue;
        if (!type->create) {
            error(cx, origin.path, type->name + " cannot be placed on an object (it is abstract or a static record)");
            continue;
        }
        ComponentSpec compSpec;
        compSpec.type = type;
        compSpec.origin = origin;
        readFields(j, cx, origin, compSpec, false);
        out.push_back(std::move(compSpec));
    }
}

// Only changes components that are already on the node; an entry that matches none is reported,
// not added.
void SceneReader::overrideComponents(JsonRef list, const Context& cx, const Origin& origin, SceneNode& node) {
    if (!list.isArray()) {
        error(cx, origin.path, "components: expected a list, got " + describeJson(list));
        return;
    }
    for (JsonRef j : list) {
        const TypeInfo* type = entryType(j, cx, origin.path);
        if (!type) continue;
        const std::string& typeName = type->name;
        ComponentSpec* compSpec = nullptr;
        // An exact type match is sought through the whole list before a derived type is accepted.
        // If a node holds a derived component followed by one of the base type, an entry naming
        // the base must change the second, and a single pass with isA would stop at the first.
        for (auto& c : node.components)
            if (c.type->name == typeName) {
                compSpec = &c;
                break;
            }
        if (!compSpec)
            for (auto& c : node.components)
                if (c.type->isA(typeName)) {
                    compSpec = &c;
                    break;
                }
        if (!compSpec) {
            error(cx, origin.path, "components: the prefab has no " + typeName + " on this object to override");
            continue;
        }
        readFields(j, cx, origin, *compSpec, true);
    }
}

// Serves both new components and overrides. With `replace`, a field that is already listed is
// overwritten; without it, each field is appended.
void SceneReader::readFields(JsonRef j, const Context& cx, const Origin& origin, ComponentSpec& compSpec,
                             bool replace) {
    const std::string& typeName = compSpec.type->name;
    checkKeys(j, cx, origin.path, typeName + ": ");
    for (JsonRef v : j) {
        const std::string key(v.key());
        if (key == "type") continue;
        // Handled before the field lookup, so "enabled" always means the component's switch and
        // not a registered field of that name.
        if (key == "enabled") {
            if (v.isBool()) compSpec.enabled = v.asBool();
            else error(cx, origin.path, typeName + ".enabled: expected true or false, got " + describeJson(v));
            continue;
        }
        // Looked up on the component's real type, which in an override may derive from the type
        // that the entry names.
        const FieldInfo* field = compSpec.type->field(key);
        if (!field) {
            error(cx, origin.path, typeName + "." + key + ": unknown field");
            continue;
        }
        FieldSpec fs{field, v, origin};
        bool done = false;
        if (replace)
            for (auto& old : compSpec.fields)
                if (old.field == field) {
                    // The origin is replaced along with the value, so messages and "./" paths
                    // follow the file that wrote the value last, not the prefab it came from.
                    old = fs;
                    done = true;
                }
        if (!done) compSpec.fields.push_back(std::move(fs));
    }
}

}  // namespace mp
