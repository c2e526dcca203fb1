/*
 * Drives the screen fader, the five-segment health bar and a UI element posed through its
 * transform, moving game time on by hand and reading the visible state after each step. The fade
 * tests run in a started level and watch two animator flags; the others build small objects of
 * their own. The last test joins the parts: a changed hit count is noticed by an event component,
 * whose binding calls the bar's method found by name in its type information.
 */
#include "GameplayFixture.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/HitCountEvent.h"
#include "game/gameplay/UiPoseView.h"
#include "game/gameplay/UserHealth.h"

using namespace mp;
using namespace mp::test;

namespace {

struct Screen : GameplayFixture {
    Animator& anim() { return *fader().gameObject().getComponent<Animator>(); }
};

}  // namespace

TEST_F(Screen, OverlappingFadesEachComeBackOnTheirOwnTime) {
    startLevel(9);
    fader().startFade();
    EXPECT_TRUE(fader().transform().child(0).gameObject().activeSelf());
    EXPECT_TRUE(anim().getBool("start"));
    EXPECT_FALSE(anim().getBool("resume"));
    seconds(1.0);
    fader().startFade();
    seconds(1.45);  // 2.45 s after the first
    EXPECT_FALSE(anim().getBool("resume"));
    seconds(0.1);  // 2.55 s after the first: its way back runs though the second has 1 s to go
    EXPECT_TRUE(anim().getBool("resume"));
    EXPECT_FALSE(anim().getBool("start"));
    // Starting again puts the flags back to a fade under way, so the next resume can be told from
    // the one just seen. The second fade began at 1.0 s and is due back at 3.5 s on the test's
    // clock: not yet at 3.45 s, done at 3.55 s.
    fader().startFade();  // a third, to see the second's way back land 2.5 s after it
    seconds(0.9);        // 3.45 s after the second
    EXPECT_FALSE(anim().getBool("resume"));
    seconds(0.1);
    EXPECT_TRUE(anim().getBool("resume"));
}

TEST_F(Screen, FadeInLastsTheFadersTimeWhateverItIsAsked) {
    startLevel(9);
    fader().transitionTime = 1.0f;
    // Had the 10 s argument counted, resume would still be false at 1.05 s.
    gpm().fadeIn(10.0f);
    seconds(1.05);
    EXPECT_TRUE(anim().getBool("resume"));
}

TEST_F(Screen, HealthHidesTheSegmentOfTheCurrentCount) {
    Engine& e = engine;
    GameObject& bar = e.createObject("Health");
    auto& h = bar.addComponent<UserHealth>();
    ObjectRef* seg[] = {&h.health1, &h.health2, &h.health3, &h.health4, &h.health5};
    for (int i = 0; i < 5; ++i) *seg[i] = &e.createObject("H" + std::to_string(i + 1), &bar);
    auto shown = [&] {
        std::string s;
        for (auto* r : seg) s += (*r)->activeSelf() ? '1' : '0';
        return s;
    };
    struct Step {
        int hits;
        const char* after;
    };
    // The steps build on one another, as a hidden segment stays hidden. Count n from 1 to 5 hides
    // segment 6 - n, so 1 takes health5 and 3 takes health3, while health4 stays lit because count
    // 2 was skipped. Counts of 0, 6 and -1 match no segment and change nothing.
    for (Step st : {Step{0, "11111"}, Step{1, "11110"}, Step{3, "11010"}, Step{6, "11010"}, Step{-1, "11010"},
                    Step{5, "01010"}, Step{4, "00010"}}) {
        GameConstants::hitCount = st.hits;
        h.changeHealth();
        EXPECT_EQ(shown(), st.after) << st.hits;
    }
}

TEST_F(Screen, AnimatedPosesReachTheUiElement) {
    GameObject& go = engine.createObject("Box");
    auto& rt = go.addComponent<RectTransform>();
    rt.sizeDelta = {400.0f, 200.0f, 0.0f};
    auto& image = go.addComponent<Image>();
    image.color.a = 0.8f;
    auto& view = go.addComponent<UiPoseView>();
    view.fadeAlpha = true;
    // The scale's x and y multiply the authored size (400 * 0.5 = 200, 200 * 0.25 = 50) and its z
    // multiplies the authored alpha (0.8 * 0.5 = 0.4).
    go.transform().localScale = {0.5f, 0.25f, 0.5f};
    frames(1);
    EXPECT_FLOAT_EQ(rt.sizeDelta.x, 200.0f);
    EXPECT_FLOAT_EQ(rt.sizeDelta.y, 50.0f);
    EXPECT_FLOAT_EQ(image.color.a, 0.4f);
    // Width returns to 400, not 200, so each pose is applied to the authored values and not to the
    // last result.
    go.transform().localScale = {1.0f, 1.0f, 3.0f};  // alpha never goes above what was authored
    frames(1);
    EXPECT_FLOAT_EQ(rt.sizeDelta.x, 400.0f);
    EXPECT_FLOAT_EQ(image.color.a, 0.8f);
}

TEST_F(Screen, TheBarFollowsEachHitThroughTheScenesBinding) {
    GameObject& bar = engine.createObject("Health");
    auto& h = bar.addComponent<UserHealth>();
    ObjectRef* seg[] = {&h.health1, &h.health2, &h.health3, &h.health4, &h.health5};
    for (int i = 0; i < 5; ++i) *seg[i] = &engine.createObject("H" + std::to_string(i + 1), &bar);
    auto& ev = bar.addComponent<HitCountEvent>();
    ActionBinding a;
    a.target = &h;
    a.op = typeInfoOf(h)->op("changeHealth");
    a.label = "UserHealth.changeHealth";
    ev.onChange.push_back(a);
    frames(1);
    // The count rises by one per frame because changeHealth hides just the segment of the current
    // count; a jump straight to 2 would leave health5 showing.
    GameConstants::hitCount = 1;
    frames(1);
    EXPECT_FALSE(h.health5->activeSelf());
    GameConstants::hitCount = 2;
    frames(1);
    EXPECT_FALSE(h.health4->activeSelf());
    EXPECT_TRUE(h.health3->activeSelf());
}
