#pragma once
// The type registry: each component type lists its fields and operations once, by name.
// Scene files, button bindings, scheduling by name and the scenario runner all go through it,
// so a name that does not exist is caught where it is written or called.
//
//   void GamePlayManager::bind(TypeBuilder<GamePlayManager>& t) {
//       t.field("levelCompletePanel", &GamePlayManager::levelCompletePanel);
//       t.op("pauseGame", &GamePlayManager::pauseGame);
//       t.op("toggleRatePanel", &GamePlayManager::toggleRatePanel);  // one bool argument
//   }
//
// Each library registers its folder's types in one function, called in layer order at start-up
// (registerGameTypes, src/app/GameTypes.cpp), so a base is always registered before what derives from it:
//
//   void registerGameplayTypes(TypeRegistry& types) {   // src/game/gameplay/GameplayTypes.cpp
//       types.component<GamePlayManager>("GamePlayManager");
//   }
//
// The registry is given to the engine; code finds it through the engine it works in
// (TypeRegistry::of). A class that is never registered reads as "?" and cannot be named in a scene.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/reflect/Value.h"

namespace mp {

class Engine;

struct FieldInfo {
    std::string name;
    FieldKind kind;
    bool required = false;  // an object or component reference the scene must set
    bool readOnly = false;  // worked out by the component (a property): read, never written
    bool internal = false;  // the component's own working state: scripts read and set it, scene files cannot
    // An int field that holds an enumeration: its values' names, in order from 0 (AdSizes: Banner,
    // SmartBanner). Files and scripts may write a name or the number.
    std::vector<std::string> enumNames;
    // The value a name of the enumeration stands for, or -1 when it is none of them.
    int enumValue(const std::string& text) const {
        for (size_t i = 0; i < enumNames.size(); ++i)
            if (enumNames[i] == text) return static_cast<int>(i);
        return -1;
    }
    // For component references: whether a component is of the referenced type.
    std::function<bool(Component*)> accepts;
    std::string refTypeName;  // registered name of the referenced type; filled by the registry
    std::type_index refTypeId = typeid(void);
    // Component is null for the fields of a static record.
    std::function<Value(Component*)> get;
    std::function<bool(Component*, const Value&)> set;
};

struct OpInfo final : ComponentOperation {
    std::string name;
    std::string typeName;
    ArgKind arg = ArgKind::None;
    std::function<void(Component*, const Value&)> call;
    // An operation of a static class (a facade) acts on the engine, with no instance.
    std::function<void(Engine&, const Value&)> callStatic;

    bool takesArgument() const override { return arg != ArgKind::None; }
    void runWithoutArgument(Component& c) const override { call(&c, Value{}); }
    std::string label() const override { return typeName + "." + name; }
};

struct TypeInfo final : ComponentType {
    std::string name;
    std::string baseName;      // registered base type, or empty
    const TypeInfo* baseType = nullptr;  // that base, found once when this type is registered
    bool isStatic = false;     // a static record (GameConstants): fields only, no instances
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Checks a component's settings once its scene is built and before anything of it runs; a
    // non-empty answer names the object and field, and the scene does not start.
    std::function<std::string(const Component&)> check;

    // Own first, then the base chain.
    const FieldInfo* field(const std::string& n) const;
    const OpInfo* op(const std::string& n) const;
    bool isA(const std::string& typeName) const override;
    const TypeInfo* base() const;
    // The nearest check along the base chain; empty when the settings are fine or none is registered.
    std::string runCheck(const Component& c) const;

    const std::string& typeName() const override { return name; }
    const ComponentOperation* operation(const std::string& n) const override { return op(n); }
};

// A component's registered type with its fields and operations; null for a type never registered.
inline const TypeInfo* typeInfoOf(const Component& c) {
    // The registry is the only maker of ComponentType records.
    return static_cast<const TypeInfo*>(c.componentType());
}

class Engine;

class TypeRegistry final : public ComponentTypes {
public:
    TypeRegistry() = default;
    TypeRegistry(TypeRegistry&&) = default;
    TypeRegistry& operator=(TypeRegistry&&) = default;

