// The animation controller: parameter transitions, poses, speed, reset on deactivation and the
// right-hand goal with its IK callback.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/epsilon.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/EngineFixture.h"
#include "engine/anim/AnimTypes.h"

using namespace mp;

namespace {

// Drives an Animator with clips written as text lines and checks the transforms of the objects it
// poses. The Anim tests either pass chosen seconds straight to tick or run whole engine frames,
// where lateUpdate does the ticking. The Arm tests load no clip and check the right-hand goal: in
// each frame's IK pass the Animator calls back into HandTarget, which supplies a weight and a
// position. Key times are in seconds and part paths are relative to the Animator's object.
const std::vector<std::string> kRobotClip = {
    "state Stand length 2 loop",
    "key 0 Body pos 0,1,0",
    "key 1 Body pos 0,1.2,0",
    "key 2 Body pos 0,1,0",
    "state Fold length 1",
    "key 0 Body pos 0,1,0 scale 1,1,1",
    "key 1 Body pos 0,0.5,0 scale 1,0.2,1",
    "key 1 Body/Head rot 80,0,0",
    "state Wave length 0.5",
    "key 0.5 Body/Head rot 0,45,0",
    "go * Fold when boa true",
    "go Fold Stand when boa false blend 0.5",
    "go Stand Wave when wave true",
    "go Wave Stand atEnd",
};

// The EngineFixture base is built before the members, which is why their initialisers can already
// create objects in engine. Each parent is declared before its child for the same reason.
struct Anim : test::EngineFixture, ::testing::Test {
    GameObject& robot = engine.createObject("Robot");
    GameObject& body = engine.createObject("Body", &robot);
    GameObject& head = engine.createObject("Head", &body);
    Animator* anim = nullptr;
    Anim() : EngineFixture(test::typesOf<registerAnimTypes>()) {
        anim = &robot.addComponent<Animator>();
        // Declared before use, because setting an undeclared parameter logs a complaint.
        anim->parameters = {"boa", "wave"};
        anim->loadClip(kRobotClip);
    }
    void tick(float s) { anim->tick(s); }
    glm::vec3 bodyPos() const { return body.transform().localPosition; }
};

// Every component must lie within eps; this is not a distance.
bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

TEST_F(Anim, StatesPoseThePartsAndChangeOnParameters) {
    tick(0.0f);
    EXPECT_EQ(anim->currentState(), "Stand");
    tick(0.5f);
    // Body rises from 1 to 1.2 over the first second, so half a second gives 1.1.
    EXPECT_TRUE(near(bodyPos(), {0, 1.1f, 0}));
    tick(2.0f);  // loops: 2.5 s is 0.5 s into the loop
    EXPECT_TRUE(near(bodyPos(), {0, 1.1f, 0}));

    anim->setBool("boa", true);
    EXPECT_TRUE(anim->getBool("boa"));
    // This tick only takes the transition and leaves Fold's clock at zero. The next 0.5 s
    // therefore lands exactly halfway: height 0.75 and y scale 0.6.
    tick(0.01f);
    EXPECT_EQ(anim->currentState(), "Fold");
    tick(0.5f);
    EXPECT_TRUE(near(bodyPos(), {0, 0.75f, 0}));
    EXPECT_TRUE(near(body.transform().localScale, {1, 0.6f, 1}));
    tick(5.0f);  // a state that does not loop holds its last pose
    EXPECT_TRUE(anim->stateFinished());
    EXPECT_TRUE(near(bodyPos(), {0, 0.5f, 0}));
    EXPECT_TRUE(near(head.transform().localEulerAngles(), {80, 0, 0}, 0.05f));

    // Back with a half-second blend: halfway between the folded pose and the standing one.
    anim->setBool("boa", false);
    tick(0.01f);
    EXPECT_EQ(anim->currentState(), "Stand");
    EXPECT_TRUE(anim->inTransition());
    tick(0.25f);
    // The target keeps moving during the blend: Stand is at 1.05 after 0.25 s, and half of the 0.5
    // s blend has passed, so the height is 0.5 + 0.55 * 0.5 = 0.775.
    const float standY = 1.0f + 0.2f * 0.25f;  // the standing clip 0.25 s in
    EXPECT_NEAR(bodyPos().y, 0.5f + (standY - 0.5f) * 0.5f, 2e-3f);
    tick(0.5f);
    EXPECT_FALSE(anim->inTransition());
    // The head is keyed only while folded: elsewhere it is back at its rest pose.
    EXPECT_TRUE(near(head.transform().localEulerAngles(), {0, 0, 0}, 0.05f));
    EXPECT_TRUE(near(body.transform().localScale, {1, 1, 1}));
}

TEST_F(Anim, PlayedOutStateMovesOnAtItsEnd) {
    tick(0.0f);
    anim->setBool("wave", true);
    tick(0.1f);
    EXPECT_EQ(anim->currentState(), "Wave");
    // Cleared while Wave plays, otherwise Stand would start Wave again as soon as it came back.
    anim->setBool("wave", false);
    tick(0.3f);
    EXPECT_EQ(anim->currentState(), "Wave");
    // The two ticks add up to 0.6 s, past Wave's length of 0.5 s; after the first, at 0.3 s, it
    // had to stay.
    tick(0.3f);
    EXPECT_EQ(anim->currentState(), "Stand");
}

TEST_F(Anim, SpeedZeroFreezesThroughTheFrame) {
    frames(30);  // lateUpdate drives it at deltaTime x speed
    EXPECT_NEAR(anim->stateTime(), 30.0f / 60.0f, 1e-4f);
    anim->speed = 0.0f;
    const glm::vec3 held = bodyPos();
    // At speed zero even a transition whose condition holds has to wait, so the state is still
    // Stand 60 frames later.
    anim->setBool("boa", true);
    frames(60);
    EXPECT_EQ(anim->currentState(), "Stand");
    EXPECT_EQ(bodyPos(), held);
    anim->speed = 2.0f;
    frames(15);
    EXPECT_EQ(anim->currentState(), "Fold");
    // Of the 15 frames, the first takes the transition with the clock at zero and the other 14 add
    // 2/60 s each.
    EXPECT_NEAR(anim->stateTime(), 14.0f / 30.0f, 1e-4f);
    // The game's clock stopping freezes it as well.
    engine.time().timeScale = 0.0f;
    const float t = anim->stateTime();
    frames(20);
    // Exact equality is intended: no time at all may be added while the clock stands still.
    EXPECT_EQ(anim->stateTime(), t);
}

TEST_F(Anim, DeactivationResetsParametersAndState) {
    anim->setBool("boa", true);
    frames(10);
    EXPECT_EQ(anim->currentState(), "Fold");
    robot.setActive(false);
    robot.setActive(true);
    // Checked with no frame in between, so the reset must come from the switch off and on, not
    // from a later tick.
    EXPECT_FALSE(anim->getBool("boa"));
    EXPECT_EQ(anim->currentState(), "Stand");

    anim->keepStateOnDisable = true;
    anim->setBool("boa", true);
    frames(2);
    robot.setActive(false);
    robot.setActive(true);
    EXPECT_TRUE(anim->getBool("boa"));
    EXPECT_EQ(anim->currentState(), "Fold");
}

TEST_F(Anim, BadClipsAndNamesAreLoggedNotFatal) {
    auto& go = engine.createObject("Prop");
    auto& a = go.addComponent<Animator>();
    // The unreadable third line makes loadClip return false, yet the lines before it still count:
    // state A is current further down. Clip lines are numbered from 1.
    EXPECT_FALSE(a.loadClip({"state A", "key 0 Missing pos 0,1,0", "key x Missing pos 1,2"}));
    EXPECT_TRUE(engine.log().hasPart("Animator on /Prop: clip line 3"));
    a.tick(0.1f);
    EXPECT_TRUE(engine.log().hasPart("Animator on /Prop: no part 'Missing'"));
    a.play("Nowhere");
    EXPECT_TRUE(engine.log().hasPart("play(\"Nowhere\"): no such state"));
    EXPECT_EQ(a.currentState(), "A");
    a.setBool("undeclared", true);
    // An undeclared parameter is reported but still stored.
    EXPECT_TRUE(a.getBool("undeclared"));
    EXPECT_TRUE(engine.log().hasPart("no parameter 'undeclared' was declared"));
    EXPECT_FALSE(a.loadClip({"go A Ghost when x true"}));
    EXPECT_TRUE(engine.log().hasPart("names a state that does not exist"));
}

TEST_F(Anim, EveryTransitionToAMissingStateIsDropped) {
    auto& go = engine.createObject("Prop");
    auto& a = go.addComponent<Animator>();
    a.parameters = {"x"};
    // Two bad transitions share one condition, so if only the first were dropped, the tick below
    // would follow the second.
    EXPECT_FALSE(a.loadClip({"state A length 1", "go A Ghost when x true", "go A Phantom when x true"}));
    a.setBool("x", true);
    a.tick(0.1f);
    EXPECT_EQ(a.currentState(), "A");
}

TEST_F(Anim, OperationsByName) {
    // callByName takes its argument by pointer, so the strings need names and must outlive the
    // calls.
    const std::string boa = "boa", fold = "Fold";
    EXPECT_EQ(callByName(*anim, "setTrue", &boa), "");
    EXPECT_TRUE(anim->getBool("boa"));
    EXPECT_EQ(callByName(*anim, "setFalse", &boa), "");
    EXPECT_FALSE(anim->getBool("boa"));
    EXPECT_EQ(callByName(*anim, "play", &fold), "");
    // play switches state at once, without waiting for a tick.
    EXPECT_EQ(anim->currentState(), "Fold");
}

// Reaches for a target through the IK pass, the way the scripted characters do.
class HandTarget : public Component {
public:
    // Set by the fixture before any frame runs, since the callback uses it unchecked.
    Animator* anim = nullptr;
    glm::vec3 target{0.0f};
    // At 1 the hand goes to the target, at 0 it follows the animation, and values between mix the
    // two positions.
    float weight = 1.0f;
    int calls = 0;
    void onAnimatorIK() override {
        ++calls;
        anim->setIKWeight(weight);
        anim->setIKPosition(target);
    }
};

// Person carries both the Animator and the HandTarget, and the bones form a chain below it, so
// turning the upper arm moves everything under it.
struct Arm : test::EngineFixture, ::testing::Test {
    // A right arm hanging from a shoulder at (0,1.5,0): upper 0.3 m, lower 0.3 m, elbow bent forward.
    GameObject& person = engine.createObject("Person");
    GameObject& upper = engine.createObject("UpperArm", &person);
    GameObject& lower = engine.createObject("LowerArm", &upper);
    GameObject& hand = engine.createObject("Hand", &lower);
    Animator& anim = person.addComponent<Animator>();
    HandTarget& ik = person.addComponent<HandTarget>();
    Arm() : EngineFixture(test::typesOf<registerAnimTypes>()) {
        upper.transform().localPosition = {0.2f, 1.5f, 0};
        upper.transform().setLocalEulerAngles({-10, 0, 0});
        lower.transform().localPosition = {0, -0.3f, 0};
        lower.transform().setLocalEulerAngles({-30, 0, 0});
        hand.transform().localPosition = {0, -0.3f, 0};
        anim.rightUpperArm = "UpperArm";
        anim.rightLowerArm = "UpperArm/LowerArm";
        anim.rightHand = "UpperArm/LowerArm/Hand";
        // The Animator was added before the bones were placed and the paths named, so rebind has
        // to follow both for it to pick up this arm and its rest pose.
        anim.rebind();
        ik.anim = &anim;
    }
    glm::vec3 handPos() { return hand.transform().position(); }
};

TEST_F(Arm, HandReachesTheGoalThroughTheCallback) {
    // Taken before any frame, while IK has not yet moved the arm; the later weight checks measure
    // against it.
    const glm::vec3 rest = [&] { return hand.transform().position(); }();
    // About 0.37 m from the shoulder, well within the 0.6 m the two bones can span.
    ik.target = {0.4f, 1.4f, 0.3f};
    frames(3);
    EXPECT_EQ(ik.calls, 3) << "one IK pass a frame";
    EXPECT_LT(glm::distance(handPos(), ik.target), 1e-3f);
    EXPECT_NEAR(glm::distance(upper.transform().position(), lower.transform().position()), 0.3f, 1e-4f)
        << "bones keep their length";

    // Out of reach: the arm stretches toward it.
    ik.target = {0.2f, 1.5f, 2.0f};
    frames(1);
    // The goal lies 2 m straight ahead and cannot be touched, so only the arm's direction is
    // compared.
    const glm::vec3 dir = glm::normalize(handPos() - upper.transform().position());
    EXPECT_GT(dir.z, 0.999f);

    // Weight 0 leaves the hand to the animation: the arm is back at its rest pose, not where IK left it.
    ik.weight = 0.0f;
    frames(1);
    EXPECT_LT(glm::distance(handPos(), rest), 1e-4f);

    // Half weight aims halfway between the animated hand and the goal.
    ik.weight = 0.5f;
    // Measured from the rest pose: an offset of 0.1 at half weight should move the hand by 0.05 on
    // each of the two axes.
    ik.target = rest + glm::vec3(0, 0.1f, 0.1f);
    frames(1);
    EXPECT_LT(glm::distance(handPos(), rest + glm::vec3(0, 0.05f, 0.05f)), 1e-3f);
}

TEST_F(Arm, ANonFiniteGoalIsIgnored) {
    ik.target = {0.4f, 1.4f, 0.3f};
    frames(1);
    ik.target = {std::nanf(""), 0, 0};
    // The weight is still 1, so the hand must hold the last finite goal instead of dropping back
    // to rest or turning into NaN.
    frames(2);
    EXPECT_LT(glm::distance(handPos(), glm::vec3(0.4f, 1.4f, 0.3f)), 1e-3f);
    EXPECT_TRUE(engine.log().hasPart("a right-hand goal that is not a finite point was ignored"));
}

TEST_F(Arm, SpeedZeroStillRunsTheIKPass) {
    // Speed scales the time given to the states only; the goal must still be followed once per
    // frame on a frozen animation.
    anim.speed = 0.0f;
    ik.target = {0.4f, 1.4f, 0.3f};
    frames(2);
    EXPECT_EQ(ik.calls, 2);
    EXPECT_LT(glm::distance(handPos(), ik.target), 1e-3f);
}

}  // namespace
