// Obstacles and end triggers on the small gameplay scene, a chain on a real breakable joint, and the
// scaling marker's pulse.
#include "MissionFixture.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/missions/ChainBreak.h"
#include "game/missions/Obstacles.h"
#include "game/missions/ScalingObject.h"

using namespace mp;
using namespace mp::test;

namespace {

// Supplies one obstacle for each test. It goes under the first level whatever is active, so the
// tests here play level 1.
struct ObstacleScene : MissionFixture {
    AudioSource* crash = nullptr;

    // Call it once per test: each call adds another AudioSource to the manager and points `crash`
    // and crashSound at the new one.
    Obstacles& obstacle(const std::string& tag) {
        GameObject& go = engine.createObject("Barrier", lm().levels[0].get());
        go.tag = tag;
        go.transform().setPosition({0, 0, 80});
        go.addComponent<BoxCollider>().isTrigger = true;
        // A plain blue of its own, so that a test can tell when the flash has put the original
        // material back.
        go.addComponent<MeshRenderer>().setMaterial(Material::fromColor({0.2f, 0.3f, 0.9f, 1.0f}));
        auto& o = go.addComponent<Obstacles>();
        o.gpm = &gpm();
        crash = &gpm().gameObject().addComponent<AudioSource>();
        crash->clip = "crash";
        gpm().crashSound = crash;
        return o;
    }
    // Returns a copy, so a material saved before the touch can be compared with the one shown
    // later.
    Material shown(Obstacles& o) { return o.gameObject().getComponent<MeshRenderer>()->material(); }
};

TEST_F(ObstacleScene, ThePlayerTouchingAnObstacleHoldsTheCarFlashesAndFailsThreeSecondsLater) {
    play(1);
    Obstacles& o = obstacle("obstacle");
    frames(1);
    const Material own = shown(o);
    Collider& car = body("Player", {0, 0, 50}, false);
    o.onTriggerEnter(car);
    EXPECT_TRUE(engine.log().has("Obstacles.onTriggerEnter: Body-Player"));
    EXPECT_TRUE(engine.log().has("player triggered False"));
    EXPECT_TRUE(car.attachedRigidbody()->isKinematic);
    EXPECT_TRUE(crash->isPlaying());
    EXPECT_TRUE(o.showsWarning());
    // The flash changes over about every half second: warning at the touch, own material at 0.51
    // s, warning again at 1.01 s.
    seconds(0.51);
    EXPECT_EQ(shown(o), own);
    seconds(0.5);
    EXPECT_TRUE(o.showsWarning());
    // No guard: a second touch plays the crash again and schedules a second failure.
    o.onTriggerEnter(car);
    EXPECT_EQ(times("player triggered False"), 2u);
    // Counted from the first touch this is 2.91 s, and the next check is at 3.11 s. The second
    // touch at 1.01 s therefore does not put off the first failure.
    seconds(1.9);
    EXPECT_FALSE(gpm().levelFailPanel->activeSelf());
    seconds(0.2);
    EXPECT_TRUE(gpm().levelFailPanel->activeSelf());
    EXPECT_TRUE(gpm().mainCanvas->activeSelf());
    // Reaches 4.61 s, past the second scheduled failure at about 4.01 s, which must not end the
    // level again.
    seconds(1.5);
    EXPECT_EQ(times("Game Over"), 1u) << "the level fails once";
}

TEST_F(ObstacleScene, OnlyThePlayerSetsItOffButEveryEntryIsLogged) {
    play(1);
    Obstacles& o = obstacle("obstacle");
    frames(1);
    // Tags are compared exactly: "player" in lower case is not the player. Such bodies are logged
    // but keep moving freely.
    for (const char* tag : {"Enemy", "Ignore Ragdoll", "player"}) {
        Collider& c = body(tag, {0, 0, 50}, false);
        o.onTriggerEnter(c);
        EXPECT_TRUE(engine.log().has(std::string("Obstacles.onTriggerEnter: Body-") + tag));
        EXPECT_FALSE(c.attachedRigidbody()->isKinematic) << tag;
    }
    EXPECT_FALSE(o.showsWarning());
    // Outlasts the three-second delay, so a failure scheduled by mistake would have shown.
    seconds(3.5);
    EXPECT_EQ(times("Game Over"), 0u);
}

TEST_F(ObstacleScene, AnAnimatedObstacleStopsItsAnimation) {
    play(1);
    Obstacles& o = obstacle("obstacle");
    o.isAnimator = true;
    // The animator sits on the obstacle's parent, here the level root, and not on the obstacle. It
    // is stopped by setting its speed to zero.
    auto& anim = o.gameObject().parentObject()->addComponent<Animator>();
    frames(1);
    o.onTriggerEnter(body("Player", {0, 0, 50}, false));
    EXPECT_TRUE(engine.log().has("player triggered True"));
    EXPECT_TRUE(engine.log().has("stop"));
    EXPECT_EQ(anim.speed, 0.0f);
}

TEST_F(ObstacleScene, AnEndTriggerHidesTheDisplayAndCompletesThreeSecondsLater) {
    play(1);
    Obstacles& o = obstacle("End");
    frames(1);
    Collider& car = body("Player", {0, 0, 50}, false);
    o.onTriggerEnter(car);
    EXPECT_TRUE(engine.log().has("player triggered"));
    EXPECT_TRUE(car.attachedRigidbody()->isKinematic);
    EXPECT_FALSE(gpm().mainCanvas->activeSelf());
    EXPECT_FALSE(o.showsWarning()) << "an end trigger does not flash";
    EXPECT_FALSE(crash->isPlaying());
    // The panel is checked at 2.9 s and 3.1 s, on either side of the three-second delay.
    // Completion also brings the display back and moves activeLevel from 1 to 2.
    seconds(2.9);
    EXPECT_FALSE(gpm().levelCompletePanel->activeSelf());
    seconds(0.2);
    EXPECT_TRUE(gpm().levelCompletePanel->activeSelf());
    EXPECT_TRUE(gpm().mainCanvas->activeSelf());
    EXPECT_EQ(GameConstants::activeLevel, 2);
}

TEST_F(ObstacleScene, TheFlashHoldsWhileTheGameIsPaused) {
    play(1);
    Obstacles& o = obstacle("obstacle");
    frames(1);
    // Starts the flash without a touch, so no failure is scheduled that could interfere.
    o.changeMaterial();
    // Frames go on running but scaled time stands still, so the half second of the flash makes no
    // progress. After the pause it needs its full time, hence 0.52 s.
    engine.time().timeScale = 0.0f;
    seconds(2.0);
    EXPECT_TRUE(o.showsWarning());
    engine.time().timeScale = 1.0f;
    seconds(0.52);
    EXPECT_FALSE(o.showsWarning());
}

TEST_F(ObstacleScene, AWarningMaterialThatDoesNotParseIsRefusedAtLoad) {
    play(1);
    Obstacles& o = obstacle("obstacle");
    o.materialToRender = "flashy";
    // runCheck returns the problems as text, and an empty string when there are none. Only the
    // start is compared, which names the object by its path and the field at fault.
    EXPECT_NE(o.typeInfo()->runCheck(o).find("Obstacles on /GamePlay/Levels/Level1/Barrier: materialToRender:"),
              std::string::npos)
        << o.typeInfo()->runCheck(o);
}

TEST_F(ObstacleScene, ABrokenChainFailsTheLevelAndLogsTheForce) {
    play(1);
    GameObject& post = engine.createObject("Post");
    post.transform().setPosition({0, 10, 0});
    post.addComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    post.addComponent<Rigidbody>().isKinematic = true;
    GameObject& load = engine.createObject("Load");
    load.transform().setPosition({0, 9, 0});
    load.addComponent<BoxCollider>().size = {0.3f, 1.0f, 0.3f};
    load.addComponent<Rigidbody>().mass = 2.0f;
    // The joint holds the top of the load to the post above it. The load ends at height 9.5 and
    // the post begins at 9.75, so the boxes do not touch and the joint alone carries the weight:
    // about 20 N for 2 kg, far below the 200 N limit.
    auto& joint = load.addComponent<FixedJoint>();
    joint.connectedBody = post.getComponent<Rigidbody>();
    joint.anchor = {0, 0.5f, 0};
    joint.breakForce = 200.0f;
    auto& chain = load.addComponent<ChainBreak>();
    EXPECT_EQ(chain.typeInfo()->runCheck(chain), "");
    seconds(0.5);
    EXPECT_FALSE(GameConstants::isLevelFail) << "holds its own weight";
    // The ball has to cross a gap of 3 - 0.4 - 0.15 = 2.45 units, which takes about 0.12 s at 20
    // units a second, well within the half second that follows. Without gravity it flies level and
    // hits the load at its centre.
    GameObject& ball = engine.createObject("Ball");
    ball.transform().setPosition({-3, 9, 0});
    ball.addComponent<SphereCollider>().radius = 0.4f;
    auto& rb = ball.addComponent<Rigidbody>();
    rb.mass = 50.0f;
    rb.useGravity = false;
    rb.setVelocity({20, 0, 0});
    seconds(0.5);
    EXPECT_TRUE(engine.log().hasPart("chain broke: "));
    EXPECT_TRUE(gpm().levelFailPanel->activeSelf()) << "the manager failed the level on its next frame";

    // The check needs a joint on the same object, since there would be nothing to break without
    // one.
    GameObject& loose = engine.createObject("Loose");
    auto& unbreakable = loose.addComponent<ChainBreak>();
    EXPECT_NE(unbreakable.typeInfo()->runCheck(unbreakable).find("ChainBreak on /Loose: the object needs a joint"),
              std::string::npos);
}

TEST(ChainBreakLog, TheForceIsAPlainDecimal) {
    EngineFixture f;
    GameObject& go = f.engine.createObject("Chain");
    auto& c = go.addComponent<ChainBreak>();
    // The flag is static and outlives the test, so it is cleared before and after.
    GameConstants::isLevelFail = false;
    // At most three decimals are kept and trailing zeros dropped: 1234.5678 becomes 1234.568,
    // where six significant digits would give 1234.57.
    for (float force : {2500.0f, 1234.5678f, 0.25f}) c.onJointBreak(force);
    EXPECT_TRUE(f.engine.log().has("chain broke: 2500"));
    EXPECT_TRUE(f.engine.log().has("chain broke: 1234.568"));
    EXPECT_TRUE(f.engine.log().has("chain broke: 0.25"));
    EXPECT_TRUE(GameConstants::isLevelFail);
    GameConstants::isLevelFail = false;
}

// --- the scaling marker -------------------------------------------------------------------------

struct Pulse : EngineFixture {
    // Members are initialised in the order they are declared, so the object has to stand before
    // the component added to it.
    GameObject& go = engine.createObject("Marker");
    ScalingObject& s = go.addComponent<ScalingObject>();
    // The y scale is 1, so that localScale.y reads directly as the multiple. The 2 in x and z
    // shows that the base scale is respected.
    Pulse() { go.transform().localScale = {2, 1, 2}; }
    float multiple() { return go.transform().localScale.y; }
    // The multiples the object turns at over `secs`, in order.
    std::vector<int> turns(double secs) {
        // A turn is seen as a change of target(), not of the scale. The multiple is rounded
        // because the scale may be slightly off the turning point in that frame.
        std::vector<int> out;
        float last = s.target().y;
        for (int i = 0; i < int(secs * 60); ++i) {
            frames(1);
            if (s.target().y != last) {
                out.push_back(int(std::lround(multiple())));
                last = s.target().y;
            }
        }
        return out;
    }
};

TEST(ScalingObject, PulsesFromItsStartSizeDownToMinAndThenBetweenOneAndTwo) {
    struct Case {
        float start, min, max;
        std::vector<int> turns;  // the multiples it turned at in its first 20 s
    };
    const Case cases[] = {
        {3, 1, 6, {3, 2, 1, 2, 1, 2, 1, 2, 1, 2}},
        {1, 1, 6, {1, 2, 1, 2, 1, 2, 1, 2, 1, 2}},  // pulses from the first frame
        {3, 2, 6, {3}},                             // never reaches its base scale: shrinks to 2 and stays
    };
    for (const Case& c : cases) {
        Pulse p;
        p.s.startSize = c.start;
        p.s.minSize = c.min;
        p.s.maxSize = c.max;
        p.s.speed = 2.0f;
        std::vector<int> t = p.turns(20.0);
        // The run may bring more turns than are listed, so the surplus is cut. The list is not
        // lengthened, and too few turns still fail.
        t.resize(std::min(t.size(), c.turns.size()));
        EXPECT_EQ(t, c.turns) << "start " << c.start << " min " << c.min;
    }
    // Keeps the component's default sizes. One frame is enough to reach 3 x 2 = 6 in x, so the
    // start size is applied at once and not approached at `speed`.
    Pulse p;
    p.frames(1);
    EXPECT_EQ(p.go.transform().localScale.x, 6.0f) << "three times its base scale at the start";
}

}  // namespace
