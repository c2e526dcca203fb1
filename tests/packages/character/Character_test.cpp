// The robot and the enemies on a real physics world: jumping a block, fighting, and the three
// hooks the game relies on (player death, counted enemy deaths, root motion held while paused).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/anim/Animator.h"
#include "engine/core/EngineFixture.h"
#include "engine/anim/AnimTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "packages/character/CharacterTypes.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "packages/character/CharacterHooks.h"
#include "packages/character/EnemyAI.h"
#include "packages/character/Health.h"
#include "packages/character/Ragdoll.h"
#include "packages/character/RobotController.h"

using namespace mp;

namespace {

// The libraries this program links, in layer order.
void characterTestTypes(TypeRegistry& t) {
    registerPhysicsTypes(t);
    registerAnimTypes(t);
    registerCharacterTypes(t);
}

// A headless world with input, physics and flat ground, plus the hooks wired to plain fields that
// tests read or set. The hook lambdas hold this, so a World has to stay at its address; tests that
// need a second one build it in place.
struct World : test::EngineFixture {
    Input& input = engine.emplaceService<Input>();
    PhysicsWorld& physics = engine.emplaceService<PhysicsWorld>();
    CharacterHooks& hooks = CharacterHooks::of(engine);
    // What the game does with the hooks, in miniature.
    bool levelFail = false;
    int enemyDeadCount = 0;
    bool pauseCheck = false;

    World() : EngineFixture(test::typesOf<characterTestTypes>()) {
        hooks.onPlayerDeath = [this] { levelFail = true; };
        hooks.onEnemyCounted = [this] { ++enemyDeadCount; };
        hooks.isPaused = [this] { return pauseCheck; };
        auto& ground = engine.createObject("Ground");
        // The box is 1 m thick and centred at -0.5, so its top is at y = 0 and a standing
        // character's feet are too.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {200, 1, 200};
    }

