// Nothing game code throws leaves a frame, whichever way the engine called it, including
// exceptions that are not std::exception.
#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineFixture.h"
#include "engine/reflect/TypeRegistry.h"

using namespace mp;
using mp::test::EngineFixture;

namespace {

// Runs each entry of kPaths with each of three kinds of thrown value, on a fresh engine every
// time. An entry makes Thrower::raise run by one route: some throw while the entry itself runs,
// others leave the throw to one of the frames stepped afterwards. The test sets kind first, then
// checks that nothing came out, that the log gained the expected line, and that the same component
// can still be scheduled.
struct NotStd {};  // thrown by value, derived from nothing

class Thrower : public Component {
public:
    int kind = 0;  // 0: std::runtime_error, 1: int, 2: NotStd
    int after = 0;
    void raise() {
        if (kind == 0) throw std::runtime_error("boom");
        if (kind == 1) throw 7;
        throw NotStd{};
    }
    void count() { ++after; }
    Routine failing() {
        // startRoutine runs a routine up to its first co_await, so without this wait the throw
        // would come inside startRoutine and not when a later frame resumes the routine.
        co_await NextFrame{};
        raise();
    }
    static void bind(TypeBuilder<Thrower>& t) {
        t.op("raise", &Thrower::raise);
        t.op("count", &Thrower::count);
    }
};
void guardTypes(TypeRegistry& t) { t.component<Thrower>("Thrower"); }

struct Path {
    const char* name;
    void (*run)(Engine&, Thrower&);
    const char* line;  // the start of the error line for a std::exception
};

// A service that calls game code from its own hook, as an SDK delivers its callbacks.
struct CallbackService : Service {
    Thrower* target = nullptr;
    bool armed = false;
    void endFrame(Engine&) override {
        if (armed && target) {
            // Cleared before the call because raise does not return: cleared after it, the flag
            // would stay set and the service would throw again in the following frames.
            armed = false;
            target->raise();
        }
    }
};

const Path kPaths[] = {
    {"scheduled operation", [](Engine&, Thrower& t) { t.invoke("raise", 0.0f); }, "Invoke: Thrower.raise failed: "},
    {"bound action",
     [](Engine& e, Thrower& t) {
         ActionList list{{ComponentRefBase(&t), t.typeInfo()->op("raise"), Value{}, "Thrower.raise"}};
         fireActions(e.log(), list);
     },
     "Thrower.raise failed: "},
    {"call by name",
     [](Engine& e, Thrower& t) { e.log().error(callByName(t, "raise", nullptr)); }, "Thrower.raise failed: "},
    {"routine", [](Engine&, Thrower& t) { t.startRoutine(t.failing()); }, "routine failed: "},
    {"hook of no component",
     [](Engine& e, Thrower& t) { e.guarded(nullptr, "quit handler", [&] { t.raise(); }); }, "quit handler failed: "},
    {"service callback",
     [](Engine& e, Thrower& t) {
         auto& s = e.emplaceService<CallbackService>();
         s.target = &t;
         s.armed = true;
     },
     ".endFrame failed: "},
};

TEST(Guard, NothingThrownLeavesAFrame) {
    for (const Path& p : kPaths) {
        for (int kind : {0, 1, 2}) {
            SCOPED_TRACE(std::string(p.name) + ", kind " + std::to_string(kind));
            EngineFixture f{test::typesOf<guardTypes>()};
            auto& t = f.engine.createObject("T").addComponent<Thrower>();
            t.kind = kind;
            f.frames(1);
            const size_t before = f.engine.log().size();
            ASSERT_NO_THROW({
                p.run(f.engine, t);
                f.frames(3);
            });
            // Only a std::exception has a message to show; the int and NotStd share one fixed
            // text. For the routine, kind 0 gives "routine failed: boom", and kinds 1 and 2 give
            // the same start followed by the fixed text.
            const std::string what = kind == 0 ? "boom" : "an exception that is not a std::exception";
            EXPECT_TRUE(f.engine.log().hasPart(p.line + what, before)) << "expected: " << p.line << what;
            t.invoke("count", 0.0f);
            f.frames(2);
            EXPECT_EQ(t.after, 1) << "the engine goes on after the throw";
        }
    }
}

}  // namespace
