/*
 * Each frame this turns scripted moves, keys, buttons and stick into one wanted direction, hands
 * the motor a velocity built from it and sets animator flags to match. Motor, health and animator
 * are reached through parts_, which has to be filled before update() runs. Punches and shots are
 * settled at once in attack() and shoot(), by distance tests and a ray; timers counted down in
 * update() space them out and end their poses. Death comes in through die() or the health's
 * onDeath, and from then on dead_ blocks movement and actions.
 */
#include "packages/character/RobotController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/CharacterHooks.h"
#include "packages/character/CharacterMotor.h"
#include "packages/character/Health.h"

namespace mp {

void RobotController::awake() { findParts(); }

void RobotController::findParts() {
    // A set health pointer marks the lookup as done, so awake() after an early die() neither
    // searches again nor replaces the onDeath handler.
    if (parts_.health) return;
    parts_ = CharacterParts::on(gameObject());
    parts_.health->onDeath = [this] { die(); };
}

void RobotController::start() {
    if (!cam) cam = engine().findWithTag("MainCamera");
}

void RobotController::move(const glm::vec3& direction) {
    // Height is dropped, so a direction with a slope in it counts only by its level part. The
    // frame stamp lets the request lapse by itself, so steady walking needs a call each frame.
    scripted_ = {direction.x, 0.0f, direction.z};
    scriptedFrame_ = engine().time().frameCount;
}

void RobotController::jump() { jumpAsked_ = true; }

// True only on the frame a button goes down: held for three frames it gives true, false, false.
// `last` must belong to one button alone and be updated even when nothing happens.
bool RobotController::pressed(bool& last, bool now) {
    const bool edge = now && !last;
    last = now;
    return edge;
}

glm::vec3 RobotController::readInput() const {
    const Input* in = engine().service<Input>();
    if (!in) return glm::vec3(0.0f);
    float x = in->getAxis("Horizontal") + (in->held("right") ? 1.0f : 0.0f) - (in->held("left") ? 1.0f : 0.0f);
    float z = in->getAxis("Vertical") + (in->held("forward") ? 1.0f : 0.0f) - (in->held("back") ? 1.0f : 0.0f);
    // Axis and buttons add up, so stick and key together can reach 2 and are cut to 1. A diagonal
    // (1, 1) has length 1.41 and is scaled to about (0.71, 0.71), so it is no faster than straight
    // ahead.
    glm::vec3 v{std::clamp(x, -1.0f, 1.0f), 0.0f, std::clamp(z, -1.0f, 1.0f)};
    return glm::length(v) > 1.0f ? glm::normalize(v) : v;
}

glm::vec3 RobotController::viewRelative(const glm::vec3& stick) const {
    GameObject* c = cam.get();
    if (!c) return stick;
    glm::vec3 f = c->transform().forward();
    f.y = 0.0f;
    if (glm::length(f) < 1e-4f) f = c->transform().up();  // looking straight down: screen-up is ahead
    f.y = 0.0f;
    if (glm::length(f) < 1e-4f) return stick;
    f = glm::normalize(f);
    // Facing (0, 0, 1) gives right as (1, 0, 0); facing (1, 0, 0) gives (0, 0, -1).
    const glm::vec3 r{f.z, 0.0f, -f.x};  // right of forward in a left-handed, Y-up world
    return r * stick.x + f * stick.z;
}

void RobotController::update() {
    const float dt = engine().time().deltaTime;
    // This runs before the dead_ test so that a volume shown by a punch is still hidden when the
    // robot dies in the middle of it.
    if (attackVolumeLeft_ > 0.0f) {
        attackVolumeLeft_ -= dt;
        if (attackVolumeLeft_ <= 0.0f)
            if (GameObject* v = attackVolume.get()) v->setActive(false);
    }
    if (dead_) {
        parts_.motor->halt();
        return;
    }
    attackTimer_ = std::max(0.0f, attackTimer_ - dt);
    shotTimer_ = std::max(0.0f, shotTimer_ - dt);
    // Both actions share this timer: a shot during a punch restarts it, and the two flags are
    // cleared together when it runs out.
    if (actionPose_ > 0.0f) {
        actionPose_ -= dt;
        if (actionPose_ <= 0.0f) {
            setAnim("attack", false);
            setAnim("shoot", false);
        }
    }

    const long frame = engine().time().frameCount;
    // Accepting the previous frame as well keeps a move() that was made after this update had
    // already run. The initial stamp of -10 keeps frame 0 from counting as scripted.
    glm::vec3 want = scriptedFrame_ >= frame - 1 ? scripted_ : glm::vec3(0.0f);
    bool run = glm::length(want) > 0.75f;
    const Input* in = inputEnabled ? engine().service<Input>() : nullptr;
    if (in) {
        const glm::vec3 stick = readInput();
        GameObject* c = cam.get();
        if (c && c->transform().isChildOf(transform())) {
            // A camera riding on the robot turns with it: steering relative to it would spin the
            // robot round and round, so left and right turn it and forward and back walk.
            transform().rotate({0.0f, stick.x * carriedCameraTurnSpeed * dt, 0.0f}, Space::World);
            // Below the dead zone `want` keeps the scripted direction, so an idle stick does not
            // cancel move().
            if (std::abs(stick.z) > 0.05f) want = transform().forward() * stick.z;
        } else if (glm::length(stick) > 0.05f) {
            want = viewRelative(stick);
        }
        run = run || in->getKey(Key::LeftShift) || in->held("run");
        if (pressed(lastJump_, in->getKey(Key::Space) || in->held("jump"))) jumpAsked_ = true;
        if (pressed(lastAttack_, in->getKey(Key::F) || in->held("attack"))) attack();
        if (pressed(lastShoot_, in->getKey(Key::E) || in->held("shoot"))) shoot();
    }
    // The length scales the speed: a stick pushed half way walks at 1.5 m/s with walkSpeed 3.
    // Capping it at 1 keeps a long scripted vector from going faster than the set speeds.
    const float amount = std::min(1.0f, glm::length(want));
    glm::vec3 velocity{0.0f};
    // The test also keeps normalize() away from a zero vector. In the facing check below, -0.5 is
    // the cosine of 120 degrees: only a direction further round than that counts as backwards.
    if (amount > 0.05f) {
        velocity = glm::normalize(want) * (run ? runSpeed : walkSpeed) * amount;
        // Walking backwards with a carried camera keeps facing ahead.
        if (glm::dot(velocity, transform().forward()) > -0.5f * glm::length(velocity) || !cam ||
            !cam->transform().isChildOf(transform()))
            parts_.motor->turnTowards(velocity, turnSpeed, dt);
    }
    parts_.motor->move(velocity);
    if (jumpAsked_) {
        // The request is spent here whatever the motor does with it, and several jump() calls
        // before one update make a single jump.
        jumpAsked_ = false;
        parts_.motor->jump(jumpSpeed);
    }
    setAnim("walk", amount > 0.05f);
    setAnim("run", amount > 0.05f && run);
    setAnim("grounded", parts_.motor->grounded());
}

void RobotController::attack() {
    // The cooldown is checked here and not in update(), so scripted calls obey it as well as the
    // key.
    if (dead_ || attackTimer_ > 0.0f) return;
    attackTimer_ = attackCooldown;
    actionPose_ = 0.3f;
    setAnim("attack", true);
    if (GameObject* v = attackVolume.get()) {
        // Hidden and shown again, so a trigger it is still inside sees a fresh entry for each punch.
        v->setActive(false);
        v->setActive(true);
        attackVolumeLeft_ = attackVolumeSeconds;
    }
    const glm::vec3 me = transform().position();
    const glm::vec3 fwd = transform().forward();
    for (Health* h : engine().findObjectsOfType<Health>()) {
        if (h == parts_.health || h->isDead()) continue;
        glm::vec3 to = h->transform().position() - me;
        // Height is judged apart from reach, so a target more than 2 m above or below is missed
        // however near it is on the level.
        if (std::abs(to.y) > 2.0f) continue;
        to.y = 0.0f;
        const float dist = glm::length(to);
        // Within reach (plus the other's girth) and in front, or close enough to touch.
        if (dist > attackRange + 0.4f) continue;
        // 0.3 is the cosine of about 73 degrees to either side. With forward (0, 0, 1), a target
        // at (1.2, 0, 0.9) gives 0.6 and is hit, while one at (1.5, 0, 0.3) gives about 0.2 and is
        // not. Up to 0.6 m the angle is not tested, which also avoids dividing by a distance of
        // zero.
        if (dist > 0.6f && glm::dot(to / dist, fwd) < 0.3f) continue;
        h->takeHit(attackDamage, dist > 1e-4f ? to / dist : fwd);
    }
}

void RobotController::shoot() {
    if (dead_ || shotTimer_ > 0.0f) return;
    // The cooldown and pose are spent before the ray is cast, so a shot that meets nothing costs
    // as much as a hit.
    shotTimer_ = shotCooldown;
    actionPose_ = 0.3f;
    setAnim("shoot", true);
    PhysicsWorld* world = engine().service<PhysicsWorld>();
    if (!world) return;
    const glm::vec3 from = transform().position() + glm::vec3(0.0f, 1.2f, 0.0f);
    const glm::vec3 fwd = transform().forward();
    RaycastHit hit;
    if (!world->raycast(from, fwd, shotRange, hit, QuerySolid, gameObject().getComponent<Rigidbody>())) return;
    if (!hit.gameObject) return;
    // The ray may strike a part of a character, so the health is looked for up through its
    // parents.
    if (Health* h = hit.gameObject->getComponentInParent<Health>(); h && h != parts_.health) h->takeHit(shotDamage, fwd);
}

void RobotController::die() {
    if (dead_) return;
    // Set before anything is called: kill() below, or a game hook, may lead back into die(), and
    // the test above then ends the second call.
    dead_ = true;
    findParts();
    // The game hears of it before anything else happens.
    CharacterHooks::playerDied(engine());
    // A death that began in the health is already recorded there; one that began with a direct
    // die() call still has to be.
    if (!parts_.health->isDead()) parts_.health->kill();
    parts_.motor->halt();
    setAnim("walk", false);
    setAnim("run", false);
    setAnim("dead", true);
    engine().log().info("PlayerDead");
}

void RobotController::bind(TypeBuilder<RobotController>& t) {
    t.field("cam", &RobotController::cam);
    t.field("walkSpeed", &RobotController::walkSpeed);
    t.field("runSpeed", &RobotController::runSpeed);
    t.field("jumpSpeed", &RobotController::jumpSpeed);
    t.field("turnSpeed", &RobotController::turnSpeed);
    t.field("carriedCameraTurnSpeed", &RobotController::carriedCameraTurnSpeed);
    t.field("attackRange", &RobotController::attackRange);
    t.field("attackDamage", &RobotController::attackDamage);
    t.field("attackCooldown", &RobotController::attackCooldown);
    t.field("shotRange", &RobotController::shotRange);
    t.field("shotDamage", &RobotController::shotDamage);
    t.field("shotCooldown", &RobotController::shotCooldown);
    t.field("inputEnabled", &RobotController::inputEnabled);
    t.field("attackVolume", &RobotController::attackVolume);
    t.field("attackVolumeSeconds", &RobotController::attackVolumeSeconds);
    t.op("jump", &RobotController::jump);
    t.op("attack", &RobotController::attack);
    t.op("shoot", &RobotController::shoot);
    t.op("die", &RobotController::die);
}

}  // namespace mp
