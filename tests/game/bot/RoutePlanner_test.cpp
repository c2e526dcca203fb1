// The driver's route through the streets: straight over open ground, round a building, and nothing
// when the place is walled in.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsFixture.h"
#include "game/bot/RoutePlanner.h"

using namespace mp;
using mp::test::PhysicsFixture;

namespace {

struct Routes : PhysicsFixture, ::testing::Test {
    // No point of the route closer to a wall than the car needs, checked at the car's height.
    bool keepsClear(const std::vector<glm::vec3>& way) {
        for (size_t i = 1; i + 1 < way.size(); ++i)
            if (!world.overlapSphere({way[i].x, RoutePlanner::kProbeHeight, way[i].z}, RoutePlanner::kClearance,
                                     QueryStatic)
                     .empty())
                return false;
        return true;
    }
    static float length(const std::vector<glm::vec3>& way) {
        float n = 0.0f;
        for (size_t i = 1; i < way.size(); ++i) n += glm::distance(way[i - 1], way[i]);
        return n;
    }
};

TEST_F(Routes, OpenGroundIsCrossedStraight) {
    ground();
    steps(1);
    RoutePlanner p;
    auto way = p.route(world, {2, 0.5f, 2}, {42, 0.5f, 2});
    ASSERT_GE(way.size(), 2u);
    EXPECT_EQ(way.front(), glm::vec3(2, 0.5f, 2));
    EXPECT_EQ(way.back(), glm::vec3(42, 0.5f, 2));
    EXPECT_LT(length(way), 44.0f);
}

TEST_F(Routes, ABuildingIsDrivenRoundAndATriggerIsDrivenThrough) {
    ground();
    box("Block", {20, 5, 0}, {10, 10, 40});
    box("Zone", {10, 1, 30}, {8, 2, 8}, true);  // a destination's volume is no wall
    steps(1);
    RoutePlanner p;
    auto way = p.route(world, {2, 0.5f, 0}, {38, 0.5f, 0});
    ASSERT_GE(way.size(), 3u);
    EXPECT_TRUE(keepsClear(way));
    EXPECT_GT(length(way), 50.0f);  // round an end of the 40 m block
    float farthest = 0.0f;
    for (auto& q : way) farthest = std::max(farthest, std::abs(q.z));
    EXPECT_GT(farthest, 20.0f);
    EXPECT_FALSE(p.route(world, {2, 0.5f, 30}, {18, 0.5f, 30}).empty());
}

TEST_F(Routes, ARoadObstacleIsGivenAWideBerthThoughItIsOnlyATrigger) {
    ground();
    box("Roadblock", {20, 0.6f, 0}, {3.3f, 1.4f, 1}, true).tag = "obstacle";
    steps(1);
    RoutePlanner p;
    auto way = p.route(world, {2, 0.5f, 0}, {38, 0.5f, 0});
    ASSERT_GE(way.size(), 3u);
    for (auto& q : way) {
        if (std::abs(q.x - 20.0f) < 2.0f) {
            EXPECT_GT(std::abs(q.z), 2.5f) << q.x;  // never across it
        }
    }
}

TEST_F(Routes, APlaceWalledInHasNoRoute) {
    ground();
    for (auto [at, size] : {std::pair{glm::vec3(30, 2, 20), glm::vec3(20, 4, 1)}, {glm::vec3(30, 2, 40), glm::vec3(20, 4, 1)},
                            {glm::vec3(20, 2, 30), glm::vec3(1, 4, 20)}, {glm::vec3(40, 2, 30), glm::vec3(1, 4, 20)}})
        box("Wall", at, size);
    steps(1);
    RoutePlanner p;
    EXPECT_TRUE(p.route(world, {0, 0.5f, 0}, {30, 0.5f, 30}).empty());
    EXPECT_FALSE(p.route(world, {0, 0.5f, 0}, {60, 0.5f, 60}).empty());
}

}  // namespace
