// The working machines' joint pass: each joint of the chosen machine turns by its input and is held
// in its range on its own axis, its other two angles fixed; other machines are left alone.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/EngineFixture.h"
#include "game/missions/CraneAnimations.h"
#include "game/state/GameConstants.h"

using namespace mp;

namespace {

glm::vec3 angles(const ObjectRef& j) { return j->transform().localEulerAngles(); }
void place(const ObjectRef& j, glm::vec3 e) { j->transform().setLocalEulerAngles(e); }
// The angle on one axis. A turn about x alone is read from the rotation itself, since the Euler
// form folds x past 90 degrees back (and turns y and z by 180).
float about(const ObjectRef& j, int axis) {
    if (axis != 0) return j->transform().localEulerAngles()[axis];
    glm::quat q = j->transform().localRotation;
    return std::fmod(glm::degrees(2.0f * std::atan2(q.x, q.w)) + 720.0f, 360.0f);
}

struct Machines : test::EngineFixture {
    GameObject& root = engine.createObject("Machines");
    CraneAnimations& crane = root.addComponent<CraneAnimations>();
    Machines() {
        GameConstants::resetForTests();
        for (ObjectRef* j : {&crane.cutterMainBody, &crane.cutterHand, &crane.cutterTool, &crane.hammerMainBody,
                             &crane.hammerHand, &crane.hammerTool, &crane.excavatorMainBody, &crane.excavatorHand,
                             &crane.excavatorTool, &crane.excavatorScoop, &crane.truckBasket})
            *j = &engine.createObject("Joint", &root);
    }
    ~Machines() { GameConstants::resetForTests(); }
};

TEST(CraneAnimations, JointsArePulledIntoTheirRangesOnTheirOwnAxis) {
    struct Case {
        int character;
        ObjectRef CraneAnimations::*joint;
        glm::vec3 placed;
        int axis;
        float expected;
    };
    using C = CraneAnimations;
    const Case cases[] = {
        {1, &C::cutterMainBody, {0, 0, 150}, 2, 100},  // above: to the top
        {1, &C::cutterMainBody, {0, 0, 1}, 2, 2},      // just below: to the bottom
        {1, &C::cutterMainBody, {0, 0, -1}, 2, 100},   // reads 359: to the top, not the bottom
        {1, &C::cutterHand, {10, 0, 0}, 0, 50},
        {1, &C::cutterTool, {170, 0, 0}, 0, 160},      // past 90 on x still reads as its own angle
        {1, &C::cutterTool, {100, 0, 0}, 0, 100},      // inside: untouched
        {2, &C::hammerHand, {0, 60, 0}, 1, 45},
        {2, &C::hammerTool, {0, 1, 0}, 1, 2},
        {3, &C::excavatorMainBody, {0, 0, 140}, 2, 130},
        {3, &C::excavatorScoop, {95, 0, 0}, 0, 90},
        {3, &C::excavatorTool, {30, 0, 0}, 0, 30},
        {4, &C::truckBasket, {0, 0, 20}, 2, 50},
    };
    for (const Case& c : cases) {
        Machines m;
        GameConstants::activeCharacter = c.character;
        place(m.crane.*c.joint, c.placed);
        m.frames(1);
        EXPECT_NEAR(about(m.crane.*c.joint, c.axis), c.expected, 1e-2f)
            << "machine " << c.character << " placed " << c.placed.x << "," << c.placed.y << "," << c.placed.z;
    }
}

TEST(CraneAnimations, TheOtherTwoAnglesAreForcedAndTheBasketFacesSideways) {
    Machines m;
    GameConstants::activeCharacter = 4;
    place(m.crane.truckBasket, {20, 10, 70});
    m.frames(1);
    const glm::vec3 e = angles(m.crane.truckBasket);
    EXPECT_NEAR(e.x, 0.0f, 1e-2f);
    EXPECT_NEAR(e.y, 270.0f, 1e-2f);
    EXPECT_NEAR(e.z, 70.0f, 1e-2f);
    GameConstants::activeCharacter = 1;
    place(m.crane.cutterHand, {70, 15, 25});
    m.frames(1);
    EXPECT_NEAR(angles(m.crane.cutterHand).x, 70.0f, 1e-2f);
    EXPECT_NEAR(angles(m.crane.cutterHand).y, 0.0f, 1e-2f);
    EXPECT_NEAR(angles(m.crane.cutterHand).z, 0.0f, 1e-2f);
}

TEST(CraneAnimations, InputsTurnAJointUntilItsLimitAndTheBasketFollowsTheBodyInput) {
    Machines m;
    GameConstants::activeCharacter = 3;
    place(m.crane.excavatorHand, {10, 0, 0});
    m.crane.setHandRotationVal(1.0f);
    m.frames(1);
    EXPECT_NEAR(about(m.crane.excavatorHand, 0), 15.0f, 1e-2f) << "5 degrees a frame";
    m.frames(20);
    EXPECT_NEAR(about(m.crane.excavatorHand, 0), 65.0f, 1e-2f);
    // Turned below 0 a joint reads 359 or so and is clamped to the top of its range.
    place(m.crane.excavatorHand, {10, 0, 0});
    m.crane.setHandRotationVal(-1.0f);
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        m.frames(1);
        seen.push_back(std::round(about(m.crane.excavatorHand, 0)));
    }
    EXPECT_EQ(seen, (std::vector<float>{5, 2, 65, 60}));
    m.crane.setHandRotationVal(0.0f);

    GameConstants::activeCharacter = 4;
    place(m.crane.truckBasket, {0, -90, 60});
    m.crane.setBodyRotationVal(1.0f);
    m.crane.basketTurnFactor = 2.0f;
    m.frames(2);
    EXPECT_NEAR(about(m.crane.truckBasket, 2), 64.0f, 0.05f);
}

TEST(CraneAnimations, OtherCharactersAndTheEntryLatchLeaveEveryJointAlone) {
    for (int character : {0, 5}) {
        Machines m;
        GameConstants::activeCharacter = character;
        place(m.crane.cutterMainBody, {0, 0, 150});
        m.frames(2);
        EXPECT_NEAR(angles(m.crane.cutterMainBody).z, 150.0f, 1e-2f) << character;
    }
    Machines m;
    GameConstants::activeCharacter = 1;
    GameConstants::entryCheck = true;
    place(m.crane.cutterMainBody, {0, 0, 150});
    m.frames(2);
    EXPECT_NEAR(angles(m.crane.cutterMainBody).z, 150.0f, 1e-2f);
    GameConstants::entryCheck = false;
    GameConstants::activeCharacter = 2;
    m.frames(1);
    EXPECT_NEAR(angles(m.crane.cutterMainBody).z, 150.0f, 1e-2f) << "another machine's joints";
}

TEST(CraneAnimations, TheDrillSwitchSetsItsAnimationAndTheFlag) {
    Machines m;
    GameObject& drill = m.engine.createObject("Drill", &m.root);
    auto& anim = drill.addComponent<Animator>();
    anim.parameters = {"isTrue"};
    m.crane.drill = &drill;
    m.frames(1);
    m.crane.playDrill(true);
    EXPECT_TRUE(anim.getBool("isTrue"));
    EXPECT_TRUE(GameConstants::drillerCheck);
    m.crane.playDrill(false);
    EXPECT_FALSE(anim.getBool("isTrue"));
    EXPECT_FALSE(GameConstants::drillerCheck);
    m.crane.playCytter(true);
    EXPECT_FALSE(anim.getBool("isTrue"));
}

}  // namespace
