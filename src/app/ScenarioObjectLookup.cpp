// How scenario lines find objects: by path (exact, or leaving out grouping objects), the one live
// component of a type, and an object named by a path, a reference field or a type alone. Failures say where
// the script may look instead.
#include "app/ScenarioTargets.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>

#include "app/GameTypes.h"
#include "engine/assets/AssetSceneSource.h"
#include "engine/core/Engine.h"
#include "engine/core/NameList.h"
#include "engine/core/TextFile.h"

namespace mp {

namespace {
std::string fileText(const std::filesystem::path& p) {
    std::string text, error;
    return TextFile::read(p.string(), text, error) ? text : std::string();
}

// The scenes whose files hold a component of the type, themselves or through a prefab they place:
// where a script that found none should start. Read only when a line has failed.
std::string scenesHolding(Engine& engine, const std::string& typeName) {
    auto* source = dynamic_cast<AssetSceneSource*>(engine.sceneSource());
    if (!source) return {};
    namespace fs = std::filesystem;
    const std::string typeKey = "\"type\": \"" + typeName + "\"";
    std::vector<std::string> prefabKeys;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(source->assetsDir() + "/prefabs", ec))
        if (e.path().extension() == ".json" && fileText(e.path()).find(typeKey) != std::string::npos)
            prefabKeys.push_back("\"prefab\": \"" + e.path().stem().string() + "\"");
    std::vector<std::string> scenes;
    for (const auto& e : fs::directory_iterator(source->assetsDir() + "/scenes", ec)) {
        if (e.path().extension() != ".json") continue;
        const std::string text = fileText(e.path());
        bool holds = text.find(typeKey) != std::string::npos;
        for (const std::string& k : prefabKeys) holds = holds || text.find(k) != std::string::npos;
        if (holds) scenes.push_back(e.path().stem().string());
    }
    std::sort(scenes.begin(), scenes.end());
    return nameList(scenes);
}
}  // namespace

