#include "game/bot/BotDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UISystem.h"
#include "game/cameras/MyLookAt.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/missions/DestinationPoint.h"
#include "game/gameplay/DialogScript.h"
#include "game/state/GameConstants.h"
#include "packages/character/EnemyAI.h"
#include "packages/character/RobotController.h"
#include "packages/vehicle/CarController.h"

namespace mp {

namespace {

// Close enough to land a punch: a little inside the robot's own reach.
constexpr float kPunchDistance = 1.4f;
// A trail point every few metres is enough to round a street corner; a long trail covers a lap.
constexpr float kTrailSpacing = 3.0f;
constexpr size_t kTrailLength = 400;
constexpr float kTrailReached = 7.0f;  // a point this close has been driven past
// A target slower than this is a place, not a getaway: reach it by a route, not by its trail.
constexpr float kMovingTarget = 2.0f;  // m/s
constexpr float kReplanSeconds = 1.0f;
// How near the line of driving an obstacle's centre may be: its half length and the car's half width.
constexpr float kObstacleReach = 3.2f;
// A tapped transformation takes 1.3 s; a little more before tapping again.
constexpr float kTransformSeconds = 2.0f;
// A filled zone hands over to its next objective 5.7 s later (its scene at 1.5 s, the return at
// 4.2 s more): the car waits that long for a next place before it leaves the work to the robot.
constexpr float kNextObjectiveWait = 6.5f;
// A robot's jump clears about 2.3 m: a block nearer than this ahead, lower than this, is jumped.
constexpr float kJumpLookAhead = 1.2f;
constexpr float kJumpHeight = 1.6f;  // above the knee

bool live(GameObject* go) { return go && !go->destroyed() && go->activeInHierarchy(); }

}  // namespace

BotDriver& BotDriver::of(Engine& engine) {
    if (auto* b = engine.service<BotDriver>()) return *b;
    return engine.emplaceService<BotDriver>();
}

void BotDriver::begin(Engine& engine, double seconds) {
    driving_ = true;
    since_ = engine.time().time;
    until_ = since_ + seconds;
    boxOpenFor_ = 0.0f;
    pilot_ = CarPilot{};
    lastTarget_ = {};
    char line[96];
    if (std::isinf(seconds)) std::snprintf(line, sizeof line, "BotDriver: driving");
    else std::snprintf(line, sizeof line, "BotDriver: driving for %g s", seconds);
    engine.log().info(line);
}

void BotDriver::stop(Engine& engine) {
    if (!driving_) return;
    driving_ = false;
    releasePad(engine);
    doing_ = "idle";
    char line[96];
    std::snprintf(line, sizeof line, "BotDriver: stopped after %.1f s, %.1f s into the scene", engine.time().time - since_,
                  engine.time().time - sceneStart_);
    engine.log().info(line);
}

bool BotDriver::finished(const Engine& engine) const {
    if (!driving_) return true;
    if (engine.time().time >= until_) return true;
    const auto* gpm = engine.findObjectOfType<GamePlayManager>();
    return gpm && gpm->attemptEnded();
}

void BotDriver::sceneDidLoad(Engine& engine) {
    // A new scene: nothing learned about the old one's cars still holds.
    sceneStart_ = engine.time().time;
    pilot_ = CarPilot{};
    lastTarget_ = {};
    trail_.clear();
    planner_.clear();
    route_.clear();
    replanIn_ = 0.0f;
    transformWait_ = 0.0f;
    boxOpenFor_ = 0.0f;
    lastTargetZone_ = false;
    noTargetFor_ = 0.0f;
    if (driving_) releasePad(engine);
}

void BotDriver::setPad(Engine& engine, float throttle, float brake, float steer) {
    Input* in = engine.service<Input>();
    if (!in) return;
    in->setGamepadConnected(true);
    in->setGamepadStick({steer, 0.0f});
    in->setGamepadTriggers(brake, throttle);
    padTaken_ = true;
}

void BotDriver::releasePad(Engine& engine) {
    if (!padTaken_) return;
    if (Input* in = engine.service<Input>()) {
        in->setGamepadStick({0.0f, 0.0f});
        in->setGamepadTriggers(0.0f, 0.0f);
        in->setGamepadConnected(false);
        if (attackHeld_) in->setHold("attack", false);
        if (jumpHeld_) in->setHold("jump", false);
    }
    attackHeld_ = false;
    jumpHeld_ = false;
    padTaken_ = false;
}

void BotDriver::setStick(Engine& engine, glm::vec2 stick) {
    Input* in = engine.service<Input>();
    if (!in) return;
    in->setGamepadConnected(true);
    in->setGamepadStick(stick);
    in->setGamepadTriggers(0.0f, 0.0f);
    padTaken_ = true;
}

void BotDriver::setHold(Engine& engine, const char* hold, bool down) {
    if (Input* in = engine.service<Input>()) in->setHold(hold, down);
    padTaken_ = true;
}

bool BotDriver::tap(Engine& engine, const char* type, const char* op) {
    std::string whyNot;
    return pressButton(engine, type, op, nullptr, whyNot);
}

GameObject* BotDriver::nearestEnemy(Engine& engine, const glm::vec3& from) {
    GameObject* nearest = nullptr;
    float best = 0.0f;
    for (EnemyAI* e : engine.findObjectsOfType<EnemyAI>()) {
        if (e->isDead() || e->gameObject().tag != "Enemy") continue;
        const float d = glm::distance(from, e->transform().position());
        if (!nearest || d < best) {
            nearest = &e->gameObject();
            best = d;
        }
    }
    return nearest;
}

void BotDriver::beginFrame(Engine& engine) {
    if (!driving_) return;
    GamePlayManager* gpm = engine.findObjectOfType<GamePlayManager>();
    if (!gpm || gpm->attemptEnded() || engine.time().timeScale == 0.0f) {
        releasePad(engine);
        doing_ = "idle";
        return;
    }
    obstacles_.clear();
    // The cheap tests first: a city holds hundreds of colliders and a road a few obstacles.
    for (Collider* c : engine.findObjectsOfType<Collider>(true))
        if (c->isTrigger && RoutePlanner::isObstacle(*c) && c->isActiveAndEnabled())
            obstacles_.push_back(c->transform().position());
    // The frame's length as the game will see it; the pilot only needs it roughly.
    const float dt = engine.time().deltaTime > 0.0f ? engine.time().deltaTime : 1.0f / 60.0f;

    DialogScript* box = gpm->dialogScript.get();
    if (box && box->gameObject().activeInHierarchy()) {
        boxOpenFor_ += dt;
        releasePad(engine);
        doing_ = "reading";
        if (boxOpenFor_ >= kReadingTime && tap(engine, "DialogScript", "hideObjBox")) boxOpenFor_ = 0.0f;
        return;
    }
    boxOpenFor_ = 0.0f;

    if (transformWait_ > 0.0f) {
        transformWait_ -= dt;
        releasePad(engine);
        doing_ = "transforming";
        return;
    }
    GameObject* car = gpm->player.get();
    GameObject* robot = gpm->robot.get();
    // isRoboActive names the car in use; levels 9 and 10 leave it as the last level had it, so the
    // car shown with no robot about is the one to drive too.
    if (live(car) && (GameConstants::isRoboActive || !live(robot))) {
        driveCar(engine, *gpm, *car, dt);
    } else if (live(robot)) {
        walkRobot(engine, *gpm, *robot, dt);
    } else {
        releasePad(engine);
        doing_ = "idle";
    }
}

void BotDriver::driveCar(Engine& engine, GamePlayManager& gpm, GameObject& car, float dt) {
    GameObject* target = nullptr;
    if (GameObject* arrow = gpm.arrow.get())
        if (auto* look = arrow->getComponent<MyLookAt>()) target = look->target.get();
    if (!live(target)) {
        setPad(engine, 0.0f, 1.0f, 0.0f);  // nowhere to go: stand on the brake
        doing_ = "idle";
        lastTarget_ = {};
        noTargetFor_ += dt;
        if (lastTargetZone_ && noTargetFor_ < kNextObjectiveWait) return;
        // Nothing left to drive to, and enemies about: the robot's work.
        const auto* cc = car.getComponent<CarController>();
        const bool stopped = !cc || std::abs(cc->speed()) < 5.0f;
        if (stopped && nearestEnemy(engine, car.transform().position()) &&
            tap(engine, "GamePlayManager", "startTransforming")) {
            transformWait_ = kTransformSeconds;
            doing_ = "transforming";
        }
        return;
    }
    const glm::vec3 pos = target->transform().position();
    if (lastTarget_.get() == target && dt > 0.0f) {
        const glm::vec3 v = (pos - lastTargetPos_) / dt;
        targetVelocity_ += (v - targetVelocity_) * 0.2f;  // smoothed: frame times jitter
    } else {
        targetVelocity_ = glm::vec3(0.0f);
        trail_.clear();
    }
    lastTarget_ = target;
    lastTargetPos_ = pos;
    recordTrail(pos);

    CarPilot::View view;
    view.position = car.transform().position();
    view.forward = car.transform().forward();
    if (auto* cc = car.getComponent<CarController>()) view.speed = cc->speed();
    view.target = pos;
    view.targetVelocity = targetVelocity_;
    if (auto* dp = target->getComponent<DestinationPoint>()) {
        view.hits = dp->hitCount;
        view.hold = target->tag == "box" || target->tag == "sno";
    }
    lastTargetZone_ = view.hold;
    noTargetFor_ = 0.0f;

    // Out of sight behind a block: drive to the newest point of its trail that can be seen.
    view.inSight = clearView(engine, car, pos);
    if (!view.inSight) view.waypoint = waypointTo(engine, car, pos, dt);
    const CarPilot::Controls c = pilot_.drive(view, dt);
    setPad(engine, c.throttle, c.brake, c.steer);
    doing_ = pilot_.reversing() ? "backing" : "chasing";
}

glm::vec3 BotDriver::waypointTo(Engine& engine, GameObject& car, const glm::vec3& pos, float dt) {
    const glm::vec3 here = car.transform().position();
    if (glm::length(glm::vec2(targetVelocity_.x, targetVelocity_.z)) >= kMovingTarget) {
        while (!trail_.empty() && glm::distance(trail_.front(), here) < kTrailReached) trail_.pop_front();
        for (auto it = trail_.rbegin(); it != trail_.rend(); ++it)
            if (clearView(engine, car, *it)) return *it;
    }
    PhysicsWorld* world = engine.service<PhysicsWorld>();
    if (!world) return pos;
    replanIn_ -= dt;
    if (route_.empty() || replanIn_ <= 0.0f || glm::distance(routeGoal_, pos) > RoutePlanner::kCell) {
        route_ = planner_.route(*world, here, pos);
        routeGoal_ = pos;
        replanIn_ = kReplanSeconds;
    }
    // The farthest point of the route still in view; the route runs from the car to the target.
    for (auto it = route_.rbegin(); it != route_.rend(); ++it)
        if (clearView(engine, car, *it)) return *it;
    return route_.size() > 1 ? route_[1] : pos;
}

void BotDriver::recordTrail(const glm::vec3& p) {
    if (trail_.empty() || glm::distance(trail_.back(), p) >= kTrailSpacing) trail_.push_back(p);
    if (trail_.size() > kTrailLength) trail_.pop_front();
}

bool BotDriver::clearView(Engine& engine, GameObject& car, const glm::vec3& point) const {
    PhysicsWorld* world = engine.service<PhysicsWorld>();
    if (!world) return true;
    const glm::vec3 from = car.transform().position() + glm::vec3(0.0f, 0.8f, 0.0f);
    glm::vec3 to = point;
    to.y = from.y;
    glm::vec3 d = to - from;
    const float length = glm::length(d);
    if (length < 1.0f) return true;
    d /= length;
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), d)) * 1.1f;
    const Rigidbody* self = car.getComponent<Rigidbody>();
    for (const glm::vec3& offset : {glm::vec3(0.0f), side, -side}) {
        RaycastHit hit;
        if (world->raycast(from + offset, d, length - 1.0f, hit, QueryStatic, self)) return false;
    }
    // Road obstacles are triggers, which rays pass: none may stand within reach of the way.
    for (const glm::vec3& at : obstacles_) {
        glm::vec3 p = at - from;
        p.y = 0.0f;
        const float along = std::clamp(glm::dot(p, d), 0.0f, length);
        if (glm::length(p - d * along) < kObstacleReach) return false;
    }
    return true;
}

