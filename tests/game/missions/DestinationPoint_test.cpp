// Destination points: which tags react, hit counting, the arrival sequences, the zones and the
// completion chains, on the small gameplay scene.
#include "MissionFixture.h"

using namespace mp;
using namespace mp::test;

namespace {

using Points = MissionFixture;

// Drives DestinationPoint through the gameplay scene and checks what its contact handlers, timed
// sequences and completion calls do to the scene, the progress ring, the message box, the saved
// progress and the log. A test usually starts a level with play, builds a tagged point, runs a
// frame so that it starts, and then calls the handlers directly, while the zone tests let physics
// report the contact. Progress flags live in GameConstants and outlast a single point. "DP
// Complete" and "Level Complete" are counted apart, since a point can complete several times while
// the level finishes once.
TEST_F(Points, OnlyListedTagPairsReact) {
    play(1);
    struct Case {
        const char* own;
        const char* other;
        bool reacts;
    };
    const Case cases[] = {
        {"Enemy", "Player", true},        {"Enemy", "Ignore Ragdoll", true}, {"Enemy", "Enemy", false},
        {"Enemy", "player", false},       {"Enemy", "Untagged", false},      {"Finish", "Player", true},
        {"Finish", "Ignore Ragdoll", false}, {"basket", "Player", true},     {"basket", "truck", false},
        {"destroy", "destroy", true},     {"destroy", "Player", false},      {"fire", "Ignore Ragdoll", true},
        {"fire", "Player", false},        {"Untagged", "Player", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own) + " touched by " + c.other);
        DestinationPoint& p = point(c.own);
        GameObject& next = engine.createObject("Next");
        next.setActive(false);
        p.nextDestination = &next;
        frames(1);
        // The body sits 50 units away, so the contacts come from the direct calls below and not
        // from the two colliders meeting.
        Collider& other = body(c.other, {0.0f, 0.0f, 50.0f}, false);
        GameConstants::hitCount = 0;
        // The log keeps growing across the cases, so the count is taken beforehand and compared at
        // the end of the case.
        const size_t fadesBefore = times("DP Complete");
        const glm::vec3 at = p.transform().position();

        if (std::string(c.own) == "Enemy") {
            p.onCollisionEnter(hitBy(other));
            p.onCollisionEnter(hitBy(other));
            // This counter belongs to the point and rises with each accepted ram. The one in
            // GameConstants is separate and is checked for the "fire" tag below.
            EXPECT_EQ(p.hitCount, c.reacts ? 2 : 0);
        } else {
            p.onTriggerEnter(other);
            // The line is logged for every trigger pair, including those that cause no reaction,
            // so it says nothing about whether the tags matched.
            EXPECT_TRUE(engine.log().has(std::string("DestinationPoint.onTriggerEnter: ") + c.other +
                                         " this is: " + c.own));
        }
        frames(1);
        const std::string own = c.own;
        if (own == "fire") {
            EXPECT_EQ(GameConstants::hitCount, c.reacts ? 1 : 0);
        }
        if (own == "basket") {
            EXPECT_EQ(next.activeSelf(), c.reacts);
        }
        if (own == "destroy") {
            EXPECT_EQ(other.gameObject().activeSelf(), !c.reacts);
            EXPECT_EQ(p.moving(), c.reacts);
            if (c.reacts) {
                // The point moves at 10 units per second along z, which is 10/60, about 0.167
                // units, in the single frame run above.
                EXPECT_NEAR(p.transform().position().z - at.z, 10.0f / 60.0f, 1e-4f);
            }
        }
        if (own == "Finish") {
            EXPECT_EQ(other.attachedRigidbody()->isKinematic, c.reacts);
        }
        EXPECT_EQ(times("DP Complete"), fadesBefore);
        engine.destroy(p.gameObject());
        engine.destroy(other.gameObject());
        engine.destroy(next);
        frames(1);
    }
}

