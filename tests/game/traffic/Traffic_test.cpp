// Traffic cars on real trigger volumes: halting for the player and for a halted car ahead, the
// resume delays, and the cases that must not halt a car.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsFixture.h"
#include "game/traffic/StraightTraffic.h"
#include "game/traffic/Traffic.h"
#include "packages/motion/ConstantMotion.h"
#include "packages/motion/SplineMover.h"

using namespace mp;

namespace {

// Handles to one car's parts; the engine owns the objects. driving and halted are not opposites: a
// car with its mover paused but its wheel still turning is neither, so a half-done halt fails both
// checks.
struct Car {
    GameObject* go;
    Traffic* traffic;
    SplineMover* mover;
    ConstantMotion* wheel;
    bool driving() const { return !traffic->isStopped && !mover->isPaused() && wheel->enabled(); }
    bool halted() const { return traffic->isStopped && mover->isPaused() && !wheel->enabled(); }
    float z() const { return go->transform().position().z; }
};

struct Street : test::PhysicsFixture {
    Street() : PhysicsFixture(gameTypes()) {}
    // Parked at x = 50, well to the side of the cars, which drive along x = 0.
    GameObject& player = [this]() -> GameObject& {
        GameObject& p = box("Player", {50, 0.9f, 0}, {2, 1, 2});
        p.tag = "Player";
        body(p, 1.0f, true);
        return p;
    }();

