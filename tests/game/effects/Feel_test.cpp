// What the police car and the robot sound and look like, on a headless clock: the engine's pitch by
// speed and throttle, when the rear wheels skid, what counts as a ram, and the robot's footsteps,
// punches and landings from its animation parameters.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineFixture.h"
#include "engine/physics/Collision.h"
#include "game/cameras/SmoothFollowCSharp.h"
#include "game/effects/RobotFeel.h"
#include "game/effects/VehicleFeel.h"

using namespace mp;

namespace {

// Checks the feel components by feeding them plain values and reading what they report. pitchAt
// and skids are called directly with no engine running; the car and robot fixtures build one
// object, give it invented contacts or animator flags, run frames and read the counters. In the
// ram, footstep and landing tables the rows run in order on the same object, so time and totals
// carry over and the rows cannot be reordered freely.
TEST(VehicleFeel, EnginePitchRisesWithSpeedAndThrottleAndStopsAtTopSpeed) {
    VehicleFeel feel;  // idle 0.7, top 2.1 at 28 m/s
    struct Case {
        float speed, throttle, pitch;
    };
    // The climb from 0.7 to 2.1 follows the square root of speed over top speed: at 7 m/s, 7 / 28
    // = 0.25, whose root 0.5 gives 0.7 + 1.4 * 0.5 = 1.4. Throttle adds 0.1 times its size on top,
    // whatever its sign.
    const Case cases[] = {
        {0.0f, 0.0f, 0.7f},           // standing, idling
        {0.0f, 1.0f, 0.8f},           // revving on the spot
        {7.0f, 0.0f, 0.7f + 1.4f * 0.5f},  // a quarter of top speed is half the climb (the root)
        {28.0f, 0.0f, 2.1f},          // top speed
        {60.0f, 1.0f, 2.2f},          // beyond it: held, plus the throttle
        {-7.0f, -1.0f, 1.5f},         // reversing sounds the same as going forward
    };
    for (const Case& c : cases) EXPECT_NEAR(feel.pitchAt(c.speed, c.throttle), c.pitch, 1e-4f) << c.speed << " " << c.throttle;
}

TEST(VehicleFeel, RearWheelsSkidOnlyWhenFastAndBrakingHardOrSliding) {
    struct Case {
        const char* what;
        float speed, sideways, brake;
        bool handbrake;
        float throttle, forwardKmh;
        bool skids;
    };
    // The two reverse throttle rows differ only in the sign of forwardKmh. Speed is positive in
    // both, so that sign alone tells braking against the roll from driving backwards.
    const Case cases[] = {
        {"cruising", 15.0f, 0.0f, 0.0f, false, 0.5f, 54.0f, false},
        {"hard brake", 15.0f, 0.0f, 1.0f, false, 0.0f, 54.0f, true},
        {"light brake", 15.0f, 0.0f, 0.5f, false, 0.0f, 54.0f, false},
        {"hard brake, too slow to skid", 4.0f, 0.0f, 1.0f, false, 0.0f, 14.0f, false},
        {"handbrake", 8.0f, 0.0f, 0.0f, true, 0.0f, 29.0f, true},
        {"reverse throttle while rolling forward", 10.0f, 0.0f, 0.0f, false, -1.0f, 36.0f, true},
        {"reverse throttle while already reversing", 10.0f, 0.0f, 0.0f, false, -1.0f, -36.0f, false},
        {"sliding sideways", 10.0f, 4.0f, 0.0f, false, 0.3f, 30.0f, true},
        {"a gentle drift", 10.0f, 2.0f, 0.0f, false, 0.3f, 36.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VehicleFeel::skids(c.speed, c.sideways, c.brake, c.handbrake, c.throttle, c.forwardKmh, 5.0f), c.skids)
            << c.what;
}

// Members are built in the order written, so the audio service is in the engine before VehicleFeel
// is added.
struct CarFeel : test::EngineFixture, ::testing::Test {
    AudioSystem& audio = engine.emplaceService<AudioSystem>();
    GameObject& car = engine.createObject("PoliceCar");
    VehicleFeel& feel = car.addComponent<VehicleFeel>();
    GameObject& other = engine.createObject("RobberCar");
    Collision contact(const glm::vec3& relativeVelocity, const glm::vec3& normal) {
        Collision c;
        c.gameObject = &other;
        c.point = {0.0f, 0.5f, 2.0f};
        c.normal = normal;
        c.relativeVelocity = relativeVelocity;
        return c;
    }
};

TEST_F(CarFeel, ARamIsAHardSidewaysContactCountedOnceAndShakesTheChaseCamera) {
    auto& cam = engine.createObject("Cam").addComponent<SmoothFollowCSharp>();
    frames(1);
    struct Case {
        const char* what;
        glm::vec3 velocity, normal;
        float after;  // s since the last contact
        int rams;     // counted so far
    };
    // What matters is the part of the velocity along the normal: 10 and 6 m/s are rams, 2 is not,
    // and sliding at 10 across the normal gives 0. An upright normal, as from the road, does not
    // count even at 10 m/s.
    const Case cases[] = {
        {"a nudge", {0, 0, 2.0f}, {0, 0, -1}, 1.0f, 0},
        {"a ram", {0, 0, 10.0f}, {0, 0, -1}, 1.0f, 1},
        {"the same ram's next contact point", {0, 0, 10.0f}, {0.2f, 0, -0.98f}, 0.1f, 1},
        {"landing hard on the road", {0, -10.0f, 0}, {0, 1, 0}, 1.0f, 1},
        {"a second ram", {6.0f, 0, 0}, {-1, 0, 0}, 0.5f, 2},
        {"fast, but sliding along the other", {10.0f, 0, 0}, {0, 0, -1}, 1.0f, 2},
    };
    for (const Case& c : cases) {
        seconds(c.after);
        feel.onCollisionEnter(contact(c.velocity, c.normal));
        EXPECT_EQ(feel.rams(), c.rams) << c.what;
    }
    // The test never hands the camera to the car. The last counted ram was a second earlier, so
    // the shake must also last that long.
    EXPECT_GT(cam.shakeAmount(), 0.0f);
    Collision nobody = contact({0, 0, 10.0f}, {0, 0, -1});
    nobody.gameObject = nullptr;
    // Long enough for a new ram to count, so only the missing object can be the reason this one
    // does not.
    seconds(1.0);
    feel.onCollisionEnter(nobody);
    EXPECT_EQ(feel.rams(), 2) << "a contact with nothing behind it is no ram";
}

TEST_F(CarFeel, TheHumPlaysAtTheIdlePitchAndStopsWithTheCar) {
    frames(2);
    // The test makes no such child; VehicleFeel adds it under the car.
    auto* hum = car.transform().find("EngineSound");
    ASSERT_NE(hum, nullptr);
    auto* source = hum->gameObject().getComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->pitch, feel.idlePitch, 1e-4f);
    EXPECT_FALSE(feel.skidding()) << "a car standing still does not skid";
    car.setActive(false);
    EXPECT_FALSE(source->isPlaying()) << "a car put away (the robot out) is silent";
}

struct RobotFeelFixture : test::EngineFixture, ::testing::Test {
    GameObject& robot = engine.createObject("Robot");
    Animator& anim = robot.addComponent<Animator>();
    RobotFeel& feel = robot.addComponent<RobotFeel>();
    // Set before any frame runs, so the robot begins on the ground with no attack and no fall
    // under way.
    RobotFeelFixture() {
        for (const char* p : {"walk", "run", "attack"}) anim.setBool(p, false);
        anim.setBool("grounded", true);
    }
};

TEST_F(RobotFeelFixture, FootstepsKeepTimeWithTheWalkAndTheRunOnlyOnTheGround) {
    struct Case {
        const char* what;
        bool walk, run, grounded;
        float seconds;
        int steps;  // counted in that time
    };
    // Walking steps fall at 0.4 and 0.8 s, leaving 0.2 s toward the next one. Running then has 0.2
    // + 1.0 = 1.2 s at 0.25 s a step, which makes 4.
    const Case cases[] = {
        {"standing", false, false, true, 1.0f, 0},
        {"walking", true, false, true, 1.0f, 2},     // one every 0.4 s
        {"running", true, true, true, 1.0f, 4},      // one every 0.25 s, the walk's last step carried on
        {"running in the air", true, true, false, 1.0f, 0},
        {"walking again", true, false, true, 0.9f, 2},  // the count starts afresh on landing
    };
    for (const Case& c : cases) {
        anim.setBool("walk", c.walk);
        anim.setBool("run", c.run);
        anim.setBool("grounded", c.grounded);
        const int before = feel.steps();
        seconds(c.seconds);
        EXPECT_EQ(feel.steps() - before, c.steps) << c.what;
    }
}

TEST_F(RobotFeelFixture, APunchIsCountedOnceAPressAndOnlyAFallLongerThanAHopLands) {
    frames(2);
    anim.setBool("attack", true);
    frames(10);
    EXPECT_EQ(feel.punches(), 1) << "a held attack is one punch";
    anim.setBool("attack", false);
    // This frame lets the component see the attack released; without it the flag would read true
    // in both neighbouring frames and the second press would not count.
    frames(1);
    anim.setBool("attack", true);
    frames(1);
    EXPECT_EQ(feel.punches(), 2);

    struct Case {
        float air;  // s off the ground
        int landings;
    };
    // Landings are a running total: 0.1 and 0.25 s add none, 0.5 s adds the first and 1.5 s the
    // second.
    const Case cases[] = {{0.1f, 0}, {0.25f, 0}, {0.5f, 1}, {1.5f, 2}};
    for (const Case& c : cases) {
        anim.setBool("grounded", false);
        seconds(c.air);
        anim.setBool("grounded", true);
        frames(2);
        EXPECT_EQ(feel.landings(), c.landings) << c.air << " s in the air";
    }
}

}  // namespace
