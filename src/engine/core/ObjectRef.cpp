/*
 * Makes weak handles from raw pointers and reads them back, giving null once the target is freed
 * or marked destroyed, even if something still owns it.
 */
#include "engine/core/ObjectRef.h"

#include "engine/core/GameObject.h"

namespace mp {

ObjectRef::ObjectRef(GameObject* go) {
    if (go) p_ = go->weak_from_this();
}

GameObject* ObjectRef::get() const {
    GameObject* go = p_.lock().get();
    return go && !go->destroyed() ? go : nullptr;
}

ComponentRefBase::ComponentRefBase(Component* c) {
    if (c) p_ = c->weak_from_this();
}

Component* ComponentRefBase::getBase() const {
    Component* c = p_.lock().get();
    return c && !c->destroyed() ? c : nullptr;
}

}  // namespace mp
