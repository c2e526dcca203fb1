// Frame cost of what moves the city and its people, outside rendering:
//  - 200 traffic cars on closed spline paths, each with four constant-motion wheels (engine frame,
//    no physics): goal well under 1 ms a frame;
//  - 20 robots' animators posing 24 parts each and blending between states;
//  - one robot and 20 enemies chasing it on a physics world (physics step included).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "app/GameTypes.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/CharacterHooks.h"
#include "packages/character/EnemyAI.h"
#include "packages/character/RobotController.h"
#include "packages/motion/ConstantMotion.h"
#include "packages/motion/SplineMover.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void TrafficSplines200(benchmark::State& state) {
    mp::Engine engine{mp::gameTypes()};
    engine.log().setEcho(false);
    for (int i = 0; i < 200; ++i) {
        auto& car = engine.createObject("Car" + std::to_string(i));
        auto& m = car.addComponent<mp::SplineMover>();
        // Ten ring sizes: i % 10 gives radii from 20 to 20 + 9 * 8 = 92, with 20 cars on each.
        const float r = 20.0f + (i % 10) * 8.0f;
        for (int k = 0; k < 12; ++k) {
            // Twelve points, 30 degrees apart. The first is not repeated at the end, because the
            // path is marked closed below.
            const float a = 6.2831853f * k / 12.0f;
            m.points.push_back({r * std::cos(a), 0.0f, r * std::sin(a)});
        }
        m.closed = true;
        m.speed = 8.0f;
        // Cars on the same ring are ten indices apart, so they start 30 apart along it: cars 0, 10
        // and 20 get 0, 30 and 60.
        m.startDistance = float(i) * 3.0f;
        for (int w = 0; w < 4; ++w) {
            auto& wheel = engine.createObject("Wheel", &car);
            wheel.addComponent<mp::ConstantMotion>().rotation = {1310.0f, 0.0f, 0.0f};
        }
    }
    // One untimed frame first, so that first-frame setup stays out of the figure.
    engine.frame(kFrame);
    for (auto _ : state) engine.frame(kFrame);
    // Iterations per second, inverted, give the seconds one frame took. The 1000 base only sets
    // the unit prefix, so 0.00015 s prints as 150u.
    state.counters["us_per_frame"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(TrafficSplines200)->Unit(benchmark::kMicrosecond);

void Animators20x24Parts(benchmark::State& state) {
    mp::Engine engine{mp::gameTypes()};
    engine.log().setEcho(false);
    std::vector<mp::Animator*> anims;
    for (int i = 0; i < 20; ++i) {
        auto& go = engine.createObject("Robot");
        std::vector<std::string> clip = {"state Walk length 0.8 loop"};
        std::vector<std::string> fold = {"state Fold length 1.3"};
        for (int p = 0; p < 24; ++p) {
            const std::string name = "Part" + std::to_string(p);
            engine.createObject(name, &go);
            // The first and last walk keys hold the same pose, so the loop restarts without a
            // jump.
            clip.push_back("key 0 " + name + " rot 25,0,0 pos 0,1,0");
            clip.push_back("key 0.4 " + name + " rot -25,0,0 pos 0,1.1,0");
            clip.push_back("key 0.8 " + name + " rot 25,0,0 pos 0,1,0");
            fold.push_back("key 1.3 " + name + " rot 90,0,0 scale 1,0.5,1");
        }
        // Key lines do not name their state, so they must stay under their own state line. Fold's
        // lines are therefore gathered apart and appended once Walk's are complete.
        clip.insert(clip.end(), fold.begin(), fold.end());
        clip.push_back("go Walk Fold when boa true blend 0.3");
        clip.push_back("go Fold Walk when boa false blend 0.3");
        auto& a = go.addComponent<mp::Animator>();
        a.parameters = {"boa"};
        a.loadClip(clip);
        anims.push_back(&a);
    }
    engine.frame(kFrame);
    long n = 0;
    for (auto _ : state) {
        // Flips the state every 90 frames, 1.5 s of animation. A blend lasts 0.3 s, or 18 frames,
        // so about a fifth of the measured frames pose a blend and the rest a single state.
        if (++n % 90 == 0)
            for (auto* a : anims) a->setBool("boa", !a->getBool("boa"));
        engine.frame(kFrame);
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(Animators20x24Parts)->Unit(benchmark::kMicrosecond);

mp::GameObject& standing(mp::Engine& engine, const char* name, glm::vec3 at) {
    auto& go = engine.createObject(name);
    go.transform().setPosition(at);
    auto& rb = go.addComponent<mp::Rigidbody>();
    rb.mass = 80.0f;
    // Without this the upright capsule could tip over when bodies push each other.
    rb.freezeRotation = true;
    auto& cap = go.addComponent<mp::CapsuleCollider>();
    cap.radius = 0.4f;
    cap.height = 2.0f;
    // Half the height of 2 above the origin, so the object's position is at its feet and y = 0
    // stands it on the ground.
    cap.center = {0, 1, 0};
    return go;
}

void EnemiesChasing20(benchmark::State& state) {
    mp::Engine engine{mp::gameTypes()};
    engine.log().setEcho(false);
    engine.emplaceService<mp::PhysicsWorld>();
    auto& ground = engine.createObject("Ground");
    // The box is 1 thick, so a centre at -0.5 puts its top face at y = 0.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<mp::BoxCollider>().size = {400, 1, 400};
    auto& robot = standing(engine, "Robot", {0, 0, 0});
    robot.tag = "Player";
    robot.addComponent<mp::RobotController>().inputEnabled = false;
    std::vector<mp::EnemyAI*> enemies;
    for (int i = 0; i < 20; ++i) {
        const float a = 6.2831853f * i / 20.0f;
        auto& e = standing(engine, "Enemy", {10.0f * std::cos(a), 0.0f, 10.0f * std::sin(a)});
        auto& ai = e.addComponent<mp::EnemyAI>();
        // No damage, so the robot is not worn down during a long run and the chase goes on.
        ai.attackDamage = 0.0f;
        // Far beyond the ring's radius of 10, so the enemies stay within chase range.
        ai.chaseRadius = 1000.0f;
        enemies.push_back(&ai);
    }
    engine.frame(kFrame);
    long n = 0;
    for (auto _ : state) {
        // Keep them walking: put the whole ring back out every few seconds.
        if (++n % 240 == 0)
            for (size_t i = 0; i < enemies.size(); ++i) {
                const float a = 6.2831853f * float(i) / 20.0f;
                // 240 frames are 4 s. Each enemy goes back to the angle it started from; only its
                // position is reset.
                enemies[i]->transform().setPosition({10.0f * std::cos(a), 0.0f, 10.0f * std::sin(a)});
            }
        engine.frame(kFrame);
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(EnemiesChasing20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
