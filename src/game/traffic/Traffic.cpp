/*
 * Turns trigger events into halts and delayed restarts. A qualifying entry goes through stopFor,
 * which pauses the SplineMover, remembers the body in otherObj and sets isStopped. An exit
 * remembers the body again and schedules resumeMove, which judges that body afresh before resume
 * undoes the halt. Other cars read isStopped, so a car that runs up to a halted one halts too.
 */
#include "game/traffic/Traffic.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GamePlayManager.h"
#include "packages/motion/ConstantMotion.h"
#include "packages/motion/SplineMover.h"

namespace mp {

namespace {

constexpr const char* kPlayer = "Player";
constexpr const char* kEnemy = "Enemy";

// The object whose tag answers for a touching collider: its body's object, else its own.
GameObject& bodyOf(Collider& other) {
    // The collider may sit on a child object, while the tags are compared on the object that
    // carries the body.
    if (Rigidbody* rb = other.attachedRigidbody()) return rb->gameObject();
    return other.gameObject();
}

}  // namespace

void Traffic::bind(TypeBuilder<Traffic>& t) {
    t.check(&Traffic::validate);
    t.field("gpm", &Traffic::gpm);
    t.field("isStopped", &Traffic::isStopped);
    t.op("resumeMove", &Traffic::resumeMove);
    t.internal("otherObj", &Traffic::otherObj);
}

std::string Traffic::validate() const {
    const std::string where = "Traffic on " + gameObject().transform().path();
    const SplineMover* m = gameObject().getComponent<SplineMover>();
    if (!m) return where + ": the car needs a SplineMover on its own object to drive and halt";
    // Explicit points win over pathRoot: with no points and a pathRoot of three children the count
    // is 3, with neither it is 0.
    const size_t points = !m->points.empty() ? m->points.size()
                          : m->pathRoot       ? static_cast<size_t>(m->pathRoot->transform().childCount())
                                              : 0;
    if (points < 2)
        return where + ": SplineMover.points: " + std::to_string(points) +
               " points; a traffic car's path needs at least two (or a pathRoot with two children)";
    return {};
}

SplineMover* Traffic::mover() {
    if (SplineMover* m = gameObject().getComponent<SplineMover>()) return m;
    if (!noMoverLogged_) {
        noMoverLogged_ = true;
        engine().log().error("Traffic on " + transform().path() + ": no SplineMover on the car; it cannot halt or drive on");
    }
    return nullptr;
}

void Traffic::setMotion(bool on) {
    std::vector<ConstantMotion*> parts;
    gameObject().getComponentsInChildren(parts, false);
    for (ConstantMotion* m : parts) m->setEnabled(on);
}

bool Traffic::isMovingCar(GameObject& go) {
    Traffic* t = go.getComponent<Traffic>();
    return t && !t->isStopped;
}

void Traffic::stopFor(GameObject& other) {
    // A car without a mover still takes on the stopped state, so cars that come up behind it react
    // the same way.
    if (SplineMover* m = mover()) m->pause(0.0f);
    otherObj = &other;
    isStopped = true;
    setMotion(false);
}

void Traffic::resume() {
    if (SplineMover* m = mover()) m->resume();
    isStopped = false;
    setMotion(true);
}

void Traffic::onTriggerEnter(Collider& collider) {
    if (!gameObject().compareTag(kEnemy)) return;
    GameObject& other = bodyOf(collider);
    if (other.compareTag(kPlayer)) {
        stopFor(other);
    } else if (other.compareTag(kEnemy)) {
        engine().log().info("1");
        Traffic* t = other.getComponent<Traffic>();
        // A car that is still driving is ignored on entry; only one already halted makes this car
        // halt.
        if (t && t->isStopped) stopFor(other);
    }
}

void Traffic::onTriggerExit(Collider& collider) {
    GameObject& other = bodyOf(collider);
    if (other.compareTag(kPlayer)) {
        // Stored before the delay because resumeMove has no collider to go by, only otherObj.
        otherObj = &other;
        invoke("resumeMove", kPlayerResumeDelay);
    } else if (other.compareTag(kEnemy)) {
        engine().log().info("2");
        if (isMovingCar(other)) {
            otherObj = &other;
            invoke("resumeMove", kCarResumeDelay);
        }
    }
}

void Traffic::resumeMove() {
    if (!gameObject().compareTag(kEnemy)) return;
    GameObject* other = otherObj.get();
    if (!other) return;  // the body was destroyed meanwhile: nothing to judge by
    // Tag and state are tested after the delay, not at the exit: a car that halted again within
    // those three seconds does not release this one.
    if (other->compareTag(kPlayer) || (other->compareTag(kEnemy) && isMovingCar(*other))) resume();
}

}  // namespace mp
