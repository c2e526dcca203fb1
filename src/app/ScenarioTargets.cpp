/*
 * Turns the text a script uses for a field or an operation into a ScenarioMember, and then finds
 * the live component it means to read or write a value. Resolving a name needs the type registry
 * but no engine, so it can be done while a script is checked; targetComponent, readField and
 * writeField need the running engine and look the component up again at each call. Values written
 * in the script are parsed by the kind of the field and compared with valuesMatch, where
 * references are compared as text, while referenceValue builds real ones. Most functions return an
 * empty string on success and a message otherwise.
 */
#include "app/ScenarioTargets.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

#include "app/GameTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/NameList.h"

namespace mp {

namespace {
// The largest difference, absolute and not relative, at which two floats or two vector axes still
// match: 1.0 matches 1.0005 but not 1.002.
constexpr float kFloatTolerance = 0.001f;

// "Type.member", "Type@/Path/To/Object.member" or "Type@Other.reference.member"; in the last two the
// member follows the last dot. "Type.reference.member" follows a reference to a component
// (MainMenu.btnSound.isPlaying is the AudioSource MainMenu.btnSound names).
std::string split(const std::string& text, ScenarioMember& out, const char* what) {
    const std::string form = std::string("<Type>.") + what + ", <Type>@/<object path>." + what +
                             " or <Type>@<Type>.<reference field>." + what;
    auto at = text.find('@');
    size_t dot;
    if (at == std::string::npos) {
        dot = text.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) return "'" + text + "' is not " + form;
        if (const size_t second = text.find('.', dot + 1); second != std::string::npos) {
            // Through a reference field: the member is the referenced component's.
            ScenarioMember ref;
            if (std::string why = resolveField(text.substr(0, second), ref); !why.empty())
                return "'" + text + "' is not " + form + ": " + why;
            // The type name of the reference is what goes before the @ in the second split, so a
            // field without one cannot be followed, and neither can an entry of a list.
            if (ref.field->kind != FieldKind::Component || ref.field->refTypeName.empty() || ref.index >= 0)
                return "'" + text + "': " + text.substr(0, second) + " is not a reference to a component, so write <Type>@" +
                       text.substr(0, second) + text.substr(second) + " with the type of the component meant";
            return split(ref.field->refTypeName + "@" + text, out, what);
        }
        out.typeName = text.substr(0, dot);
        // An empty path means that no object was named; targetComponent then looks for the
        // component by type alone. It is cleared because out may hold an earlier result.
        out.objectPath.clear();
    } else {
        dot = text.rfind('.');
        if (at == 0 || dot == std::string::npos || dot < at || dot + 1 == text.size())
            return "'" + text + "' is not " + form;
        out.typeName = text.substr(0, at);
        out.objectPath = text.substr(at + 1, dot - at - 1);
        // A leading slash tells the two forms apart: with it the text is a path in the scene,
        // without it a Type.field whose reference leads to the object.
        if (out.objectPath.empty() || out.objectPath[0] != '/') {
            if (std::string why = checkObjectNamed(out.objectPath); !why.empty())
                return "'" + out.objectPath + "' is not an object path (/Root/Child) or an object field (Type.field): " + why;
        } else if (out.objectPath.size() < 2 || out.objectPath.back() == '/') {
            return "'" + out.objectPath + "' is not an object path (it starts with / and names an object: /Root/Child)";
        }
    }
    // Both branches leave dot at the one just before the member name.
    out.memberName = text.substr(dot + 1);
    // Scripts are checked before any engine exists; every session runs on the game's registry.
    out.type = gameTypes().find(out.typeName);
    if (!out.type) return "unknown type '" + out.typeName + "'";
    if (!out.objectPath.empty() && out.type->isStatic)
        return out.typeName + " is a static record; it lives on no object, so drop the @" + out.objectPath;
    return {};
}
}  // namespace