    // A standing character: feet at the object's origin, a 2 m capsule above them.
    GameObject& body(const std::string& name, glm::vec3 at) {
        auto& go = engine.createObject(name);
        go.transform().setPosition(at);
        auto& rb = go.addComponent<Rigidbody>();
        rb.mass = 80.0f;
        // Without this the solver could tip the upright capsule over.
        rb.freezeRotation = true;
        auto& cap = go.addComponent<CapsuleCollider>();
        cap.radius = 0.4f;
        cap.height = 2.0f;
        cap.center = {0, 1, 0};
        return go;
    }
    // No Health is added here; tests fetch it from the object after running some frames.
    RobotController& robot(glm::vec3 at = {0, 0, 0}) {
        auto& go = body("Robot", at);
        go.tag = "Player";
        return go.addComponent<RobotController>();
    }
    EnemyAI& enemy(glm::vec3 at, const std::string& deathMode = "Animation") {
        auto& go = body("Enemy", at);
        go.tag = "Enemy";
        // The parts have to be direct children with these names: the clip below keys Torso, and
        // the tests look the parts up by name. All start at chest height, then the head and arms
        // are moved into place.
        for (const char* part : {"Torso", "Head", "ArmL", "ArmR"}) {
            auto& p = engine.createObject(part, &go);
            p.transform().localPosition = {0, 1.2f, 0};
            p.transform().localScale = {0.4f, 0.4f, 0.4f};
        }
        go.transform().find("Head")->localPosition = {0, 1.75f, 0};
        go.transform().find("ArmL")->localPosition = {-0.45f, 1.2f, 0};
        go.transform().find("ArmR")->localPosition = {0.45f, 1.2f, 0};
        auto& anim = go.addComponent<Animator>();
        anim.parameters = {"walk", "attack", "dead"};
        // An idle state and a half-second Dead state entered through the dead parameter, which is
        // what the death test reads back from currentState.
        anim.loadClip({"state Idle", "state Dead length 0.5", "key 0.5 Torso rot 80,0,0", "go * Dead when dead true"});
        go.addComponent<Ragdoll>();
        auto& ai = go.addComponent<EnemyAI>();
        ai.deathMode = deathMode;
        return ai;
    }
    void key(Key k, bool down) { input.keyEvent(k, down); }
};

// Each test gets its own World, so flags, counts and the log start out empty.
struct Characters : World, ::testing::Test {};

TEST_F(Characters, RobotJumpsAOneAndAHalfMetreBlock) {
    auto& block = engine.createObject("Block");
    // The block's top is at 1.5 m and it covers z = 4.5 to 5.5.
    block.transform().setPosition({0, 0.75f, 5});
    block.addComponent<BoxCollider>().size = {4, 1.5f, 1};

    auto& r = robot();
    key(Key::Up, true);
    key(Key::LeftShift, true);
    float highest = 0.0f;
    bool jumped = false;
    for (int i = 0; i < 180; ++i) {
        const glm::vec3 p = r.transform().position();
        // Takes off 1.8 m before the front face. Space goes down for one frame and is released on
        // the next pass, so this is a single press and not a held key.
        if (!jumped && p.z > 2.7f) {
            key(Key::Space, true);
            jumped = true;
        } else if (jumped) {
            key(Key::Space, false);
        }
        highest = std::max(highest, p.y);
        frames(1);
    }
    const glm::vec3 p = r.transform().position();
    EXPECT_GT(highest, 1.5f) << "the feet rose above the block";
    // Past the far face (5.5) by more than the capsule's radius (0.4), so the robot is clear of
    // the block and not resting on its edge.
    EXPECT_GT(p.z, 6.0f) << "and came down beyond it";
    EXPECT_NEAR(p.y, 0.0f, 0.1f);
}

TEST_F(Characters, WithoutAJumpTheBlockStopsTheRobot) {
    auto& block = engine.createObject("Block");
    block.transform().setPosition({0, 0.75f, 5});
    block.addComponent<BoxCollider>().size = {4, 1.5f, 1};
    auto& r = robot();
    key(Key::Up, true);
    seconds(3.0);
    // The front face is at 4.5 and the capsule's radius is 0.4, so the robot should be held near
    // 4.1; the bound leaves slack but still rules out getting through. The height check rules out
    // climbing.
    EXPECT_LT(r.transform().position().z, 4.6f);
    EXPECT_LT(r.transform().position().y, 0.2f);
}

TEST_F(Characters, MovesRelativeToTheCamera) {
    auto& cam = engine.createObject("Cam");
    cam.transform().setEulerAngles({30, 90, 0});  // looking down toward +X
    auto& r = robot();
    r.cam = cam;
    input.setHold("forward", true);
    seconds(1.0);
    const glm::vec3 p = r.transform().position();
    // 3.0 * 0.96 = 2.88 m after one second; the tolerance accepts 2.58 to 3.18.
    EXPECT_NEAR(p.x, 3.0f * (1.0f - 0.04f), 0.3f) << "walks at walking speed toward the camera's view";
    EXPECT_NEAR(p.z, 0.0f, 0.05f);
    EXPECT_GT(r.transform().forward().x, 0.99f) << "and turns to face it";
}

TEST_F(Characters, ACameraOnTheRobotSteersLikeATank) {
    auto& r = robot();
    // As a child the camera turns with the robot, so its right would stay to the robot's right
    // however far it turned; steering toward it would go round without end.
    auto& cam = engine.createObject("RoboCam", &r.gameObject());
    cam.transform().localPosition = {0, 3, -5};
    r.cam = cam;
    input.setHold("right", true);
    seconds(0.6);
    input.setHold("right", false);
    // 90 degrees in 0.6 s is an average of 150 degrees a second.
    EXPECT_NEAR(r.transform().eulerAngles().y, 90.0f, 2.0f) << "turns on the spot, it does not spin";
    // The robot's own height is subtracted out, so this measures sideways drift alone.
    EXPECT_LT(glm::length(r.transform().position() - glm::vec3(0, r.transform().position().y, 0)), 0.05f);
    input.setHold("forward", true);
    seconds(1.0);
    EXPECT_GT(r.transform().position().x, 2.5f) << "forward is the way it faces";
    input.setHold("forward", false);
    input.setHold("back", true);
    seconds(0.5);
    EXPECT_NEAR(r.transform().eulerAngles().y, 90.0f, 2.0f) << "backs off without turning round";
}

TEST_F(Characters, PlayerDeathSetsTheFailFlagFirst) {
    auto& r = robot();
    // Starts true so that a hook that is not called fails the check below. The hook set here
    // replaces the fixture's and notes whether the death was already logged when it ran.
    bool deathHandledBeforeHook = true;
    hooks.onPlayerDeath = [&] {
        levelFail = true;
        deathHandledBeforeHook = engine.log().has("PlayerDead");
    };
    frames(2);
    auto* h = r.gameObject().getComponent<Health>();
    // One hit of 60 must leave the robot alive and the second, 120 in all, must kill it.
    h->takeDamage(60.0f);
    EXPECT_FALSE(levelFail);
    h->takeDamage(60.0f);
    EXPECT_TRUE(levelFail);
    EXPECT_FALSE(deathHandledBeforeHook) << "the hook runs before the rest of the death handling";
    EXPECT_TRUE(r.isDead());
    // Cleared so that a second call of the hook, from more damage or from die, would show.
    levelFail = false;
    h->takeDamage(10.0f);
    r.die();
    EXPECT_FALSE(levelFail) << "a character dies once";
}

TEST_F(Characters, EnemyDeathsAreCountedOnlyWhenAnimated) {
    struct Case {
        const char* mode;
        int counted;
        bool ragdoll;
    };
    for (const Case& k : {Case{"Animation", 1, false}, Case{"AnimationRagdoll", 1, true}, Case{"Ragdoll", 0, true}}) {
        // A fresh world for each mode, so the counter starts at 0 and no earlier enemy is in the
        // way.
        World f;
        auto& e = f.enemy({0, 0, 0}, k.mode);
        f.frames(2);
        const size_t before = f.engine.log().size();
        // Three attempts to kill the same enemy, two by damage and one directly; the count must
        // still be one at most.
        e.gameObject().getComponent<Health>()->takeDamage(500.0f);
        e.gameObject().getComponent<Health>()->takeDamage(500.0f);
        e.die();
        f.seconds(1.0);
        EXPECT_EQ(f.enemyDeadCount, k.counted) << k.mode;
        EXPECT_EQ(f.engine.log().count("EnemyDead", before), static_cast<size_t>(k.counted)) << k.mode;
        GameObject* torso = &e.transform().find("Torso")->gameObject();
        // The parts are built without a Rigidbody, so finding one on the torso shows that the
        // ragdoll took over.
        EXPECT_EQ(torso->getComponent<Rigidbody>() != nullptr, k.ragdoll) << k.mode;
        if (k.ragdoll) {
            // The torso starts at 1.2 m, so below 1.0 it has dropped.
            EXPECT_LT(torso->transform().position().y, 1.0f) << k.mode << ": the parts fell";
        } else {
            EXPECT_EQ(e.gameObject().getComponent<Animator>()->currentState(), "Dead");
        }
    }
    // The parts' mass is a real mass: 0, below 0 or past 1e6 kg would leave the solver nothing sane.
    World f;
    auto* ragdoll = f.enemy({0, 0, 0}, "Ragdoll").gameObject().getComponent<Ragdoll>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->validate(), "");
    for (float mass : {0.0f, -1.0f, 1e30f}) {
        ragdoll->partMass = mass;
        EXPECT_NE(ragdoll->validate().find("partMass must be above 0"), std::string::npos) << mass;
    }
}

