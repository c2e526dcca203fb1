/*
 * Turns a tree of raw JSON field values into a CompiledScene, where values are typed and
 * references are node and component indices. compile first indexes the tree by path and by child
 * links, then sends each field through compileField, which hands references to refTarget and
 * action lists to compileActions; both find their node with resolve. Problems go to the shared
 * error list and work goes on past them, so one run can report many, and compile returns null if
 * the count rose. The tree is borrowed and its pointer is set only while compile runs, so the
 * other methods that read it work only within that call.
 */
#include "engine/assets/SceneCompiler.h"

#include <climits>

#include "engine/assets/JsonText.h"
#include "engine/assets/SceneReader.h"
#include "engine/core/NameList.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

using Assign = CompiledScene::Assign;

namespace {

bool intOf(JsonRef v, int& out) { return v.asInt(out); }

std::string withArticle(ArgKind k) {
    std::string name = argKindName(k);
    return (k == ArgKind::Int ? "an " : "a ") + name;
}

}  // namespace

SceneCompiler::SceneCompiler(const SceneReader& reader, ErrorList& errors) : reader_(reader), errors_(errors) {}
SceneCompiler::~SceneCompiler() = default;

// The problem is placed where the value was written. For a value copied from a prefab that is the
// prefab's own file and path, not the instance that uses it.
void SceneCompiler::fail(const FieldSpec& fs, const std::string& where, const std::string& what) {
    errors_.add(reader_.fileName(fs.origin.file), fs.origin.path, where + ": " + what);
}

std::unique_ptr<CompiledScene> SceneCompiler::compile(const NodeTree& tree, int mainFile, bool checkRequired) {
    const size_t before = errors_.reported();
    tree_ = &tree;
    byPath_.clear();
    byPath_.reserve(tree.size() * 2);
    for (size_t i = 0; i < tree.size(); ++i) {
        // emplace keeps the index of the first node with a path; a second one turns the entry into
        // -2, so that resolve can tell an ambiguous path from a missing one.
        auto [it, inserted] = byPath_.emplace(tree[i].path, static_cast<int>(i));
        if (!inserted) it->second = -2;
    }
    firstChild_.assign(tree.size(), -1);
    nextSibling_.assign(tree.size(), -1);
    // Walked from last to first, with each node put at the head of its parent's list, so siblings
    // end up in file order. If node 0 has children 3 and 5, 5 goes in first, then 3 links to 5 and
    // firstChild_[0] becomes 3.
    for (size_t i = tree.size(); i-- > 0;)
        if (tree[i].parent >= 0) {
            nextSibling_[i] = firstChild_[tree[i].parent];
            firstChild_[tree[i].parent] = static_cast<int>(i);
        }

    auto out = std::make_unique<CompiledScene>();
    // Compiled nodes keep their index from the tree, so parents and resolved targets need no
    // translation.
    out->nodes.resize(tree.size());
    for (size_t i = 0; i < tree.size(); ++i) {
        const SceneNode& src = tree[i];
        CompiledScene::Node& dst = out->nodes[i];
        dst.name = src.name;
        dst.tag = src.tag;
        dst.active = src.active;
        dst.position = src.position;
        dst.rotation = Transform::fromEuler(src.rotation);
        dst.scale = src.scale;
        dst.parent = src.parent;
        dst.comps.reserve(src.components.size());
        for (const ComponentSpec& compSpec : src.components) {
            CompiledScene::Comp& comp = dst.comps.emplace_back();
            comp.type = compSpec.type;
            comp.enabled = compSpec.enabled;
            comp.assigns.reserve(compSpec.fields.size());
            for (const FieldSpec& fs : compSpec.fields) {
                Assign a;
                // A field that fails is left out of the scene, and the problem it reported makes
                // compile return null at the end.
                if (compileField(compSpec, fs, a)) comp.assigns.push_back(std::move(a));
            }
            if (!checkRequired) continue;
            // Climbs through the base types, so a required field declared in a base counts too.
            // Being listed is enough to count as set here; a listed null is refused by refTarget.
            for (const TypeInfo* t = compSpec.type; t; t = t->base())
                for (const FieldInfo& f : t->fields) {
                    if (!f.required) continue;
                    bool set = false;
                    for (const FieldSpec& fs : compSpec.fields) set = set || fs.field == &f;
                    if (!set)
                        errors_.add(reader_.fileName(mainFile), src.path,
                                    compSpec.type->name + "." + f.name + ": required reference is not set");
                }
        }
    }
    tree_ = nullptr;
    if (errors_.reported() != before) return nullptr;
    return out;
}