// Aiming happens when a point starts, not when it is created, so a point on an inactive object
// leaves the arrows where they were until the object is shown.
TEST_F(Points, StartAimsBothArrowsAtThePointThatStartedLast) {
    play(1);
    auto& a1 = gpm().arrow->addComponent<MyLookAt>();
    auto& a2 = gpm().arrow2->addComponent<MyLookAt>();
    DestinationPoint& first = point("Finish", "First");
    frames(1);
    EXPECT_EQ(a1.target.get(), &first.gameObject());
    EXPECT_EQ(a2.target.get(), &first.gameObject());
    GameObject& later = engine.createObject("Later", &first.gameObject());
    // Switched off before the component is added, so the second point cannot start during the two
    // frames that follow.
    later.setActive(false);
    auto& second = later.addComponent<DestinationPoint>();
    second.gpm = &gpm();
    frames(2);
    EXPECT_EQ(a1.target.get(), &first.gameObject());
    later.setActive(true);  // revealing the next destination re-aims them
    frames(1);
    EXPECT_EQ(a1.target.get(), &later);
    EXPECT_EQ(a2.target.get(), &later);
}

TEST_F(Points, LevelOneCompletesAfterTheSecondRamAndOnlyOnce) {
    play(1);
    DestinationPoint& car = point("Enemy", "RobberCar");
    GameObject& fx = engine.createObject("Explosion", &car.gameObject());
    fx.setActive(false);
    car.explosion = &fx;
    frames(1);
    Collider& police = body("Player");

    // Forgets earlier fades, so that faded() below can only report one caused by the rams.
    clearFade();
    car.onCollisionEnter(hitBy(police));
    frames(1);
    EXPECT_FALSE(fx.activeSelf());
    EXPECT_FALSE(faded());

    car.onCollisionEnter(hitBy(police));
    EXPECT_TRUE(faded());
    EXPECT_TRUE(fx.activeSelf());
    // The fade and explosion come with the second ram itself, but the completion is delayed:
    // nothing at 1.15 s, done by 1.25 s.
    seconds(1.15);
    EXPECT_FALSE(logged("Level Complete"));
    seconds(0.1);
    EXPECT_EQ(times("DP Complete"), 1u);
    EXPECT_TRUE(logged("Level Complete"));
    EXPECT_TRUE(logged("temp: 2"));
    EXPECT_TRUE(gpm().mainCanvas->activeSelf());
    EXPECT_TRUE(gpm().levelCompletePanel->activeSelf());
    EXPECT_EQ(store->getInt("unlockedLevels"), 2);

    // The completion moved the game on to level 2, where a ram does nothing.
    car.onCollisionEnter(hitBy(police));
    seconds(1.5);
    EXPECT_EQ(times("DP Complete"), 1u);
    // The ram is still counted in the new level; only the action that follows from the count
    // depends on the level.
    EXPECT_EQ(car.hitCount, 3);
}

// Each ram from the second on schedules its own completion, so four rams give three "DP Complete"
// lines. The level still finishes once, and the unlocked level stays at 2 and does not climb with
// each repeat.
TEST_F(Points, EveryRamAfterTheFirstActsAgainYetTheLevelCompletesOnce) {
    play(1);
    DestinationPoint& car = point("Enemy", "RobberCar");
    frames(1);
    Collider& police = body("Player");
    for (int i = 0; i < 4; ++i) car.onCollisionEnter(hitBy(police));
    seconds(1.3);
    EXPECT_EQ(times("DP Complete"), 3u);
    EXPECT_EQ(times("Level Complete"), 1u);
    EXPECT_EQ(store->getInt("unlockedLevels"), 2);
}