TEST_F(Characters, EnemyRootMotionHoldsWhilePausedOrStopped) {
    // The enemy needs a player to walk to; without one, holding still would prove nothing.
    robot({0, 0, 0});
    auto& e = enemy({0, 0, 8});
    e.transform().setEulerAngles({0, 90, 0});  // looking away, so turning shows too
    frames(2);
    // Where it stands on the ground (height is the physics' business) and which way it faces.
    auto pose = [&] {
        const glm::vec3 p = e.transform().position();
        return std::make_pair(glm::vec3(p.x, 0.0f, p.z), e.transform().eulerAngles().y);
    };
    pauseCheck = true;
    frames(1);  // the physics step carries out the last step taken before the pause
    auto held = pose();
    seconds(1.0);
    EXPECT_NEAR(glm::distance(pose().first, held.first), 0.0f, 1e-3f);
    EXPECT_NEAR(pose().second, held.second, 1e-3f);
    pauseCheck = false;
    // No frame runs between lifting the pause and stopping the clock, so the pose held before
    // still applies.
    engine.time().timeScale = 0.0f;
    seconds(1.0);
    EXPECT_NEAR(glm::distance(pose().first, held.first), 0.0f, 1e-3f);
    EXPECT_NEAR(pose().second, held.second, 1e-3f);
    engine.time().timeScale = 1.0f;
    seconds(1.5);
    EXPECT_EQ(e.mode(), EnemyAI::Mode::Chase);
    EXPECT_LT(pose().first.z, 7.0f) << "walks to the player once free";
    // The robot is at the origin and the enemy on +z, so facing it means looking along -z, a yaw
    // of 180.
    EXPECT_NEAR(pose().second, 180.0f, 5.0f) << "facing it";
}

