// The garbage truck on the small gameplay scene: the traffic penalty, the lift-tip-fade-return
// sequence by level, and the civilian's walk back.
#include "MissionFixture.h"
#include "game/missions/GarbageTruck.h"
#include "game/traffic/MyWayPoint.h"

using namespace mp;
using namespace mp::test;

namespace {

// Tests call play() and then build(): build() hangs its objects under the level that activeLevel
// selects, and the pointers stay null until it has run.
struct TruckScene : MissionFixture {
    GarbageTruck* truck = nullptr;
    Animator* truckAnim = nullptr;
    GameObject *can = nullptr, *hooks = nullptr, *garbage = nullptr, *next = nullptr, *man = nullptr;
    Rigidbody* car = nullptr;

    void build() {
        // activeLevel counts from one and the list from zero, so level 4 is levels[3].
        GameObject& level = *lm().levels[GameConstants::activeLevel - 1].get();
        GameObject& go = engine.createObject("Truck", &level);
        go.transform().setPosition({10, 0, 0});
        truckAnim = &go.addComponent<Animator>();
        truckAnim->parameters = {"isPick", "isDrop"};
        hooks = &engine.createObject("Hooks", &go);
        hooks->transform().localPosition = {0, 2, -3};
        // The can belongs to the level at first, not to the truck, and stands two units below and
        // two behind the hooks. If hooking it snapped it to its new parent, its position would
        // change visibly.
        can = &engine.createObject("TrashCan", &level);
        can->transform().setPosition({10, 0, -5});
        garbage = &engine.createObject("Garbage", &level);
        next = &engine.createObject("Next", &level);
        next->setActive(false);
        GameObject& path = engine.createObject("Path", &level);
        for (int i = 0; i < 3; ++i) engine.createObject("P", &path).transform().localPosition = {i * 4.0f, 0, 20};
        man = &engine.createObject("Civilian", &level);
        man->addComponent<Animator>().parameters = {"isIdle", "isWalking"};
        auto& walk = man->addComponent<MyWayPoint>();
        walk.path = &path;
        // Holds the civilian still, so that any later step along the path comes from
        // CivilianReturn.
        walk.go = false;
        truck = &go.addComponent<GarbageTruck>();
        truck->gpm = &gpm();
        truck->trashCan = can;
        truck->hooks = hooks;
        truck->garbage = garbage;
        truck->nextDestination = next;
        truck->civilian = man;
        car = &gpm().player->addComponent<Rigidbody>();
        // The car starts held, which makes its release show as isKinematic turning false. With
        // gravity off it does not fall once released.
        car->isKinematic = true;
        car->useGravity = false;
        frames(1);
    }
    // Runs one whole sequence and stops at the moment the car is handed back.
    void sequence() {
        // Canvas, camera and car are first put into the state that the sequence has to undo.
        // Otherwise a second run could pass on what the first one left behind. The extra 0.02 s is
        // a little over one frame at 60 a second, so the step due at 15.3 s has run.
        clearFade();
        gpm().mainCanvas->setActive(false);
        gpm().mainCam->setActive(false);
        car->setKinematic(true);
        truck->pickUpGarbage();
        seconds(15.3 + 0.02);
    }
};

TEST_F(TruckScene, EveryCollisionLogsAndEachWithTrafficCostsThreeSeconds) {
    play(2);
    build();
    const float before = timer().timeLeft;
    Collider& traffic = body("Enemy");
    Collider& wall = body("Untagged", {0, 0, 70});
    // Three of the four hits are traffic, so 3 x 3 = 9 seconds go. The wall is logged but costs
    // nothing, and repeated hits by the same body count again. No frame runs in between, so the
    // timer loses nothing to play itself.
    for (Collider* c : {&traffic, &traffic, &wall, &traffic}) truck->onCollisionEnter(hitBy(*c));
    EXPECT_EQ(times("test"), 4u);
    EXPECT_NEAR(timer().timeLeft, before - 9.0f, 1e-4f);
}

TEST_F(TruckScene, InLevelTwoTheSequenceHandsTheCarBackAndDoesNothingMore) {
    play(2);
    build();
    const glm::vec3 canAt = can->transform().position();
    truck->pickUpGarbage();
    EXPECT_EQ(can->transform().parent(), &hooks->transform());
    EXPECT_EQ(can->transform().position(), canAt) << "keeps its place when it is hooked";
    EXPECT_TRUE(truckAnim->getBool("isPick"));
    // Moving the hooks by hand stands in for the lift animation. The can follows because it is now
    // their child.
    hooks->transform().localPosition += glm::vec3(0, 1, 0);
    EXPECT_NEAR(can->transform().position().y, canAt.y + 1.0f, 1e-4f) << "rides with the hooks";
    // The waits bracket each step from both sides: 6.95 s is before the tip and 7.05 s after it.
    seconds(6.95);
    EXPECT_FALSE(truckAnim->getBool("isDrop"));
    seconds(0.1);
    EXPECT_TRUE(truckAnim->getBool("isDrop"));
    clearFade();
    gpm().mainCanvas->setActive(false);
    // Brings the clock to 13.9 s, just short of the fade. The next waits check at 14.1, 15.2 and
    // 15.4 s.
    seconds(6.85);
    EXPECT_FALSE(faded());
    seconds(0.2);  // 14 s: the fade
    EXPECT_TRUE(faded());
    seconds(1.1);
    EXPECT_TRUE(can->activeSelf());
    EXPECT_TRUE(car->isKinematic);
    seconds(0.2);  // 15.3 s: the car handed back
    EXPECT_EQ(can->transform().parent(), &truck->transform());
    EXPECT_FALSE(can->activeSelf());
    EXPECT_FALSE(garbage->activeSelf());
    EXPECT_TRUE(gpm().mainCam->activeSelf());
    EXPECT_TRUE(gpm().mainCanvas->activeSelf());
    EXPECT_FALSE(car->isKinematic);
    // Three more seconds are longer than the wait after which level one completes, so a late
    // completion would show here.
    seconds(3.0);
    EXPECT_FALSE(gpm().attemptEnded());
    EXPECT_FALSE(next->activeSelf());
    EXPECT_FALSE(GameConstants::firstObjectiveCleared);
}

TEST_F(TruckScene, LevelOneCompletesAfterEachSequenceOnce) {
    play(1);
    build();
    sequence();
    // The result is due about 1.5 s after the car is handed back: nothing at 1.4 s, the panel at
    // 1.6 s. The second sequence runs in the same attempt and must not log another completion.
    seconds(1.4);
    EXPECT_FALSE(gpm().attemptEnded());
    seconds(0.2);
    EXPECT_TRUE(gpm().levelCompletePanel->activeSelf());
    sequence();
    seconds(2.0);
    EXPECT_EQ(times("Level Complete"), 1u);
}

TEST_F(TruckScene, FromLevelFourTheFirstSequenceOpensTheNextStageAndTheSecondCompletes) {
    play(4);
    build();
    sequence();
    EXPECT_TRUE(next->activeSelf());
    EXPECT_TRUE(GameConstants::firstObjectiveCleared);
    // In the final stage the result is there within 1.6 s, so 2 s without one shows that the first
    // sequence only opened the stage.
    seconds(2.0);
    EXPECT_FALSE(gpm().attemptEnded());
    sequence();
    seconds(1.6);
    EXPECT_TRUE(gpm().levelCompletePanel->activeSelf());
}

TEST_F(TruckScene, TheCivilianTurnsBackWalksAndIsGoneFiveSecondsLater) {
    play(2);
    build();
    auto& walk = *man->getComponent<MyWayPoint>();
    auto& anim = *man->getComponent<Animator>();
    truck->CivilianReturn();
    // Both flags are set at once, while the walk itself waits about half a second for go.
    EXPECT_TRUE(anim.getBool("isIdle") && anim.getBool("isWalking"));
    EXPECT_TRUE(walk.reverse);
    EXPECT_FALSE(walk.go);
    seconds(0.52);
    EXPECT_TRUE(walk.go);
    // Taken once the walk has begun, so a difference later is movement along the path. The
    // remaining waits check at 4.92 s and 5.02 s after the call.
    const glm::vec3 from = man->transform().position();
    seconds(4.4);
    EXPECT_TRUE(man->activeSelf());
    EXPECT_NE(man->transform().position(), from);
    seconds(0.1);
    EXPECT_FALSE(man->activeSelf());
}

TEST_F(TruckScene, CompleteAndFailGoThroughTheManager) {
    play(2);
    build();
    // The order matters: the failure ends the attempt, and the manager must then ignore the
    // completion.
    truck->Fail();
    EXPECT_TRUE(gpm().levelFailPanel->activeSelf());
    truck->Complete();
    EXPECT_FALSE(gpm().levelCompletePanel->activeSelf()) << "the first end of an attempt wins";
}

}  // namespace
