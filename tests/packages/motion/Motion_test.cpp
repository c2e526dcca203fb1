// Spline paths and constant motion: what traffic relies on (pause until resumed, resume,
// enable/disable of the wheels) and how both treat the time scale.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/epsilon.hpp>

#include "engine/core/EngineFixture.h"
#include "packages/motion/MotionTypes.h"
#include "engine/reflect/TypeRegistry.h"
#include "packages/motion/ConstantMotion.h"
#include "packages/motion/SplineMover.h"

using namespace mp;

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty engine that
// knows just the motion types.
struct Motion : test::EngineFixture, ::testing::Test {
    Motion() : EngineFixture(test::typesOf<registerMotionTypes>()) {}
    // A 20 m square loop on the ground, driven at 5 m/s.
    SplineMover& squareCar(bool closed = true, bool smooth = false) {
        auto& go = engine.createObject("Car");
        auto& m = go.addComponent<SplineMover>();
        // Three 20 m sides join the four points, so an open path is 60 m; closing it adds the side
        // back to the start and makes 80 m. The first leg runs along +Z, the second along +X and
        // the third along -Z.
        m.points = {{0, 0, 0}, {0, 0, 20}, {20, 0, 20}, {20, 0, 0}};
        m.closed = closed;
        m.smooth = smooth;
        m.speed = 5.0f;
        return m;
    }
    glm::vec3 pos(Component& c) { return c.transform().position(); }
};

TEST_F(Motion, SplineDrivesAtItsSpeedAndFacesTheWay) {
    auto& m = squareCar();
    frames(1);
    EXPECT_NEAR(m.pathLength(), 80.0f, 1e-3f);
    // With the frame before it this makes 121 frames of 5/60 m, or 10.08 m, still on the first
    // leg, where z equals the distance driven.
    seconds(2.0);
    EXPECT_NEAR(m.distance(), 10.0f, 0.1f);
    EXPECT_NEAR(pos(m).z, 10.0f, 0.1f);
    EXPECT_GT(glm::dot(m.transform().forward(), glm::vec3(0, 0, 1)), 0.99f);
    // 144 more frames bring the total to 22.08 m: 20 m of the first leg and about 2.08 m along +X.
    seconds(2.4);  // round the first corner onto the +X leg
    EXPECT_NEAR(pos(m).x, 2.0f, 0.15f);
    EXPECT_GT(glm::dot(m.transform().forward(), glm::vec3(1, 0, 0)), 0.99f);
    seconds(12.0);  // a closed path loops
    // The count adds up the frames of all four steps: 985 frames at 5/60 m make 82.08 m, and
    // taking off one 80 m lap leaves about 2.08 m.
    EXPECT_NEAR(m.distance(), std::fmod(5.0f * (1.0f / 60.0f) * (1 + 120 + 144 + 720), 80.0f), 0.2f);
}

TEST_F(Motion, SplinePauseUntilResumedHoldsThenResumes) {
    auto& m = squareCar();
    seconds(1.0);
    // A pause of 0 has no end of its own; it lasts until resume(), however long that takes.
    m.pause(0.0f);
    const glm::vec3 held = pos(m);
    seconds(30.0);
    EXPECT_TRUE(m.isPaused());
    EXPECT_EQ(pos(m), held);
    m.resume();
    seconds(1.0);
    EXPECT_FALSE(m.isPaused());
    // The car goes from 5 m to 10 m, both on the first straight leg, so the direct distance equals
    // the distance along the path. Time spent paused is not caught up.
    EXPECT_NEAR(glm::distance(pos(m), held), 5.0f, 0.15f);
}

TEST_F(Motion, SplineTimedPauseCountsGameTime) {
    auto& m = squareCar();
    frames(1);
    m.pause(2.0f);
    engine.time().timeScale = 0.0f;
    seconds(5.0);  // the clock stands still: so does the pause
    EXPECT_TRUE(m.isPaused());
    engine.time().timeScale = 1.0f;
    // 1.9 s leaves the 2 s pause just short of its end and the next 0.2 s takes it past. Had the 5
    // s at time scale 0 counted, the pause would be over already.
    seconds(1.9);
    EXPECT_TRUE(m.isPaused());
    seconds(0.2);
    EXPECT_FALSE(m.isPaused());
    // A later pause until resumed replaces a running timed one.
    m.pause(1.0f);
    // If the 1 s timer were still running, it would end within the 3 s that follow and set the car
    // moving.
    m.pause(0.0f);
    seconds(3.0);
    EXPECT_TRUE(m.isPaused());
}

TEST_F(Motion, SplineOperationsByName) {
    auto& m = squareCar();
    frames(1);
    const std::string zero = "0";
    // Arguments travel as text and are converted for the method; an empty result means the call
    // succeeded. No frame runs between call and check, so pausing and resuming take effect at
    // once.
    EXPECT_EQ(callByName(m, "pause", &zero), "");
    EXPECT_TRUE(m.isPaused());
    EXPECT_EQ(callByName(m, "resume", nullptr), "");
    EXPECT_FALSE(m.isPaused());
}

TEST_F(Motion, OpenPathEndsOrTurnsBack) {
    auto& stop = squareCar(false);
    auto& back = squareCar(false);
    back.pingPong = true;
    // Both cars would cover 900 frames of 5/60 m, or 75 m. One stops at the last point; the other
    // turns there and has come 15 m back, so its distance() is 60 - 15 = 45 m, a place on the path
    // and not the total driven.
    seconds(15.0);  // 75 m of a 60 m open path
    EXPECT_TRUE(stop.finished());
    EXPECT_NEAR(glm::distance(pos(stop), glm::vec3(20, 0, 0)), 0.0f, 1e-3f);
    EXPECT_FALSE(back.finished());
    EXPECT_NEAR(back.distance(), 45.0f, 0.2f);
    // At 45 m the car is on the third leg, which leads along -Z, so driving it backwards means
    // facing +Z.
    EXPECT_GT(glm::dot(back.transform().forward(), glm::vec3(0, 0, 1)), 0.99f) << "faces the way back";
}