TEST_F(Characters, EnemyIdlesChasesAndAttacks) {
    auto& r = robot({0, 0, 0});
    // 30 m and 6 m lie on either side of the default chaseRadius.
    auto& far = enemy({0, 0, 30});
    auto& near = enemy({0, 0, 6});
    // Four hits make 120, enough to kill the robot within the eight seconds this test runs.
    near.attackDamage = 30.0f;
    near.attackInterval = 1.0f;
    seconds(1.0);
    EXPECT_EQ(far.mode(), EnemyAI::Mode::Idle);
    EXPECT_NEAR(far.transform().position().z, 30.0f, 1e-3f);
    EXPECT_EQ(near.mode(), EnemyAI::Mode::Chase);
    seconds(3.0);
    EXPECT_EQ(near.mode(), EnemyAI::Mode::Attack);
    auto* h = r.gameObject().getComponent<Health>();
    EXPECT_LT(h->health, 100.0f);
    seconds(4.0);
    EXPECT_TRUE(h->isDead());
    EXPECT_TRUE(levelFail) << "the enemies can kill the player, and the game hears of it";
}

TEST_F(Characters, RobotPunchesAndShoots) {
    auto& r = robot({0, 0, 0});
    auto& close = enemy({0, 0, 1.5f});
    auto& behind = enemy({0, 0, -1.5f});
    auto& far = enemy({8, 0, 12});
    // Set before the first frame, so none of them leaves its spot and the distances stay exact.
    for (auto* e : {&close, &behind, &far}) e->chaseRadius = 0.0f;  // stand still for the test
    frames(2);
    r.attack();
    // One punch takes 40 from 100.
    EXPECT_FLOAT_EQ(close.gameObject().getComponent<Health>()->health, 60.0f);
    EXPECT_FLOAT_EQ(behind.gameObject().getComponent<Health>()->health, 100.0f) << "only in front";
    r.attack();
    EXPECT_FLOAT_EQ(close.gameObject().getComponent<Health>()->health, 60.0f) << "cooldown";

    // Yaw is measured from +z toward +x, so x comes first in atan2: 8 and 12 give about 33.7
    // degrees, straight at the far enemy.
    r.transform().setEulerAngles({0, glm::degrees(std::atan2(8.0f, 12.0f)), 0});
    frames(2);
    r.shoot();
    EXPECT_FLOAT_EQ(far.gameObject().getComponent<Health>()->health, 75.0f);
    // Three more shots kill it: a counted, animated death.
    for (int i = 0; i < 3; ++i) {
        seconds(0.5);
        r.shoot();
    }
    EXPECT_TRUE(far.isDead());
    EXPECT_EQ(enemyDeadCount, 1);
}

