#include "game/bot/BotDriver.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/cameras/MyLookAt.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/missions/DestinationPoint.h"
#include "game/missions/DialogScript.h"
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

bool live(GameObject* go) { return go && !go->destroyed() && go->activeInHierarchy(); }

}  // namespace

BotDriver& BotDriver::of(Engine& engine) {
    if (auto* b = engine.service<BotDriver>()) return *b;
    return engine.emplaceService<BotDriver>();
}

void BotDriver::begin(Engine& engine, double seconds) {
    driving_ = true;
    until_ = engine.time().time + seconds;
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
}

bool BotDriver::finished(const Engine& engine) const {
    if (!driving_) return true;
    if (engine.time().time >= until_) return true;
    const auto* gpm = engine.findObjectOfType<GamePlayManager>();
    return gpm && gpm->attemptEnded();
}

void BotDriver::sceneDidLoad(Engine& engine) {
    // A new scene: nothing learned about the old one's cars still holds.
    pilot_ = CarPilot{};
    lastTarget_ = {};
    trail_.clear();
    boxOpenFor_ = 0.0f;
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
    }
    padTaken_ = false;
}

void BotDriver::beginFrame(Engine& engine) {
    if (!driving_) return;
    GamePlayManager* gpm = engine.findObjectOfType<GamePlayManager>();
    if (!gpm || gpm->attemptEnded() || engine.time().timeScale == 0.0f) {
        releasePad(engine);
        doing_ = "idle";
        return;
    }
    // The frame's length as the game will see it; the pilot only needs it roughly.
    const float dt = engine.time().deltaTime > 0.0f ? engine.time().deltaTime : 1.0f / 60.0f;

    DialogScript* box = gpm->dialogScript.get();
    if (box && box->gameObject().activeInHierarchy()) {
        boxOpenFor_ += dt;
        releasePad(engine);
        doing_ = "reading";
        if (boxOpenFor_ >= kReadingTime) {
            boxOpenFor_ = 0.0f;
            box->hideObjBox();
        }
        return;
    }
    boxOpenFor_ = 0.0f;

    GameObject* car = gpm->player.get();
    GameObject* robot = gpm->robot.get();
    if (live(car) && GameConstants::isRoboActive) {
        driveCar(engine, *gpm, *car, dt);
    } else if (live(robot)) {
        releasePad(engine);
        walkRobot(engine, *gpm, *robot);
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
    if (auto* dp = target->getComponent<DestinationPoint>()) view.hits = dp->hitCount;

    // Out of sight behind a block: drive to the newest point of its trail that can be seen.
    view.inSight = clearView(engine, car, pos);
    if (!view.inSight) {
        while (!trail_.empty() && glm::distance(trail_.front(), view.position) < kTrailReached) trail_.pop_front();
        view.waypoint = pos;
        for (auto it = trail_.rbegin(); it != trail_.rend(); ++it)
            if (clearView(engine, car, *it)) {
                view.waypoint = *it;
                break;
            }
    }
    const CarPilot::Controls c = pilot_.drive(view, dt);
    setPad(engine, c.throttle, c.brake, c.steer);
    doing_ = pilot_.reversing() ? "backing" : "chasing";
}

void BotDriver::recordTrail(const glm::vec3& p) {
    if (trail_.empty() || glm::distance(trail_.back(), p) >= kTrailSpacing) trail_.push_back(p);
    if (trail_.size() > kTrailLength) trail_.pop_front();
}

bool BotDriver::clearView(Engine& engine, GameObject& car, const glm::vec3& point) {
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
    return true;
}

void BotDriver::walkRobot(Engine& engine, GamePlayManager& gpm, GameObject& robot) {
    auto* controller = robot.getComponent<RobotController>();
    if (!controller || controller->isDead()) {
        doing_ = "idle";
        return;
    }
    const glm::vec3 here = robot.transform().position();
    GameObject* nearest = nullptr;
    float best = 0.0f;
    for (EnemyAI* e : engine.findObjectsOfType<EnemyAI>()) {
        if (e->isDead()) continue;
        const float d = glm::distance(here, e->transform().position());
        if (!nearest || d < best) {
            nearest = &e->gameObject();
            best = d;
        }
    }
    glm::vec3 goal;
    if (nearest) {
        goal = nearest->transform().position();
    } else if (GameObject* arrow = gpm.arrow2.get()) {
        auto* look = arrow->getComponent<MyLookAt>();
        GameObject* t = look ? look->target.get() : nullptr;
        if (!live(t)) {
            doing_ = "idle";
            return;
        }
        goal = t->transform().position();
    } else {
        doing_ = "idle";
        return;
    }
    glm::vec3 to = goal - here;
    to.y = 0.0f;
    const float dist = glm::length(to);
    if (dist < 1e-3f) return;
    const glm::vec3 dir = to / dist;
    if (nearest && dist <= kPunchDistance) {
        controller->move(dir * 0.1f);  // keep facing it
        controller->attack();
        doing_ = "attacking";
    } else {
        controller->move(dist > 5.0f ? dir : dir * 0.7f);  // run to it, walk the last steps
        doing_ = "walking";
    }
}

}  // namespace mp
