// Dynamic bodies drawn between fixed steps: 60 frames a second over 50 steps a second.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace mp::test {
namespace {

// Both helpers run on the fixture's own engine: slider() builds the moving crate and run() samples
// it frame by frame. Frames last 1/60 s and steps 1/50 s, so six frames hold five steps and about
// every sixth frame runs none. The tests depend on those step-free frames.
struct SmoothBodies : PhysicsFixture, ::testing::Test {
    // A crate sliding along X at 5 m/s with no gravity.
    Rigidbody& slider(GameObject*& out, bool smooth) {
        // High up and weightless, the crate touches nothing, so its speed stays at 5 m/s and
        // positions can be worked out from time alone.
        auto& crate = box("Crate", {0, 20, 0}, {1, 1, 1});
        auto& rb = body(crate);
        rb.useGravity = false;
        rb.interpolate = smooth;
        rb.setVelocity({5, 0, 0});
        out = &crate;
        return rb;
    }
    // X after each of n frames of 1/60 s, with whether the frame ran a step.
    std::vector<std::pair<float, bool>> run(GameObject& go, int n) {
        std::vector<std::pair<float, bool>> out;
        for (int i = 0; i < n; ++i) {
            // The step count is read on both sides of the frame, since whether a frame steps
            // depends on time left over from earlier ones.
            const long before = world.stepCount();
            frames(1);
            out.emplace_back(go.transform().position().x, world.stepCount() != before);
        }
        return out;
    }
};

TEST_F(SmoothBodies, ASlidingBodyMovesEveryFrameWhenOnAndHoldsOnStepFreeFramesWhenOff) {
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth ? "interpolate" : "step poses");
        GameObject* crate = nullptr;
        auto& rb = slider(crate, smooth);
        // A tenth of a second of running first, so that the start-up frames are not among those
        // measured.
        frames(6);
        const auto xs = run(*crate, 24);
        int stepless = 0;
        for (size_t i = 1; i < xs.size(); ++i) {
            const float moved = xs[i].first - xs[i - 1].first;
            if (!xs[i].second) ++stepless;
            if (smooth) {
                // Steady: 5 m/s over 1/60 s each frame, whether it stepped or not.
                EXPECT_NEAR(moved, 5.0f / 60.0f, 0.01f) << "frame " << i;
            } else if (!xs[i].second) {
                // Exact equality is meant: with no step there is no new pose, so the drawn one
                // must not change at all.
                EXPECT_EQ(moved, 0.0f) << "frame " << i;
            }
        }
        // 24 frames are 0.4 s, or 20 steps, which leaves about 4 frames without one. The loop
        // skips frame 0, so 3 are asked for. Without this check the test could pass having seen no
        // such frame.
        EXPECT_GE(stepless, 3);
        // The true pose is at most one step ahead of what is drawn.
        const float truth = rb.bulletBody()->getWorldTransform().getOrigin().x();
        // Drawing may lag the physics but never lead it. The largest lag is one step of travel, 5
        // * 0.02 = 0.1 m.
        EXPECT_GE(truth, xs.back().first - 1e-5f);
        EXPECT_LE(truth - xs.back().first, 5.0f * 0.02f + 1e-4f);
        engine.destroy(*crate);
        frames(1);
    }
}

TEST_F(SmoothBodies, AFallingBodyShowsInBetweenHeightsAndLandsExactly) {
    ground();
    auto& crate = box("Crate", {0, 3, 0}, {1, 1, 1});
    body(crate).interpolate = true;
    // 0.1 s of falling gets the crate moving, yet it is still far above the ground it meets after
    // about 0.7 s.
    frames(6);
    const auto before = crate.transform().position().y;
    bool sawStepless = false;
    // Six frames span five steps, so one of them has none, and there the height must still drop.
    for (int i = 0; i < 6; ++i) {
        const long s = world.stepCount();
        const float y0 = crate.transform().position().y;
        frames(1);
        if (world.stepCount() == s) {
            sawStepless = true;
            EXPECT_LT(crate.transform().position().y, y0) << "still falls on a frame with no step";
        }
    }
    EXPECT_TRUE(sawStepless);
    EXPECT_LT(crate.transform().position().y, before);
    seconds(3.0);
    // The ground's top is at 0 and the crate is 1 high, so its centre rests at 0.5.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "at rest it shows its resting pose";
}

TEST_F(SmoothBodies, ATeleportBySettingTheTransformTakesEffectEitherWay) {
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth ? "interpolate" : "step poses");
        GameObject* crate = nullptr;
        auto& rb = slider(crate, smooth);
        frames(10);
        crate->transform().setPosition({-40, 20, 3});
        // Two frames together last 0.033 s, longer than a 0.02 s step, so at least one step runs
        // after the move.
        frames(1);
        frames(1);
        const glm::vec3 p = crate->transform().position();
        // X gets room for the slide that goes on meanwhile, about 2 * 5 / 60 = 0.17 m. Z has no
        // velocity and must match closely.
        EXPECT_NEAR(p.x, -40.0f, 0.3f);
        EXPECT_NEAR(p.z, 3.0f, 1e-4f);
        // Turning it by hand keeps it where the physics has it and keeps it moving.
        crate->transform().setEulerAngles({0, 90, 0});
        // Half a second at 5 m/s adds 2.5 m, so X should be near -37.5. A turn that put the body
        // back at an older pose or stopped it would miss this.
        frames(30);
        EXPECT_NEAR(crate->transform().position().x, -40.0f + 5.0f * 0.5f, 0.3f);
        EXPECT_NEAR(crate->transform().eulerAngles().y, 90.0f, 0.5f);
        EXPECT_NEAR(rb.velocity().x, 5.0f, 1e-3f);
        engine.destroy(*crate);
        frames(1);
    }
}

TEST_F(SmoothBodies, TimeScaleZeroHoldsTheDrawnPose) {
    GameObject* crate = nullptr;
    slider(crate, true);
    frames(7);
    engine.time().timeScale = 0.0f;
    const glm::vec3 held = crate->transform().position();
    frames(30);
    // Compared exactly: while time stands still even the blend between two steps must not creep.
    EXPECT_EQ(crate->transform().position(), held);
    engine.time().timeScale = 1.0f;
    frames(30);
    // Once time runs again, 30 frames give 2.5 m counted from the held pose, so the pause neither
    // loses movement nor makes up for the frozen frames.
    EXPECT_NEAR(crate->transform().position().x - held.x, 2.5f, 0.1f);
}

TEST_F(SmoothBodies, TurningItOffShowsTheStepPoseAgain) {
    GameObject* crate = nullptr;
    auto& rb = slider(crate, true);
    frames(7);
    rb.interpolate = false;
    frames(1);
    // With smoothing off the drawn X is the body's own value, hence no tolerance.
    EXPECT_EQ(crate->transform().position().x, rb.bulletBody()->getWorldTransform().getOrigin().x());
}

}  // namespace
}  // namespace mp::test
