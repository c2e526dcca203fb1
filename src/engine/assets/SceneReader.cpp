#include "engine/assets/SceneReader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/JsonText.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

using nlohmann::json;

namespace {

bool vec3Of(const json& v, glm::vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

// nlohmann reports the byte where parsing stopped; people want a line and a column.
std::string parseMessage(const std::string& text, const json::parse_error& e) {
    size_t upto = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < upto; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    std::string what = e.what();
    size_t col = what.find("column ");
    size_t colon = col == std::string::npos ? std::string::npos : what.find(": ", col);
    if (colon != std::string::npos) what = what.substr(colon + 2);
    return "line " + std::to_string(line) + ", column " + std::to_string(upto - lineStart + 1) +
           ": malformed JSON: " + what;
}

}  // namespace

SceneReader::SceneReader(std::string prefabDir, ErrorList& errors) : prefabDir_(std::move(prefabDir)), errors_(errors) {}
SceneReader::~SceneReader() = default;

bool SceneReader::plainName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

int SceneReader::fileIndex(const std::string& path) {
    for (size_t i = 0; i < files_.size(); ++i)
        if (files_[i] == path) return static_cast<int>(i);
    files_.push_back(path);
    return static_cast<int>(files_.size() - 1);
}

void SceneReader::error(const Context& cx, const std::string& path, const std::string& what) {
    errors_.add(files_[cx.file], path, what);
}

const json* SceneReader::load(const std::string& path, int& file) {
    file = fileIndex(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors_.add(path, "", "cannot be read");
        return nullptr;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
    try {
        // Comments are allowed: tuning values in scene files deserve a word on why they are what they are.
        docs_.push_back(std::make_unique<json>(json::parse(text, nullptr, true, true)));
    } catch (const json::parse_error& e) {
        errors_.add(path, "", parseMessage(text, e));
        return nullptr;
    }
    return docs_.back().get();
}

bool SceneReader::readScene(const std::string& path, NodeTree& out) {
    int file;
    const json* doc = load(path, file);
    if (!doc) return false;
    Context cx{file, false};
    const json* list = doc;
    if (doc->is_object()) {
        for (auto& [key, v] : doc->items())
            if (key != "objects") error(cx, "", "unknown key \"" + key + "\" (a scene file holds \"objects\")");
        auto it = doc->find("objects");
        list = it == doc->end() ? nullptr : &*it;
    }
    if (!list || !list->is_array()) {
        error(cx, "", "a scene file holds {\"objects\": [ ... ]}");
        return false;
    }
    for (const json& item : *list) readObject(item, cx, out, -1, "");
    return true;
}

const NodeTree* SceneReader::prefab(const std::string& name, int siteFile, const std::string& sitePath) {
    auto report = [&](const std::string& what) {
        if (siteFile >= 0) errors_.add(files_[siteFile], sitePath, what);
        else errors_.add(prefabDir_ + "/" + name + ".json", "", what);
    };
    if (!plainName(name)) {
        report("\"" + name + "\" is not a prefab name");
        return nullptr;
    }
    for (size_t i = 0; i < building_.size(); ++i)
        if (building_[i] == name) {
            std::string chain;
            for (size_t k = i; k < building_.size(); ++k) chain += building_[k] + " -> ";
            report("prefab cycle: " + chain + name);
            return nullptr;
        }
    auto found = prefabs_.find(name);
    if (found != prefabs_.end()) return found->second.get();

    std::string path = prefabDir_ + "/" + name + ".json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        report("unknown prefab \"" + name + "\" (no file " + path + ")");
        prefabs_[name] = nullptr;
        return nullptr;
    }
    building_.push_back(name);
    auto tree = std::make_unique<NodeTree>();
    int file;
    const json* doc = load(path, file);
    if (doc) {
        Context cx{file, true};
        if (!doc->is_object() || doc->contains("objects")) error(cx, "", "a prefab file holds one object");
        else readObject(*doc, cx, *tree, -1, "");
    }
    building_.pop_back();
    if (tree->empty()) tree.reset();
    const NodeTree* result = tree.get();
    prefabs_[name] = std::move(tree);
    return result;
}