// Takes one of two routes: a "./" path is walked step by step through the child links from the
// root kept in the field's origin, while a "/" path is a single lookup in byPath_. Each failure
// adds one message, so callers need not report it again.
int SceneCompiler::resolve(const std::string& text, const FieldSpec& fs, const std::string& where) {
    const std::string shown = "path \"" + text + "\"";
    if (text == "." || text.rfind("./", 0) == 0) {
        if (fs.origin.relRoot < 0) {
            fail(fs, where,
                 shown + " is relative: only a prefab, or the overrides of a prefab instance, may use \"./\"");
            return -1;
        }
        // Walked from the instance's own root, so identical siblings (ten unnamed traffic cars)
        // each find their own parts.
        int node = fs.origin.relRoot;
        // Starts just past "./". For "./Body/Wheel" the first slash is found at 6, giving the step
        // "Body", and `at` moves to 7 for "Wheel", which has no slash after it and ends the walk.
        // A lone "." skips the loop and means the root itself. With "./" or a trailing slash the
        // last step is empty, and no child matches it.
        size_t at = 2;
        while (text.size() > 1 && at <= text.size()) {
            size_t slash = text.find('/', at);
            size_t len = slash == std::string::npos ? std::string::npos : slash - at;
            std::string_view step = std::string_view(text).substr(at, len);
            // Goes through all the children instead of stopping at the first match, because a
            // second one with the same name makes the path ambiguous.
            int found = -1, count = 0;
            for (int c = firstChild_[node]; c >= 0; c = nextSibling_[c])
                if ((*tree_)[c].name == step && count++ == 0) found = c;
            if (count == 0) {
                fail(fs, where, shown + " does not exist");
                return -1;
            }
            if (count > 1) {
                fail(fs, where, shown + " is ambiguous: more than one object has that path (rename one of them)");
                return -1;
            }
            node = found;
            if (slash == std::string::npos) break;
            at = slash + 1;
        }
        return node;
    }
    if (text.empty() || text[0] != '/') {
        fail(fs, where, shown + " must start with \"/\" (from the scene's top) or \"./\" (from the prefab's root)");
        return -1;
    }
    // The origin decides this, not the tree being compiled: a value from a prefab's file stays
    // barred from absolute paths after it has been copied into a scene.
    if (!fs.origin.allowAbsolute) {
        fail(fs, where, shown + " is absolute, but a prefab cannot know the scene around it: write \"./...\" "
                        "from the prefab's root");
        return -1;
    }
    auto it = byPath_.find(text);
    if (it == byPath_.end()) {
        fail(fs, where, shown + " does not exist");
        return -1;
    }
    // A negative entry is the -2 that compile stores for a path held by several nodes.
    if (it->second < 0) {
        fail(fs, where, shown + " is ambiguous: more than one object has that path (rename one of them)");
        return -1;
    }
    return it->second;
}

// Asks in order of cost: a field that names its type is answered by isA, a field without an
// accepts test takes any component, and only the rest need an object to test.
bool SceneCompiler::fits(const FieldInfo& field, const TypeInfo& type) {
    if (!field.refTypeName.empty()) return type.isA(field.refTypeName);
    if (!field.accepts) return true;
    auto it = prototypes_.find(&type);
    if (it == prototypes_.end()) {
        std::shared_ptr<Component> made;
        // A type that cannot be created, or whose constructor throws, gets a null prototype. That
        // is stored as well, so creation is tried once per type and the type then counts as not
        // fitting.
        try {
            if (type.create) made = type.create();
        } catch (...) {
        }
        it = prototypes_.emplace(&type, std::move(made)).first;
    }
    return it->second && field.accepts(it->second.get());
}

