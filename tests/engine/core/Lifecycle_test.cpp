// The engine contract: lifecycle, frame order, activity and destruction inside callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/reflect/TypeRegistry.h"

using namespace mp;
using mp::test::EngineFixture;

namespace {

// Records callbacks by name and checks which ran, in what order and how often, as objects are
// activated, moved, searched for and destroyed. Component and service hooks call trace, which
// appends to the vector gTrace points at; the Lifecycle fixture points it at its own log. A test
// builds objects, often clears the log to drop the setup, steps frames and compares what was
// recorded. With gTrace null, trace does nothing.
std::vector<std::string>* gTrace = nullptr;
void trace(const std::string& s) {
    if (gTrace) gTrace->push_back(s);
}

class Tracer : public Component {
public:
    std::string label = "t";
    void awake() override { trace(label + ".awake"); }
    void onEnable() override { trace(label + ".onEnable"); }
    void onDisable() override { trace(label + ".onDisable"); }
    void start() override { trace(label + ".start"); }
    void update() override { trace(label + ".update"); }
    void lateUpdate() override { trace(label + ".lateUpdate"); }
    void fixedUpdate() override { trace(label + ".fixedUpdate"); }
    void onDestroy() override { trace(label + ".onDestroy"); }
    void ping() { trace(label + ".ping"); }
    Routine waiter() {
        trace(label + ".routine-begin");
        co_await NextFrame{};
        trace(label + ".routine");
    }
    static void bind(TypeBuilder<Tracer>& t) {
        t.field("label", &Tracer::label);
        t.op("ping", &Tracer::ping);
    }
};
// Declared ahead because the fixture below passes it as a template argument, while its body needs
// Wrecker, defined further down.
void lifecycleTypes(TypeRegistry& t);  // Tracer and Wrecker

class TraceService : public Service {
public:
    void beginFrame(Engine&) override { trace("service.beginFrame"); }
    void fixedStep(Engine&, float) override { trace("service.fixedStep"); }
    void afterFixedSteps(Engine&, float) override { trace("service.afterFixedSteps"); }
    void render(Engine&) override { trace("service.render"); }
    void endFrame(Engine&) override { trace("service.endFrame"); }
};

struct Lifecycle : EngineFixture, ::testing::Test {
    std::vector<std::string> log;
    Lifecycle() : EngineFixture(test::typesOf<lifecycleTypes>()) { gTrace = &log; }
    // The log member is destroyed before the EngineFixture base and its engine. Clearing the
    // pointer first keeps a callback made during the engine's teardown from writing into a vector
    // that is already gone.
    ~Lifecycle() override { gTrace = nullptr; }
};

TEST_F(Lifecycle, FrameOrderIsFixed) {
    engine.emplaceService<TraceService>();
    auto& go = engine.createObject("A");
    auto& t = go.addComponent<Tracer>();
    frames(1);  // start runs; fixed step may not be due yet
    // A frame of 0.02 s has exactly one fixed step.
    t.invoke("ping", 0.0f);
    // The part before the first co_await runs inside startRoutine, so routine-begin is traced now
    // and dropped by the clear; the frame under test shows only the resumed half.
    t.startRoutine(t.waiter());
    log.clear();
    // The frame before left 1/60 s, too little for a step of 0.02 s. Together that makes about
    // 0.037 s: one step is due, and the rest does not reach a second.
    engine.frame(0.02f);
    std::vector<std::string> want = {"service.beginFrame", "t.fixedUpdate", "service.fixedStep",
                                     "service.afterFixedSteps", "t.update", "t.ping", "t.routine",
                                     "t.lateUpdate", "service.render", "service.endFrame"};
    EXPECT_EQ(log, want);
}

TEST_F(Lifecycle, AwakeEnableStartOnceOnFirstActiveFrame) {
    auto& go = engine.createObject("A");
    go.setActive(false);
    go.addComponent<Tracer>();
    frames(3);
    EXPECT_TRUE(log.empty()) << "nothing runs on an inactive object";
    go.setActive(true);
    // Both run inside setActive, before any frame; start is not in the list since it waits for the
    // next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"t.awake", "t.onEnable"}));
    frames(1);
    go.setActive(false);
    go.setActive(true);
    frames(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "t.start"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "t.awake"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "t.onEnable"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "t.onDisable"), 1);
}