namespace {
// Whether a component is enabled, which every component has (a scene file's "enabled"): a script
// reads it (a listener switched off) and sets it as setEnabled does.
const FieldInfo& enabledField() {
    // Built once and kept for the whole run, since a ScenarioMember holds a pointer to it.
    static const FieldInfo f = [] {
        FieldInfo e;
        e.name = "enabled";
        e.kind = FieldKind::Bool;
        e.get = [](Component* c) { return Value(c->enabled()); };
        e.set = [](Component* c, const Value& v) {
            // A value of another type changes nothing and gives false, which writeField reports as
            // a refusal.
            const bool* b = std::get_if<bool>(&v);
            if (b) c->setEnabled(*b);
            return b != nullptr;
        };
        return e;
    }();
    return f;
}

// An animation controller's bool parameters read as its fields (Animator@/GamePlay/FaderCanvas/
// Fader.start): they are what a state machine is driven by, so what a script checks. Whether the
// controller has the name is known only once the line has found it (missingParameter).
const FieldInfo& animatorParameter(const std::string& name) {
    // Entries of a std::map stay where they are when others are added, so the pointers kept in
    // resolved members remain valid. The same name also gives the same address each time, which
    // missingParameter relies on.
    static std::map<std::string, FieldInfo> made;
    FieldInfo& f = made[name];
    if (f.name.empty()) {
        f.name = name;
        f.kind = FieldKind::Bool;
        // The cast counts on the component being an Animator: resolveField hands this field out
        // just for types that are one. The name is captured by value because the caller's string
        // may be gone when the field is read.
        f.get = [name](Component* c) { return Value(static_cast<Animator*>(c)->getBool(name)); };
        f.set = [name](Component* c, const Value& v) {
            const bool* b = std::get_if<bool>(&v);
            if (b) static_cast<Animator*>(c)->setBool(name, *b);
            return b != nullptr;
        };
    }
    return f;
}
}  // namespace

namespace {
// The lists a field may hold, of values or of references, whose entries a script names by index.
template <class V>
constexpr bool kIsValueList = std::is_same_v<V, std::vector<int>> || std::is_same_v<V, std::vector<float>> ||
                              std::is_same_v<V, std::vector<std::string>> || std::is_same_v<V, std::vector<glm::vec3>> ||
                              std::is_same_v<V, std::vector<ObjectRef>> || std::is_same_v<V, std::vector<ComponentRefBase>>;
}  // namespace

// Any kind that is not a list comes back unchanged, so resolveField can tell a list by
// entryKind(k) != k.
FieldKind entryKind(FieldKind k) {
    switch (k) {
        case FieldKind::IntList: return FieldKind::Int;
        case FieldKind::FloatList: return FieldKind::Float;
        case FieldKind::StringList: return FieldKind::String;
        case FieldKind::Vec3List: return FieldKind::Vec3;
        case FieldKind::ObjectList: return FieldKind::Object;
        case FieldKind::ComponentList: return FieldKind::Component;
        default: return k;
    }
}

namespace {
// What a type has, for a message about a name it lacks: its own members first, then its bases'.
std::string memberList(const TypeInfo& type, bool fields) {
    std::vector<std::string> names;
    for (const TypeInfo* t = &type; t; t = t->base()) {
        if (fields)
            for (const FieldInfo& f : t->fields) names.push_back(f.name);
        else
            for (const OpInfo& o : t->ops) names.push_back(o.name);
    }
    // Not declared by the type, but resolveField accepts it for every type that is not static, so
    // the message lists it too.
    if (fields && !type.isStatic) names.push_back("enabled");
    if (names.empty()) return fields ? " (it has no fields)" : " (it has no operations a script can call)";
    if (fields) return " (its fields: " + nameList(names, 60) + ")";
    return " (its operations: " + nameList(names, 60) +
           "; call passes at most one argument, so those that take more or a callback are not among them)";
}
}  // namespace

// The name is tried as a list entry, as a field of the type, as the common "enabled" and last as
// an animation parameter, so a declared field wins over the two made here. For an Animator any
// name resolves; one its controller lacks is reported when the line runs.
std::string resolveField(const std::string& text, ScenarioMember& out) {
    std::string why = split(text, out, "<field>");
    if (!why.empty()) return why;
    // -1 stands for the whole field; readField and writeField look at a single entry from 0 up.
    out.index = -1;
    // "field[i]": one entry of a list.
    if (const size_t open = out.memberName.rfind('['); open != std::string::npos && out.memberName.back() == ']') {
        // "items[2]" is looked up as "items", and the index is the text between the brackets. If
        // the field is missing or is no list, the full text with its brackets goes through the
        // lookups below.
        const FieldInfo* list = out.type->field(out.memberName.substr(0, open));
        if (list && entryKind(list->kind) != list->kind) {
            if (!readCount(out.memberName.substr(open + 1, out.memberName.size() - open - 2), out.index))
                return "'" + text + "': the index must be a whole number";
            // The member name loses its brackets, so messages can add the index themselves.
            out.memberName.erase(open);
            out.field = list;
            return {};
        }
    }
    out.field = out.type->field(out.memberName);
    if (!out.field && out.memberName == "enabled" && !out.type->isStatic) out.field = &enabledField();
    if (!out.field && out.type->isA("Animator")) out.field = &animatorParameter(out.memberName);
    if (!out.field) return out.typeName + " has no field '" + out.memberName + "'" + memberList(*out.type, true);
    return {};
}

