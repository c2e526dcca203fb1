/*
 * Turns the first entry of a matching body into one round of scene changes: hold the body, switch
 * objects off, switch others on, then fire the bound operations.
 */
#include "game/missions/MissionTrigger.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace mp {

void MissionTrigger::bind(TypeBuilder<MissionTrigger>& t) {
    t.field("otherTag", &MissionTrigger::otherTag);
    t.field("freezeBody", &MissionTrigger::freezeBody);
    t.field("activate", &MissionTrigger::activate);
    t.field("deactivate", &MissionTrigger::deactivate);
    t.field("onEnter", &MissionTrigger::onEnter);
}

void MissionTrigger::onTriggerEnter(Collider& other) {
    if (enterCheck) return;
    Rigidbody* body = other.attachedRigidbody();
    // The tag is read from the rigid body's object, so a collider on a child part answers with the
    // tag of the whole vehicle.
    GameObject& entering = body ? body->gameObject() : other.gameObject();
    if (entering.tag != otherTag) return;
    enterCheck = true;
    engine().log().info("MissionTrigger on " + transform().path() + ": " + entering.name + " entered");
    if (freezeBody && body) body->setKinematic(true);
    // An object listed in both ends up on, as activate runs second.
    for (const ObjectRef& o : deactivate)
        if (GameObject* go = o.get()) go->setActive(false);
    for (const ObjectRef& o : activate)
        if (GameObject* go = o.get()) go->setActive(true);
    const ActionList actions = onEnter;  // a bound step may switch this object off
    fireActions(engine().log(), actions);
}

}  // namespace mp