void SceneReader::readObject(const json& j, const Context& cx, NodeTree& tree, int parent,
                             const std::string& parentPath) {
    if (!j.is_object()) {
        error(cx, parentPath.empty() ? "/" : parentPath,
              "an object is written as {\"name\": ...}, not " + describeJson(j));
        return;
    }
    if (j.contains("prefab")) {
        readInstance(j, cx, tree, parent, parentPath);
        return;
    }
    std::string name = "?";
    auto n = j.find("name");
    if (n == j.end() || !n->is_string() || n->get<std::string>().empty()) {
        error(cx, parentPath + "/?", "an object needs a \"name\"");
    } else {
        name = n->get<std::string>();
        if (name.find('/') != std::string::npos)
            error(cx, parentPath + "/" + name, "an object name cannot contain '/'");
    }
    const int index = static_cast<int>(tree.size());
    tree.emplace_back();
    tree[index].name = name;
    tree[index].parent = parent;
    tree[index].path = parentPath + "/" + name;
    const std::string path = tree[index].path;
    Origin origin{cx.file, path, cx.inPrefab ? 0 : -1, !cx.inPrefab};

    const json* children = nullptr;
    for (auto& [key, v] : j.items()) {
        if (key == "name") continue;
        if (key == "tag") {
            if (v.is_string() && !v.get<std::string>().empty()) tree[index].tag = v.get<std::string>();
            else error(cx, path, "tag: expected a text, got " + describeJson(v));
        } else if (key == "active") {
            if (v.is_boolean()) tree[index].active = v.get<bool>();
            else error(cx, path, "active: expected true or false, got " + describeJson(v));
        } else if (key == "position" || key == "rotation" || key == "scale") {
            readTransform(v, cx, path, tree[index], key.c_str());
        } else if (key == "components") {
            std::vector<ComponentSpec> comps;
            readComponents(v, cx, origin, comps);
            tree[index].components = std::move(comps);
        } else if (key == "children") {
            children = &v;
        } else {
            error(cx, path, "unknown key \"" + key + "\"");
        }
    }
    if (children) {
        if (!children->is_array()) {
            error(cx, path, "children: expected a list of objects, got " + describeJson(*children));
            return;
        }
        for (const json& c : *children) readObject(c, cx, tree, index, path);
    }
}

void SceneReader::readInstance(const json& j, const Context& cx, NodeTree& tree, int parent,
                               const std::string& parentPath) {
    const json& p = j["prefab"];
    auto n = j.find("name");
    bool named = n != j.end() && n->is_string() && !n->get<std::string>().empty();
    std::string shownName = named ? n->get<std::string>() : p.is_string() ? p.get<std::string>() : "?";
    std::string sitePath = parentPath + "/" + shownName;
    if (!p.is_string()) {
        error(cx, sitePath, "prefab: expected a prefab name, got " + describeJson(p));
        return;
    }
    if (n != j.end() && !named) error(cx, sitePath, "name: expected a text, got " + describeJson(*n));
    if (named && shownName.find('/') != std::string::npos) error(cx, sitePath, "an object name cannot contain '/'");
    const NodeTree* tpl = prefab(p.get<std::string>(), cx.file, sitePath);
    if (!tpl) return;

    // Copy the prefab's nodes: indices and "./" roots shift by `base`; what the prefab's own
    // file says keeps its file and its path there, so its messages read the same in every scene.
    const int base = static_cast<int>(tree.size());
    for (const SceneNode& src : *tpl) {
        tree.push_back(src);
        SceneNode& dst = tree.back();
        dst.parent = src.parent >= 0 ? src.parent + base : parent;
        for (auto& c : dst.components) {
            if (c.origin.relRoot >= 0) c.origin.relRoot += base;
            for (auto& f : c.fields)
                if (f.origin.relRoot >= 0) f.origin.relRoot += base;
        }
    }
    if (named) tree[base].name = shownName;
    for (size_t i = base; i < tree.size(); ++i)
        tree[i].path = (static_cast<int>(i) == base ? parentPath : tree[tree[i].parent].path) + "/" + tree[i].name;
    const size_t end = tree.size();
    const std::string rootPath = tree[base].path;
    Origin origin{cx.file, rootPath, cx.inPrefab ? 0 : base, !cx.inPrefab};

    const json* children = nullptr;
    for (auto& [key, v] : j.items()) {
        if (key == "prefab" || key == "name") continue;
        if (key == "tag" || key == "active" || key == "position" || key == "rotation" || key == "scale") {
            if (key == "tag") {
                if (v.is_string() && !v.get<std::string>().empty()) tree[base].tag = v.get<std::string>();
                else error(cx, rootPath, "tag: expected a text, got " + describeJson(v));
            } else if (key == "active") {
                if (v.is_boolean()) tree[base].active = v.get<bool>();
                else error(cx, rootPath, "active: expected true or false, got " + describeJson(v));
            } else {
                readTransform(v, cx, rootPath, tree[base], key.c_str());
            }
        } else if (key == "components") {
            overrideComponents(v, cx, origin, tree[base]);
        } else if (key == "children") {
            children = &v;
        } else if (key == "overrides") {
            if (!v.is_object()) {
                error(cx, rootPath, "overrides: expected {\"Child/Path\": { ... }}, got " + describeJson(v));
                continue;
            }
            for (auto& [rel0, o] : v.items()) {
                std::string rel = rel0.rfind("./", 0) == 0 ? rel0.substr(2) : rel0;
                std::string target = rootPath + "/" + rel;
                int found = -1, count = 0;
                for (size_t i = base + 1; i < end; ++i)
                    if (tree[i].path == target) {
                        if (count++ == 0) found = static_cast<int>(i);
                    }
                if (rel.empty() || count == 0) {
                    error(cx, rootPath, "overrides: \"" + rel0 + "\" is not a descendant of prefab \"" +
                                            p.get<std::string>() + "\"");
                    continue;
                }
                if (count > 1) {
                    error(cx, rootPath, "overrides: \"" + rel0 + "\" is ambiguous: " + std::to_string(count) +
                                            " objects have that path");
                    continue;
                }
                if (!o.is_object()) {
                    error(cx, target, "overrides: expected an object, got " + describeJson(o));
                    continue;
                }
                Origin at{cx.file, target, origin.relRoot, origin.allowAbsolute};
                for (auto& [k, ov] : o.items()) {
                    if (k == "tag") {
                        if (ov.is_string() && !ov.get<std::string>().empty()) tree[found].tag = ov.get<std::string>();
                        else error(cx, target, "tag: expected a text, got " + describeJson(ov));
                    } else if (k == "active") {
                        if (ov.is_boolean()) tree[found].active = ov.get<bool>();
                        else error(cx, target, "active: expected true or false, got " + describeJson(ov));
                    } else if (k == "position" || k == "rotation" || k == "scale") {
                        readTransform(ov, cx, target, tree[found], k.c_str());
                    } else if (k == "components") {
                        overrideComponents(ov, cx, at, tree[found]);
                    } else if (k == "name") {
                        error(cx, target, "name: a prefab's inner objects keep their names (its paths rely on them)");
                    } else {
                        error(cx, target, "unknown key \"" + k + "\" in an override");
                    }
                }
            }
        } else {
            error(cx, rootPath, "unknown key \"" + key + "\" on a prefab instance");
        }
    }
    if (children) {
        if (!children->is_array()) {
            error(cx, rootPath, "children: expected a list of objects, got " + describeJson(*children));
            return;
        }
        for (const json& c : *children) readObject(c, cx, tree, base, rootPath);
    }
}