std::string resolveOperation(const std::string& text, ScenarioMember& out) {
    std::string why = split(text, out, "<operation>");
    if (!why.empty()) return why;
    out.op = out.type->op(out.memberName);
    if (!out.op) return out.typeName + " has no operation '" + out.memberName + "'" + memberList(*out.type, false);
    return {};
}

// Returns null with the reason in error when no single component is meant. Without an object the
// type name has to be enough; with one, the object is found first and then the component on it.
Component* targetComponent(Engine& engine, const ScenarioMember& m, std::string& error) {
    if (m.objectPath.empty()) return theLiveComponent(engine, m.typeName, error);
    GameObject* go = nullptr;
    if (m.objectPath[0] == '/') {
        go = findScriptObject(engine, m.objectPath, m.typeName, error);
    } else {
        Component* named = nullptr;
        error = objectNamed(engine, m.objectPath, go, named);
        // A reference that leads straight to a component of the wanted type settles the matter,
        // even if its object holds several of that type.
        if (named && named->componentType() && named->componentType()->isA(m.typeName)) return named;
    }
    if (!go) return nullptr;
    std::vector<Component*> found;
    for (Component* c : engine.findComponentsByTypeName(m.typeName, true))
        if (&c->gameObject() == go) found.push_back(c);
    // Two of the same type on one object are an error instead of a pick by order, which would tie
    // the script to how the object was built.
    if (found.size() == 1) return found[0];
    const std::string where = go->transform().path();
    if (found.empty()) {
        // The part of the object that holds it (an objective box's animated frame): one below it is
        // taken; several are listed.
        std::vector<Component*> below;
        std::vector<std::string> paths;
        for (Component* c : engine.findComponentsByTypeName(m.typeName, true))
            if (c->gameObject().transform().isChildOf(go->transform())) {
                below.push_back(c);
                paths.push_back(c->gameObject().transform().path());
            }
        // With one Animator below a named box, the box's path is enough to reach it. With two, the
        // message lists their paths so that the script can name one.
        if (below.size() == 1) return below[0];
        error = where + " has no " + m.typeName + " component" +
                (below.empty() ? "" : "; the objects below it with one: " + nameList(paths, 6) +
                                          " (name one: " + m.typeName + "@<its path>)");
        return nullptr;
    }
    error = where + " has " + std::to_string(found.size()) + " " + m.typeName +
            " components, so which one is meant is unclear";
    return nullptr;
}

namespace {
// A name read or written as an animation controller's parameter that the controller does not have.
std::string missingParameter(Component* c, const ScenarioMember& m) {
    // The address tells a parameter from a declared field or "enabled", whose FieldInfo is another
    // object and needs no check here. A static type has no component and passes as well.
    if (!c || !m.type->isA("Animator") || m.field != &animatorParameter(m.memberName)) return {};
    auto* a = static_cast<Animator*>(c);
    if (a->hasParameter(m.memberName)) return {};
    const std::vector<std::string> names = a->parameterNames();
    return "Animator on " + c->gameObject().transform().path() + " has no field or parameter '" + m.memberName +
           "' (its parameters: " + (names.empty() ? "none" : nameList(names)) + ")";
}
}  // namespace

// A static type has no component, so its getter is called with null. On failure out may already
// hold the whole list, so its content counts only when the returned text is empty.
std::string readField(Engine& engine, const ScenarioMember& m, Value& out) {
    Component* c = nullptr;
    if (!m.type->isStatic) {
        std::string error;
        c = targetComponent(engine, m, error);
        if (!c) return error;
    }
    // Has to come before the getter, so that a name the controller lacks gives a message and not a
    // value.
    if (std::string why = missingParameter(c, m); !why.empty()) return why;
    out = m.field->get(c);
    if (m.index < 0) return {};
    std::string why;
    // The visit goes over a copy, Value(out), because the chosen entry is assigned to out while v
    // still refers into the list being visited.
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (kIsValueList<V>) {
                if (static_cast<size_t>(m.index) >= v.size())
                    why = m.typeName + "." + m.memberName + " has " + std::to_string(v.size()) + " entries, no [" +
                          std::to_string(m.index) + "]";
                else
                    out = Value(v[m.index]);
            }
        },
        Value(out));
    return why;
}