    // A car at z facing +z (or -z), driving a straight line at `speed`, its volume 5 m ahead.
    Car car(const std::string& name, float z, float speed, bool facingBack = false, const char* tag = "Enemy") {
        GameObject& go = engine.createObject(name);
        go.tag = tag;
        go.transform().setPosition({0, 0, z});
        body(go, 1200.0f, true);
        auto& shell = go.addComponent<BoxCollider>();
        shell.size = {1.8f, 1.2f, 4.2f};
        shell.center = {0, 0.8f, 0};
        // The shell reaches from 2.1 m behind the car's origin to 2.1 m ahead, and the volume from
        // 2.1 to 7.1 m (4.6 plus or minus 2.5), so it starts right at the bumper.
        auto& ahead = go.addComponent<BoxCollider>();
        ahead.isTrigger = true;
        ahead.size = {2.2f, 1.6f, 5.0f};
        ahead.center = {0, 0.9f, 4.6f};
        auto& m = go.addComponent<SplineMover>();
        // Facing back only reverses the path; the object itself is not rotated here.
        const float dir = facingBack ? -1.0f : 1.0f;
        m.points = {{0, 0, z}, {0, 0, z + dir * 400.0f}};
        m.smooth = false;
        m.speed = speed;
        GameObject& wheel = engine.createObject("Wheel", &go);
        auto& spin = wheel.addComponent<ConstantMotion>();
        spin.rotation = {900, 0, 0};
        return {&go, &go.addComponent<Traffic>(), &m, &spin};
    }
    // 5 m ahead lies inside the volume's 2.1 to 7.1 m, for a car facing +z.
    void playerAhead(const Car& c) { player.transform().setPosition({0, 0.9f, c.z() + 5.0f}); }
    void playerAway() { player.transform().setPosition({50, 0.9f, 0}); }
    // Rounds to the nearest step; a float quotient just under a whole number would otherwise lose
    // one.
    void secondsOf(float s) { steps(static_cast<int>(s / engine.time().fixedDeltaTime + 0.5f)); }
};

TEST(Traffic, HaltsForThePlayerAndDrivesOnFiveSecondsAfterHeLeft) {
    Street s;
    Car c = s.car("Car", 0, 1.0f);
    s.steps(2);
    ASSERT_TRUE(c.driving());
    s.playerAhead(c);
    s.steps(2);
    EXPECT_TRUE(c.halted()) << "halts at once, wheels frozen";
    EXPECT_EQ(c.traffic->lastOther(), &s.player);
    const float heldAt = c.z();
    s.secondsOf(3.0f);
    EXPECT_FLOAT_EQ(c.z(), heldAt) << "stays put while the player is in front";
    s.playerAway();
    // 4.8 s and then 5.2 s after the exit bracket the five-second delay from both sides.
    s.secondsOf(4.8f);
    EXPECT_TRUE(c.halted());
    s.secondsOf(0.4f);
    EXPECT_TRUE(c.driving());
    s.secondsOf(1.0f);
    EXPECT_GT(c.z(), heldAt + 0.5f);
}

TEST(Traffic, TheResumeOfAnEarlierExitFallsDueEvenWithThePlayerBack) {
    Street s;
    Car c = s.car("Car", 0, 0.5f);
    s.steps(2);
    s.playerAhead(c);
    s.steps(2);
    s.playerAway();
    // 2.0 + 3.1 s puts the final check just past five seconds after the first exit. Coming back in
    // between halts nothing anew and does not cancel the pending resume.
    s.secondsOf(2.0f);
    s.playerAhead(c);
    s.steps(2);
    EXPECT_TRUE(c.halted());
    s.secondsOf(3.1f);  // five seconds after the first exit
    EXPECT_TRUE(c.driving()) << "drives on with the player inside its volume";
}

TEST(Traffic, ARearCarHaltsBehindAHaltedCarAndDrivesOnThreeSecondsAfterItLeft) {
    Street s;
    Car front = s.car("Front", 12, 4.0f);
    Car rear = s.car("Rear", 0, 4.0f);
    s.steps(2);
    s.playerAhead(front);
    s.steps(2);
    ASSERT_TRUE(front.halted());
    front.mover->speed = 4.0f;
    // The gap from the rear volume's end (7.1) to the front shell's back (12 - 2.1 = 9.9) is 2.8
    // m, closed in about a second at this speed.
    rear.mover->speed = 3.0f;
    s.secondsOf(3.0f);  // the rear car closes up
    EXPECT_TRUE(rear.halted()) << "the halted car came into its volume";
    EXPECT_EQ(rear.traffic->lastOther(), front.go);
    // A shell is 4.2 m long, so origins closer than that would mean overlapping cars.
    EXPECT_LT(rear.z(), front.z() - 4.2f) << "halted before touching";
    s.playerAway();
    // Just past the front car's own five-second delay. The rear car's three seconds start later,
    // when the front car leaves its volume.
    s.secondsOf(5.1f);
    ASSERT_TRUE(front.driving());
    EXPECT_TRUE(rear.halted());
    // The front car has been moving for little more than two seconds, so the three-second delay
    // cannot be over yet; 2.5 s more takes it past.
    s.secondsOf(2.0f);  // the front car has driven out of the rear car's volume
    EXPECT_TRUE(rear.halted());
    s.secondsOf(2.5f);
    EXPECT_TRUE(rear.driving());
}

TEST(Traffic, MovingCarsAndOtherVolumesDoNotHaltACar) {
    Street s;
    // Both moving: the rear one runs into the front one's back and neither halts.
    Car front = s.car("Front", 8, 0.2f);
    // The front shell's back, at 8 - 2.1 = 5.9, is inside this car's volume (2.1 to 7.1) from the
    // start, so they meet while both are moving.
    Car rear = s.car("Rear", 0, 2.0f);
    // Head to head with a halted car: only the two volumes overlap, no body is in the other's volume.
    Car held = s.car("Held", 100, 0.0f);
    // Its volume covers z = 106.9 to 111.9 and the held car's 102.1 to 107.1: they share 0.2 m,
    // and neither reaches the other's shell. The player at 105 stays clear of this volume, and the
    // tiny speed keeps it so.
    Car facing = s.car("Facing", 114, 0.01f, true);
    s.steps(2);
    s.playerAhead(held);
    s.steps(2);
    ASSERT_TRUE(held.halted());
    s.secondsOf(2.0f);
    EXPECT_TRUE(front.driving());
    EXPECT_TRUE(rear.driving());
    EXPECT_TRUE(facing.driving()) << "another car's trigger volume is not a car";
    EXPECT_TRUE(s.engine.log().has("1")) << "the meeting was seen and logged";
}

TEST(Traffic, ACarNotTaggedEnemyNeverHalts) {
    Street s;
    Car c = s.car("Van", 0, 1.0f, false, "Untagged");
    s.steps(2);
    s.playerAhead(c);
    s.steps(2);
    EXPECT_TRUE(c.driving());
    c.traffic->isStopped = true;  // even a car marked stopped is not resumed by it
    s.playerAway();
    // Past the five seconds after which an Enemy car drives on, so a resume would have shown.
    s.secondsOf(5.2f);
    EXPECT_TRUE(c.traffic->isStopped);
}

TEST(Traffic, RefusedAtLoadWithoutASplineMoverOrAPath) {
    Street s;
    GameObject& go = s.engine.createObject("Bare");
    auto& t = go.addComponent<Traffic>();
    EXPECT_NE(t.typeInfo()->runCheck(t).find("Traffic on /Bare: the car needs a SplineMover"), std::string::npos);
    auto& mover = go.addComponent<SplineMover>();
    mover.points = {{0, 0, 0}};
    EXPECT_NE(t.typeInfo()->runCheck(t).find("Traffic on /Bare: SplineMover.points: 1 points"), std::string::npos);
    // With the points cleared, the two children of pathRoot have to be enough for the check to
    // pass.
    mover.points.clear();
    GameObject& path = s.engine.createObject("Path");
    mover.pathRoot = &path;
    s.engine.createObject("A", &path);
    s.engine.createObject("B", &path);
    EXPECT_EQ(t.typeInfo()->runCheck(t), "");
}

TEST(StraightTraffic, LevelsATiltedCarKeepingItsHeading) {
    test::EngineFixture f;
    GameObject& go = f.engine.createObject("Car");
    go.addComponent<StraightTraffic>();
    // Pitch 12 and roll -8 must go within one frame while yaw 70 stays.
    go.transform().setLocalEulerAngles({12, 70, -8});
    f.frames(1);
    const glm::vec3 e = go.transform().localEulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 70.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
}

}  // namespace
