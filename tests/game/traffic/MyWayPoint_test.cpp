// The waypoint follower on a headless clock: the three modes at the end of the path, steering by
// `go` and `reverse`, and paths that cannot be walked.
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "game/traffic/MyWayPoint.h"

using namespace mp;

namespace {

// A path and a walker built afresh for each test. The fields are set before the first frame, so a
// test can still change them after construction and have the follower start with its values.
struct Walk : test::EngineFixture {
    GameObject& path = engine.createObject("Path");
    GameObject& walker = engine.createObject("Walker");
    MyWayPoint& w = walker.addComponent<MyWayPoint>();

    // Points 10 m apart along +x: (0,0,0), (10,0,0), ...
    explicit Walk(int points = 3) {
        // Children are created in index order, so child i is point i: Walk(3) puts them at x = 0,
        // 10 and 20.
        for (int i = 0; i < points; ++i)
            engine.createObject("P" + std::to_string(i), &path).transform().localPosition = {10.0f * i, 0, 0};
        // At speed 10 a 10 m leg takes about a second; the waits in the tests are sized from that.
        w.path = &path;
        w.speed = 10.0f;
        w.minDistance = 0.3f;
    }
    glm::vec3 at() { return walker.transform().position(); }
    // Frames until `num` changes (or a limit); the new index.
    int nextPoint(int limit = 600) {
        // Also ends when the walk stops or the limit runs out, so a stuck walker fails the
        // caller's comparison instead of hanging the test.
        const int from = w.num;
        for (int i = 0; i < limit && w.num == from && w.go; ++i) frames(1);
        return w.num;
    }
};

TEST(MyWayPoint, AForwardWalkEndsAtTheLastPointWithNumBackAtZero) {
    Walk s;
    s.frames(1);
    EXPECT_EQ(s.w.num, 1) << "the walker stood on point 0 and moves on at once";
    EXPECT_EQ(s.nextPoint(), 2);
    // One leg is left, from x = 10 to 20, about a second's walk; the rest is margin.
    s.seconds(3.0);
    EXPECT_FALSE(s.w.go);
    EXPECT_EQ(s.w.num, 0);
    // The tolerance is wider than minDistance (0.3), so the exact stopping spot is not pinned.
    EXPECT_NEAR(s.at().x, 20.0f, 0.5f);
    const glm::vec3 stood = s.at();
    s.seconds(1.0);
    EXPECT_EQ(s.at(), stood) << "idle once the walk has ended";
}

TEST(MyWayPoint, GoingAgainInReverseHeadsForTheFirstPointThenLoopsBackwards) {
    Walk s;
    s.seconds(4.0);
    ASSERT_FALSE(s.w.go);
    s.w.reverse = true;  // what the garbage truck does: num stays where it was
    s.w.go = true;
    EXPECT_EQ(s.w.num, 0);
    s.frames(1);
    EXPECT_LT(s.at().x, 20.0f) << "heads straight for the first point";
    EXPECT_EQ(s.nextPoint(), 2) << "from the first point, 0 wraps to the last";
    EXPECT_EQ(s.nextPoint(), 1);
    EXPECT_EQ(s.nextPoint(), 0);
    EXPECT_EQ(s.nextPoint(), 2) << "and over again";
    EXPECT_TRUE(s.w.go);
}

TEST(MyWayPoint, ReverseSetInTheSceneStartsAtTheLastPoint) {
    Walk s(4);
    s.w.reverse = true;
    s.frames(1);
    EXPECT_EQ(s.w.num, 3);
    EXPECT_EQ(s.nextPoint(), 2);
    // The index moves on to 2 when point 3 is reached, so the walker is at x = 30 here and not at
    // 20.
    EXPECT_NEAR(s.at().x, 30.0f, 0.5f);
}

TEST(MyWayPoint, GoFalseAtTheStartStandsStill) {
    Walk s;
    // Off the path, so standing still cannot be mistaken for standing on point 0.
    s.walker.transform().setPosition({5, 0, 3});
    s.w.go = false;
    s.seconds(1.0);
    EXPECT_EQ(s.at(), glm::vec3(5, 0, 3));
    s.w.go = true;
    s.frames(3);
    EXPECT_NE(s.at(), glm::vec3(5, 0, 3));
}

TEST(MyWayPoint, RandomModeDrawsWithinTheWaypointsAndMayDrawTheSamePoint) {
    Walk s(4);
    s.w.rand = true;
    s.w.waypoints = {&s.path, &s.path};  // only the length counts: points 0 and 1
    int seen[4] = {0, 0, 0, 0};
    int last = -1;
    for (int i = 0; i < 3000; ++i) {
        s.frames(1);
        // Counts changes of num, not draws: drawing the current point again leaves num as it is
        // and goes unseen. The first value is skipped because last is still -1.
        if (s.w.num != last) {
            if (last >= 0) ++seen[s.w.num];
            last = s.w.num;
        }
    }
    EXPECT_GT(seen[0] + seen[1], 10);
    EXPECT_EQ(seen[2] + seen[3], 0);
    EXPECT_TRUE(s.w.go) << "a random walk never ends";
}

TEST(MyWayPoint, TheTurnFollowsTheTargetsHeight) {
    Walk s(2);
    // 10 m along and 10 m up is a 45 degree climb, so the forward vector's y is sin 45 = 0.7071.
    s.path.transform().child(1).localPosition = {10, 10, 0};
    s.walker.transform().setPosition({0, 0, 0});
    // Move is called directly, with no frame before it to advance the index, so the target is
    // picked by hand.
    s.w.num = 1;
    s.w.Move();
    EXPECT_NEAR(s.walker.transform().forward().y, 0.7071f, 1e-3f);
}

TEST(MyWayPoint, APathWithNoPointsIsRefusedAtLoadAndStandsStillInPlay) {
    struct Case {
        int points;
        int randomEntries;
        const char* problem;
    };
    const Case cases[] = {
        {0, 0, "MyWayPoint on /Walker: path: /Path has no children to walk to"},
        {2, 3, "MyWayPoint on /Walker: waypoints: 3 entries for a random walk over 2 points"},
    };
    for (const Case& c : cases) {
        Walk s(c.points);
        s.w.rand = c.randomEntries > 0;
        s.w.waypoints.assign(c.randomEntries, ObjectRef(&s.path));
        EXPECT_NE(s.w.typeInfo()->runCheck(s.w).find(c.problem), std::string::npos) << s.w.typeInfo()->runCheck(s.w);
    }
    Walk empty(0);
    empty.walker.transform().setPosition({1, 2, 3});
    empty.seconds(0.5);
    EXPECT_EQ(empty.at(), glm::vec3(1, 2, 3));
    // Half a second is many frames, yet the message is logged once and not on each of them.
    EXPECT_EQ(empty.engine.log().count("MyWayPoint on /Walker: point 0 of 0 does not exist; the walker stands still"), 1u);
}

}  // namespace
