// Which element a tap reaches, and what the scenario's press reports when it cannot reach one.
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"

using namespace mp;
using mp::test::Clicker;
using mp::test::UiFixture;

namespace {

// One row of the routing table. `arrange` runs after the centred button has been built and before
// anything is pressed, so it can cover, hide, move or disable that button. `why` is compared only
// when `reaches` is false, which is why the reachable rows leave it empty.
struct TapCase {
    const char* name;
    std::function<void(UiFixture&, Button&)> arrange;
    bool reaches;
    const char* why;  // part of pressButton's message when it does not
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// TapCase. With it, a failure prints the case name instead of the struct's raw bytes.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class TapRouting : public ::testing::TestWithParam<TapCase> {};

// Runs each arrangement twice, first through pressButton and then as a mouse click at the button's
// usual spot, and expects the same outcome from both.
TEST_P(TapRouting, TapAndPressAgree) {
    const TapCase& c = GetParam();
    UiFixture f;
    Button& b = f.button(f.canvas, "Go");
    c.arrange(f, b);

    std::string why;
    const bool pressed = f.press("hit", nullptr, why);
    EXPECT_EQ(pressed, c.reaches) << why;
    f.frames(1);
    EXPECT_EQ(f.clicker.hits, c.reaches ? 1 : 0);
    if (!c.reaches) {
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }

    // A real click at the same spot lands the same way.
    f.tap({640, 360});
    // The count carries over from the press above, so a reachable button is at 2 here and an
    // unreachable one is still at 0.
    EXPECT_EQ(f.clicker.hits, c.reaches ? 2 : 0);
}

// The last argument turns each case name into part of the test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TapRouting,
    ::testing::Values(
        TapCase{"Plain", [](UiFixture&, Button&) {}, true, ""},
        TapCase{"LaterSiblingPanelCovers", [](UiFixture& f, Button&) { f.panel(f.canvas, "PausePanel"); }, false,
                "is covered by /Canvas/PausePanel"},
        TapCase{"InactivePanelDoesNotBlock",
                [](UiFixture& f, Button&) { f.panel(f.canvas, "PausePanel").setActive(false); }, true, ""},
        TapCase{"EarlierSiblingPanelIsBeneath",
                [](UiFixture& f, Button& b) {
                    f.panel(f.canvas, "Back");
                    // Back was created after the button and would cover it. Detaching the button
                    // and attaching it again makes it the canvas's last child.
                    b.gameObject().transform().setParent(nullptr);  // back on top: last child draws last
                    b.gameObject().transform().setParent(&f.canvas.transform(), false);
                },
                true, ""},
        TapCase{"DisabledButton", [](UiFixture&, Button& b) { b.interactable = false; }, false,
                "is not interactable"},
        TapCase{"HiddenButton", [](UiFixture&, Button& b) { b.gameObject().setActive(false); }, false,
                "is not shown"},
        TapCase{"LabelOverButtonLetsTapThrough",
                [](UiFixture& f, Button&) {
                    GameObject& l = f.element(f.canvas, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
                    l.addComponent<Text>().text = "Paused";
                },
                true, ""},
        TapCase{"ButtonsOwnLabelRoutesToIt",
                [](UiFixture& f, Button& b) {
                    GameObject& l = f.element(b.gameObject(), "Caption", {0, 0}, {1, 1}, {0, 0}, {0, 0});
                    auto& t = l.addComponent<Text>();
                    t.text = "Go";
                    // Unlike the label case above, this text catches the tap itself, so the hit
                    // has to pass from the caption up to its parent button.
                    t.raycastTarget = true;
                },
                true, ""},
        TapCase{"HigherCanvasCovers",
                [](UiFixture& f, Button&) {
                    GameObject& top = f.engine.createObject("Overlay");
                    // Overlay is a separate root canvas, so sibling order under Canvas does not
                    // decide this case; the sorting order does.
                    top.addComponent<Canvas>().sortingOrder = 10;
                    f.panel(top, "Advert");
                },
                false, "is covered by /Overlay/Advert"},
        TapCase{"OffScreen",
                [](UiFixture&, Button& b) { b.gameObject().getComponent<RectTransform>()->anchoredPosition = {2000, 0, 0}; },
                false, "is off screen"}),
    [](const ::testing::TestParamInfo<TapCase>& i) { return std::string(i.param.name); });

TEST(PressButton, NamesWhatIsMissingAndMatchesTheArgument) {
    UiFixture f;
    // A non-zero third argument makes the fixture bind pick instead of hit, so nothing here is
    // bound to hit and the first press below must fail.
    f.button(f.canvas, "Level1", 1, {-300, 0});
    f.button(f.canvas, "Level2", 2, {300, 0});
    std::string why;

    EXPECT_FALSE(f.press("hit", nullptr, why));
    EXPECT_EQ(why, "no button is bound to Clicker.hit");
    const std::string three = "3";
    EXPECT_FALSE(f.press("pick", &three, why));
    EXPECT_EQ(why, "no button is bound to Clicker.pick 3");

    // The argument is passed as text but matched against the bound integer: "2" selects Level2,
    // and lastPick becomes 2.
    const std::string two = "2";
    ASSERT_TRUE(f.press("pick", &two, why)) << why;
    f.frames(1);
    EXPECT_EQ(f.clicker.lastPick, 2);
}

TEST(PressButton, PrefersAReachableCopyOverAHiddenOne) {
    UiFixture f;
    // The hidden copy is created first and has the same binding, so a search that stopped at the
    // first match would fail with "is not shown".
    f.button(f.canvas, "Hidden").gameObject().setActive(false);
    f.button(f.canvas, "Shown", 0, {0, -200});
    std::string why;
    ASSERT_TRUE(f.press("hit", nullptr, why)) << why;
    f.frames(1);
    EXPECT_EQ(f.clicker.hits, 1);
}

TEST(ButtonPress, ShowsPressedLookAndFiresOnlyWhenReleasedOverIt) {
    UiFixture f;
    Button& b = f.button(f.canvas, "Go");
    f.input.mouseMove({640, 360}, {0, 0});
    f.input.mouseButtonEvent(0, true);
    f.frames(1);
    EXPECT_TRUE(b.isPressed());
    EXPECT_EQ(b.tint(), b.pressedColor);

    // Move and release both arrive before the next frame, and the release must be judged at the
    // new position. The 200x80 button is centred on 640,360, so 10,10 lies well outside it.
    f.input.mouseMove({10, 10}, {0, 0});  // dragged off before letting go
    f.input.mouseButtonEvent(0, false);
    f.frames(1);
    EXPECT_FALSE(b.isPressed());
    EXPECT_EQ(f.clicker.hits, 0);
}

TEST(HoldButton, HeldForAsLongAsThePointerIsDown) {
    UiFixture f;
    GameObject& go = f.element(f.canvas, "Gas", {1, 0}, {1, 0}, {-100, 100}, {120, 120});
    go.addComponent<Image>();
    go.addComponent<HoldButton>().holdName = "gas";
    // Lays the UI out once, so that screenRect below gives the pedal's real position to aim at.
    f.frames(1);

    f.input.mouseMove(go.getComponent<Image>()->screenRect().centre(), {0, 0});
    f.input.mouseButtonEvent(0, true);
    f.frames(1);
    EXPECT_TRUE(f.input.held("gas"));
    f.input.mouseMove({10, 10}, {-500, 0});  // sliding off a pedal keeps it down, as on a phone
    f.frames(30);
    EXPECT_TRUE(f.input.held("gas"));
    f.input.mouseButtonEvent(0, false);
    f.frames(1);
    EXPECT_FALSE(f.input.held("gas"));

    // Hidden while held (the car turned into the robot): released at once.
    f.input.mouseMove(go.getComponent<Image>()->screenRect().centre(), {0, 0});
    f.input.mouseButtonEvent(0, true);
    f.frames(1);
    ASSERT_TRUE(f.input.held("gas"));
    go.setActive(false);
    // Checked without running a frame and with the mouse button still down, so setActive itself
    // has to release the hold.
    EXPECT_FALSE(f.input.held("gas"));
}

}  // namespace
