// The window's SDL events as the game's input, built by hand (no window or SDL start needed).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"

using namespace mp;

namespace {

// Builds a key event; the other fields stay zero. SDL sets repeat on the key-downs it sends while
// a key is held.
SDL_Event key(SDL_Keycode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    return e;
}

// x and y are the pointer's place at the click; the test expects mousePosition to follow them
// without a motion event.
SDL_Event mouseButton(Uint8 button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

struct SdlInputTest : mp::test::EngineFixture, ::testing::Test {
    SdlInputTest() : EngineFixture(mp::test::typesOf<mp::test::noTypes>()) {}
    Input& in = engine.emplaceService<Input>();
    // Takes the input service by name, so it must stay declared after in.
    SdlInput pump{in};
};

TEST_F(SdlInputTest, KeysMouseAndWheelArriveAsTheGameNamesThem) {
    pump.handle(key(SDLK_ESCAPE, true));
    pump.handle(key(SDLK_a, true));
    pump.handle(mouseButton(SDL_BUTTON_LEFT, true, 300, 200));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // One notch towards the user, read back below as -0.1.
    wheel.wheel.y = -1;
    pump.handle(wheel);
    frames(1);
    EXPECT_TRUE(in.backPressed());
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -1.0f);
    EXPECT_TRUE(in.getMouseButtonDown(0));
    EXPECT_EQ(in.mousePosition(), glm::vec2(300, 200));
    EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), -0.1f);

    pump.handle(key(SDLK_a, true, true));  // auto-repeat while held
    // SDL numbers the buttons left 1, middle 2, right 3, while the game uses 0 for left and 1 for
    // right. Subtracting one would turn right into 2, which the check on button 2 rules out.
    pump.handle(mouseButton(SDL_BUTTON_RIGHT, true, 300, 200));
    frames(1);
    EXPECT_FALSE(in.getKeyDown(Key::A));
    EXPECT_TRUE(in.getMouseButtonDown(1));
    EXPECT_FALSE(in.getMouseButton(2));

    SDL_Event other{};
    other.type = SDL_WINDOWEVENT;
    // An event that is not input is reported as not handled.
    EXPECT_FALSE(pump.handle(other));
}

TEST_F(SdlInputTest, GamepadStickIsUpPositiveWithADeadZone) {
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL's stick axis is negative when pushed forward; the game's Vertical is positive, so the
    // sign turns over and full travel gives 1.0.
    axis.caxis.value = -32767;  // pushed forward
    pump.handle(axis);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // 3000 of 32767 is about 0.09 of full travel, inside the dead zone, so the axis must read
    // exactly 0.
    axis.caxis.value = 3000;  // resting slightly off centre
    pump.handle(axis);
    frames(1);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.0f);
}

// A pad pulled out while a button is held lets go of it: its button-up never arrives.
TEST_F(SdlInputTest, PadPulledOutLetsGoOfItsButtons) {
    // A virtual controller needs SDL's controller subsystem, which the other tests here do
    // without.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // For an added device SDL passes the device index; for a removed one it passes the instance
    // id, hence the conversion further down.
    added.cdevice.which = device;
    pump.handle(added);
    ASSERT_TRUE(in.gamepadConnected());

    SDL_Event press{};
    press.type = SDL_CONTROLLERBUTTONDOWN;
    press.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    pump.handle(press);
    frames(1);
    ASSERT_TRUE(in.gamepadButton(SDL_CONTROLLER_BUTTON_A));

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = SDL_JoystickGetDeviceInstanceID(device);
    // No button-up is sent before this, so the removal itself has to clear the held button.
    pump.handle(removed);
    frames(1);
    EXPECT_FALSE(in.gamepadConnected());
    EXPECT_FALSE(in.gamepadButton(SDL_CONTROLLER_BUTTON_A));
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
