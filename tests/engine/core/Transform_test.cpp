// Euler angles read back in [0, 360) the way cameras expect, directions follow rotations, and the
// world matrix and rotation kept between changes follow every change up the tree.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "support/TestTypes.h"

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

// The world matrix is kept until something it is made from changes: the object's own fields, any
// ancestor's, or its parent. Each change gives a new world version down to the leaf, and the matrix
// then matches one multiplied out afresh.
TEST(TransformWorldCache, ChangesAnywhereUpTheTreeReachTheLeaf) {
    mp::Engine engine{mp::test::typesOf<mp::test::noTypes>()};
    engine.log().setEcho(false);
    auto& root = engine.createObject("Root");
    auto& mid = engine.createObject("Mid", &root);
    auto& leaf = engine.createObject("Leaf", &mid);
    auto& other = engine.createObject("Other");
    other.transform().localPosition = {0, 5, 0};
    leaf.transform().localPosition = {1, 0, 0};
    struct Case {
        const char* what;
        std::function<void()> change;
        bool newVersion;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"the same value written again", [&] { mid.transform().localPosition = mid.transform().localPosition; }, false},
        {"the leaf's own position", [&] { leaf.transform().localPosition.x = 2; }, true},
        {"the root's rotation", [&] { root.transform().setLocalEulerAngles({0, 90, 0}); }, true},
        {"the middle's scale", [&] { mid.transform().localScale = {2, 2, 2}; }, true},
        {"the root moved by a setter", [&] { root.transform().translate({0, 0, 3}, mp::Space::World); }, true},
        {"a new parent, local values kept", [&] { mid.transform().setParent(&other.transform(), false); }, true},
        {"the new parent moved", [&] { other.transform().localPosition.y = 7; }, true},
        {"a sibling of the leaf moved", [&] { engine.createObject("Sibling", &mid).transform().localPosition.x = 9; }, false},
        {"the middle's rotation written directly", [&] { mid.transform().localRotation = glm::angleAxis(0.5f, glm::vec3(1, 0, 0)); }, true},
        {"the leaf's rotation, -0 for 0", [&] { leaf.transform().localRotation = glm::quat(1.0f, -0.0f, 0.0f, -0.0f); }, false},
    };
    for (const Case& k : cases) {
        const std::uint64_t before = leaf.transform().worldVersion();
        k.change();
        const mp::Transform& t = leaf.transform();
        EXPECT_EQ(t.worldVersion() != before, k.newVersion) << k.what;
        glm::mat4 fresh = t.localMatrix();
        for (const mp::Transform* p = t.parent(); p; p = p->parent()) fresh = p->localMatrix() * fresh;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_FLOAT_EQ(t.worldMatrix()[c][r], fresh[c][r]) << k.what;
        const glm::mat4 inverse = glm::inverse(fresh);  // the kept inverse follows the matrix
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(t.worldToLocal()[c][r], inverse[c][r], 1e-5f) << k.what;
        EXPECT_EQ(t.worldVersion(), t.worldVersion()) << k.what << ": asking again changes nothing";
        // The kept world rotation has the very bits of the product from the root down.
        std::vector<const mp::Transform*> chain;
        for (const mp::Transform* p = &t; p; p = p->parent()) chain.insert(chain.begin(), p);
        glm::quat rotation = chain.front()->localRotation;
        for (size_t i = 1; i < chain.size(); ++i) rotation = rotation * chain[i]->localRotation;
        const glm::quat kept = t.rotation();
        EXPECT_EQ(std::memcmp(&kept, &rotation, sizeof(glm::quat)), 0) << k.what;
    }
}

}  // namespace