bool BotDriver::blockedAhead(Engine& engine, GameObject& robot, const glm::vec3& dir) const {
    PhysicsWorld* world = engine.service<PhysicsWorld>();
    if (!world) return false;
    const glm::vec3 knee = robot.transform().position() + glm::vec3(0.0f, 0.5f, 0.0f);
    const Rigidbody* self = robot.getComponent<Rigidbody>();
    RaycastHit hit;
    if (!world->raycast(knee, dir, kJumpLookAhead, hit, QueryStatic, self)) return false;
    // Over head height it is a wall, not a thing to jump.
    RaycastHit high;
    return !world->raycast(knee + glm::vec3(0.0f, kJumpHeight, 0.0f), dir, kJumpLookAhead + 1.0f, high, QueryStatic,
                           self);
}

void BotDriver::walkRobot(Engine& engine, GamePlayManager& gpm, GameObject& robot, float dt) {
    (void)dt;
    auto* controller = robot.getComponent<RobotController>();
    if (!controller || controller->isDead()) {
        releasePad(engine);
        doing_ = "idle";
        return;
    }
    const glm::vec3 here = robot.transform().position();
    GameObject* nearest = nearestEnemy(engine, here);
    // A zone to stand in that the arrows show (the snowfield past the rocks, a rescue place) is the
    // objective the game just gave: it comes before any fight.
    if (GameObject* arrow = gpm.arrow2.get())
        if (auto* look = arrow->getComponent<MyLookAt>())
            if (GameObject* t = look->target.get(); live(t) && (t->tag == "sno" || t->tag == "box")) nearest = nullptr;
    glm::vec3 goal;
    if (nearest) {
        goal = nearest->transform().position();
    } else if (GameObject* arrow = gpm.arrow2.get()) {
        auto* look = arrow->getComponent<MyLookAt>();
        GameObject* t = look ? look->target.get() : nullptr;
        if (!live(t)) {
            releasePad(engine);
            doing_ = "idle";
            return;
        }
        // A car to ram or a place to drive to is the car's work, which the robot cannot do: it
        // turns back into the car (a player may have walked off before the driver took over).
        if ((t->tag == "Enemy" || t->tag == "Finish") && gpm.player.get() &&
            tap(engine, "GamePlayManager", "startTransforming")) {
            transformWait_ = kTransformSeconds;
            doing_ = "transforming";
            return;
        }
        goal = t->transform().position();
    } else {
        releasePad(engine);
        doing_ = "idle";
        return;
    }
    glm::vec3 to = goal - here;
    to.y = 0.0f;
    const float dist = glm::length(to);
    if (dist < 1e-3f) return;
    const glm::vec3 dir = to / dist;
    // The stick is read relative to the robot's camera, as the player sees the street.
    glm::vec3 f{0.0f, 0.0f, 1.0f};
    if (GameObject* c = controller->cam.get()) f = c->transform().forward();
    f.y = 0.0f;
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 r{f.z, 0.0f, -f.x};
    auto stickFor = [&](float amount) { return glm::vec2(glm::dot(dir, r), glm::dot(dir, f)) * amount; };
    if (nearest && dist <= kPunchDistance) {
        setStick(engine, stickFor(0.1f));  // keep facing it
        // A punch is a press: down one frame, up the next.
        attackHeld_ = !attackHeld_;
        setHold(engine, "attack", attackHeld_);
        doing_ = "attacking";
    } else {
        if (attackHeld_) setHold(engine, "attack", attackHeld_ = false);
        setStick(engine, stickFor(dist > 5.0f ? 1.0f : 0.7f));  // run to it, walk the last steps
        doing_ = "walking";
        // Something low and solid across the way (rocks, a barrier): jump it, a press like a punch.
        if (jumpHeld_) {
            setHold(engine, "jump", jumpHeld_ = false);
        } else if (blockedAhead(engine, robot, dir)) {
            setHold(engine, "jump", jumpHeld_ = true);
            doing_ = "jumping";
        }
    }
}

}  // namespace mp