TEST_F(Lifecycle, ActiveInHierarchyFollowsAncestors) {
    auto& parent = engine.createObject("P");
    auto& child = engine.createObject("C", &parent);
    child.addComponent<Tracer>().label = "c";
    frames(1);
    parent.setActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(log.back(), "c.onDisable");
    log.clear();
    frames(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(Lifecycle, DestroyReadsNullAtOnceAndCallsBack) {
    auto& go = engine.createObject("A");
    auto& child = engine.createObject("B", &go);
    auto& t = child.addComponent<Tracer>();
    ObjectRef ref(go), childRef(child);
    Ref<Tracer> tref(&t);
    frames(1);
    engine.destroy(go);
    // No frame has run since destroy: the refs to the object, to its child and to the child's
    // component read null as soon as the call returns, and onDestroy has been called by then.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(tref);
    EXPECT_EQ(log.back(), "t.onDestroy");
    frames(1);
    EXPECT_EQ(engine.liveComponentCount(), 0u);
    EXPECT_TRUE(engine.roots().empty());
}

// A callback that deactivates or destroys other objects, or itself, breaks nothing.
class Wrecker : public Component {
public:
    std::vector<ObjectRef> victims;
    bool destroyVictims = true;
    bool selfToo = false;
    void update() override {
        // Runs every frame, so victims are met again. Destroyed ones read null and are skipped;
        // deactivated ones still read true, and setActive(false) is repeated on an inactive
        // object.
        for (auto& v : victims)
            if (v) destroyVictims ? engine().destroy(*v) : v->setActive(false);
        // Comes after the loop over victims, so that no member is touched once this object has
        // destroyed itself.
        if (selfToo) engine().destroy(gameObject());
    }
    static void bind(TypeBuilder<Wrecker>&) {}
};
void lifecycleTypes(TypeRegistry& t) {
    t.component<Tracer>("Tracer");
    t.component<Wrecker>("Wrecker");
}

TEST_F(Lifecycle, CallbacksMayDestroyOrDeactivateAnything) {
    for (bool destroy : {true, false}) {
        for (bool self : {true, false}) {
            Engine e(test::typesOf<lifecycleTypes>());
            e.log().setEcho(false);
            auto& a = e.createObject("A");
            auto& w = a.addComponent<Wrecker>();
            std::vector<Tracer*> ts;
            for (int i = 0; i < 5; ++i) {
                auto& go = e.createObject("V" + std::to_string(i));
                ts.push_back(&go.addComponent<Tracer>());
                w.victims.emplace_back(go);
            }
            w.destroyVictims = destroy;
            w.selfToo = self;
            for (int i = 0; i < 5; ++i) e.frame(1.0f / 60);
            size_t updatesAfterFirst = 0;
            log.clear();
            for (int i = 0; i < 3; ++i) e.frame(1.0f / 60);
            for (auto& s : log)
                if (s == "t.update") ++updatesAfterFirst;
            EXPECT_EQ(updatesAfterFirst, 0u) << "destroy=" << destroy << " self=" << self;
        }
    }
}

TEST_F(Lifecycle, ReparentKeepsWorldPoseWhenAsked) {
    auto& p = engine.createObject("P");
    // The offset and the quarter turn make local and world positions differ under P. With P at the
    // origin and unturned, both values of the flag would give the same result.
    p.transform().localPosition = {10, 0, 0};
    p.transform().setLocalEulerAngles({0, 90, 0});
    auto& c = engine.createObject("C");
    c.transform().localPosition = {1, 2, 3};
    c.transform().setParent(&p.transform(), true);
    EXPECT_NEAR(glm::distance(c.transform().position(), glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
    c.transform().setParent(nullptr, true);
    // Detaching with true wrote the world pose back into the local one, so localPosition is (1, 2,
    // 3) again. Attaching with false leaves those numbers alone and lets the object move in the
    // world instead.
    c.transform().setParent(&p.transform(), false);
    EXPECT_NEAR(glm::distance(c.transform().localPosition, glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
    EXPECT_EQ(engine.findByPath("/P/C"), &c);
    EXPECT_EQ(c.transform().path(), "/P/C");
}

TEST_F(Lifecycle, FindByTagAndTypeSeeOnlyActiveUnlessAsked) {
    auto& a = engine.createObject("A");
    a.tag = "Player";
    a.addComponent<Tracer>();
    auto& b = engine.createObject("B");
    b.tag = "Player";
    b.addComponent<Tracer>();
    b.setActive(false);
    EXPECT_EQ(engine.findWithTag("Player"), &a);
    EXPECT_EQ(engine.findGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(engine.findObjectsOfType<Tracer>().size(), 1u);
    EXPECT_EQ(engine.findObjectsOfType<Tracer>(true).size(), 2u);
    EXPECT_EQ(engine.findComponentsByTypeName("Tracer", true).size(), 2u);
}

// What was found by tag is kept between searches: every change that alters the answer must show.
TEST_F(Lifecycle, FindByTagSeesEveryChange) {
    auto& root = engine.createObject("Root");
    auto& a = engine.createObject("A", &root);
    a.tag = "Enemy";
    // The names are joined in the order found, so one string checks both membership and order. A
    // stays ahead of B even when A gets the tag back after B had it, so the order does not follow
    // the time of tagging.
    auto names = [&] {
        std::string out;
        for (GameObject* go : engine.findGameObjectsWithTag("Enemy")) out += go->name;
        return out;
    };
    EXPECT_EQ(names(), "A");
    auto& b = engine.createObject("B");
    b.tag = "Enemy";
    EXPECT_EQ(names(), "AB");  // a new object, tagged after it was made
    a.tag = "Player";
    EXPECT_EQ(names(), "B");
    EXPECT_EQ(engine.findWithTag("Player"), &a);
    a.tag = "Enemy";
    root.setActive(false);
    EXPECT_EQ(names(), "B");  // an ancestor's activity
    root.setActive(true);
    EXPECT_EQ(names(), "AB");  // and back, with no change to the tree between
    b.setActive(false);
    EXPECT_EQ(names(), "A");
    b.setActive(true);
    b.transform().setParent(&a.transform());
    EXPECT_EQ(names(), "AB");
    engine.destroy(a);
    EXPECT_EQ(names(), "");  // gone with its parent, at once
    EXPECT_EQ(engine.findWithTag("Enemy"), nullptr);
}

// The frame walks only the components whose class has the hook: an override anywhere between the
// class and Component counts, however the component was made, and a class without one is left out.
class LateOnly : public Component {
public:
    void lateUpdate() override { trace("late"); }
};
class KeepsBaseLate : public LateOnly {};
class HiddenFixed : public Component {
    void fixedUpdate() override { trace("hidden.fixed"); }
};

TEST_F(Lifecycle, FrameWalksOnlyTheHooksAClassHas) {
    // Checked while compiling, so a wrong mask stops the build. The equality checks also rule out
    // extra bits: LateOnly has lateUpdate and nothing else, and KeepsBaseLate gets the same mask
    // through its base.
    static_assert(Component::hooksOf<Component>() == 0);
    static_assert(Component::hooksOf<LateOnly>() == Component::kLateUpdate);
    static_assert(Component::hooksOf<KeepsBaseLate>() == Component::kLateUpdate);
    static_assert(Component::hooksOf<Tracer>() == Component::kAllHooks);
    static_assert(Component::hooksOf<HiddenFixed>() & Component::kFixedUpdate);  // not public: counted

    auto& go = engine.createObject("X");
    go.addComponent<KeepsBaseLate>();
    go.addComponent<HiddenFixed>();
    const TypeInfo* tracer = test::typesOf<lifecycleTypes>().find("Tracer");  // made as a scene makes it
    // The class is known here only through its TypeInfo, with no template argument to read the
    // hooks from. The t.update and t.fixedUpdate counts below show that its hooks are called all
    // the same.
    go.addComponent(tracer->create(), *tracer);
    frames(3);  // 3 frames of 1/60 s hold 2 fixed steps of 0.02 s
    EXPECT_EQ(std::count(log.begin(), log.end(), "late"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "hidden.fixed"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "t.update"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "t.fixedUpdate"), 2);
}

TEST_F(Lifecycle, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void update() override { throw std::runtime_error("boom"); }
    };
    engine.createObject("X").addComponent<Thrower>();
    auto& t = engine.createObject("Y").addComponent<Tracer>();
    (void)t;
    // Y is made after the throwing X, and both frames must still reach it: two frames, two
    // t.update entries.
    frames(2);
    EXPECT_TRUE(engine.log().hasPart("update failed: boom"));
    EXPECT_EQ(std::count(log.begin(), log.end(), "t.update"), 2);
}

}  // namespace