    // The registry the engine was given.
    static const TypeRegistry& of(const Engine& engine);

    // A component type, made from scene files, with the fields and operations of T::bind.
    template <class T>
    TypeInfo& component(const std::string& name);
    // An abstract base: found by name and derived from, never made from a scene.
    template <class T>
    TypeInfo& abstractType(const std::string& name);
    // A static record (GameConstants): fields only, from T::bind(StaticBuilder&), no instances.
    template <class T>
    TypeInfo& staticRecord(const std::string& name);

    // A new, empty entry; a name or a class registered twice is a fault in a registerTypes function
    // and throws std::logic_error naming it.
    TypeInfo& add(const std::string& name, std::type_index type);
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index type) const override;
    std::vector<const TypeInfo*> all() const;
    size_t size() const { return byName_.size(); }

    // The registered base `baseName` of `derived`; throws std::logic_error naming the fix when the base
    // has not been registered yet (bases are found once, as each type registers).
    const TypeInfo& requireBase(const std::string& derived, const std::string& baseName) const;

private:
    // Referenced types may register after the types that refer to them, so their names are filled in
    // at the first lookup after a registration.
    void resolveRefTypes() const;
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    mutable bool refsDirty_ = false;
};

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using type = T; };
template <class T> struct IsRefVec : std::false_type {};
template <class T> struct IsRefVec<std::vector<Ref<T>>> : std::true_type { using type = T; };