// Like readField, this passes null for a static type and rejects an unknown animation parameter
// before touching anything.
std::string writeField(Engine& engine, const ScenarioMember& m, const Value& v) {
    Component* c = nullptr;
    if (!m.type->isStatic) {
        std::string error;
        c = targetComponent(engine, m, error);
        if (!c) return error;
    }
    if (std::string why = missingParameter(c, m); !why.empty()) return why;
    if (m.index >= 0) {
        // One entry: the list is read, the entry replaced, and the list written back.
        Value list = m.field->get(c);
        std::string why;
        std::visit(
            [&](auto& l) {
                using L = std::decay_t<decltype(l)>;
                if constexpr (kIsValueList<L>) {
                    using E = typename L::value_type;
                    // Writing 9 to entry 1 of 3, 5, 7 gives 3, 9, 7. The index has to exist, as
                    // the list does not grow, and the value must have exactly the entry's type: an
                    // int is refused for a list of floats.
                    if (static_cast<size_t>(m.index) >= l.size())
                        why = m.typeName + "." + m.memberName + " has " + std::to_string(l.size()) + " entries, no [" +
                              std::to_string(m.index) + "]";
                    else if (const E* e = std::get_if<E>(&v))
                        l[m.index] = *e;
                    else
                        why = m.typeName + "." + m.memberName + " refused the value " + valueToText(v);
                }
            },
            list);
        if (!why.empty()) return why;
        if (!m.field->set(c, list)) return m.typeName + "." + m.memberName + " refused the value " + valueToText(v);
        return {};
    }
    // A value its scene file would be refused for (a banner position that is none) is refused here
    // too, and the field keeps what it had; a component whose check already fails is left to it.
    const TypeInfo* type = c ? typeInfoOf(*c) : nullptr;
    // The check runs before the write too, because a failure afterwards can be blamed on the new
    // value just when the component passed before. Static types have no component to check.
    const bool checkedBefore = type && type->runCheck(*c).empty();
    // Read before the set, as the old value is gone afterwards.
    const Value before = checkedBefore ? m.field->get(c) : Value{};
    if (!m.field->set(c, v)) return m.typeName + "." + m.memberName + " refused the value " + valueToText(v);
    if (checkedBefore)
        if (std::string why = type->runCheck(*c); !why.empty()) {
            m.field->set(c, before);
            return valueToText(v) + " is refused: " + why;
        }
    return {};
}

// Turns script text into a value of the field's kind without needing a component, so a bad value
// can be found before anything runs.
std::string parseFieldValue(const FieldInfo& f, const std::string& text, Value& out) {
    if (f.kind == FieldKind::Int && !f.enumNames.empty()) {
        // A field with named values takes a name or a number. A negative result means the text is
        // no such name; a whole number then goes on to the switch below, without a test that it
        // belongs to one of the names.
        if (const int named = f.enumValue(text); named >= 0) {
            out = named;
            return {};
        }
        if (!parseScalar(FieldKind::Int, text)) return "'" + text + "' is not a whole number or one of " + nameList(f.enumNames);
    }
    switch (f.kind) {
        case FieldKind::Bool:
        case FieldKind::Int:
        case FieldKind::Float:
        case FieldKind::String:
        case FieldKind::Vec3: {
            auto v = parseScalar(f.kind, text);
            if (!v) return "'" + text + "' is not a valid " + std::string(kindName(f.kind));
            out = *v;
            return {};
        }
        case FieldKind::Object:
        case FieldKind::Component:
            // Compared by the text form of the reference: its object's path, or null.
            out = text;
            return {};
        // Whole lists end here; a single entry gets through because parseMemberValue passes the
        // kind of the entry instead.
        default: return std::string("a ") + kindName(f.kind) + " field cannot be written or compared in a script";
    }
}

// Builds a real reference, where parseFieldValue keeps just the text. "null" gives an empty
// reference of the field's own kind, since an object reference and a component reference are
// different types inside a Value.
std::string referenceValue(Engine& engine, const FieldInfo& f, const std::string& text, Value& out) {
    const bool toComponent = f.kind == FieldKind::Component;
    if (text == "null") {
        out = toComponent ? Value(ComponentRefBase()) : Value(ObjectRef());
        return {};
    }
    // A path, or a reference field of another component (GamePlayManager.mainCam) whose object is meant.
    GameObject* go = nullptr;
    Component* named = nullptr;
    if (std::string error = objectNamed(engine, text, go, named); !error.empty()) return error;
    // The component that the text leads to comes first if the field accepts it; otherwise the
    // components on its object are searched below.
    if (named && toComponent && f.accepts && f.accepts(named)) {
        out = ComponentRefBase(named);
        return {};
    }
    if (!toComponent) {
        out = ObjectRef(go);
        return {};
    }
    // The first live component that the field accepts is taken, in the object's own order. A field
    // without an accepts test matches none and ends in the message.
    for (const auto& c : go->components())
        if (!c->destroyed() && f.accepts && f.accepts(c.get())) {
            out = ComponentRefBase(c.get());
            return {};
        }
    return go->transform().path() + " has no " + (f.refTypeName.empty() ? "component" : f.refTypeName) + " for " + f.name;
}

