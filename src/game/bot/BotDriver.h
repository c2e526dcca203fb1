#pragma once
// The built-in driver: plays the current level the way a person would, through the same controls
// (the gamepad, the on-screen hold buttons and taps on the display's buttons), never by calling the
// game. In the police car it reads the direction arrow's target and drives onto it: a moving one it
// rams, following its trail round the blocks while it is out of sight; a place it reaches by a route
// through the streets. With no place left to drive to and enemies about, it taps the transform
// button; on foot it walks up to the nearest enemy (or the arrow's place) and punches, jumping
// what is low enough to jump on the way. It closes the objective box after a moment, as a reader
// would. Scenarios run it for a while ("autoplay"), and a window can hand it the game.
//
//   BotDriver& bot = BotDriver::of(engine);
//   bot.begin(engine, 90.0);
//   while (!bot.finished(engine)) engine.frame(1.0f / 60.0f);
//   bot.stop(engine);
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ObjectRef.h"
#include "engine/core/Service.h"
#include "game/bot/CarPilot.h"
#include "game/bot/RoutePlanner.h"

namespace mp {

class Engine;
class GamePlayManager;
class GameObject;

class BotDriver : public Service {
public:
    static constexpr double kForever = std::numeric_limits<double>::infinity();
    // How long the objective box stays open before the driver closes it, seconds of game time.
    static constexpr float kReadingTime = 1.2f;

    // After the input service has taken the frame's events, before anything reads them.
    int order() const override { return -50; }
    void beginFrame(Engine& engine) override;
    void sceneDidLoad(Engine& engine) override;

    // The engine's driver, added on first use.
    static BotDriver& of(Engine& engine);

    // Takes the controls for at most `seconds` of game time (kForever: until stop).
    void begin(Engine& engine, double seconds);
    // Lets go of every control it holds.
    void stop(Engine& engine);
    bool driving() const { return driving_; }
    // True when the attempt it plays has ended (completed or failed) or its time is up.
    bool finished(const Engine& engine) const;
    // What it did last: "idle", "reading", "chasing", "backing", "transforming", "walking",
    // "attacking".
    const std::string& doing() const { return doing_; }

private:
    void driveCar(Engine& engine, GamePlayManager& gpm, GameObject& car, float dt);
    void walkRobot(Engine& engine, GamePlayManager& gpm, GameObject& robot, float dt);
    // True when something static and low enough to jump stands just ahead of the robot along dir.
    bool blockedAhead(Engine& engine, GameObject& robot, const glm::vec3& dir) const;
    // The waypoint toward a target out of sight: its trail while it moves, else a planned route.
    glm::vec3 waypointTo(Engine& engine, GameObject& car, const glm::vec3& target, float dt);
    // Taps a shown button bound to type.op, as a finger would; false when none can be tapped.
    bool tap(Engine& engine, const char* type, const char* op);
    // A living enemy in the level, nearest to `from` (null: none).
    static GameObject* nearestEnemy(Engine& engine, const glm::vec3& from);
    void setStick(Engine& engine, glm::vec2 stick);
    void setHold(Engine& engine, const char* hold, bool down);
    // Keeps the target's recent positions: the way it went is a way that can be driven.
    void recordTrail(const glm::vec3& targetPosition);
    // True when nothing static stands between the car and the point (a car's width either side).
    bool clearView(Engine& engine, GameObject& car, const glm::vec3& point) const;
    void setPad(Engine& engine, float throttle, float brake, float steer);
    void releasePad(Engine& engine);

    bool driving_ = false;
    bool padTaken_ = false;
    double since_ = 0.0;
    double sceneStart_ = 0.0;  // game time when the current scene loaded
    double until_ = 0.0;
    float boxOpenFor_ = 0.0f;
    CarPilot pilot_;
    ObjectRef lastTarget_;
    glm::vec3 lastTargetPos_{0.0f};
    glm::vec3 targetVelocity_{0.0f};
    std::deque<glm::vec3> trail_;
    RoutePlanner planner_;
    std::vector<glm::vec3> route_;
    glm::vec3 routeGoal_{0.0f};
    float replanIn_ = 0.0f;
    float transformWait_ = 0.0f;  // seconds until a tapped transformation has played out
    bool lastTargetZone_ = false;  // the last place driven to was a zone to stand in
    float noTargetFor_ = 0.0f;     // seconds with nothing to drive to
    bool attackHeld_ = false;
    bool jumpHeld_ = false;
    std::vector<glm::vec3> obstacles_;  // this frame's road obstacles (triggers the car must not touch)
    std::string doing_ = "idle";
};

}  // namespace mp
