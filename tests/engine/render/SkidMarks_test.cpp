// Skid marks without a GL context: a trail of joined segments a quarter metre apart, new trails
// after a lift or a jump, the hold and the fade, the ring's budget, and nothing laid headless.
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SkidMarks.h"

using namespace mp;

namespace {

const int kWheel = 0;

// Lays a straight trail along +Z from z0 to z1 in steps of `step` m.
void trail(SkidMarks& m, const void* owner, int wheel, float z0, float z1, float step = 0.1f, float x = 0.0f) {
    for (float z = z0; z <= z1 + 1e-4f; z += step) m.lay(owner, wheel, {x, 0.0f, z}, 0.3f);
}

TEST(SkidMarks, ATrailIsOneSegmentPerQuarterMetreAndBreaksOnLiftOrJump) {
    struct Case {
        const char* what;
        float step;  // m between the points laid
        int segments;
    };
    // 5 m of trail: 20 segments when the points come closer than a segment, one per point when farther.
    const Case cases[] = {{"points every 10 cm", 0.1f, 16}, {"every 25 cm", 0.25f, 20}, {"every 50 cm", 0.5f, 10}};
    for (const Case& c : cases) {
        SkidMarks m;
        trail(m, &m, kWheel, 0.0f, 5.0f, c.step);
        // Points 10 cm apart make a segment every third point (30 cm): 16 in 5 m.
        EXPECT_EQ(m.segments(), c.segments) << c.what;
        EXPECT_EQ(m.trails(), 1) << c.what;
        EXPECT_EQ(m.buildQuads(), c.segments) << c.what;
    }

    SkidMarks m;
    int owner = 0;
    trail(m, &owner, 0, 0.0f, 2.0f, 0.25f);
    trail(m, &owner, 1, 0.0f, 2.0f, 0.25f, 1.6f);
    EXPECT_EQ(m.segments(), 16) << "two wheels, two trails";
    EXPECT_EQ(m.trails(), 2);
    m.lift(&owner, 0);
    m.lay(&owner, 0, {0.0f, 0.0f, 2.25f}, 0.3f);
    EXPECT_EQ(m.segments(), 16) << "after a lift the first point only starts the new trail";
    m.lay(&owner, 0, {0.0f, 0.0f, 9.0f}, 0.3f);
    EXPECT_EQ(m.segments(), 16) << "a jump of more than 3 m starts afresh, with no streak across the gap";
    m.lay(&owner, 0, {0.0f, 0.0f, 9.3f}, 0.3f);
    EXPECT_EQ(m.segments(), 17);
}

TEST(SkidMarks, MarksHoldThenFadeAndGo) {
    SkidMarks m;
    m.hold = 2.0f;
    m.fade = 1.0f;
    trail(m, &m, kWheel, 0.0f, 1.0f, 0.25f);
    ASSERT_EQ(m.segments(), 4);
    const std::pair<float, float> steps[] = {{1.9f, 1.0f}, {0.6f, 0.5f}, {0.4f, 0.1f}};
    for (auto [dt, strength] : steps) {
        m.step(dt);
        EXPECT_NEAR(m.newestStrength(), strength, 1e-3f);
    }
    m.step(0.2f);
    EXPECT_EQ(m.segments(), 0) << "gone after hold + fade";
    EXPECT_EQ(m.buildQuads(), 0);
}

TEST(SkidMarks, TheRingKeepsToItsBudgetAndSceneChangesClearIt) {
    SkidMarks m;
    trail(m, &m, kWheel, 0.0f, 600.0f, 0.25f);  // 2,400 segments' worth
    EXPECT_EQ(m.segments(), SkidMarks::kCapacity) << "the oldest make room";
    EXPECT_EQ(m.buildQuads(), SkidMarks::kCapacity);
    test::EngineFixture fx{test::typesOf<registerRenderTypes>()};
    m.sceneWillUnload(fx.engine);
    EXPECT_EQ(m.segments(), 0);
    EXPECT_EQ(m.trails(), 0);
}

TEST(SkidMarks, HeadlessRunsLayNothing) {
    test::EngineFixture fx{test::typesOf<registerRenderTypes>()};
    SkidMarks& m = fx.engine.emplaceService<SkidMarks>();
    EXPECT_FALSE(m.active(fx.engine));
    for (int i = 0; i < 20; ++i) m.lay(fx.engine, &m, kWheel, {0.0f, 0.0f, 0.3f * float(i)}, 0.3f);
    EXPECT_EQ(m.segments(), 0);
    EXPECT_EQ(m.trails(), 0);
}

}  // namespace