// Splits at commas and keeps blanks as they are. "/A,/B" gives two names, "/A," gives "/A" and an
// empty one, and an empty text gives no names at all, which makes an empty list.
std::vector<std::string> referenceNames(const std::string& text) {
    std::vector<std::string> names;
    for (size_t from = 0; !text.empty() && from <= text.size();) {
        const size_t comma = std::min(text.find(',', from), text.size());
        names.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    return names;
}

std::string referenceListValue(Engine& engine, const FieldInfo& f, const std::string& text, Value& out) {
    // A copy of the field with the kind of one entry, so referenceValue applies the same accepts
    // test and names the same field in its messages.
    FieldInfo entry = f;
    entry.kind = entryKind(f.kind);
    std::vector<ObjectRef> objects;
    std::vector<ComponentRefBase> components;
    for (const std::string& name : referenceNames(text)) {
        Value one;
        // One name that cannot be resolved fails the whole list, and out is left as it was.
        if (std::string why = referenceValue(engine, entry, name, one); !why.empty()) return why;
        if (auto* o = std::get_if<ObjectRef>(&one)) objects.push_back(*o);
        if (auto* c = std::get_if<ComponentRefBase>(&one)) components.push_back(*c);
    }
    // The field's kind decides, not which list has entries, so an empty text still gives an empty
    // list of the right type.
    if (f.kind == FieldKind::ComponentList) out = components;
    else out = objects;
    return {};
}

// Gives null for an empty reference and for a value that is no reference. For an object reference
// comp is not written, so a caller that reads it afterwards has to set it to null first.
GameObject* objectOfReference(const Value& v, Component** comp) {
    if (auto* o = std::get_if<ObjectRef>(&v)) return o->get();
    auto* c = std::get_if<ComponentRefBase>(&v);
    Component* named = c ? c->getBase() : nullptr;
    if (comp) *comp = named;
    return named ? &named->gameObject() : nullptr;
}

std::string parseMemberValue(const ScenarioMember& m, const std::string& text, Value& out) {
    if (m.index < 0) return parseFieldValue(*m.field, text, out);
    // Just the kind is filled in, so an entry is parsed by its kind alone, without the names a
    // field may give its values.
    FieldInfo entry;
    entry.kind = entryKind(m.field->kind);
    return parseFieldValue(entry, text, out);
}

// The type of the expected value picks the rule. A float matches only a float, so an int found in
// its place does not match even when the numbers are equal.
bool valuesMatch(const Value& expected, const Value& found) {
    if (auto* e = std::get_if<float>(&expected)) {
        if (auto* f = std::get_if<float>(&found)) return std::fabs(*e - *f) <= kFloatTolerance;
        return false;
    }
    if (auto* e = std::get_if<glm::vec3>(&expected)) {
        auto* f = std::get_if<glm::vec3>(&found);
        if (!f) return false;
        for (int i = 0; i < 3; ++i)
            if (std::fabs((*e)[i] - (*f)[i]) > kFloatTolerance) return false;
        return true;
    }
    if (auto* e = std::get_if<std::string>(&expected)) {
        // An expected "/Root/Box" matches the component reference "/Root/Box#Animator", and so
        // does the full text with its type.
        if (std::holds_alternative<ObjectRef>(found) || std::holds_alternative<ComponentRefBase>(found)) {
            std::string t = valueToText(found);
            auto hash = t.find('#');  // a component reference reads "/path#Type"; the path is enough
            return t == *e || (hash != std::string::npos && t.substr(0, hash) == *e);
        }
    }
    // Everything else has to be equal in both type and value, plain strings included.
    return expected == found;
}

// The whole text must be a finite number of zero or more: "1.5" passes, while "1.5s", "-1", "inf"
// and an empty text do not. out is written even when false is returned.
bool readSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so a value left by an earlier call
    // would look like a failure.
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && !*end && errno != ERANGE && std::isfinite(out) && out >= 0.0;
}

// Follows the same rules for whole decimal numbers: "12" passes, "3.5" stops at the dot and is
// refused, and a number too large for a long is caught through errno.
bool readCount(const std::string& text, long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && !*end && errno != ERANGE && out >= 0;
}

}  // namespace mp
