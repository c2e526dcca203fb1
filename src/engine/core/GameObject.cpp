/*
 * Keeps an object's tag, active state and component list, and tells the engine when one of them
 * changes. A component enters through attach, which sets its owner and type, stores it and
 * registers it. Ancestors are reached through the transform, so activeInHierarchy depends on the
 * parent links kept there.
 */
#include "engine/core/GameObject.h"

#include <ostream>

#include "engine/core/Engine.h"

namespace mp {

Tag& Tag::operator=(std::string text) {
    if (text == value_) return *this;
    value_ = std::move(text);
    owner_.engine().treeChanged();
    return *this;
}

std::ostream& operator<<(std::ostream& out, const Tag& tag) { return out << tag.str(); }

GameObject::GameObject(Engine& engine, std::string n) : name(std::move(n)), engine_(engine), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    // Asked for every component many times a frame and changed rarely: the walk up the ancestors is
    // kept until anything's activity, parent or life changes anywhere (the engine's activity epoch).
    const unsigned long epoch = engine_.activityEpoch();
    if (activeEpoch_ == epoch) return activeCached_;
    bool active = true;
    for (const GameObject* go = this; go; go = go->parentObject())
        if (!go->activeSelf_ || go->destroyed_) {
            active = false;
            break;
        }
    activeEpoch_ = epoch;
    activeCached_ = active;
    return active;
}

GameObject* GameObject::parentObject() const {
    return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    // Set before the engine is told, so that whatever it works out in the two calls below already
    // sees the new value.
    activeSelf_ = active;
    engine_.activityChanged();
    engine_.refreshTree(*this);
}

Component* GameObject::addComponent(std::shared_ptr<Component> c, const ComponentType& type) {
    if (!c) return nullptr;
    Component* raw = c.get();
    attach(std::move(c), typeid(*raw));
    // attach has looked up a type by the C++ class; the type passed in replaces that result.
    raw->type_ = &type;
    return raw;
}

void GameObject::attach(std::shared_ptr<Component> c, const std::type_info& type) {
    c->owner_ = this;
    c->type_ = engine_.componentTypes().find(std::type_index(type));
    components_.push_back(c);
    // Registered last, so the engine receives a component whose owner and type are set and which
    // is already in the list.
    engine_.registerComponent(*c);
}

Component* GameObject::getComponentByTypeName(const std::string& typeName) const {
    for (auto& c : components_)
        if (!c->destroyed() && c->componentType() && c->componentType()->isA(typeName)) return c.get();
    return nullptr;
}

}  // namespace mp
