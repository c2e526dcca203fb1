// Raycasts and sphere overlaps, and settings the physics refuses with a message naming object and field.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/FixedJoint.h"

using namespace mp;
using mp::test::PhysicsFixture;

namespace {

struct Queries : PhysicsFixture, ::testing::Test {};

// Along the ray at height 1.5 the near faces are the pad's at z 4, the roof's at 8 and the far
// box's at 29. Each query below changes the flags, the range or the ignored body and so picks
// another of them.
TEST_F(Queries, RaycastFindsTheNearestSolidAndPassesTriggers) {
    ground();
    box("Pad", {0, 1, 5}, {4, 2, 2}, true);
    auto& car = engine.createObject("Car");
    car.transform().localPosition = {0, 1, 10};
    auto& rb = body(car, 1.0f, true);
    auto& roof = box("Roof", {0, 0.5f, 0}, {2, 0.2f, 4}, false, &car);
    box("Far", {0, 1, 30}, {2, 2, 2});

    RaycastHit hit;
    // No step has run yet, so a query must already find colliders that were only just added.
    ASSERT_TRUE(world.raycast({0, 1.5f, 0}, {0, 0, 1}, 100.0f, hit));
    EXPECT_EQ(hit.gameObject, &roof);
    // The collider is on a child object, but the hit reports the body on its parent.
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    ASSERT_TRUE(world.raycast({0, 1.5f, 0}, {0, 0, 1}, 100.0f, hit, QueryAll));
    EXPECT_EQ(hit.gameObject->name, "Pad") << "triggers only when asked for";
    ASSERT_TRUE(world.raycast({0, 1.5f, 0}, {0, 0, 1}, 100.0f, hit, QuerySolid, &rb));
    EXPECT_EQ(hit.gameObject->name, "Far") << "the ignored body is looked past";
    // Within 5 units there is only the pad, a trigger that these flags leave out; the far box is
    // static but out of range.
    EXPECT_FALSE(world.raycast({0, 1.5f, 0}, {0, 0, 1}, 5.0f, hit, QueryStatic | QueryKinematic, &rb));
    // The direction has length 3: callers need not normalise it to get a hit.
    ASSERT_TRUE(world.raycast({0, 10, 0}, {0, -3, 0}, 20.0f, hit));
    EXPECT_EQ(hit.gameObject->name, "Ground");
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_FALSE(world.raycast({0, 10, 0}, {0, 0, 0}, 20.0f, hit)) << "no direction, no hit";
}

TEST_F(Queries, RaycastSeesWhereAKinematicCarWasMovedTo) {
    auto& car = box("Car", {0, 0, 10}, {2, 2, 4});
    body(car, 1.0f, true);
    steps(1);
    // The car is 2 wide, so after moving 20 along X it is wholly clear of the first ray and
    // centred on the second. Checking both rays shows that the old place is empty as well as the
    // new one filled.
    car.transform().localPosition = {20, 0, 10};
    steps(1);
    RaycastHit hit;
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 50.0f, hit));
    EXPECT_TRUE(world.raycast({20, 0, 0}, {0, 0, 1}, 50.0f, hit));
}

// Static geometry sleeps in the physics, which refreshes only the bounds of what is awake: one the
// game moves must be found where it went, by a ray and by a falling body alike.
TEST_F(Queries, StaticGeometryMovedByTheGameIsWhereItWent) {
    auto& wall = box("Wall", {0, 0, 10}, {2, 2, 2});
    // The wall has no Rigidbody. It gets steps at its first place so that the physics already
    // knows it there before it moves.
    steps(2);
    wall.transform().localPosition = {20, 0, 10};
    steps(1);
    RaycastHit hit;
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 50.0f, hit));
    ASSERT_TRUE(world.raycast({20, 0, 0}, {0, 0, 1}, 50.0f, hit));
    EXPECT_EQ(hit.gameObject, &wall);

    auto& crate = box("Crate", {20, 5, 10}, {1, 1, 1});
    body(crate, 1.0f, false);
    // The wall's top is at 1, so the 1 high crate rests with its centre at 1.5. It drops 3.5 units
    // in about 0.85 s, and 120 steps are 2.4 s, which leaves time to settle.
    steps(120);
    EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.05f) << "rests on the moved wall";
}

TEST_F(Queries, ObjectScaleSizesTheShape) {
    auto& slab = box("Slab", {0, 0, 0}, {1, 1, 1});
    // A size of 1 times a scale of 8 puts the slab's edges at x -4 and 4, which the rays at 3.9
    // and 4.1 straddle.
    slab.transform().localScale = {8, 1, 2};
    auto& car = engine.createObject("Car");
    car.transform().localPosition = {0, 0, 20};
    body(car, 1.0f, true);
    auto& shell = box("Shell", {0, 0, 0}, {1, 1, 1}, false, &car);
    // Scale on a child counts too: the shell is 4 long around z 20, so its near face is at 18. The
    // ray starts at z 10, past the slab.
    shell.transform().localScale = {2, 1, 4};
    RaycastHit hit;
    ASSERT_TRUE(world.raycast({3.9f, 5, 0}, {0, -1, 0}, 10.0f, hit));
    EXPECT_EQ(hit.gameObject, &slab);
    EXPECT_FALSE(world.raycast({4.1f, 5, 0}, {0, -1, 0}, 10.0f, hit));
    ASSERT_TRUE(world.raycast({0, 0, 10}, {0, 0, 1}, 20.0f, hit));
    EXPECT_EQ(hit.gameObject, &shell);
    EXPECT_NEAR(hit.point.z, 18.0f, 1e-3f);
    // Scaled up later, the slab is rebuilt at its new size.
    slab.transform().localScale = {10, 1, 2};
    steps(1);
    // At scale 10 the edge is at 5, so the ray that missed at 4.1 now hits.
    EXPECT_TRUE(world.raycast({4.1f, 5, 0}, {0, -1, 0}, 10.0f, hit));
}