TEST_F(Characters, NoHooksServiceIsHarmless) {
    test::EngineFixture f{test::typesOf<characterTestTypes>()};
    // Physics is the one service added: no input and no hooks, and the enemy has no Animator or
    // Ragdoll either.
    f.engine.emplaceService<PhysicsWorld>();
    auto& go = f.engine.createObject("Lonely");
    auto& e = go.addComponent<EnemyAI>();
    e.deathMode = "Sideways";
    f.frames(2);
    EXPECT_TRUE(f.engine.log().hasPart("deathMode 'Sideways' is not Animation"));
    e.die();
    // This line is logged for animated deaths and not for a plain ragdoll one, so an unknown mode
    // still ends in a death of the counted kind.
    EXPECT_TRUE(f.engine.log().has("EnemyDead"));
    EXPECT_FALSE(CharacterHooks::enemiesHold(f.engine));
}

}  // namespace

namespace {
// Counts the bodies that come into its trigger, by their tag.
struct TagCounter : Component {
    std::map<std::string, int> entries;
    // Counts entries, not frames spent inside: a body that stays in the trigger adds nothing until
    // it has left and come in again.
    void onTriggerEnter(Collider& other) override { ++entries[other.gameObject().tag]; }
};
}  // namespace

TEST_F(Characters, EachPunchShowsItsHitVolumeForItsTimeAndTriggersSeeIt) {
    auto& r = robot({0, 0, 0});
    auto& hit = engine.createObject("PunchHit", &r.gameObject());
    // A tag of its own, so the pad's counter can tell the punch from the robot's body.
    hit.tag = "Ignore Ragdoll";
    // Hidden before its collider is added, so the pad has nothing to see until the first punch.
    hit.setActive(false);
    hit.transform().localPosition = {0, 1.2f, 1.05f};
    hit.addComponent<Rigidbody>().isKinematic = true;
    hit.addComponent<SphereCollider>().radius = 0.4f;
    r.attackVolume = &hit;
    auto& pad = engine.createObject("FirePad");
    // The pad covers z = 0.8 to 1.8. The robot's capsule ends at 0.4 and stays out, while the hit
    // sphere, from 0.65 to 1.45, reaches in.
    pad.transform().setPosition({0, 1.2f, 1.3f});
    auto& box = pad.addComponent<BoxCollider>();
    box.size = {1, 1, 1};
    box.isTrigger = true;
    auto& seen = pad.addComponent<TagCounter>();
    frames(2);

    r.attack();
    EXPECT_TRUE(hit.activeSelf());
    // Gives the physics time to step and report the overlap while the volume is still shown.
    frames(3);
    EXPECT_EQ(seen.entries["Ignore Ragdoll"], 1);
    seconds(0.35);
    EXPECT_FALSE(hit.activeSelf()) << "hidden once the punch has landed";
    EXPECT_NEAR(r.transform().position().z, 0.0f, 0.05f) << "the volume does not push its own robot";
    seconds(0.4);  // past the cooldown
    r.attack();
    frames(3);
    // Hiding the volume has to count as leaving the pad; if it did not, the second punch would be
    // no new entry and the count would stay at 1.
    EXPECT_EQ(seen.entries["Ignore Ragdoll"], 2) << "every punch is a new entry";
}