// Used only to word a message after a reference has failed, since asking fits about each type may
// create prototypes. Up to four names are listed and a fifth fitting type becomes ", ...".
std::string SceneCompiler::wantedTypes(const FieldInfo& field) {
    if (!field.refTypeName.empty()) return field.refTypeName;
    std::string names;
    int count = 0;
    for (const TypeInfo* t : reader_.types().all()) {
        if (!t->create || !fits(field, *t)) continue;
        if (++count > 4) {
            names += ", ...";
            break;
        }
        names += (names.empty() ? "" : ", ") + t->name;
    }
    return names.empty() ? std::string("(no registered type fits)") : names;
}

bool SceneCompiler::refTarget(JsonRef v, const FieldSpec& fs, const std::string& where, bool wantComponent,
                              CompiledScene::Target& out) {
    const FieldInfo& f = *fs.field;
    if (v.isNull()) {
        if (f.required) {
            fail(fs, where, "required reference is null");
            return false;
        }
        // Null is a real value for an optional reference: it gives an empty target, and the
        // assignment is still made.
        out = {};
        return true;
    }
    if (!v.isString()) {
        fail(fs, where, "expected a path or null, got " + describeJson(v));
        return false;
    }
    const std::string text = v.str();
    int node = resolve(text, fs, where);
    if (node < 0) return false;
    out.node = node;
    if (!wantComponent) return true;
    // The first component that fits wins, in the order the object lists them, so an object with
    // two fitting components always gives the earlier one.
    const auto& comps = (*tree_)[node].components;
    for (size_t k = 0; k < comps.size(); ++k)
        if (fits(f, *comps[k].type)) {
            out.comp = static_cast<int>(k);
            return true;
        }
    fail(fs, where, "\"" + text + "\" has no component of the type this field takes (" + wantedTypes(f) + ")");
    return false;
}