TEST_F(Queries, OverlapSphereListsTouchingColliders) {
    ground();
    auto& a = box("A", {2, 0.5f, 0}, {1, 1, 1});
    box("B", {8, 0.5f, 0}, {1, 1, 1});
    // The sphere reaches x 2 and dips below the ground's top. A spans 1.5 to 2.5 and is touched,
    // while B starts at 7.5. Boxes without a body count as static.
    auto found = world.overlapSphere({0, 0.5f, 0}, 2.0f, QueryStatic);
    std::vector<std::string> names;
    for (auto* c : found) names.push_back(c->gameObject().name);
    // Sorted because the test makes no demand on the order in which colliders are found.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "Ground"}));
    (void)a;
}

// One row of the table: build adds a badly set component to the object and returns it, so the test
// can check that very component, and message is the log text expected for it.
struct Refusal {
    const char* name;
    std::function<Component*(GameObject&)> build;
    const char* message;
};
// GoogleTest finds this through the argument's namespace and prints the row's name in place of its
// raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class Refusals : public PhysicsFixture, public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, AreLoggedWithObjectAndFieldAndDisabled) {
    // Built inside a batch, like a scene load: every field is set before awake checks them.
    engine.beginBatch();
    auto& go = engine.createObject("Thing");
    go.transform().localPosition = {0, 5, 0};
    Component* c = GetParam().build(go);
    engine.endBatch();
    // On failure this shows the last logged line. The size check keeps back() from being called on
    // an empty log.
    EXPECT_TRUE(engine.log().has(GetParam().message)) << (engine.log().size() ? engine.log().lines().back().text : "");
    EXPECT_FALSE(c->enabled());
    steps(5);  // and the world goes on without it
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits or underscores. The messages spell floats with six decimals, so changing how values are
// printed breaks these rows.
INSTANTIATE_TEST_SUITE_P(
    Physics, Refusals,
    ::testing::Values(
        Refusal{"ZeroSizeBox",
                [](GameObject& g) -> Component* {
                    auto& b = g.addComponent<BoxCollider>();
                    // Just one axis is bad, which shows that each is checked and not, say, only
                    // the largest.
                    b.size = {1, 0, 1};
                    return &b;
                },
                "BoxCollider on /Thing: size must be above 0 on every axis (is 1.000000, 0.000000, 1.000000); the "
                "collider is disabled"},
        Refusal{"NegativeMass",
                [](GameObject& g) -> Component* {
                    auto& r = g.addComponent<Rigidbody>();
                    r.mass = -2.0f;
                    return &r;
                },
                "Rigidbody on /Thing: mass must be above 0 (is -2.000000); the body is disabled"},
        Refusal{"JointWithNoBody",
                [](GameObject& g) -> Component* { return &g.addComponent<FixedJoint>(); },
                "FixedJoint on /Thing: a joint needs a Rigidbody on its own object; the joint is disabled"},
        Refusal{"CapsuleOnNoAxis",
                [](GameObject& g) -> Component* {
                    auto& c = g.addComponent<CapsuleCollider>();
                    // The first value past the valid range of 0 to 2.
                    c.direction = 3;
                    return &c;
                },
                "CapsuleCollider on /Thing: direction must be 0 (X), 1 (Y) or 2 (Z), is 3; the collider is disabled"},
        Refusal{"ZeroRadiusSphere",
                [](GameObject& g) -> Component* {
                    auto& s = g.addComponent<SphereCollider>();
                    s.radius = 0.0f;
                    return &s;
                },
                "SphereCollider on /Thing: radius must be above 0 (is 0.000000); the collider is disabled"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(Queries, ASizeZeroedAtRunTimeTakesTheColliderOut) {
    auto& wall = box("Wall", {0, 0, 5}, {4, 4, 1});
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 10.0f, hit));
    // Only the field is written, with no call to tell the physics, so the world must notice the
    // change itself while stepping.
    wall.getComponent<BoxCollider>()->size = {4, 0, 1};
    steps(3);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 10.0f, hit));
    // Three steps ran with the bad size but one message is expected: the refusal is logged when it
    // happens, not at every step.
    EXPECT_EQ(engine.log().countPart("BoxCollider on /Wall: size must be above 0"), 1u);
}

// Built on the plain engine fixture, since PhysicsFixture would add the world. The physics types
// are still registered, so the components can be added and run for a few frames, and the body must
// log the reason it stays still.
TEST(PhysicsWithoutWorld, ComponentsSayWhatIsMissing) {
    mp::test::EngineFixture f{mp::test::typesOf<mp::registerPhysicsTypes>()};
    auto& go = f.engine.createObject("Lonely");
    go.addComponent<Rigidbody>();
    go.addComponent<BoxCollider>();
    f.frames(3);
    EXPECT_TRUE(f.engine.log().has("Rigidbody on /Lonely: there is no PhysicsWorld service; the body does not move"));
}

}  // namespace
