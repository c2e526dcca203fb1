// Euler angles read back in [0, 360) the way cameras expect, and directions follow rotations.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"

using mp::Transform;

namespace {

TEST(TransformEuler, RoundTripsAndWraps) {
    struct Case {
        glm::vec3 in, out;
    };
    for (Case k : {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-10, 0, 0}, {350, 0, 0}}, Case{{350, 0, 0}, {350, 0, 0}},
                   Case{{0, -90, 0}, {0, 270, 0}}, Case{{0, 360, 0}, {0, 0, 0}}, Case{{45, 180, 0}, {45, 180, 0}}}) {
        glm::vec3 got = Transform::toEuler(Transform::fromEuler(k.in));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], k.out[i], 1e-3f) << "case " << k.in.x << "," << k.in.y;
    }
}

TEST(TransformEuler, YawTurnsForwardTowardsRight) {
    glm::vec3 f = Transform::fromEuler({0, 90, 0}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
    glm::vec3 down = Transform::fromEuler({90, 0, 0}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(down.y, -1.0f, 1e-5f) << "positive pitch looks down";
}

}  // namespace