// Picks the form of the assignment by the field's kind: a plain value, a list of targets or a list
// of actions. `out` may be partly filled when this returns false, and compile then drops it.
bool SceneCompiler::compileField(const ComponentSpec& comp, const FieldSpec& fs, Assign& out) {
    const FieldInfo& f = *fs.field;
    JsonRef v = fs.value;
    const std::string where = comp.type->name + "." + f.name;
    out.field = &f;
    out.mode = Assign::Mode::Plain;
    // These two refusals come before the value is looked at, so even a value of the right kind is
    // turned down.
    if (f.readOnly) {
        fail(fs, where, "is worked out by the component and cannot be set; leave it out of the file");
        return false;
    }
    if (f.internal) {
        fail(fs, where, "is the component's own working state, which it sets up itself; leave it out of the file");
        return false;
    }
    auto wrong = [&](const char* expected) {
        fail(fs, where, std::string("expected ") + expected + ", got " + describeJson(v));
        return false;
    };
    // Hands each entry to `one` and stops at the first it refuses, naming its position. In [1,
    // "a", 3] read as numbers, "a" is reported as [1] and the 3 is not looked at. `one` stores the
    // entries it accepts in the caller's list.
    auto eachOf = [&](const char* list, const char* element, auto&& one) {
        if (!v.isArray()) return wrong(list);
        size_t i = 0;
        for (JsonRef e : v) {
            if (!one(e)) {
                fail(fs, where + "[" + std::to_string(i) + "]",
                     std::string("expected ") + element + ", got " + describeJson(e));
                return false;
            }
            ++i;
        }
        return true;
    };
    switch (f.kind) {
        case FieldKind::Bool:
            if (!v.isBool()) return wrong("true or false");
            out.value = v.asBool();
            return true;
        case FieldKind::Int: {
            int i;
            // Text is accepted only where the field has names for its values; a negative answer
            // from enumValue means that the name is not one of them.
            if (v.isString() && !f.enumNames.empty()) {
                const int named = f.enumValue(v.str());
                if (named < 0) return wrong(("one of " + nameList(f.enumNames)).c_str());
                out.value = named;
                return true;
            }
            if (!intOf(v, i)) return wrong(f.enumNames.empty() ? "a whole number" : ("a whole number or one of " + nameList(f.enumNames)).c_str());
            out.value = i;
            return true;
        }
        case FieldKind::Float: {
            float x;
            if (!v.asFloat(x)) return wrong("a number");
            out.value = x;
            return true;
        }
        case FieldKind::String:
            if (!v.isString()) return wrong("a text");
            out.value = v.str();
            return true;
        case FieldKind::Vec3: {
            glm::vec3 p;
            if (!vec3Of(v, p)) return wrong("[x, y, z]");
            out.value = p;
            return true;
        }
        case FieldKind::Color: {
            // Alpha starts at 1 and a list of three numbers leaves it there: [0.2, 0.5, 1] becomes
            // (0.2, 0.5, 1, 1).
            glm::vec4 c(1.0f);
            if (!floatsOf(v, 3, 4, &c.r)) return wrong("[r, g, b] or [r, g, b, a]");
            out.value = c;
            return true;
        }
        case FieldKind::FloatList: {
            std::vector<float> list;
            if (!eachOf("a list of numbers", "a number", [&](JsonRef e) {
                    float x;
                    if (!e.asFloat(x)) return false;
                    list.push_back(x);
                    return true;
                }))
                return false;
            out.value = std::move(list);
            return true;
        }
        case FieldKind::IntList: {
            std::vector<int> list;
            if (!eachOf("a list of whole numbers", "a whole number", [&](JsonRef e) {
                    int i;
                    if (!intOf(e, i)) return false;
                    list.push_back(i);
                    return true;
                }))
                return false;
            out.value = std::move(list);
            return true;
        }
        case FieldKind::Vec3List: {
            std::vector<glm::vec3> list;
            if (!eachOf("a list of [x, y, z]", "[x, y, z]", [&](JsonRef e) {
                    glm::vec3 p;
                    if (!vec3Of(e, p)) return false;
                    list.push_back(p);
                    return true;
                }))
                return false;
            out.value = std::move(list);
            return true;
        }
        case FieldKind::StringList: {
            std::vector<std::string> list;
            if (!eachOf("a list of texts", "a text", [&](JsonRef e) {
                    if (!e.isString()) return false;
                    list.push_back(e.str());
                    return true;
                }))
                return false;
            out.value = std::move(list);
            return true;
        }
        case FieldKind::Object:
        case FieldKind::Component: {
            out.mode = Assign::Mode::Ref;
            // A single reference uses the same target list as a list field, with exactly one
            // entry.
            out.targets.resize(1);
            return refTarget(v, fs, where, f.kind == FieldKind::Component, out.targets[0]);
        }
        case FieldKind::ObjectList:
        case FieldKind::ComponentList: {
            out.mode = Assign::Mode::RefList;
            if (!v.isArray()) return wrong("a list of paths");
            bool ok = true;
            // Sized up front so that entry i of the file stays entry i of the targets, with an
            // allowed null kept as an empty target in its place.
            out.targets.resize(v.size());
            size_t i = 0;
            for (JsonRef e : v) {
                // refTarget stands to the left of `&& ok`, so it still runs after an earlier entry
                // has failed and each bad entry gets its own message.
                ok = refTarget(e, fs, where + "[" + std::to_string(i) + "]", f.kind == FieldKind::ComponentList,
                               out.targets[i]) && ok;
                ++i;
            }
            return ok;
        }
        case FieldKind::Actions:
            out.mode = Assign::Mode::Actions;
            return compileActions(where, fs, out.actions);
    }
    // Each case above returns, so only a kind without a case gets here.
    return wrong("a value of a kind files cannot hold");
}

