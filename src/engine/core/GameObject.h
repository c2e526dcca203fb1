#pragma once
// An object of the scene: a name, a tag, an active flag, a transform and components.
// It is active in the scene only when it and all its ancestors are active.
#include <iosfwd>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace mp {

class Engine;
class GameObject;

// An object's tag. It reads as its text; writing it tells the engine, which keeps what it found by
// tag until a tag, an activity, a parent or a life changes anywhere.
class Tag {
public:
    explicit Tag(GameObject& owner) : owner_(owner) {}
    Tag(const Tag&) = delete;
    Tag& operator=(const Tag& other) { return *this = other.value_; }
    Tag& operator=(std::string text);
    Tag& operator=(const char* text) { return *this = std::string(text); }

    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    bool empty() const { return value_.empty(); }
    friend bool operator==(const Tag& a, const Tag& b) { return a.value_ == b.value_; }
    friend bool operator==(const Tag& a, const std::string& b) { return a.value_ == b; }
    friend bool operator==(const Tag& a, const char* b) { return a.value_ == b; }

private:
    GameObject& owner_;
    std::string value_ = "Untagged";
};
std::ostream& operator<<(std::ostream& out, const Tag& tag);

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    Tag tag{*this};

    Engine& engine() const { return engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    bool compareTag(const std::string& t) const { return tag == t; }
    bool destroyed() const { return destroyed_; }
    bool survivesSceneLoad() const { return survives_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = Component::make<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c), typeid(T));
        return ref;
    }
    // Adds a component made elsewhere with its registered type (scene loading uses this); null in,
    // null out.
    Component* addComponent(std::shared_ptr<Component> made, const ComponentType& type);

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* t = componentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* t = componentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* go = this; go; go = go->parentObject())
            if (auto* t = go->getComponent<T>()) return t;
        return nullptr;
    }
    // This object first, then its descendants depth-first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : transform_.children())
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (auto& ch : transform_.children()) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    // First live component whose registered type is, or derives from, typeName.
    Component* getComponentByTypeName(const std::string& typeName) const;

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    GameObject* parentObject() const;

private:
    friend class Engine;
    friend class Component;
    void attach(std::shared_ptr<Component> c, const std::type_info& type);

    Engine& engine_;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    mutable unsigned long activeEpoch_ = 0;  // the engine's activity epoch activeCached_ was found in
    mutable bool activeCached_ = false;
    bool destroyed_ = false;
    bool survives_ = false;
};

}  // namespace mp
