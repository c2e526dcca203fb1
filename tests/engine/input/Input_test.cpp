// Frame edges, axes and the back key, fed the way the window's event pump feeds them.
#include <gtest/gtest.h>

#include <SDL2/SDL_gamecontroller.h>

#include "engine/core/EngineFixture.h"
#include "engine/input/Input.h"

using namespace mp;

namespace {

// EngineFixture is a base, so the engine exists by the time the member below adds the input
// service to it. No component types are needed here.
struct InputTest : mp::test::EngineFixture, ::testing::Test {
    InputTest() : EngineFixture(mp::test::typesOf<mp::test::noTypes>()) {}
    Input& in = engine.emplaceService<Input>();
};

TEST_F(InputTest, PressedAndReleasedOnlyOnTheirFirstFrame) {
    // Events are fed before the frame that is to show them; each frames(1) then moves the edges on
    // by one frame.
    in.keyEvent(Key::Space, true);
    frames(1);
    EXPECT_TRUE(in.getKeyDown(Key::Space));
    EXPECT_TRUE(in.getKey(Key::Space));
    frames(1);
    EXPECT_FALSE(in.getKeyDown(Key::Space));
    EXPECT_TRUE(in.getKey(Key::Space));
    in.keyEvent(Key::Space, true);  // a repeat while held is no new press
    frames(1);
    EXPECT_FALSE(in.getKeyDown(Key::Space));

    // The release mirrors the press: its edge lasts one frame, and the held state ends in that
    // same frame.
    in.keyEvent(Key::Space, false);
    frames(1);
    EXPECT_TRUE(in.getKeyUp(Key::Space));
    EXPECT_FALSE(in.getKey(Key::Space));
    frames(1);
    EXPECT_FALSE(in.getKeyUp(Key::Space));
}

// Press and release both arrive before the frame, so both edges are seen while the held state is
// already false. Comparing held states from frame to frame would miss the tap.
TEST_F(InputTest, AQuickTapInsideOneFrameStillCounts) {
    in.keyEvent(Key::T, true);
    in.keyEvent(Key::T, false);
    in.mouseButtonEvent(0, true);
    in.mouseButtonEvent(0, false);
    frames(1);
    EXPECT_TRUE(in.getKeyDown(Key::T));
    EXPECT_TRUE(in.getKeyUp(Key::T));
    EXPECT_FALSE(in.getKey(Key::T));
    EXPECT_TRUE(in.getMouseButtonDown(0));
    EXPECT_TRUE(in.getMouseButtonUp(0));
    // A mouse click also counts as a touch, and lasts one frame even though the button is already
    // up.
    EXPECT_EQ(in.touchCount(), 1);
    frames(1);
    EXPECT_FALSE(in.getMouseButtonDown(0));
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, ScenarioTapIsDownOneFrameAndUpTheNext) {
    // Unlike a down and up event fed together, tapKey spreads the tap over two frames: down in the
    // first, up in the second.
    in.tapKey(Key::Escape);
    frames(1);
    EXPECT_TRUE(in.getKeyDown(Key::Escape));
    EXPECT_TRUE(in.backPressed());
    EXPECT_FALSE(in.backReleased());
    frames(1);
    EXPECT_TRUE(in.getKeyUp(Key::Escape));
    EXPECT_TRUE(in.backReleased());
    EXPECT_FALSE(in.getKey(Key::Escape));
    frames(1);
    EXPECT_FALSE(in.backReleased());
}

TEST_F(InputTest, KeyCommandQueuesLikeAPlayerAndRejectsNonsense) {
    std::string why;
    // Returns true when the command was accepted; on a refusal, why receives a message quoting the
    // word that was wrong.
    ASSERT_TRUE(keyCommand(in, "Up", "down", why));
    frames(1);
    EXPECT_TRUE(in.getKeyDown(Key::Up));
    ASSERT_TRUE(keyCommand(in, "Up", "up", why));
    frames(1);
    EXPECT_TRUE(in.getKeyUp(Key::Up));
    ASSERT_TRUE(keyCommand(in, "T", "tap", why));
    frames(1);
    EXPECT_TRUE(in.getKeyDown(Key::T));

    EXPECT_FALSE(keyCommand(in, "Hyper", "down", why));
    EXPECT_EQ(why, "unknown key 'Hyper'");
    EXPECT_FALSE(keyCommand(in, "Up", "hold", why));
    EXPECT_EQ(why, "a key is 'down', 'up' or 'tap', not 'hold'");
}

TEST_F(InputTest, GamepadBackButtonIsTheBackKey) {
    in.gamepadButtonEvent(SDL_CONTROLLER_BUTTON_BACK, true);
    frames(1);
    EXPECT_TRUE(in.backPressed());
    // The button is still held here: backPressed is an edge and is gone after one frame.
    frames(1);
    EXPECT_FALSE(in.backPressed());
    in.gamepadButtonEvent(SDL_CONTROLLER_BUTTON_BACK, false);
    frames(1);
    EXPECT_TRUE(in.backReleased());
}

TEST_F(InputTest, AxesFromKeysStickAndMouse) {
    in.keyEvent(Key::Right, true);
    in.keyEvent(Key::S, true);
    // Moves within a frame add up: 30 + 10 = 40 px across and -20 px down the screen. At 0.1 per
    // pixel, with y turned over, that gives 4.0 and 2.0. The position is simply the last one
    // reported.
    in.mouseMove({100, 100}, {30, -20});
    in.mouseMove({110, 100}, {10, 0});
    in.wheel(2);
    frames(1);
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), -1.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 4.0f);   // 40 px moved this frame
    EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), 2.0f);   // moved up the screen
    // Two wheel notches at 0.1 each.
    EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_EQ(in.mousePosition(), glm::vec2(110, 100));
    // An unknown axis name reads as zero.
    EXPECT_FLOAT_EQ(in.getAxis("No Such Axis"), 0.0f);

    frames(1);  // movement is per frame; keys stay held
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 1.0f);

    in.keyEvent(Key::Right, false);
    in.keyEvent(Key::Left, true);
    // Left and D are now both held, -1 and +1, which sum to 0.
    in.keyEvent(Key::D, true);  // opposite keys cancel
    in.setGamepadStick({0.0f, 0.5f});
    // S is let go so that the vertical axis shows the stick's 0.5 alone.
    in.keyEvent(Key::S, false);
    frames(1);
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0.5f);
}