template <class T>
class TypeBuilder {
public:
    TypeBuilder(const TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    // The registered base type; it must be registered before this one.
    TypeBuilder& base(const std::string& baseName) {
        info_.baseType = &registry_.requireBase(info_.name, baseName);
        info_.baseName = baseName;
        return *this;
    }

    template <class C, class M>
    TypeBuilder& field(const std::string& name, M C::*member, bool required = false) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.required = required;
        auto cast = [member](Component* c) -> M& { return static_cast<T*>(c)->*member; };
        makeAccessors<M>(f, cast);
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An int field holding an enumeration, written by name or number (the names in order from 0).
    template <class C>
    TypeBuilder& enumField(const std::string& name, int C::*member, std::vector<std::string> names) {
        field(name, member);
        info_.fields.back().enumNames = std::move(names);
        return *this;
    }

    // A private field of the class: its working state (a one-shot guard, the value last shown). A
    // script reads it, and sets it to put the component in a state under test; a scene file cannot,
    // since the component sets it up itself.
    template <class M, class C>
    TypeBuilder& internal(const std::string& name, M C::*member) {
        field(name, member);
        info_.fields.back().internal = true;
        return *this;
    }

    // A reference to a component known here only by its registered type name, for a folder that may
    // not include that class (a camera helper pointing at the gameplay manager). Scene loading checks
    // the type by name as it does for a typed reference.
    template <class C>
    TypeBuilder& fieldOfType(const std::string& name, Ref<Component> C::*member, const std::string& typeName,
                             bool required = false) {
        field(name, member, required);
        FieldInfo& f = info_.fields.back();
        f.refTypeName = typeName;
        f.refTypeId = typeid(void);
        auto isOfType = [typeName](const Component* c) {
            return c && c->componentType() && c->componentType()->isA(typeName);
        };
        f.accepts = [isOfType](Component* c) { return isOfType(c); };
        f.set = [member, isOfType](Component* c, const Value& v) {
            auto* r = std::get_if<ComponentRefBase>(&v);
            if (!r) return false;
            Component* target = r->getBase();
            if (target && !isOfType(target)) return false;
            static_cast<T*>(c)->*member = target;
            return true;
        };
        return *this;
    }

    // A property the component works out (IsAppOpenAdAvailable): a script reads it like a field;
    // scene files and scripts cannot write it.
    template <class M>
    TypeBuilder& readOnly(const std::string& name, M (T::*getter)() const);
    // The same worked out by a function of the component (a view of state it keeps in another form).
    template <class M>
    TypeBuilder& readOnly(const std::string& name, M (*getter)(const T&));

    // A float field that a scene file or a script writes through a setter (which may clamp it).
    template <class C>
    TypeBuilder& fieldWithSetter(const std::string& name, float C::*member, void (T::*setter)(float)) {
        field(name, member);
        info_.fields.back().set = [setter](Component* c, const Value& v) {
            float x;
            if (auto* p = std::get_if<float>(&v)) x = *p;
            else if (auto* i = std::get_if<int>(&v)) x = static_cast<float>(*i);
            else return false;
            (static_cast<T*>(c)->*setter)(x);
            return true;
        };
        return *this;
    }

    TypeBuilder& op(const std::string& name, void (T::*fn)()) {
        return addOp(name, ArgKind::None, [fn](Component* c, const Value&) { (static_cast<T*>(c)->*fn)(); });
    }
    TypeBuilder& op(const std::string& name, void (T::*fn)(bool)) {
        return addOp(name, ArgKind::Bool,
                     [fn](Component* c, const Value& v) { (static_cast<T*>(c)->*fn)(std::get<bool>(v)); });
    }
    TypeBuilder& op(const std::string& name, void (T::*fn)(int)) {
        return addOp(name, ArgKind::Int,
                     [fn](Component* c, const Value& v) { (static_cast<T*>(c)->*fn)(std::get<int>(v)); });
    }
    TypeBuilder& op(const std::string& name, void (T::*fn)(float)) {
        return addOp(name, ArgKind::Float,
                     [fn](Component* c, const Value& v) { (static_cast<T*>(c)->*fn)(std::get<float>(v)); });
    }
    TypeBuilder& op(const std::string& name, void (T::*fn)(const std::string&)) {
        return addOp(name, ArgKind::String, [fn](Component* c, const Value& v) {
            (static_cast<T*>(c)->*fn)(std::get<std::string>(v));
        });
    }
    TypeBuilder& op(const std::string& name, void (T::*fn)(std::string)) {
        return addOp(name, ArgKind::String, [fn](Component* c, const Value& v) {
            (static_cast<T*>(c)->*fn)(std::get<std::string>(v));
        });
    }
    // An operation that answers something (a check a button may also call): a button or a script
    // calls it for what it does, and the answer is dropped.
    template <class R>
    TypeBuilder& op(const std::string& name, R (T::*fn)()) requires(!std::is_void_v<R>) {
        return addOp(name, ArgKind::None, [fn](Component* c, const Value&) { (void)(static_cast<T*>(c)->*fn)(); });
    }
    template <class R>
    TypeBuilder& op(const std::string& name, R (T::*fn)(int)) requires(!std::is_void_v<R>) {
        return addOp(name, ArgKind::Int,
                     [fn](Component* c, const Value& v) { (void)(static_cast<T*>(c)->*fn)(std::get<int>(v)); });
    }
    // Settings check run at scene load (see TypeInfo::check); a virtual one is inherited.
    template <class B>
    TypeBuilder& check(std::string (B::*fn)() const) {
        static_assert(std::is_base_of_v<B, T>);
        info_.check = [fn](const Component& c) { return (static_cast<const T&>(c).*fn)(); };
        return *this;
    }

    // Operations declared in a registered base class are reached through base(); these overloads
    // take a base-class member pointer when a type re-exports one under its own name.
    template <class B>
    TypeBuilder& op(const std::string& name, void (B::*fn)()) requires(!std::is_same_v<B, T>) {
        return addOp(name, ArgKind::None, [fn](Component* c, const Value&) { (static_cast<T*>(c)->*fn)(); });
    }

    // Accessors shared with static records.
    template <class M, class Access>
    static void makeAccessors(FieldInfo& f, Access access);

private:
    TypeBuilder& addOp(const std::string& name, ArgKind arg, std::function<void(Component*, const Value&)> fn) {
        OpInfo o;
        o.name = name;
        o.typeName = info_.name;
        o.arg = arg;
        o.call = std::move(fn);
        info_.ops.push_back(std::move(o));
        return *this;
    }
    const TypeRegistry& registry_;
    TypeInfo& info_;
};

namespace detail {
template <class M>
constexpr FieldKind kindOf() {
    if constexpr (std::is_same_v<M, bool>) return FieldKind::Bool;
    else if constexpr (std::is_same_v<M, int>) return FieldKind::Int;
    else if constexpr (std::is_same_v<M, float>) return FieldKind::Float;
    else if constexpr (std::is_same_v<M, std::string>) return FieldKind::String;
    else if constexpr (std::is_same_v<M, glm::vec3>) return FieldKind::Vec3;
    else if constexpr (std::is_same_v<M, glm::vec4>) return FieldKind::Color;
    else if constexpr (std::is_same_v<M, ObjectRef>) return FieldKind::Object;
    else if constexpr (IsRef<M>::value) return FieldKind::Component;
    else if constexpr (std::is_same_v<M, std::vector<ObjectRef>>) return FieldKind::ObjectList;
    else if constexpr (IsRefVec<M>::value) return FieldKind::ComponentList;
    else if constexpr (std::is_same_v<M, std::vector<float>>) return FieldKind::FloatList;
    else if constexpr (std::is_same_v<M, std::vector<int>>) return FieldKind::IntList;
    else if constexpr (std::is_same_v<M, std::vector<glm::vec3>>) return FieldKind::Vec3List;
    else if constexpr (std::is_same_v<M, std::vector<std::string>>) return FieldKind::StringList;
    else if constexpr (std::is_same_v<M, ActionList>) return FieldKind::Actions;
    else static_assert(sizeof(M) == 0, "field type cannot be reached by name");
}
}  // namespace detail

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::readOnly(const std::string& name, M (T::*getter)() const) {
    FieldInfo f;
    f.name = name;
    f.kind = detail::kindOf<M>();
    f.readOnly = true;
    f.get = [getter](Component* c) { return Value((static_cast<const T*>(c)->*getter)()); };
    f.set = [](Component*, const Value&) { return false; };
    info_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::readOnly(const std::string& name, M (*getter)(const T&)) {
    FieldInfo f;
    f.name = name;
    f.kind = detail::kindOf<M>();
    f.readOnly = true;
    f.get = [getter](Component* c) { return Value(getter(*static_cast<const T*>(c))); };
    f.set = [](Component*, const Value&) { return false; };
    info_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class M, class Access>
void TypeBuilder<T>::makeAccessors(FieldInfo& f, Access access) {
    f.kind = detail::kindOf<M>();
    if constexpr (IsRef<M>::value || IsRefVec<M>::value) {
        using R = std::conditional_t<IsRef<M>::value, typename IsRef<M>::type, typename IsRefVec<M>::type>;
        f.accepts = [](Component* c) { return c && dynamic_cast<R*>(c) != nullptr; };
        f.refTypeId = typeid(R);
    }
    if constexpr (IsRef<M>::value) {
        using R = typename IsRef<M>::type;
        f.get = [access](Component* c) -> Value { return ComponentRefBase(access(c)); };
        f.set = [access](Component* c, const Value& v) {
            auto* r = std::get_if<ComponentRefBase>(&v);
            if (!r) return false;
            Component* base = r->getBase();
            R* typed = base ? dynamic_cast<R*>(base) : nullptr;
            if (base && !typed) return false;
            access(c) = typed;
            return true;
        };
    } else if constexpr (IsRefVec<M>::value) {
        using R = typename IsRefVec<M>::type;
        f.get = [access](Component* c) -> Value {
            std::vector<ComponentRefBase> out;
            for (auto& r : access(c)) out.emplace_back(r);
            return out;
        };
        f.set = [access](Component* c, const Value& v) {
            auto* list = std::get_if<std::vector<ComponentRefBase>>(&v);
            if (!list) return false;
            M out;
            for (auto& r : *list) {
                Component* base = r.getBase();
                R* typed = base ? dynamic_cast<R*>(base) : nullptr;
                if (base && !typed) return false;
                out.emplace_back(typed);
            }
            access(c) = std::move(out);
            return true;
        };
    } else if constexpr (std::is_same_v<M, ActionList>) {
        f.get = [access](Component* c) -> Value { return std::make_shared<ActionList>(access(c)); };
        f.set = [access](Component* c, const Value& v) {
            auto* p = std::get_if<std::shared_ptr<ActionList>>(&v);
            if (!p || !*p) return false;
            access(c) = **p;
            return true;
        };
    } else {
        f.get = [access](Component* c) -> Value { return access(c); };
        f.set = [access](Component* c, const Value& v) {
            if (auto* p = std::get_if<M>(&v)) {
                access(c) = *p;
                return true;
            }
            if constexpr (std::is_same_v<M, float>) {  // an int is a fine float
                if (auto* i = std::get_if<int>(&v)) {
                    access(c) = static_cast<float>(*i);
                    return true;
                }
            }
            return false;
        };
    }
}

// Fields of a static record such as GameConstants, reachable by name like a component's.
class StaticBuilder {
public:
    explicit StaticBuilder(TypeInfo& info) : info_(info) {}
    template <class M>
    StaticBuilder& field(const std::string& name, M* ptr) {
        FieldInfo f;
        f.name = name;
        TypeBuilder<Component>::makeAccessors<M>(f, [ptr](Component*) -> M& { return *ptr; });
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A static operation (NuvoAdHandler.showBanner): no instance, the engine it acts in, and at
    // most one argument of the kinds a script or a button can give.
    StaticBuilder& op(const std::string& name, void (*fn)(Engine&)) {
        return add(name, ArgKind::None, [fn](Engine& e, const Value&) { fn(e); });
    }
    StaticBuilder& op(const std::string& name, void (*fn)(Engine&, bool)) {
        return add(name, ArgKind::Bool, [fn](Engine& e, const Value& v) { fn(e, std::get<bool>(v)); });
    }
    StaticBuilder& op(const std::string& name, void (*fn)(Engine&, int)) {
        return add(name, ArgKind::Int, [fn](Engine& e, const Value& v) { fn(e, std::get<int>(v)); });
    }

private:
    StaticBuilder& add(const std::string& name, ArgKind arg, std::function<void(Engine&, const Value&)> fn) {
        OpInfo op;
        op.name = name;
        op.typeName = info_.name;
        op.arg = arg;
        op.callStatic = std::move(fn);
        info_.ops.push_back(std::move(op));
        return *this;
    }
    TypeInfo& info_;
};

template <class T>
TypeInfo& TypeRegistry::component(const std::string& name) {
    TypeInfo& info = abstractType<T>(name);
    info.create = [] { return std::static_pointer_cast<Component>(Component::make<T>()); };
    return info;
}

template <class T>
TypeInfo& TypeRegistry::abstractType(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>, "a registered type is a Component");
    TypeInfo& info = add(name, typeid(T));
    TypeBuilder<T> b(*this, info);
    T::bind(b);
    return info;
}

template <class T>
TypeInfo& TypeRegistry::staticRecord(const std::string& name) {
    TypeInfo& info = add(name, typeid(T));
    info.isStatic = true;
    StaticBuilder b(info);
    T::bind(b);
    return info;
}

// Fires each binding: logs and skips a binding whose target is gone.
class Log;
void fireActions(Log& log, const ActionList& actions);
// Calls an operation by name on a component with a text argument (scenario runner, tools).
// Returns an empty string on success, else what went wrong.
std::string callByName(Component& c, const std::string& op, const std::string* argText);
// The same for an operation of a static class.
std::string callStaticByName(Engine& engine, const OpInfo& op, const std::string* argText);

}  // namespace mp


// Static registration is gone: a leftover use names what replaces it.
#define MP_REGISTER_COMPONENT(Type) \
    static_assert(false, "MP_REGISTER_COMPONENT is gone: add types.component<" #Type ">(\"" #Type "\") to its folder's register<Folder>Types function, in src/<layer>/<folder>/<Folder>Types.cpp");
#define MP_REGISTER_ABSTRACT(Type) \
    static_assert(false, "MP_REGISTER_ABSTRACT is gone: add types.abstractType<" #Type ">(\"" #Type "\") to its folder's register<Folder>Types function, in src/<layer>/<folder>/<Folder>Types.cpp");