bool SceneReader::readTransform(const json& v, const Context& cx, const std::string& path, SceneNode& node,
                                const char* key) {
    glm::vec3 out;
    if (!vec3Of(v, out)) {
        error(cx, path, std::string(key) + ": expected [x, y, z], got " + describeJson(v));
        return false;
    }
    std::string k = key;
    (k == "position" ? node.position : k == "rotation" ? node.rotation : node.scale) = out;
    return true;
}

void SceneReader::readComponents(const json& list, const Context& cx, const Origin& origin,
                                 std::vector<ComponentSpec>& out) {
    if (!list.is_array()) {
        error(cx, origin.path, "components: expected a list, got " + describeJson(list));
        return;
    }
    for (const json& j : list) {
        auto t = j.is_object() ? j.find("type") : j.end();
        if (!j.is_object() || t == j.end() || !t->is_string()) {
            error(cx, origin.path, "components: each entry is {\"type\": \"TypeName\", ...}, not " + describeJson(j));
            continue;
        }
        std::string typeName = t->get<std::string>();
        const TypeInfo* type = TypeRegistry::global().find(typeName);
        if (!type) {
            error(cx, origin.path, "unknown component type \"" + typeName + "\"");
            continue;
        }
        if (!type->create) {
            error(cx, origin.path, typeName + " cannot be placed on an object (it is abstract or a static record)");
            continue;
        }
        ComponentSpec spec;
        spec.type = type;
        spec.origin = origin;
        readFields(j, cx, origin, spec, false);
        out.push_back(std::move(spec));
    }
}

void SceneReader::overrideComponents(const json& list, const Context& cx, const Origin& origin, SceneNode& node) {
    if (!list.is_array()) {
        error(cx, origin.path, "components: expected a list, got " + describeJson(list));
        return;
    }
    for (const json& j : list) {
        auto t = j.is_object() ? j.find("type") : j.end();
        if (!j.is_object() || t == j.end() || !t->is_string()) {
            error(cx, origin.path, "components: each entry is {\"type\": \"TypeName\", ...}, not " + describeJson(j));
            continue;
        }
        std::string typeName = t->get<std::string>();
        if (!TypeRegistry::global().find(typeName)) {
            error(cx, origin.path, "unknown component type \"" + typeName + "\"");
            continue;
        }
        ComponentSpec* spec = nullptr;
        for (auto& c : node.components)
            if (c.type->name == typeName) {
                spec = &c;
                break;
            }
        if (!spec)
            for (auto& c : node.components)
                if (c.type->isA(typeName)) {
                    spec = &c;
                    break;
                }
        if (!spec) {
            error(cx, origin.path, "components: the prefab has no " + typeName + " on this object to override");
            continue;
        }
        readFields(j, cx, origin, *spec, true);
    }
}

void SceneReader::readFields(const json& j, const Context& cx, const Origin& origin, ComponentSpec& spec,
                             bool replace) {
    const std::string& typeName = spec.type->name;
    for (auto& [key, v] : j.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
            if (v.is_boolean()) spec.enabled = v.get<bool>();
            else error(cx, origin.path, typeName + ".enabled: expected true or false, got " + describeJson(v));
            continue;
        }
        const FieldInfo* field = spec.type->field(key);
        if (!field) {
            error(cx, origin.path, typeName + "." + key + ": unknown field");
            continue;
        }
        FieldSpec fs{field, &v, origin};
        bool done = false;
        if (replace)
            for (auto& old : spec.fields)
                if (old.field == field) {
                    old = fs;
                    done = true;
                }
        if (!done) spec.fields.push_back(std::move(fs));
    }
}

}  // namespace mp