Component* theLiveComponent(Engine& engine, const std::string& typeName, std::string& error) {
    std::vector<Component*> all = engine.findComponentsByTypeName(typeName, true);
    if (all.size() == 1) return all[0];
    if (all.empty()) {
        error = "no live " + typeName + " in scene \"" + engine.activeSceneName() + "\"";
        const std::string where = scenesHolding(engine, typeName);
        error += where.empty() ? " (no scene file holds one)" : " (scenes that hold one: " + where + ")";
        return nullptr;
    }
    std::vector<Component*> active = engine.findComponentsByTypeName(typeName, false);
    if (active.size() == 1) return active[0];
    // Say where they are, so the script can name one by its object's path: the active ones, then
    // the others nearest the active part of the scene first (the level being played before the rest).
    auto activeAncestors = [](const Component* c) {
        std::vector<const GameObject*> chain;
        for (const Transform* t = &c->gameObject().transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
        int n = 0;
        for (auto it = chain.rbegin(); it != chain.rend() && (*it)->activeSelf(); ++it) ++n;
        return n;
    };
    std::vector<Component*> others;
    for (Component* c : all)
        if (std::find(active.begin(), active.end(), c) == active.end()) others.push_back(c);
    std::stable_sort(others.begin(), others.end(),
                     [&](const Component* a, const Component* b) { return activeAncestors(a) > activeAncestors(b); });
    auto list = [](const std::vector<Component*>& cs, size_t most) {
        std::vector<std::string> paths;
        for (const Component* c : cs) paths.push_back(c->gameObject().transform().path());
        return nameList(paths, most);
    };
    error = std::to_string(all.size()) + " live " + typeName + " components (" + std::to_string(active.size()) +
            " active), so which one is meant is unclear: name one by its object, as " + typeName + "@<path>.<member>";
    if (!active.empty()) error += "; active: " + list(active, 5);
    if (!others.empty()) error += "; not active: " + list(others, active.size() >= 5 ? 2 : 5 - active.size());
    return nullptr;
}

namespace {
std::vector<std::string> pathNames(const std::string& path) {
    std::vector<std::string> names;
    size_t from = path.empty() || path[0] != '/' ? 0 : 1;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        if (slash > from) names.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    return names;
}

// Every object below `under` (at any depth) that matches names[i..], each later name below the
// last, with how many objects the match leaves out.
struct Match {
    GameObject* go;
    int skipped;
};
void matchBelow(const Transform& under, const std::vector<std::string>& names, size_t i, int skipped,
                std::vector<Match>& out) {
    for (const auto& child : under.children()) {
        if (child->destroyed()) continue;
        if (child->name == names[i]) {
            if (i + 1 == names.size()) out.push_back({child.get(), skipped});
            else matchBelow(child->transform(), names, i + 1, skipped, out);
        }
        matchBelow(child->transform(), names, i, skipped + 1, out);
    }
}
}  // namespace

// For a path that names nothing: the longest start of it that names one object, and what lies
// below that object (with the line's type, the objects that have one), so the script can go on.
static std::string nearestLead(Engine& engine, const std::vector<std::string>& names, const std::string& typeName) {
    if (names.size() < 2) return {};
    for (size_t k = names.size() - 1; k >= 1; --k) {
        std::string prefix;
        for (size_t i = 0; i < k; ++i) prefix += "/" + names[i];
        std::string ignored;
        GameObject* at = findScriptObject(engine, prefix, "", ignored);
        if (!at) continue;
        std::vector<std::string> below;
        std::function<void(const Transform&)> walk = [&](const Transform& t) {
            for (const auto& child : t.children()) {
                if (child->destroyed()) continue;
                if (child->getComponentByTypeName(typeName)) below.push_back(child->transform().path());
                walk(child->transform());
            }
        };
        if (!typeName.empty()) walk(at->transform());
        else
            for (const auto& child : at->transform().children())
                if (!child->destroyed()) below.push_back(child->transform().path());
        // Those named as the path's last name first (/GamePlay/Canvas/ScreenFader: the ScreenFader
        // under another canvas), the rest after them, each in the order of the tree.
        const std::string tail = "/" + names.back();
        std::stable_partition(below.begin(), below.end(), [&](const std::string& p) {
            return p.size() >= tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0;
        });
        std::string out = "; " + at->transform().path() + " has " +
                          (below.empty() ? std::string(typeName.empty() ? "no children" : "no " + typeName + " below it")
                                         : (typeName.empty() ? "the children " : typeName + " on ")) ;
        return out + nameList(below, 5);
    }
    return {};
}

GameObject* findScriptObject(Engine& engine, const std::string& path, const std::string& typeName, std::string& error) {
    if (GameObject* exact = engine.findByPath(path)) return exact;
    const std::vector<std::string> names = pathNames(path);
    std::vector<Match> found;
    for (const auto& root : engine.roots()) {
        if (root->destroyed() || names.empty() || root->name != names[0]) continue;
        if (names.size() == 1) found.push_back({root.get(), 0});
        else matchBelow(root->transform(), names, 1, 0, found);
    }
    // With the line's type, objects without such a component drop out; then the matches that
    // leave out the fewest objects win (/GamePlay/Level5/Finish is Content/Finish, not
    // Content/Stage2/Finish).
    if (found.size() > 1 && !typeName.empty()) {
        std::vector<Match> typed;
        for (const Match& f : found)
            if (f.go->getComponentByTypeName(typeName)) typed.push_back(f);
        if (!typed.empty()) found = typed;
    }
    int fewest = INT_MAX;
    for (const Match& f : found) fewest = std::min(fewest, f.skipped);
    std::vector<GameObject*> best;
    for (const Match& f : found)
        if (f.skipped == fewest && std::find(best.begin(), best.end(), f.go) == best.end()) best.push_back(f.go);
    if (best.size() == 1) return best[0];
    if (best.empty()) {
        error = "no object at " + path + " in scene \"" + engine.activeSceneName() + "\"" + nearestLead(engine, names, typeName);
        return nullptr;
    }
    std::vector<std::string> paths;
    for (GameObject* go : best) paths.push_back(go->transform().path());
    std::sort(paths.begin(), paths.end());
    error = path + " could mean " + std::to_string(paths.size()) + " objects (" + nameList(paths, 4) +
            "): give the path in full";
    return nullptr;
}

namespace {
// "RotateAround": the object of the one live component of a type, named by the type alone.
const TypeInfo* typeNamedAlone(const std::string& text) {
    if (text.find_first_of(".@[/") != std::string::npos) return nullptr;
    const TypeInfo* t = gameTypes().find(text);
    return t && !t->isStatic ? t : nullptr;
}
}  // namespace

std::string checkObjectNamed(const std::string& text) {
    if (!text.empty() && text[0] == '/') return text.size() > 1 ? "" : "'/' names no object";
    if (typeNamedAlone(text)) return {};
    ScenarioMember m;
    std::string why = resolveField(text, m);
    if (!why.empty()) return why;
    const bool list = m.field->kind == FieldKind::ObjectList || m.field->kind == FieldKind::ComponentList;
    const FieldKind kind = m.index >= 0 ? entryKind(m.field->kind) : m.field->kind;
    if (kind != FieldKind::Object && kind != FieldKind::Component)
        return text + " is a " + kindName(kind) + ", not a reference to an object" +
               (list && m.index < 0 ? " (name an entry: " + text + "[0])" : "");
    return {};
}
std::string objectNamed(Engine& engine, const std::string& text, GameObject*& go, Component*& comp) {
    go = nullptr;
    comp = nullptr;
    if (!text.empty() && text[0] == '/') {
        std::string error;
        go = findScriptObject(engine, text, "", error);
        return error;
    }
    if (typeNamedAlone(text)) {
        std::string error;
        comp = theLiveComponent(engine, text, error);
        if (!comp) return error;
        go = &comp->gameObject();
        return {};
    }
    // A reference field, or one entry of a list of them ("LevelManager.levels[6]").
    ScenarioMember m;
    resolveField(text, m);
    Value v;
    if (std::string why = readField(engine, m, v); !why.empty()) return why;
    go = objectOfReference(v, &comp);
    if (!go) return text + " is null (unset or destroyed)";
    return {};
}


}  // namespace mp
