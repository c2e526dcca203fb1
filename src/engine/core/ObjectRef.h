#pragma once
// Weak handles to objects and components. A destroyed object or component reads as null through
// every handle from the moment it is destroyed; nothing dangles.
#include <memory>

namespace mp {

class GameObject;
class Component;

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* go);  // NOLINT: implicit on purpose, a raw object converts to a handle
    ObjectRef(GameObject& go) : ObjectRef(&go) {}

    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return get() == o.get(); }
    bool operator==(const GameObject* o) const { return get() == o; }

private:
    std::weak_ptr<GameObject> p_;
};

// Untyped component handle; Ref<T> is the typed one that fields use.
class ComponentRefBase {
public:
    ComponentRefBase() = default;
    ComponentRefBase(Component* c);  // NOLINT
    Component* getBase() const;
    explicit operator bool() const { return getBase() != nullptr; }
    bool operator==(const ComponentRefBase& o) const { return getBase() == o.getBase(); }

protected:
    std::weak_ptr<Component> p_;
};

template <class T>
class Ref : public ComponentRefBase {
public:
    using element_type = T;
    Ref() = default;
    Ref(T* c) : ComponentRefBase(c) {}  // NOLINT
    T* get() const { return static_cast<T*>(getBase()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    Ref& operator=(T* c) {
        static_cast<ComponentRefBase&>(*this) = ComponentRefBase(c);
        return *this;
    }
};

}  // namespace mp
