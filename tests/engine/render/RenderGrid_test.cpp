// The renderer's grid, headless: renderers that keep still are filed into cells, a frame walks only
// the cells in view, and whatever moves (written straight into its transform) is drawn where it
// went as soon as it can be seen.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderGrid.h"
#include "engine/render/RenderTypes.h"
#include "support/TestTypes.h"

namespace mp::test {
namespace {

// The view: the box x in [-10, 10], y in [-50, 50], z in [0, 100].
constexpr glm::vec4 kView[6] = {{1, 0, 0, 10}, {-1, 0, 0, 10}, {0, 1, 0, 50}, {0, -1, 0, 50}, {0, 0, 1, 0}, {0, 0, -1, 100}};

struct GridFixture : ::testing::Test {
    Engine engine{test::typesOf<registerRenderTypes>()};
    RenderGrid grid;
    std::set<const MeshRenderer*> drawn;  // in the last frame, in view where they stand
    int looked = 0;

    GridFixture() { engine.log().setEcho(false); }

    // A unit box at `pos`, under `parent` when given.
    MeshRenderer& box(glm::vec3 pos, GameObject* parent = nullptr, float size = 1.0f) {
        auto& go = engine.createObject("Box", parent);
        go.transform().localPosition = pos;
        go.transform().localScale = glm::vec3(size);
        auto& r = go.addComponent<MeshRenderer>();
        grid.add(r);
        return r;
    }
    void frame() {
        drawn.clear();
        looked = 0;
        grid.walk(
            kView,
            [&](MeshRenderer& r) {
                ++looked;
                return RenderGrid::refreshBounds(r, glm::vec3(0.0f), glm::vec3(0.5f), 0.87f, this);
            },
            [&](MeshRenderer& r) {
                if (RenderGrid::sphereSeen(RenderGrid::centerOf(r), 0.87f, kView)) drawn.insert(&r);
            });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Long enough for anything still to be filed, even one looked at only now and then.
    void settle() { frames(RenderGrid::kSettleFrames + RenderGrid::kRecheckFrames); }
};

TEST_F(GridFixture, StillThingsAreFiledByCellAndOnlySeenCellsAreWalked) {
    MeshRenderer& near = box({0, 0, 10});
    MeshRenderer& sameCell = box({3, 0, 12});
    MeshRenderer& behind = box({0, 0, -60});
    MeshRenderer& huge = box({0, 0, 50}, nullptr, 2000.0f);  // larger than the largest cell
    frames(RenderGrid::kSettleFrames - 1);
    EXPECT_EQ(RenderGrid::cellOf(near), -1) << "not filed before it kept still long enough";
    settle();
    EXPECT_GE(RenderGrid::cellOf(near), 0);
    EXPECT_EQ(RenderGrid::cellOf(near), RenderGrid::cellOf(sameCell));
    EXPECT_NE(RenderGrid::cellOf(behind), RenderGrid::cellOf(near));
    EXPECT_EQ(RenderGrid::cellOf(huge), -1);
    EXPECT_EQ(grid.moving(), 1u);
    EXPECT_EQ(drawn, (std::set<const MeshRenderer*>{&near, &sameCell, &huge}));
    // Over a full round of checks the one behind is looked at once; the others every frame.
    int looks = 0;
    for (int i = 0; i < RenderGrid::kRecheckFrames; ++i) {
        frame();
        looks += looked;
    }
    EXPECT_EQ(looks, 3 * RenderGrid::kRecheckFrames + 1);
}

// A filed thing moved by writing its transform (its own or a parent's), from where it stood to
// where it goes: drawn there within the frames given, and back among the moving ones.
TEST_F(GridFixture, AFiledThingThatMovesIsDrawnWhereItWent) {
    struct Case {
        const char* what;
        glm::vec3 from, to;
        bool byParent;
        int withinFrames;  // 1: the next frame
    };
    const Case cases[] = {
        {"within view", {0, 0, 10}, {5, 0, 40}, false, 1},
        {"out of view", {0, 0, 10}, {0, 0, -40}, false, 1},
        {"from just outside the view into it", {12, 0, 10}, {8, 0, 10}, false, 1},
        {"its parent moved it into view", {0, 0, -30}, {0, 0, 10}, true, RenderGrid::kRecheckFrames},
        {"a jump from far behind into view", {0, 0, -300}, {0, 0, 20}, false, RenderGrid::kRecheckFrames},
    };
    for (const Case& k : cases) {
        GameObject& holder = engine.createObject("Holder");
        MeshRenderer& r = box(k.byParent ? glm::vec3(0.0f) : k.from, &holder);
        if (k.byParent) holder.transform().localPosition = k.from;
        settle();
        ASSERT_GE(RenderGrid::cellOf(r), 0) << k.what;
        (k.byParent ? holder.transform() : r.transform()).localPosition = k.to;
        const bool shouldShow = RenderGrid::sphereSeen(k.to, 0.87f, kView);
        int frame = 0;
        do {
            this->frame();
            ++frame;
        } while (frame < k.withinFrames && drawn.count(&r) != (shouldShow ? 1u : 0u));
        EXPECT_EQ(drawn.count(&r), shouldShow ? 1u : 0u) << k.what;
        if (shouldShow) {
            EXPECT_LE(frame, k.withinFrames) << k.what;
        }
        EXPECT_EQ(RenderGrid::cellOf(r), -1) << k.what << ": moving again";
        EXPECT_NEAR(RenderGrid::centerOf(r).z, k.to.z, 1e-4f) << k.what;
        engine.destroy(holder);
        grid.remove(r);
        engine.frame(1.0f / 60.0f);
    }
}

// Moving things well out of view are looked at only now and then, but never so seldom that one
// coming at a steady or growing pace is missed: each is drawn the first frame it is in view.
TEST_F(GridFixture, AMovingThingComingIntoViewIsDrawnTheFirstFrameItIsThere) {
    struct Case {
        const char* what;
        float startX, pace, gain;  // metres a frame, and what each frame adds to the pace
    };
    const Case cases[] = {
        {"at a walk", 30.0f, 0.02f, 0.0f},
        {"at a drive", 60.0f, 0.3f, 0.0f},
        {"at a race", 200.0f, 1.5f, 0.0f},
        {"speeding up hard", 40.0f, 0.0f, 0.02f},
    };
    for (const Case& k : cases) {
        MeshRenderer& r = box({k.startX, 0, 10});
        float x = k.startX, pace = k.pace;
        int frame = 0;
        for (; frame < 2000 && x > 0.0f; ++frame) {
            this->frame();
            const bool inView = RenderGrid::sphereSeen({x, 0, 10}, 0.87f, kView);
            ASSERT_EQ(drawn.count(&r), inView ? 1u : 0u) << k.what << " at x " << x;
            if (inView) break;
            pace += k.gain;
            x -= pace;
            r.transform().localPosition.x = x;
        }
        EXPECT_LT(frame, 2000) << k.what;
        grid.remove(r);
    }
}

TEST_F(GridFixture, RemovedThingsLeaveTheirCellAndComeBackMoving) {
    MeshRenderer& a = box({0, 0, 10});
    MeshRenderer& b = box({1, 0, 11});
    settle();
    const int cell = RenderGrid::cellOf(a);
    ASSERT_GE(cell, 0);
    grid.remove(a);  // the renderer's onDisable does this
    frame();
    EXPECT_EQ(RenderGrid::cellOf(a), -1);
    EXPECT_EQ(drawn, (std::set<const MeshRenderer*>{&b}));
    EXPECT_EQ(RenderGrid::cellOf(b), cell) << "the other member keeps its place";
    grid.remove(a);  // twice: nothing
    grid.add(a);
    frame();
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_EQ(grid.moving(), 1u);
    settle();
    EXPECT_EQ(RenderGrid::cellOf(a), cell);
    EXPECT_EQ(grid.filed(), 2u);
}

}  // namespace
}  // namespace mp::test
