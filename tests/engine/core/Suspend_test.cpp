/*
 * Runs one second of frames with the engine suspended and compares a component's counters and both
 * clocks with values taken just before.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"

using namespace mp;
using namespace mp::test;

namespace {
struct Counter : Component {
    int updates = 0, fixed = 0, scheduled = 0;
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixed; }
    void ping() { ++scheduled; }
};
}  // namespace

TEST(Suspend, NoGameTimePassesWhileSuspendedButUpdateAndRealTimeGoOn) {
    EngineFixture f{typesOf<noTypes>()};
    auto& c = f.engine.createObject("C").addComponent<Counter>();
    f.frames(1);
    f.engine.time().suspended = true;
    // Read after the flag is set and before the next frame, so each difference below belongs to
    // suspended frames.
    const double game = f.engine.time().time, real = f.engine.time().unscaledTime;
    const int updates = c.updates, fixed = c.fixed;
    f.seconds(1.0);
    EXPECT_DOUBLE_EQ(f.engine.time().time, game);
    // Sixty frame lengths added up need not give exactly 1, hence the tolerance.
    EXPECT_NEAR(f.engine.time().unscaledTime - real, 1.0, 1e-4);
    EXPECT_EQ(c.fixed, fixed) << "no physics step while suspended";
    EXPECT_EQ(c.updates, updates + 60);
    EXPECT_FLOAT_EQ(f.engine.time().deltaTime, 0.0f);
    f.engine.time().suspended = false;
    f.frames(1);
    EXPECT_GT(f.engine.time().time, game);
}
