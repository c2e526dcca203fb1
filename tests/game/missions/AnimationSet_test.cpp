// The scripted characters: the "goBack" timer, "goUp" at the pole, and the right hand's goal.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/EngineFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/missions/AnimationSet.h"
#include "game/missions/IKHandling.h"

using namespace mp;

namespace {

// Runs an AnimationSet and an IKHandling inside the engine fixture and reads the results back from
// the animator. Pole builds a fresh scene per instance, with the script on the pole and the
// animator on its child, and wires them together before the first frame. body makes tagged
// colliders that the tests hand straight to onTriggerEnter, so the entry checks need no real
// overlap.
struct Pole : test::EngineFixture {
    GameObject& pole = engine.createObject("Pole");
    GameObject& man = engine.createObject("Man", &pole);
    Animator& anim = man.addComponent<Animator>();
    AnimationSet& set = pole.addComponent<AnimationSet>();
    Pole() {
        pole.tag = "pole";
        anim.parameters = {"goBack", "goUp"};
        set.animator = &anim;
    }
    Collider& body(const std::string& tag) {
        GameObject& go = engine.createObject("Body-" + tag);
        go.tag = tag;
        go.addComponent<Rigidbody>().isKinematic = true;
        return go.addComponent<BoxCollider>();
    }
};

TEST(AnimationSet, GoBackTurnsOnAtFourSecondsAndSwitchesEveryFour) {
    Pole q;  // sampled just before and after each switch
    q.frames(1);
    double now = 0.0;
    for (auto [t, expected] : std::vector<std::pair<double, bool>>{
             {3.9, false}, {4.1, true}, {7.9, true}, {8.1, false}, {11.9, false}, {12.1, true}}) {
        // seconds takes a step, not a clock reading, so the difference is passed: going from 3.9
        // to 4.1 advances 0.2 s across the switch at 4 s.
        q.seconds(t - now);
        now = t;
        EXPECT_EQ(q.anim.getBool("goBack"), expected) << "at " << t << " s";
    }
    q.set.time = 1.0f;  // read at the next scheduling: the switch at 16 s, then every second
    // The wait that began at 12 s keeps its four seconds, so the flag drops at 16 s. One second
    // later, at 17.1 s, the shortened interval has already raised it again.
    q.seconds(16.1 - now);
    EXPECT_FALSE(q.anim.getBool("goBack"));
    q.seconds(1.0);
    EXPECT_TRUE(q.anim.getBool("goBack"));
}

TEST(AnimationSet, ThePlayerAtThePoleRaisesGoUpForGood) {
    Pole p;
    p.frames(1);
    p.set.onTriggerEnter(p.body("Enemy"));
    EXPECT_TRUE(p.engine.log().has("Obstacles.onTriggerEnter: Body-Enemy"));
    EXPECT_FALSE(p.anim.getBool("goUp"));
    Collider& car = p.body("Player");
    p.set.onTriggerEnter(car);
    EXPECT_TRUE(p.anim.getBool("goUp"));
    // A second entry must not toggle the flag back, and neither must the goBack switches during
    // the next ten seconds.
    p.set.onTriggerEnter(car);
    p.seconds(10.0);
    EXPECT_TRUE(p.anim.getBool("goUp"));

    // The pole's own tag counts as well: the same player raises nothing at an untagged pole.
    Pole untagged;
    untagged.pole.tag = "Untagged";
    untagged.frames(1);
    untagged.set.onTriggerEnter(untagged.body("Player"));
    EXPECT_FALSE(untagged.anim.getBool("goUp"));
}

TEST(IKHandling, TheRightHandGoalFollowsTheTargetWithTheWeight) {
    test::EngineFixture f;
    GameObject& man = f.engine.createObject("Man");
    auto& anim = man.addComponent<Animator>();
    GameObject& grip = f.engine.createObject("Grip");
    grip.transform().setPosition({0.5f, 1.6f, 0.3f});
    auto& ik = man.addComponent<IKHandling>();
    ik.IKTarget = &grip;
    ik.IKWeight = 0.75f;
    f.frames(1);
    EXPECT_FLOAT_EQ(anim.ikWeight(), 0.75f);
    EXPECT_EQ(anim.ikPosition(), glm::vec3(0.5f, 1.6f, 0.3f));
    grip.transform().setPosition({1, 1, 1});
    // At zero weight the goal position is still passed on, so the moved target shows up in the
    // animator.
    ik.IKWeight = 0.0f;
    f.frames(1);
    EXPECT_EQ(anim.ikPosition(), glm::vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(anim.ikWeight(), 0.0f) << "the hand is left to the animation";
}

}  // namespace