// The same two rams lead to three outcomes. Level 2 does nothing, level 4 destroys the car and
// completes, and level 6 swaps the car for the robot and sets a new objective without completing.
TEST_F(Points, SecondRamActionByLevel) {
    for (int level : {2, 4, 6}) {
        SCOPED_TRACE("level " + std::to_string(level));
        play(level);
        LevelManager& l = lm();
        // The list counts from zero, so level 4 is entry 3.
        GameObject& root = *l.levels[level - 1].get();
        GameObject& endScene = engine.createObject("EndScene", &root);
        endScene.setActive(false);
        GameObject& place = engine.createObject("EndPlace", &root);
        // The robot must take over this position and heading in level 6, so both are set to values
        // it would not have by default.
        place.transform().setPosition({7.0f, 0.0f, 9.0f});
        place.transform().setEulerAngles({0.0f, 120.0f, 0.0f});
        l.level6EndScene = &endScene;
        l.level6EndSceneSP = &place;

        DestinationPoint& car = point("Enemy", "RobberCar");
        if (level == 6) l.level6Car = &car.gameObject();
        GameObject& fx = engine.createObject("Explosion", &car.gameObject());
        fx.setActive(false);
        car.explosion = &fx;
        // Switched on first, so that finding it off in level 6 proves that the sequence hid it.
        gpm().arrow->setActive(true);
        frames(1);
        Collider& robot = body("Ignore Ragdoll");
        car.onCollisionEnter(hitBy(robot));
        car.onCollisionEnter(hitBy(robot));
        seconds(1.4);
        if (level == 2) {
            EXPECT_FALSE(fx.activeSelf());
            EXPECT_TRUE(car.gameObject().activeSelf());
            EXPECT_FALSE(logged("DP Complete"));
        } else if (level == 4) {
            // The car goes, its explosion stays where it was in the world.
            EXPECT_FALSE(car.gameObject().activeSelf());
            // The explosion began as a child of the car. It has to be detached before the car is
            // switched off, because an inactive parent would hide it too.
            EXPECT_TRUE(fx.activeInHierarchy());
            EXPECT_EQ(fx.transform().parent(), nullptr);
            EXPECT_TRUE(logged("Level Complete"));
        } else {
            EXPECT_TRUE(fx.activeSelf());
            EXPECT_FALSE(logged("Level Complete"));
            EXPECT_TRUE(endScene.activeSelf());
            EXPECT_FALSE(car.gameObject().activeSelf());
            EXPECT_TRUE(boxShows("Now Kill the Three Bank Robbers"));
            EXPECT_FALSE(gpm().arrow->activeSelf());
            GameObject& r = *gpm().robot.get();
            EXPECT_TRUE(r.activeSelf());
            EXPECT_FALSE(gpm().player->activeSelf());
            EXPECT_FALSE(gpm().mainCam->activeSelf());
            EXPECT_FALSE(gpm().carControls->activeSelf());
            EXPECT_TRUE(gpm().roboCam->activeSelf());
            EXPECT_TRUE(gpm().roboControls->activeSelf());
            // The flag is false even though the robot and its controls are already on, so it
            // cannot be used to tell whether the robot is shown.
            EXPECT_FALSE(GameConstants::isRoboActive);
            EXPECT_LT(glm::distance(r.transform().position(), place.transform().position()), 1e-4f);
            EXPECT_NEAR(r.transform().eulerAngles().y, 120.0f, 1e-3f);
        }
    }
}

