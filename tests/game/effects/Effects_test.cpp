// The flashers' timings on a headless clock, held at time scale 0; their load checks; the orbiter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/assets/Assets.h"
#include "engine/core/EngineFixture.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/BackLightsEffect.h"
#include "game/effects/DirectionArrowAnim.h"
#include "game/effects/RotateAround.h"
#include "game/effects/SirenScript.h"

using namespace mp;

namespace {

// Steps the components through simulated time and compares what they leave behind: which lamps are
// active, what a load check returns, what was logged and where the prop ends up. Lamps gives each
// flasher test one Car object with child lamps; at() or seconds() moves the clock, and lit() then
// reads the lamps' own active flags. The first frame is time zero, so steps fall due at multiples
// of the interval after it. The RotateAround tests use a plain EngineFixture and compare positions
// and facing instead.
struct Lamps : test::EngineFixture {
    GameObject& root = engine.createObject("Car");
    std::vector<GameObject*> made;
    std::vector<ObjectRef> objects(int n) {
        std::vector<ObjectRef> out;
        for (int i = 0; i < n; ++i) {
            made.push_back(&engine.createObject("Lamp" + std::to_string(made.size()), &root));
            out.emplace_back(made.back());
        }
        return out;
    }
    std::vector<Ref<Component>> lights(int n) {
        std::vector<Ref<Component>> out;
        for (ObjectRef& o : objects(n)) out.emplace_back(&o->addComponent<MeshRenderer>());
        return out;
    }
    // Which of the given objects are lit, as a string of 0 and 1: "0100".
    template <class L>
    static std::string lit(const std::vector<L>& list) {
        std::string s;
        for (auto& r : list) {
            GameObject* go = nullptr;
            // An ObjectRef leads straight to its object, a component ref only through its owner.
            // Each entry must be set, as the object is used at once.
            if constexpr (std::is_same_v<L, ObjectRef>) go = r.get();
            else go = &r->gameObject();
            s += go->activeSelf() ? '1' : '0';
        }
        return s;
    }
    // The pattern at each of the given times (seconds since the first frame).
    template <class L>
    std::vector<std::string> at(const std::vector<L>& list, std::initializer_list<double> times) {
        std::vector<std::string> out;
        double now = 0.0;
        frames(1);
        for (double t : times) {
            // seconds() takes a span, not a clock time, so the times must ascend: 0.05 then 0.15
            // advances by 0.1.
            seconds(t - now);
            now = t;
            out.push_back(lit(list));
        }
        return out;
    }
};

using Seq = std::vector<std::string>;

TEST(Flashers, SirenLampsTakeTurnsATenthOfASecondEach) {
    Lamps s;
    auto& siren = s.root.addComponent<SirenScript>();
    siren.siren = s.objects(4);
    // Samples sit in the middle of the steps, so a frame of rounding at a switch cannot change the
    // result; 0.45 s shows the turn wrapping to the first lamp.
    EXPECT_EQ(s.at(siren.siren, {0.05, 0.15, 0.25, 0.35, 0.45}), (Seq{"1000", "0100", "0010", "0001", "1000"}));
}

TEST(Flashers, BackLightGroupsAlternateEveryHalfSecondAndExtraSecondLightsStayAsTheyAre) {
    Lamps s;
    auto& back = s.root.addComponent<BackLightsEffect>();
    back.firstLights = s.lights(2);
    back.secondLights = s.lights(3);
    // This third light has no partner in firstLights. Switched off by hand, it must read 0 in the
    // last place of each pattern below, even while the second group is lit.
    back.secondLights[2]->gameObject().setActive(false);
    std::vector<Ref<Component>> all = back.firstLights;
    all.insert(all.end(), back.secondLights.begin(), back.secondLights.end());
    EXPECT_EQ(s.at(all, {0.1, 0.45, 0.6, 0.95, 1.1}), (Seq{"11000", "11000", "00110", "00110", "11000"}));
    back.frequency = 0.2f;  // read when the next step is scheduled
    // 1.1 s have passed, and the switch due at 1.5 s was scheduled with the old half second, so
    // 1.6 s shows the second group. After that 0.2 s applies: the switch at 1.7 s has happened by
    // 1.8 s.
    s.seconds(0.5);
    EXPECT_EQ(Lamps::lit(all), "00110");
    s.seconds(0.2);
    EXPECT_EQ(Lamps::lit(all), "11000");
}

TEST(Flashers, ArrowsAreLitPointSevenOfEachTwoPointOneSeconds) {
    Lamps s;
    auto& chase = s.root.addComponent<DirectionArrowAnim>();
    chase.Arrows = s.objects(3);
    EXPECT_EQ(s.at(chase.Arrows, {0.65, 0.75, 1.35, 1.45, 2.05, 2.15}),
              (Seq{"100", "010", "010", "001", "001", "100"}));
}

TEST(Flashers, HoldTheirStepAtTimeScaleZeroAndRunOnHidden) {
    Lamps s;
    auto& siren = s.root.addComponent<SirenScript>();
    siren.siren = s.objects(4);
    s.frames(1);
    s.seconds(0.15);
    ASSERT_EQ(Lamps::lit(siren.siren), "0100");
    s.engine.time().timeScale = 0.0f;
    // Three seconds would be 30 steps, and 30 is not a multiple of 4, so a siren that ignored the
    // time scale would stop on another lamp.
    s.seconds(3.0);
    EXPECT_EQ(Lamps::lit(siren.siren), "0100");
    s.engine.time().timeScale = 1.0f;
    s.root.setActive(false);  // hidden: the chain goes on
    s.seconds(0.1);
    s.root.setActive(true);   // shown again: no second chain
    // The clock goes from 0.25 to 0.35 s, one step from the third lamp to the fourth. A second
    // chain started by showing the car again would add steps and break the pattern.
    s.seconds(0.1);
    EXPECT_EQ(Lamps::lit(siren.siren), "0001");
    s.seconds(0.1);
    EXPECT_EQ(Lamps::lit(siren.siren), "1000");
}

TEST(Flashers, TooFewEntriesAreRefusedAtLoadByObjectAndField) {
    Lamps s;
    auto& siren = s.root.addComponent<SirenScript>();
    siren.siren = s.objects(3);
    auto& chase = s.root.addComponent<DirectionArrowAnim>();
    chase.Arrows = s.objects(2);
    auto& back = s.root.addComponent<BackLightsEffect>();
    back.firstLights = s.lights(3);
    back.secondLights = s.lights(2);
    auto check = [](Component& c) { return c.typeInfo()->runCheck(c); };
    EXPECT_EQ(check(siren), "SirenScript on /Car: siren: 3 entries; it needs 4 lamps");
    EXPECT_EQ(check(chase), "DirectionArrowAnim on /Car: Arrows: 2 entries; it needs 3 arrows");
    EXPECT_EQ(check(back), "BackLightsEffect on /Car: secondLights: 2 entries; it needs 3 lights, one for each of firstLights");
    // Four entries satisfy the count, so the null entry is what gets reported; entries are
    // numbered from 0, so the fourth is entry 3.
    siren.siren.push_back(ObjectRef());
    EXPECT_EQ(check(siren), "SirenScript on /Car: siren: entry 3 is null");
    // Built in code past the check, a short list is logged once and never read past its end.
    siren.siren.pop_back();
    // About ten siren steps pass, so a message logged at every step would count more than once.
    s.seconds(1.0);
    EXPECT_EQ(s.engine.log().count("SirenScript on /Car: siren has 3 entries of the 4 it needs; the missing ones are skipped"),
              1u);
}

TEST(Flashers, ASceneWithTooFewLampsIsRefusedNamingTheFileObjectAndField) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("mp-flashers-" + std::to_string(::getpid())) / "scenes";
    fs::create_directories(dir);
    const fs::path file = dir / "Lamps.json";
    std::ofstream(file) << R"({"objects": [{"name": "Car", "children": [
        {"name": "Siren", "components": [{"type": "SirenScript", "siren": ["/Car/A", "/Car/B", "/Car/C"]}]},
        {"name": "A"}, {"name": "B"}, {"name": "C"}]}]})";
    const std::vector<std::string> problems = validateFile(gameTypes(), file.string());
    fs::remove_all(dir.parent_path());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Lamps.json"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("SirenScript on /Car/Siren: siren: 3 entries; it needs 4 lamps"), std::string::npos)
        << problems[0];
}

