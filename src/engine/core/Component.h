#pragma once
// Base of every behaviour placed on an object. The engine calls the lifecycle hooks in the frame
// order written out in Engine::frame; see Engine.h for when each one runs.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/ComponentType.h"
#include "engine/core/Routine.h"

namespace mp {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public std::enable_shared_from_this<Component> {
public:
    // The per-frame hooks a class overrides. The engine walks, each frame, only the components whose
    // class has the hook: most of a scene (mesh renderers, colliders, images) has none of them.
    enum Hook : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kAllHooks = 7 };
    template <class T>
    static constexpr std::uint8_t hooksOf() {
        // &T::update names Component's own when no class from T up to Component declares one; an
        // override that cannot be named here (not public) counts as one.
        std::uint8_t h = 0;
        if constexpr (!requires { { &T::update } -> std::same_as<void (Component::*)()>; }) h |= kUpdate;
        if constexpr (!requires { { &T::lateUpdate } -> std::same_as<void (Component::*)()>; }) h |= kLateUpdate;
        if constexpr (!requires { { &T::fixedUpdate } -> std::same_as<void (Component::*)()>; }) h |= kFixedUpdate;
        return h;
    }
    // Makes a T that knows which hooks its class has (addComponent<T> and the type registry make
    // components this way; one made otherwise is walked for every hook, which is only slower).
    template <class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        c->hooks_ = hooksOf<T>();
        return c;
    }
    std::uint8_t hooks() const { return hooks_; }

    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    // The registered type (engine/reflect's typeInfoOf gives its fields and operations); null if none.
    const ComponentType* componentType() const { return type_; }
    // The same record with its fields and operations, for code that includes the type registry:
    // a template, so the core names nothing of the registry (typeInfoOf is found where it is used).
    template <class Self = Component>
    auto typeInfo() const {
        return typeInfoOf(static_cast<const Self&>(*this));
    }
    // The registered type name, or "?" for a type that was never registered.
    std::string typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }

    // Runs the named public no-argument operation of this component after `seconds` of game time.
    void invoke(const std::string& operation, float seconds);
    // Starts a routine owned by this component: it runs at once up to its first wait.
    void startRoutine(Routine routine);

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onJointBreak(float /*breakForce*/) {}
    virtual void onAnimatorIK() {}

private:
    friend class Engine;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledNotified_ = false;  // onEnable ran without a matching onDisable
    bool started_ = false;
    bool destroyed_ = false;
    bool dead_ = false;  // removed from the engine's live list at the end of the frame
    unsigned routineEpoch_ = 0;  // bumped on deactivation; older routines stop
    std::uint8_t hooks_ = kAllHooks;
};

// dynamic_cast<T*>(c) for a component, with the answer kept for each concrete class it has met:
// a cast that fails compares the names of every class up the chain, and the engine asks "is this
// a T?" of hundreds of components a frame (getComponent, finding by type, the UI's walk). Within one
// concrete class the T part always sits at the same distance from the Component part, so one real
// cast per class and T serves them all. Kept per thread, as the cast itself may be used from any.
template <class T>
T* componentCast(Component* c) {
    if (!c) return nullptr;
    struct Seen {
        const std::type_info* type;  // null: a free slot
        std::ptrdiff_t offset;       // from the Component part to the T part; kNotA when it is no T
    };
    constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    // An open table by the class's type record; past three quarters full, new classes meet the
    // plain cast (a game has a few dozen component classes).
    constexpr unsigned kSlots = 64, kMostKept = 48;
    static thread_local Seen seen[kSlots];
    static thread_local unsigned kept = 0;
    const std::type_info* type = &typeid(*c);
    unsigned i = unsigned((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58);
    for (; seen[i].type; i = (i + 1) % kSlots)
        if (seen[i].type == type)
            return seen[i].offset == kNotA ? nullptr
                                           : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + seen[i].offset);
    T* t = dynamic_cast<T*>(c);
    if (kept < kMostKept) {
        seen[i] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA};
        ++kept;
    }
    return t;
}
template <class T>
const T* componentCast(const Component* c) {
    return componentCast<T>(const_cast<Component*>(c));
}

}  // namespace mp