// The first arrival plays a cut-scene and returns the player to driving; the second, at a point
// under the revealed stage, plays the end scene and finishes the level. firstObjectiveCleared, set
// by the first sequence, separates the two.
TEST_F(Points, TwoStageArrivalOfLevelFive) {
    play(5);
    LevelManager& l = lm();
    GameObject& root = *l.levels[4].get();
    auto hidden = [&](const char* name) -> GameObject& {
        GameObject& go = engine.createObject(name, &root);
        go.setActive(false);
        return go;
    };
    GameObject& cut = hidden("CutScene");
    GameObject& endScene = hidden("EndScene");
    GameObject& second = hidden("SecondStage");
    l.level5CutScene = &cut;
    l.level5EndScene = &endScene;
    l.level5EndSP = &second;
    GameObject& car = *gpm().player.get();
    // Without gravity the car stays put whenever the sequence leaves it non-kinematic.
    car.addComponent<Rigidbody>().useGravity = false;
    Collider& carBox = car.addComponent<BoxCollider>();
    DestinationPoint& first = point("Finish", "CrimeScene");
    frames(1);

    clearFade();
    first.onTriggerEnter(carBox);
    // The car is frozen on arrival and released again when driving resumes, so both ends of the
    // sequence have to change this flag.
    EXPECT_TRUE(car.getComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(faded());
    first.onTriggerEnter(carBox);  // guarded: the second entry does nothing more
    seconds(1.25);
    EXPECT_TRUE(first.gameObject().activeSelf());
    seconds(0.1);  // 1.3 s: the cut-scene
    EXPECT_FALSE(gpm().mainCanvas->activeSelf());
    EXPECT_TRUE(cut.activeSelf());
    EXPECT_FALSE(first.gameObject().activeSelf());
    seconds(3.4);  // 4.7 s: back to driving, with the second objective
    EXPECT_FALSE(cut.activeSelf());
    EXPECT_TRUE(second.activeSelf());
    EXPECT_TRUE(boxShows("Now Goto the Police Station and Drop the Criminal"));
    EXPECT_FALSE(car.getComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(GameConstants::firstObjectiveCleared);
    seconds(3.0);
    EXPECT_FALSE(logged("DP Complete"));  // the guard held: one sequence only

    GameObject& station = engine.createObject("Station", &second);
    station.tag = "Finish";
    auto& last = station.addComponent<DestinationPoint>();
    last.gpm = &gpm();
    frames(1);
    last.onTriggerEnter(carBox);
    // The second arrival keeps the same timing: the end scene is on by 1.35 s, the level is still
    // open at 4.75 s, and it is complete by 5.75 s.
    seconds(1.35);
    EXPECT_TRUE(endScene.activeSelf());
    seconds(3.4);
    EXPECT_FALSE(logged("Level Complete"));
    seconds(1.0);  // 4.7 s + 1 s
    EXPECT_TRUE(logged("Level Complete"));
}

// Entries at 0 s and 0.5 s each run a full sequence. By 6.1 s only the first has completed, and by
// 6.6 s the second has too, yet the level finishes a single time.
TEST_F(Points, EndSequenceHasNoGuardButCompletesOnce) {
    play(2);
    GameObject& endScene = engine.createObject("EndScene", lm().levels[1].get());
    endScene.setActive(false);
    lm().level2EndScene = &endScene;
    DestinationPoint& p = point("Finish");
    frames(1);
    Collider& car = body("Player");
    p.onTriggerEnter(car);
    seconds(0.5);
    p.onTriggerEnter(car);
    seconds(1.0);
    EXPECT_TRUE(endScene.activeSelf());
    EXPECT_FALSE(gpm().mainCanvas->activeSelf());
    seconds(4.6);  // 6.1 s after the first entry
    EXPECT_EQ(times("DP Complete"), 1u);
    EXPECT_TRUE(gpm().mainCanvas->activeSelf());
    seconds(0.5);
    EXPECT_EQ(times("DP Complete"), 2u);
    EXPECT_EQ(times("Level Complete"), 1u);
}

// The ring gains 0.1 per second inside the zone, so five seconds give 0.5 and a full ring takes
// ten. Leaving throws the progress away instead of pausing it.
TEST_F(Points, BoxZoneFillsAtATenthPerSecondAndResetsOnExit) {
    play(1);
    DestinationPoint& p = point("box");
    p.transform().setPosition({0.0f, 50.0f, 0.0f});
    auto& zone = p.gameObject().addComponent<BoxCollider>();
    zone.isTrigger = true;
    zone.size = {6.0f, 6.0f, 6.0f};
    frames(1);
    Collider& car = body("Player", {0.0f, 50.0f, 0.0f});

    seconds(5.0);
    EXPECT_TRUE(gpm().radialProgressBar->activeSelf());
    EXPECT_NEAR(ringImage().fill(), 0.5f, 0.01f);

    // The zone reaches 3 units from its centre, so 40 units along z is well outside. The few
    // frames let physics notice the exit.
    car.gameObject().transform().setPosition({0.0f, 50.0f, 40.0f});
    frames(3);
    EXPECT_FALSE(gpm().radialProgressBar->activeSelf());
    EXPECT_EQ(ringImage().fill(), 0.0f);

    car.gameObject().transform().setPosition({0.0f, 50.0f, 0.0f});
    seconds(2.0);
    EXPECT_NEAR(ringImage().fill(), 0.2f, 0.01f);  // from 0 again
    // Together with the two seconds before, this makes 10.2 s inside, just past the ten that fill
    // the ring.
    seconds(8.2);
    EXPECT_FALSE(p.gameObject().activeSelf());  // full: the zone closes and the scene completes
    seconds(1.6);
    EXPECT_FALSE(gpm().mainCanvas->activeSelf());
    EXPECT_FALSE(gpm().radialProgressBar->activeSelf());
    EXPECT_EQ(ringImage().fill(), 0.0f);
    seconds(5.1);
    EXPECT_TRUE(logged("Level Complete"));
}

TEST_F(Points, SnowZoneActsOnlyInLevelsSevenAndEight) {
    for (int level : {1, 7}) {
        SCOPED_TRACE("level " + std::to_string(level));
        play(level);
        DestinationPoint& p = point("sno");
        p.transform().setPosition({0.0f, 50.0f, 0.0f});
        auto& zone = p.gameObject().addComponent<BoxCollider>();
        zone.isTrigger = true;
        zone.size = {6.0f, 6.0f, 6.0f};
        frames(1);
        body("Player", {0.0f, 50.0f, 0.0f});
        seconds(4.0);
        EXPECT_FALSE(gpm().radialProgressBar->activeSelf());  // this zone never shows the ring
        // Four seconds at a tenth per second give 0.4 in level 7, while level 1 leaves the ring
        // empty for the same contact.
        EXPECT_NEAR(ringImage().fill(), level == 7 ? 0.4f : 0.0f, 0.01f);
        // This brings the stay to 10.8 s. The ring fills at about ten, so the zone's closing and
        // the level's completion must both fit in the remainder.
        seconds(6.8);
        EXPECT_EQ(p.gameObject().activeSelf(), level != 7);
        EXPECT_EQ(logged("Level Complete"), level == 7);
    }
}

// CompleteScene either finishes the level or announces the next objective, depending on the level
// and the two progress flags. Each row sets the flags, calls it directly and samples the result at
// about 3, 4.2 and 5.2 s.
TEST_F(Points, CompleteSceneByLevelAndObjectives) {
    struct Case {
        int level;
        bool first, second;
        bool completes;      // within 5.1 s
        const char* text;    // shown at 4.2 s, or null
        bool firstAfter, secondAfter;
        std::vector<std::string> lines;
    };
    const char* hospital = "Now Goto the Hospital to Save Injured Civilians";
    // Level 8 needs three rounds: with no flag set it names the hospital and sets the first, with
    // only the first it sends the player to another hospital and sets the second, and with both it
    // completes. Level 9 matches no branch and changes neither flag.
    const Case cases[] = {
        {1, false, false, true, nullptr, false, false, {}},
        {4, true, true, true, nullptr, true, true, {}},
        {5, true, false, true, nullptr, true, false, {}},
        {6, false, false, false, hospital, true, false, {}},
        {7, false, false, false, "Now Goto the Building on Fire and save the Civilians", true, false, {}},
        {8, true, true, true, nullptr, true, true, {"1", "2"}},
        {8, true, false, false, "All the Beds are Ful, goto the another Hospital", true, true, {"1", "3", "5"}},
        {8, false, false, false, hospital, true, false, {"4"}},
        {9, false, false, false, nullptr, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.first ? " first" : "") + (c.second ? " second" : ""));
        play(c.level);
        engine.log().clear();
        GameConstants::firstObjectiveCleared = c.first;
        GameConstants::secondObjectiveCleared = c.second;
        DestinationPoint& p = point("box");
        frames(1);
        // Closes the box and clears the fade left by starting the level, so whatever appears later
        // comes from CompleteScene.
        dialog().hideObjBox();
        clearFade();
        p.CompleteScene();
        EXPECT_FALSE(gpm().mainCanvas->activeSelf());
        seconds(3.05);
        // The fade comes before a new objective text, so at 3.05 s it is seen only in the rows
        // that have one.
        EXPECT_EQ(faded(), c.text != nullptr);
        seconds(1.2);
        if (c.text) {
            EXPECT_TRUE(boxShows(c.text));
        } else {
            EXPECT_FALSE(dialog().gameObject().activeSelf());
            EXPECT_FALSE(gpm().mainCanvas->activeSelf());
        }
        seconds(1.0);
        EXPECT_EQ(logged("Level Complete"), c.completes);
        EXPECT_EQ(GameConstants::firstObjectiveCleared, c.firstAfter);
        EXPECT_EQ(GameConstants::secondObjectiveCleared, c.secondAfter);
        std::vector<std::string> numbers;
        // Collects the one-digit log lines, which trace the branch taken. The log folds repeats
        // into a count, so each line is inserted that many times; otherwise a branch run twice
        // would look like one.
        for (const auto& line : engine.log().lines())
            if (line.text.size() == 1 && std::isdigit(static_cast<unsigned char>(line.text[0])))
                numbers.insert(numbers.end(), line.repeats, line.text);
        EXPECT_EQ(numbers, c.lines);
    }
}

TEST_F(Points, BasketTextsByLevelAndTheLevelSevenEntryLatch) {
    const std::string avalanche = DestinationPoint::kAvalancheText;
    const std::string fire = DestinationPoint::kFireText;
    struct Case {
        int level;
        std::string text;  // empty: the box stays closed
    };
    // The order of the rows matters. The first visit to level 7 shows the avalanche text and sets
    // the latch, so the next two show the fire text. Level 8 ignores the latch and shows the
    // avalanche text again.
    const Case cases[] = {{1, avalanche}, {3, fire}, {4, ""}, {7, avalanche}, {7, fire}, {7, fire}, {8, avalanche}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        play(c.level);
        dialog().hideObjBox();
        DestinationPoint& p = point("basket");
        GameObject& next = engine.createObject("Next");
        next.setActive(false);
        p.nextDestination = &next;
        frames(1);
        Collider& car = body("Player");
        p.onTriggerEnter(car);
        EXPECT_TRUE(next.activeSelf());
        EXPECT_FALSE(p.gameObject().activeSelf());
        if (c.text.empty()) {
            EXPECT_FALSE(dialog().gameObject().activeSelf());
        }
        else EXPECT_TRUE(boxShows(c.text));
    }
    // The latch is still set after several calls to play, so starting a level does not clear it.
    EXPECT_TRUE(GameConstants::entryCheck);
}

// An unset reference is logged with the component and the object's full path, and only the step
// that needs it is left out.
TEST_F(Points, MissingReferencesAreNamedAndSkipped) {
    play(1);
    DestinationPoint& p = point("basket", "Gate");
    frames(1);
    p.onTriggerEnter(body("Player"));
    EXPECT_TRUE(engine.log().hasPart("DestinationPoint on /GamePlay/Levels/Level1/Gate: nextDestination is not set"));
    EXPECT_TRUE(boxShows(DestinationPoint::kAvalancheText));  // the other steps still happen

    DestinationPoint& orphan = point("Enemy", "Orphan");
    // Without the manager, two rams and the direct calls must all return normally and log the gap,
    // and the level must stay unfinished.
    orphan.gpm = nullptr;
    frames(1);
    Collider& car = body("Player");
    orphan.onCollisionEnter(hitBy(car));
    orphan.onCollisionEnter(hitBy(car));
    orphan.Complete();
    orphan.loadLevel1();
    EXPECT_TRUE(engine.log().hasPart("DestinationPoint on /GamePlay/Levels/Level1/Orphan: gpm is not set"));
    EXPECT_TRUE(engine.log().hasPart("Orphan: explosion is not set"));
    EXPECT_FALSE(logged("Level Complete"));
}

TEST_F(Points, BoundOperations) {
    play(1);
    DestinationPoint& p = point("Untagged");
    frames(1);

    // startNext: the second-car objective first, the completion after that.
    gpm().radialProgressBar->setActive(true);
    ringImage().setFillAmount(0.7f);
    // The first call only moves to the next objective: it hides and empties the ring, shows the
    // text and sets the flag. The second call finds the flag set and completes between 0.55 s and
    // 0.65 s later.
    p.startNext();
    EXPECT_TRUE(boxShows("Now Drive the Second Car into the Trailer Truck!"));
    EXPECT_FALSE(gpm().radialProgressBar->activeSelf());
    EXPECT_EQ(ringImage().fill(), 0.0f);
    EXPECT_TRUE(GameConstants::firstObjectiveCleared);
    p.startNext();
    seconds(0.55);
    EXPECT_FALSE(logged("DP Complete"));
    seconds(0.1);
    EXPECT_TRUE(logged("Level Complete"));

    // Complete2 brings the vehicle, display and camera back every 9 s, for as long as it lives.
    p.Complete2();
    // The samples fall just before and after each multiple of nine: 8.9 and 9.1 s, then 17.9 and
    // 18.1 s, then 26.9 and 27.1 s. Both objects are switched off again each round, so every
    // return needs a new repeat.
    for (int round = 0; round < 3; ++round) {
        gpm().player->setActive(false);
        gpm().mainCam->setActive(false);
        seconds(round == 0 ? 8.9 : 8.8);
        EXPECT_FALSE(gpm().player->activeSelf()) << round;
        seconds(0.2);
        EXPECT_TRUE(gpm().player->activeSelf()) << round;
        EXPECT_TRUE(gpm().mainCam->activeSelf()) << round;
    }
}

// Complete still logs its own line after a failure, once per call, but the level is not completed.
// completed() is true here as well, so it means that the attempt is over, not that it was won.
TEST_F(Points, FailEndsTheAttemptWhichNothingCompletesAfterwards) {
    play(1);
    DestinationPoint& p = point("Untagged");
    frames(1);
    p.Fail();
    p.Complete();
    p.Complete();
    frames(1);
    EXPECT_TRUE(logged("Game Over"));
    EXPECT_EQ(times("DP Complete"), 2u);
    EXPECT_FALSE(logged("Level Complete"));
    EXPECT_TRUE(p.completed());
}

}  // namespace
