/*
 * Runs a self-renewing timer loop: start schedules goBack, which schedules goBackAgain, which
 * schedules goBack again, and the two flip the same animator bool. Trigger contacts raise a second
 * bool outside that loop. Both writes share one setter, which logs an error when no animator is
 * set.
 */
#include "game/missions/AnimationSet.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace mp {

void AnimationSet::bind(TypeBuilder<AnimationSet>& t) {
    t.field("animator", &AnimationSet::animator, true);
    t.field("time", &AnimationSet::time);
    t.op("goBack", &AnimationSet::goBack);
    t.op("goBackAgain", &AnimationSet::goBackAgain);
}

void AnimationSet::set(const char* parameter, bool value) {
    if (Animator* a = animator.get()) a->setBool(parameter, value);
    else engine().log().error("AnimationSet on " + transform().path() + ": animator is not set; \"" + parameter +
                              "\" not switched");
}

void AnimationSet::start() { invoke("goBack", time); }

void AnimationSet::goBack() {
    set("goBack", true);
    // With time at 4 the bool is true from second 4 to 8, then false from 8 to 12.
    invoke("goBackAgain", time);
}

void AnimationSet::goBackAgain() {
    set("goBack", false);
    invoke("goBack", time);
}

void AnimationSet::onTriggerEnter(Collider& collider) {
    Rigidbody* rb = collider.attachedRigidbody();
    GameObject& other = rb ? rb->gameObject() : collider.gameObject();
    // The same line the obstacles write: one debug trace for everything that touches a prop.
    engine().log().info("Obstacles.onTriggerEnter: " + other.name);
    // Nothing in this class lowers "goUp", so a later contact sets the same value again.
    if (gameObject().compareTag("pole") && other.compareTag("Player")) set("goUp", true);
}

}  // namespace mp