TEST(RotateAround, CirclesTheCentreAtTwentyTimesSpeedModDegreesASecond) {
    struct Case {
        float speedMod;
        float seconds;
        float degrees;  // turned about the centre, counter-clockwise seen from above is negative
    };
    // Degrees are speedMod times 20 times seconds: 10 * 20 * 0.45 = 90.
    const Case cases[] = {{10, 0.45f, 90}, {0, 2.0f, 0}, {-10, 0.45f, -90}, {1, 1.0f, 20}};
    for (const Case& c : cases) {
        test::EngineFixture f;
        GameObject& centre = f.engine.createObject("Centre");
        centre.transform().setPosition({5, 0, 5});
        GameObject& prop = f.engine.createObject("Prop");
        prop.transform().setPosition({15, 2, 5});
        auto& orbit = prop.addComponent<RotateAround>();
        orbit.target = &centre;
        orbit.speedMod = c.speedMod;
        // A frame of no length starts the component, which takes its centre and faces it without
        // turning yet.
        f.engine.frame(0.0f);
        EXPECT_NEAR(glm::dot(prop.transform().forward(), glm::normalize(glm::vec3(-10, -2, 0))), 1.0f, 1e-4f)
            << "faces the centre";
        centre.transform().setPosition({100, 0, 100});  // the centre was taken at the start
        // Adding 0.5 rounds to the nearest frame, so a product just below 45 is not cut to 44.
        for (int i = 0; i < int(c.seconds * 100 + 0.5f); ++i) f.engine.frame(0.01f);
        const glm::vec3 p = prop.transform().position();
        // The prop keeps its height of 2 although the centre lies at 0. For 90 degrees the offset
        // (10, 0, 0) becomes (0, 0, -10), so the prop belongs at (5, 2, -5).
        const glm::vec3 expected = glm::vec3(5, 2, 5) + glm::vec3(glm::angleAxis(glm::radians(c.degrees), glm::vec3(0, 1, 0)) *
                                                                  glm::vec3(10, 0, 0));
        EXPECT_NEAR(glm::distance(p, expected), 0.0f, 1e-3f) << c.speedMod;
        EXPECT_NEAR(glm::dot(prop.transform().forward(), glm::normalize(glm::vec3(5, 0, 5) - p)), 1.0f, 1e-3f)
            << "still facing the centre";
    }
    test::EngineFixture f;
    GameObject& prop = f.engine.createObject("Prop");
    prop.transform().setPosition({1, 0, 0});
    auto& orbit = prop.addComponent<RotateAround>();
    f.frames(30);
    orbit.speedMod = 1;
    EXPECT_EQ(prop.transform().position(), glm::vec3(1, 0, 0)) << "no target: stays put";
    EXPECT_EQ(f.engine.log().count("RotateAround on /Prop: target is not set; the object stays put"), 1u);
}

TEST(RotateAround, StandsStillAtTimeScaleZero) {
    test::EngineFixture f;
    GameObject& centre = f.engine.createObject("Centre");
    GameObject& prop = f.engine.createObject("Prop");
    prop.transform().setPosition({3, 0, 0});
    prop.addComponent<RotateAround>().target = &centre;
    f.frames(1);
    // Read after the first frame, which may itself have moved the prop, so the exact comparison
    // covers only the frozen frames.
    const glm::vec3 held = prop.transform().position();
    f.engine.time().timeScale = 0.0f;
    f.frames(60);
    EXPECT_EQ(prop.transform().position(), held);
}

}  // namespace
