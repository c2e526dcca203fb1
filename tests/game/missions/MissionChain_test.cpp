// The chains a level builds from its mission objects: StageReveal shows each next zone once the one
// before has done its work (level 8's casualties, full hospital and second hospital), and a
// MissionTrigger starts a level's scripted steps when the right body comes in.
#include "MissionFixture.h"
#include "game/missions/MissionTrigger.h"
#include "game/missions/StageReveal.h"

using namespace mp;
using namespace mp::test;

namespace {

// Builds chains of zones along the x axis at height 50. Each test calls play() first, because
// zones are created in the level that is active at that moment.
struct Chain : MissionFixture {
    GameObject& levelRoot() { return *lm().levels[GameConstants::activeLevel - 1].get(); }

    // The box is 6 wide and the tests space zones 40 apart, so a body at one centre is clear of
    // the next: the first box ends at x = 3 and the second begins at 37. The active flag is set
    // last, after the collider is complete.
    DestinationPoint& zone(const std::string& name, float x, bool active) {
        DestinationPoint& p = point("box", name);
        p.transform().setPosition({x, 50.0f, 0.0f});
        auto& c = p.gameObject().addComponent<BoxCollider>();
        c.isTrigger = true;
        c.size = {6.0f, 6.0f, 6.0f};
        p.gameObject().setActive(active);
        return p;
    }
    // Watches `done` and shows `next`. The parent decides when the watcher itself runs: under the
    // level it goes dark with it, while null puts it outside.
    StageReveal& reveal(GameObject& done, GameObject& next, GameObject* parent) {
        GameObject& go = engine.createObject("Reveal-" + next.name, parent);
        auto& r = go.addComponent<StageReveal>();
        r.done = &done;
        r.next = &next;
        return r;
    }
    // Must use the same height as zone(), or the car would miss the boxes.
    void driveTo(Collider& car, float x) { car.gameObject().transform().setPosition({x, 50.0f, 0.0f}); }
};

TEST_F(Chain, LevelEightCarriesTheInjuredToAFullHospitalAndThenToTheNext) {
    play(8);
    DestinationPoint& injured = zone("Injured", 0.0f, true);
    DestinationPoint& first = zone("Hospital", 40.0f, false);
    DestinationPoint& second = zone("Hospital2", 80.0f, false);
    // The two links share the first hospital: it is what the first one shows and what the second
    // one waits for.
    reveal(injured.gameObject(), first.gameObject(), &levelRoot());
    reveal(first.gameObject(), second.gameObject(), &levelRoot());
    frames(1);
    Collider& car = body("Player", {0.0f, 50.0f, 0.0f});

    seconds(10.1);  // a tenth a second: full, and the zone switches itself off
    EXPECT_FALSE(injured.gameObject().activeSelf());
    // The injured zone went off by 10.1 s. The hospital is still hidden at 15.1 s and visible at
    // 16.1 s, so it appears between five and six seconds afterwards.
    seconds(5.0);
    EXPECT_FALSE(first.gameObject().activeSelf()) << "shown with the objective, not before";
    seconds(1.0);
    EXPECT_TRUE(first.gameObject().activeSelf());
    EXPECT_TRUE(boxShows("Now Goto the Hospital to Save Injured Civilians"));
    EXPECT_TRUE(logged("4"));
    EXPECT_TRUE(GameConstants::firstObjectiveCleared);
    EXPECT_FALSE(second.gameObject().activeSelf());
    // boxShows() needs an open box, so closing it here makes the next check depend on a newly
    // opened message.
    dialog().hideObjBox();

    driveTo(car, 40.0f);
    // Covers both the stay in the zone and the delay after it, much like the 10.1 + 5 + 1 = 16.1 s
    // of the first leg.
    seconds(16.2);
    EXPECT_TRUE(boxShows("All the Beds are Ful, goto the another Hospital"));
    EXPECT_TRUE(GameConstants::secondObjectiveCleared);
    EXPECT_TRUE(second.gameObject().activeSelf());
    EXPECT_EQ(times("Level Complete"), 0u);
    dialog().hideObjBox();

    driveTo(car, 80.0f);
    seconds(16.7);
    EXPECT_TRUE(logged("2"));
    EXPECT_EQ(times("Level Complete"), 1u);
}

TEST_F(Chain, AZoneHiddenWithItsLevelIsNotDoneAndAMissingNextIsLogged) {
    play(5);
    DestinationPoint& injured = zone("Injured", 0.0f, true);
    DestinationPoint& next = zone("Hospital", 40.0f, false);
    // Watched from outside the level, so the watcher runs while the level is dark.
    StageReveal& r = reveal(injured.gameObject(), next.gameObject(), nullptr);
    frames(2);
    // The zone goes dark with its parent, but its own active flag stays on. StageReveal must not
    // take that for finished work, and 7 s is longer than its usual delay.
    levelRoot().setActive(false);
    seconds(7.0);
    EXPECT_FALSE(next.gameObject().activeSelf());

    levelRoot().setActive(true);
    // Now the zone itself is switched off, which does count as done. One frame passes before the
    // target is destroyed, so it disappears during the wait and the watcher has to cope with that
    // when the wait ends.
    injured.gameObject().setActive(false);
    frames(1);
    engine.destroy(next.gameObject());
    seconds(6.0);
    EXPECT_TRUE(engine.log().hasPart("StageReveal on " + r.transform().path() + ": next no longer exists"));
}

TEST_F(Chain, AMissionTriggerActsOnceForItsTagHoldingTheBody) {
    play(2);
    GameObject& stop = engine.createObject("TruckStop", &levelRoot());
    stop.addComponent<BoxCollider>().isTrigger = true;
    GameObject& on = engine.createObject("Shown", &levelRoot());
    on.setActive(false);
    GameObject& off = engine.createObject("Hidden", &levelRoot());
    DestinationPoint& p = point("Finish", "Bound");
    auto& t = stop.addComponent<MissionTrigger>();
    t.freezeBody = true;
    t.activate = {ObjectRef(&on)};
    t.deactivate = {ObjectRef(&off)};
    // Binds a step by hand: the target component, and the operation looked up by name in the
    // registry. The two must be of the same type, here DestinationPoint.
    ActionBinding a;
    a.target = ComponentRefBase(&p);
    a.op = TypeRegistry::of(engine).find("DestinationPoint")->op("Complete");
    a.label = "DestinationPoint.Complete";
    t.onEnter.push_back(a);
    frames(1);

    // The handler is called directly, so the bodies need not touch the box. They start
    // non-kinematic, which lets the freeze show.
    Collider& traffic = body("Enemy", {0.0f, 0.0f, 50.0f}, false);
    // The wrong tag comes first on purpose: it must not use up the single action, which the
    // player's entry still needs.
    t.onTriggerEnter(traffic);
    EXPECT_FALSE(on.activeSelf());
    EXPECT_FALSE(traffic.attachedRigidbody()->isKinematic);
    EXPECT_EQ(times("DP Complete"), 0u);

    Collider& car = body("Player", {0.0f, 0.0f, 50.0f}, false);
    t.onTriggerEnter(car);
    t.onTriggerEnter(car);
    EXPECT_TRUE(car.attachedRigidbody()->isKinematic);
    EXPECT_TRUE(on.activeSelf());
    EXPECT_FALSE(off.activeSelf());
    EXPECT_EQ(times("DP Complete"), 1u) << "the bound steps run once";
    EXPECT_TRUE(logged("MissionTrigger on " + stop.transform().path() + ": Body-Player entered"));
}

}  // namespace