// Checks each action in stages: shape, type, operation, argument, target. The first stage that
// fails ends that entry but not the list, so several bad actions are reported in one run. Only
// entries that pass every stage reach `out`, and one failure makes the whole result false.
bool SceneCompiler::compileActions(const std::string& where, const FieldSpec& fs,
                                   std::vector<CompiledScene::Action>& out) {
    JsonRef v = fs.value;
    if (!v.isArray()) {
        fail(fs, where, "expected a list of {\"target\", \"type\", \"op\", \"arg\"}, got " + describeJson(v));
        return false;
    }
    bool ok = true;
    size_t i = 0;
    for (JsonRef e : v) {
        // The index moves on here, at the top, because the many `continue`s below would skip an
        // increment at the end.
        const std::string at = where + "[" + std::to_string(i++) + "]";
        auto bad = [&](const std::string& what) {
            fail(fs, at, what);
            ok = false;
        };
        if (!e.isObject()) {
            bad("expected {\"target\": \"/Path\", \"type\": \"Type\", \"op\": \"operation\"}, got " + describeJson(e));
            continue;
        }
        // Both key loops run to their end, so an entry with an unknown key and a missing "op" gets
        // both messages. `shaped` then stops it before the three texts are read.
        bool shaped = true;
        for (JsonRef member : e)
            if (member.key() != "target" && member.key() != "type" && member.key() != "op" && member.key() != "arg") {
                bad("unknown key \"" + std::string(member.key()) + "\" in an action");
                shaped = false;
            }
        for (const char* key : {"target", "type", "op"}) {
            if (!e.find(key).isString()) {
                bad(std::string("an action needs \"") + key + "\" as a text");
                shaped = false;
            }
        }
        if (!shaped) continue;
        const std::string typeName = e.find("type").str();
        const std::string opName = e.find("op").str();
        const TypeInfo* type = reader_.types().find(typeName);
        if (!type) {
            bad("unknown type \"" + typeName + "\"");
            continue;
        }
        const OpInfo* op = type->op(opName);
        if (!op) {
            bad(typeName + " has no operation \"" + opName + "\"");
            continue;
        }
        CompiledScene::Action act;
        act.op = op;
        act.label = typeName + "." + opName;
        JsonRef arg = e.find("arg");
        // An "arg" of null counts as no argument given.
        bool hasArg = arg.valid() && !arg.isNull();
        if (!hasArg && op->arg != ArgKind::None) {
            bad(act.label + " needs " + withArticle(op->arg) + " argument");
            continue;
        }
        if (hasArg) {
            JsonRef a = arg;
            int n;
            switch (op->arg) {
                // The switch does not catch `continue`, so this goes straight to the next action.
                case ArgKind::None: bad(act.label + " takes no argument"); continue;
                case ArgKind::Bool:
                    if (a.isBool()) act.arg = a.asBool();
                    break;
                case ArgKind::Int:
                    if (intOf(a, n)) act.arg = n;
                    break;
                case ArgKind::Float: {
                    float x;
                    if (a.asFloat(x)) act.arg = x;
                    break;
                }
                case ArgKind::String:
                    if (a.isString()) act.arg = a.str();
                    break;
            }
            // A case stores a value only if the JSON type matched, so a variant that is still
            // empty after the switch means an argument of the wrong type.
            if (std::holds_alternative<std::monostate>(act.arg)) {
                bad(act.label + " takes " + withArticle(op->arg) + " argument, got " + describeJson(a));
                continue;
            }
        }
        const std::string target = e.find("target").str();
        int node = resolve(target, fs, at);
        if (node < 0) {
            // resolve has already reported the problem, so only the result is marked; calling bad
            // here would add a second message.
            ok = false;
            continue;
        }
        const auto& comps = (*tree_)[node].components;
        act.target.node = node;
        // Takes the first component that is the named type or derives from it. The test on
        // act.target.comp ends the loop at that match, so later ones cannot replace it.
        for (size_t k = 0; k < comps.size() && act.target.comp < 0; ++k)
            if (comps[k].type->isA(typeName)) act.target.comp = static_cast<int>(k);
        if (act.target.comp < 0) {
            bad("\"" + target + "\" has no " + typeName + " component");
            continue;
        }
        out.push_back(std::move(act));
    }
    return ok;
}

}  // namespace mp