TEST(KeyNames, ScenarioNamesAndUnknownOnes) {
    // The last pair repeats Space in lower case: the lookup must accept both spellings.
    const std::pair<const char*, Key> known[] = {{"Escape", Key::Escape}, {"Left", Key::Left}, {"Right", Key::Right},
                                                 {"Up", Key::Up},         {"Down", Key::Down}, {"W", Key::W},
                                                 {"A", Key::A},           {"S", Key::S},       {"D", Key::D},
                                                 {"Space", Key::Space},   {"T", Key::T},       {"space", Key::Space}};
    for (auto [name, key] : known) {
        Key k{};
        ASSERT_TRUE(keyFromName(name, k)) << name;
        EXPECT_EQ(k, key) << name;
    }
    // Goes through each value below Count, so a key added without a name that reads back to it
    // fails here.
    for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i) {
        Key k{};
        ASSERT_TRUE(keyFromName(keyName(Key(i)), k));
        EXPECT_EQ(k, Key(i));
    }
    Key k = Key::T;
    EXPECT_FALSE(keyFromName("Ctrl", k));
    EXPECT_FALSE(keyFromName("", k));
}

}  // namespace

namespace {
struct SuspendedInput : mp::test::EngineFixture, ::testing::Test {
    SuspendedInput() : EngineFixture(mp::test::typesOf<mp::test::noTypes>()) {}
    Input& in = engine.emplaceService<Input>();
};
}  // namespace

// A full-screen advert in front: the game sees no keys or axes, the pointer still reaches the UI.
TEST_F(SuspendedInput, KeysAreHiddenFromTheGameWhileSuspended) {
    // Pressed before the suspension and never released, which the last check relies on.
    in.keyEvent(Key::Right, true);
    frames(1);
    EXPECT_TRUE(in.getKey(Key::Right));
    engine.time().suspended = true;
    // Arrives during the suspension, so even a fresh press must stay hidden from the game.
    in.keyEvent(Key::Escape, true);
    in.mouseButtonEvent(0, true);
    frames(1);
    EXPECT_FALSE(in.getKey(Key::Right));
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(in.backPressed());
    EXPECT_TRUE(in.getMouseButtonDown(0));
    // No key event is fed after this: Right can read as held only if its state was kept while it
    // was hidden.
    engine.time().suspended = false;
    frames(1);
    EXPECT_TRUE(in.getKey(Key::Right)) << "a key still held when the game comes back reads as held";
}