TEST_F(Motion, SmoothPathPassesThroughItsPointsAtSteadySpeed) {
    auto& m = squareCar(true, true);
    frames(1);
    std::vector<float> steps;
    glm::vec3 last = pos(m);
    for (int i = 0; i < 600; ++i) {
        frames(1);
        steps.push_back(glm::distance(pos(m), last));
        last = pos(m);
    }
    // Steps stay near 0.083 m only if the mover advances by length along the curve. Even steps of
    // a raw spline parameter would give longer and shorter strides where the curve bends.
    for (float s : steps) EXPECT_NEAR(s, 5.0f / 60.0f, 0.01f);
    EXPECT_NEAR(glm::distance(m.pointAt(0.0f), glm::vec3(0, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(Motion, PathFromChildrenAndTooFewPoints) {
    auto& root = engine.createObject("Path");
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(10, 0, 0)})
        engine.createObject("P", &root).transform().setPosition(p);
    auto& m = engine.createObject("Car").addComponent<SplineMover>();
    // The children's positions serve as the path's points. No speed is set here, so the 5 m
    // expected after one second also pins the default speed at 5 m/s.
    m.pathRoot = root;
    m.smooth = false;
    auto& lone = engine.createObject("Lone").addComponent<SplineMover>();
    // One point makes no path: the object keeps the position it was given instead of jumping to
    // that point, and the log names it.
    lone.points = {{3, 0, 3}};
    lone.transform().setPosition({1, 2, 3});
    seconds(1.0);
    EXPECT_NEAR(pos(m).x, 5.0f, 0.1f);
    EXPECT_EQ(pos(lone), glm::vec3(1, 2, 3));
    EXPECT_TRUE(engine.log().hasPart("SplineMover on /Lone: the path needs at least two points"));
}

TEST_F(Motion, ConstantMotionStopsWhenDisabled) {
    auto& go = engine.createObject("Wheel");
    auto& c = go.addComponent<ConstantMotion>();
    c.translation = {0, 0, 2};
    seconds(1.0);
    EXPECT_NEAR(go.transform().position().z, 2.0f, 1e-3f);
    EXPECT_EQ(callByName(c, "disable", nullptr), "");
    seconds(1.0);
    EXPECT_NEAR(go.transform().position().z, 2.0f, 1e-3f);
    c.enable();
    seconds(1.0);
    // The second spent disabled is not made up on enabling; otherwise z would be 6.
    EXPECT_NEAR(go.transform().position().z, 4.0f, 1e-3f);
}

// Each row moves for one real second at 2 m/s. At time scale 0.5 that gives 1 m, and at 0 nothing
// unless the time scale is ignored.
TEST_F(Motion, ConstantMotionTimeScaleAndFrames) {
    struct Case {
        bool ignoreTimeScale;
        bool worldSpace;
        float timeScale;
        glm::vec3 wantPos;
    };
    // Turned 90 degrees about Y, the object's own +Z is the world's +X.
    const Case cases[] = {
        {false, false, 1.0f, {2, 0, 0}},
        {false, true, 1.0f, {0, 0, 2}},
        {false, false, 0.0f, {0, 0, 0}},
        {true, false, 0.0f, {2, 0, 0}},
        {false, true, 0.5f, {0, 0, 1}},
    };
    for (const Case& k : cases) {
        // A separate engine for each row keeps the time scale and the moved object of one case out
        // of the next.
        test::EngineFixture f{test::typesOf<registerMotionTypes>()};
        auto& go = f.engine.createObject("Prop");
        go.transform().setLocalEulerAngles({0, 90, 0});
        auto& c = go.addComponent<ConstantMotion>();
        c.translation = {0, 0, 2};
        c.ignoreTimeScale = k.ignoreTimeScale;
        c.worldSpace = k.worldSpace;
        f.engine.time().timeScale = k.timeScale;
        f.seconds(1.0);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(go.transform().position(), k.wantPos, 1e-3f)))
            << "ignore=" << k.ignoreTimeScale << " world=" << k.worldSpace << " scale=" << k.timeScale;
    }
}

// A NaN added to a position stays there through every later sum, so both components must turn it
// away before they move anything.
TEST_F(Motion, NumbersThatAreNotNumbersLeaveObjectsWhereTheyAre) {
    auto& m = squareCar();
    m.speed = std::nanf("");
    auto& c = engine.createObject("Prop").addComponent<ConstantMotion>();
    c.translation = {std::nanf(""), 0, 0};
    seconds(1.0);
    EXPECT_EQ(pos(m), glm::vec3(0, 0, 0));
    EXPECT_EQ(pos(c), glm::vec3(0, 0, 0));
    // The speed is bad in all 60 frames, yet the message appears once and does not flood the log.
    EXPECT_EQ(engine.log().count("SplineMover on /Car: speed is not a number; the object stays put"), 1u);
    EXPECT_TRUE(engine.log().hasPart("ConstantMotion on /Prop: translation or rotation is not a number"));
}

TEST_F(Motion, ConstantMotionTurns) {
    auto& go = engine.createObject("Wheel");
    auto& c = go.addComponent<ConstantMotion>();
    // Rotation is in degrees per second: 60 frames of 1.5 degrees make 90.
    c.rotation = {0, 90, 0};
    seconds(1.0);
    EXPECT_NEAR(go.transform().localEulerAngles().y, 90.0f, 0.1f);
}

}  // namespace
