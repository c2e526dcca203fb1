// Scheduled operations, routines and time scale.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/reflect/TypeRegistry.h"

using namespace mp;
using mp::test::EngineFixture;

namespace {

// Records what reached it: pings for scheduled calls, updates for frames, marks for how far a
// routine got and in which order.
class Counter : public Component {
public:
    int pings = 0, updates = 0;
    std::vector<std::string> marks;
    void ping() { ++pings; }
    void update() override { ++updates; }
    // Adds one ping directly and leaves the second to the scheduled operation, so a test can tell
    // the two apart by the count.
    void chain() {
        ++pings;
        invoke("ping", 0.0f);  // runs on a later frame, never inside this one
    }
    // Waits on scaled time, while realWait below waits on unscaled time; at time scale 0 only the
    // latter resumes.
    Routine gameWait(float s) {
        co_await WaitSeconds{s};
        marks.push_back("game");
    }
    Routine realWait(float s) {
        co_await WaitRealtime{s};
        marks.push_back("real");
    }
    Routine steps() {
        for (int i = 0; i < 3; ++i) {
            marks.push_back("step" + std::to_string(i));
            co_await NextFrame{};
        }
    }
    static void bind(TypeBuilder<Counter>& t) {
        // invoke finds methods by these strings, so a method left out here cannot be scheduled.
        t.op("ping", &Counter::ping);
        t.op("chain", &Counter::chain);
        t.field("pings", &Counter::pings);
    }
};
// Declared ahead because the fixture names it as a template argument, while its body needs both
// component classes complete.
void scheduleTypes(TypeRegistry& t);  // Counter and Numbered, below

// The engine comes from a base class and is therefore built before go and c, whose initialisers
// use it. go must stay declared before c.
struct ScheduleTest : EngineFixture, ::testing::Test {
    ScheduleTest() : EngineFixture(test::typesOf<scheduleTypes>()) {}
    GameObject& go = engine.createObject("C");
    Counter& c = go.addComponent<Counter>();
};

TEST_F(ScheduleTest, RunsOnceAfterItsDelay) {
    frames(1);
    c.invoke("ping", 0.5f);
    // Stops at 0.45 s, short of the 0.5 s delay; the next 0.1 s passes it. The two seconds after
    // that show the operation does not repeat.
    seconds(0.45);
    EXPECT_EQ(c.pings, 0);
    seconds(0.1);
    EXPECT_EQ(c.pings, 1);
    seconds(2);
    EXPECT_EQ(c.pings, 1);
}

TEST_F(ScheduleTest, RunsOnDeactivatedObjectLapsesOnDestroyed) {
    struct Case {
        const char* what;
        bool destroy;
        int pings;
    };
    for (Case k : {Case{"deactivated", false, 1}, Case{"destroyed", true, 0}}) {
        // A fresh engine for each case keeps its log and schedule apart from the other case's.
        Engine e(test::typesOf<scheduleTypes>());
        e.log().setEcho(false);
        auto& o = e.createObject("O");
        auto& cc = o.addComponent<Counter>();
        Ref<Counter> ref(&cc);
        e.frame(kFrame);
        cc.invoke("ping", 0.2f);
        if (k.destroy)
            e.destroy(o);
        else
            o.setActive(false);
        for (int i = 0; i < 30; ++i) e.frame(kFrame);
        // The component is read only where its object still lives; the destroyed case is judged
        // through ref.
        if (!k.destroy) {
            EXPECT_EQ(cc.pings, k.pings) << k.what;
        }
        if (k.destroy) {
            EXPECT_FALSE(ref) << k.what;
        }
        // The operation of a destroyed object must lapse quietly, not be reported as an unknown
        // one.
        EXPECT_FALSE(e.log().hasPart("no operation")) << k.what;
    }
}

// Points at the running test's local vector. run() writes through it unchecked, so it must be set
// before a Numbered operation falls due.
std::vector<int>* gRunOrder = nullptr;
class Numbered : public Component {
public:
    int id = 0;
    void run() { gRunOrder->push_back(id); }
    static void bind(TypeBuilder<Numbered>& t) { t.op("run", &Numbered::run); }
};
void scheduleTypes(TypeRegistry& t) {
    t.component<Counter>("Counter");
    t.component<Numbered>("Numbered");
}

TEST_F(ScheduleTest, ManyOperationsRunInDueOrderAndTiesInScheduleOrder) {
    std::vector<int> order;
    gRunOrder = &order;
    std::vector<std::pair<float, int>> want;
    frames(1);
    for (int i = 0; i < 500; ++i) {
        auto& n = engine.createObject("N").addComponent<Numbered>();
        n.id = i;
        // 7919 leaves 7 when divided by 23, so i = 0, 1, 2, 3, 4 give 0, 0.35, 0.7, 1.05 and 0.25
        // s. The pattern repeats every 23 objects, so each delay is shared by 21 or 22 of them.
        float delay = 0.05f * static_cast<float>((i * 7919) % 23);  // many equal delays
        n.invoke("run", delay);
        want.emplace_back(delay, i);
    }
    // Must be a stable sort: equal delays keep the order of i, which is the order they were
    // scheduled in.
    std::stable_sort(want.begin(), want.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // The longest delay is 22 * 0.05 = 1.1 s, so everything has run by now.
    seconds(2.0);
    ASSERT_EQ(order.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(order[i], want[i].second) << "position " << i;
    gRunOrder = nullptr;
}

TEST_F(ScheduleTest, UnknownOperationIsAnErrorAtTheCall) {
    // Calls the engine directly to see the result: the bad name is refused now, not a second
    // later, and nothing is left pending.
    EXPECT_FALSE(engine.invoke(c, "pnig", 1.0f));
    EXPECT_TRUE(engine.log().has("Invoke: Counter has no operation 'pnig'"));
    EXPECT_EQ(engine.schedule().pending(), 0u);
}

TEST_F(ScheduleTest, ZeroDelayFromInsideAnOperationWaitsAFrame) {
    frames(1);
    c.invoke("chain", 0.0f);
    // This frame runs chain, which counts one ping; the ping it schedules waits for the next frame
    // although its delay is zero.
    frames(1);
    EXPECT_EQ(c.pings, 1);
    frames(1);
    EXPECT_EQ(c.pings, 2);
}

TEST_F(ScheduleTest, TimeScaleZeroHoldsGameTimeButNotRealTimeOrUpdate) {
    frames(1);
    c.invoke("ping", 0.1f);
    c.startRoutine(c.gameWait(0.1f));
    c.startRoutine(c.realWait(0.1f));
    engine.time().timeScale = 0.0f;
    int updatesBefore = c.updates;
    // One real second at scale 0 outlasts the 0.1 s real wait but adds nothing to the two
    // game-time waits.
    seconds(1.0);
    EXPECT_EQ(c.pings, 0);
    EXPECT_EQ(c.marks, std::vector<std::string>{"real"});
    EXPECT_EQ(c.updates - updatesBefore, 60);
    EXPECT_FLOAT_EQ(engine.time().deltaTime, 0.0f);
    engine.time().timeScale = 1.0f;
    // Game time moves again, and 0.2 s covers the 0.1 s that both waits still had to run.
    seconds(0.2);
    EXPECT_EQ(c.pings, 1);
    EXPECT_EQ(c.marks, (std::vector<std::string>{"real", "game"}));
}

TEST_F(ScheduleTest, NoFixedStepsWhileTimeScaleIsZero) {
    struct Fixed : Component {
        int n = 0;
        void fixedUpdate() override { ++n; }
    };
    auto& f = engine.createObject("F").addComponent<Fixed>();
    seconds(1.0);
    EXPECT_NEAR(f.n, 50, 1);  // 0.02 s steps
    engine.time().timeScale = 0.0f;
    int before = f.n;
    seconds(1.0);
    EXPECT_EQ(f.n, before);
    // At half speed one real second is 0.5 s of game time, or 25 steps of 0.02 s.
    engine.time().timeScale = 0.5f;
    seconds(1.0);
    EXPECT_NEAR(f.n - before, 25, 1);
}

TEST_F(ScheduleTest, RoutineStopsWhenItsObjectIsDeactivated) {
    frames(1);
    // A routine runs up to its first wait inside startRoutine, so step0 is there before any frame.
    c.startRoutine(c.steps());
    EXPECT_EQ(c.marks, std::vector<std::string>{"step0"});
    frames(1);
    go.setActive(false);
    go.setActive(true);  // even reactivated at once, the routine is over
    // Enough frames for step2 to show up if the routine had survived.
    frames(3);
    EXPECT_EQ(c.marks, (std::vector<std::string>{"step0", "step1"}));
    EXPECT_EQ(engine.runningRoutines(), 0u);
}

TEST_F(ScheduleTest, RoutineOnDestroyedOwnerIsDropped) {
    frames(1);
    c.startRoutine(c.gameWait(0.5f));
    engine.destroy(go);
    // Runs well past the 0.5 s wait, when the routine would have resumed on its destroyed owner.
    seconds(1.0);
    EXPECT_EQ(engine.runningRoutines(), 0u);
}

TEST_F(ScheduleTest, RoutineCannotStartOnInactiveObject) {
    // steps() marks step0 as soon as it starts, so empty marks prove its body never ran.
    go.setActive(false);
    c.startRoutine(c.steps());
    EXPECT_TRUE(c.marks.empty());
    EXPECT_TRUE(engine.log().hasPart("cannot run a routine"));
}

}  // namespace
