// Trigger semantics as a table: what enters, stays in and leaves a trigger, and who hears it.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixture.h"

using namespace mp;
using mp::test::PhysicsFixture;
using mp::test::PhysicsRecorder;

namespace {

struct Stage : PhysicsFixture {
    GameObject* trigger = nullptr;
    GameObject* mover = nullptr;
    PhysicsRecorder* atTrigger = nullptr;
    PhysicsRecorder* atMover = nullptr;

    Stage() {
        trigger = &box("Pad", {0, 0, 0}, {4, 4, 4}, true);
        atTrigger = &trigger->addComponent<PhysicsRecorder>();
    }
    // A traffic car: a kinematic body moved by its transform.
    void kinematicCar(int colliders = 1) {
        mover = &engine.createObject("Car");
        mover->transform().localPosition = {-20, 0, 0};
        body(*mover, 1.0f, true);
        if (colliders == 1) {
            mover->addComponent<BoxCollider>().size = {2, 1, 4};
        } else {
            box("Front", {0, 0, 1}, {2, 1, 1.5f}, false, mover);
            box("Back", {0, 0, -1}, {2, 1, 1.5f}, false, mover);
        }
        atMover = &mover->addComponent<PhysicsRecorder>();
    }
    void place(float x) { mover->transform().localPosition = {x, 0, 0}; }
    // In for `inside` steps, then out for two.
    void passThrough(int inside) {
        place(0);
        steps(inside);
        place(20);
        steps(2);
    }
};

struct Expect {
    int enter, stay, exit;  // at the trigger, summed over what entered
    int moverEnter, moverExit;
};

struct Case {
    const char* name;
    std::function<void(Stage&)> run;
    Expect expect;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TriggerTable : public ::testing::TestWithParam<Case> {};

TEST_P(TriggerTable, Counts) {
    Stage s;
    GetParam().run(s);
    const Expect& e = GetParam().expect;
    EXPECT_EQ(s.atTrigger->total("enter"), e.enter);
    EXPECT_EQ(s.atTrigger->total("stay"), e.stay);
    EXPECT_EQ(s.atTrigger->total("exit"), e.exit);
    if (s.atMover) {
        EXPECT_EQ(s.atMover->total("enter"), e.moverEnter);
        EXPECT_EQ(s.atMover->total("exit"), e.moverExit);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerTable,
    ::testing::Values(
        Case{"KinematicCarEntersOnceStaysEachStepExits",
             [](Stage& s) {
                 s.kinematicCar();
                 s.steps(3);
                 s.passThrough(5);
             },
             {1, 5, 1, 1, 1}},
        Case{"StayIsPerColliderOfTheOtherBody",
             [](Stage& s) {
                 s.kinematicCar(2);
                 s.steps(1);
                 s.passThrough(4);
             },
             {2, 8, 2, 2, 2}},
        Case{"GroundNeverEntersATrigger",
             [](Stage& s) {
                 s.ground(1.0f);  // its top face cuts through the pad
                 s.box("Wall", {1, 0, 0}, {1, 5, 1});
                 s.steps(10);
             },
             {0, 0, 0, 0, 0}},
        Case{"InactiveMoverNeitherSendsNorReceives",
             [](Stage& s) {
                 s.kinematicCar();
                 s.mover->setActive(false);
                 s.passThrough(5);
             },
             {0, 0, 0, 0, 0}},
        Case{"InactiveTriggerNeitherSendsNorReceives",
             [](Stage& s) {
                 s.kinematicCar();
                 s.trigger->setActive(false);
                 s.passThrough(5);
             },
             {0, 0, 0, 0, 0}},
        Case{"DisabledTriggerComponentIsNoTrigger",
             [](Stage& s) {
                 s.kinematicCar();
                 s.trigger->getComponent<BoxCollider>()->setEnabled(false);
                 s.passThrough(5);
             },
             {0, 0, 0, 0, 0}},
        Case{"DeactivatedInsideTheOtherSideHearsItLeave",
             [](Stage& s) {
                 s.kinematicCar();
                 s.place(0);
                 s.steps(3);
                 s.mover->setActive(false);
                 s.steps(3);
             },
             {1, 3, 1, 1, 0}},
        Case{"DestroyedInsideTheOtherSideHearsItLeave",
             [](Stage& s) {
                 s.kinematicCar();
                 s.place(0);
                 s.steps(2);
                 s.engine.destroy(*s.mover);
                 s.atMover = nullptr;
                 s.steps(3);
             },
             {1, 2, 1, 0, 0}},
        Case{"TriggerDeactivatedAroundACarTellsTheCar",
             [](Stage& s) {
                 s.kinematicCar();
                 s.place(0);
                 s.steps(2);
                 s.trigger->setActive(false);
                 s.steps(2);
             },
             {1, 2, 0, 1, 1}},
        Case{"NearMissDoesNotEnter",
             [](Stage& s) {
                 s.kinematicCar();
                 s.place(3.05f);  // 5 cm clear of the pad's side
                 s.steps(5);
             },
             {0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Trigger, FallingBodyPassesThroughAndIsSeenOnce) {
    Stage s;
    auto& ball = s.engine.createObject("Ball");
    ball.transform().localPosition = {0, 12, 0};
    s.body(ball);
    ball.addComponent<SphereCollider>().radius = 0.5f;
    auto& heard = ball.addComponent<PhysicsRecorder>();
    s.steps(150);  // about 3 s: through the pad and well below
    EXPECT_LT(ball.transform().position().y, -5.0f);
    EXPECT_EQ(s.atTrigger->count("enter:Ball"), 1);
    EXPECT_EQ(s.atTrigger->count("exit:Ball"), 1);
    EXPECT_GT(s.atTrigger->count("stay:Ball"), 2);
    EXPECT_EQ(heard.count("enter:Pad"), 1);
    EXPECT_EQ(heard.count("exit:Pad"), 1);
}

TEST(Trigger, ATrafficCarsVolumeSeesCarsButNotOtherVolumesOrPads) {
    // Traffic cars carry a look-ahead trigger on their kinematic body, as the traffic prefab does.
    Stage s;  // its pad sits at the origin
    auto car = [&](const char* name, glm::vec3 at) -> GameObject& {
        auto& go = s.engine.createObject(name);
        go.transform().localPosition = at;
        s.body(go, 1200.0f, true);
        go.addComponent<BoxCollider>().size = {1.8f, 1.2f, 4.2f};
        auto& look = go.addComponent<BoxCollider>();
        look.isTrigger = true;
        look.size = {2.2f, 1.6f, 5.0f};
        look.center = {0, 0, 4.6f};
        go.addComponent<PhysicsRecorder>();
        return go;
    };
    auto& a = car("A", {20, 0, -2.0f});
    auto& b = car("B", {20, 0, 30});
    s.steps(3);
    // A faces +Z, B faces it from the other side: their volumes overlap each other and the pad,
    // their bodies touch nothing.
    a.transform().localPosition = {0, 0, -6.6f};
    b.transform().localPosition = {0, 0, 5.1f};
    b.transform().setLocalEulerAngles({0, 180, 0});
    s.steps(3);
    auto* heardA = a.getComponent<PhysicsRecorder>();
    auto* heardB = b.getComponent<PhysicsRecorder>();
    EXPECT_EQ(heardA->total("enter"), 0) << "a volume enters neither a pad nor another car's volume";
    EXPECT_EQ(heardB->total("enter"), 0);
    EXPECT_EQ(s.atTrigger->total("enter"), 0);
    // The police car drives into both volumes and the pad: each hears it once.
    auto& police = s.box("Police", {0, 0, -1.0f}, {1.8f, 1.2f, 4.2f});
    auto& rb = s.body(police, 1200.0f);
    rb.useGravity = false;
    s.steps(2);
    EXPECT_EQ(heardA->count("enter:Police"), 1);
    EXPECT_EQ(heardB->count("enter:Police"), 1);
    EXPECT_EQ(s.atTrigger->count("enter:Police"), 1);
    EXPECT_EQ(heardA->total("enter"), 1) << "never its own body";
    // B closes on A head-on: each volume now holds the other's body, so A hears B twice (its volume
    // around B, and B's volume around it) and B hears A twice.
    b.transform().localPosition = {0, 0, 1.0f};
    police.transform().localPosition = {30, 0, 0};
    s.steps(2);
    EXPECT_EQ(heardA->count("enter:B"), 2);
    EXPECT_EQ(heardB->count("enter:A"), 2);
}

TEST(Trigger, ASceneLoadedAtOnceFromACallbackEndsTheRound) {
    // A finish line that loads the next scene straight away, while more cars are crossing it.
    struct Finish : Component {
        void onTriggerEnter(Collider&) override { engine().loadSceneNow("Next"); }
    };
    Stage s;
    auto source = std::make_shared<mp::test::LambdaSceneSource>();
    source->scenes["Next"] = [](Engine& e) { e.createObject("Fresh"); };
    s.engine.setSceneSource(source);
    s.trigger->addComponent<Finish>();
    for (int i = 0; i < 3; ++i) {
        auto& car = s.box("Car" + std::to_string(i), {float(i) * 0.5f, 0, 0}, {1, 1, 1});
        s.body(car, 1.0f, true);
        car.addComponent<PhysicsRecorder>();
    }
    s.steps(3);
    EXPECT_EQ(s.engine.activeSceneName(), "Next");
    EXPECT_NE(s.engine.findByPath("/Fresh"), nullptr);
    EXPECT_EQ(s.engine.findByPath("/Pad"), nullptr);
}

TEST(Trigger, CallbackMayDestroyWhatItTouches) {
    // A pickup that destroys the car on entry must not leave the world with a dangling pair.
    struct Crusher : Component {
        void onTriggerEnter(Collider& o) override { engine().destroy(o.gameObject()); }
    };
    Stage s;
    s.trigger->addComponent<Crusher>();
    s.kinematicCar();
    s.place(0);
    s.steps(6);  // the car is gone after the first of these
    EXPECT_EQ(s.atTrigger->total("enter"), 1);
    EXPECT_EQ(s.atTrigger->total("stay"), 0) << "a car destroyed on entry stays nowhere";
    EXPECT_EQ(s.atTrigger->total("exit"), 1);
}

}  // namespace
