// The window's event pump reaches the game's input: keys and the mouse as a player presses them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/GameSession.h"
#include "app/WindowRunner.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "support/SourceTreeOptions.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

// Pushes hand-made SDL events onto the queue, steps an offscreen WindowRunner, and reads the
// engine's Input service to see what each step made of them. The stages depend on their order: the
// left button pressed in the first stays down until the focus loss, and one key event is edited
// and pushed again for later presses. Its last stages check the F12 picture on disk and that a
// quit event makes step return false.
TEST(WindowInput, KeysAndMouseFromTheWindowReachInput) {
    // The process id keeps test processes running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("mp-window-input-" + std::to_string(getpid()));
    Options o = test::sourceTreeOptions((dir / "data").string());
    o.offscreen = true;
    {
        GameSession session(o);
        session.engine().log().setEcho(false);
        session.open();
        WindowRunner window(session);
        ASSERT_TRUE(window.open());
        Input* input = session.engine().service<Input>();
        ASSERT_NE(input, nullptr);

        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_UP;
        key.key.keysym.scancode = SDL_SCANCODE_UP;
        key.key.windowID = SDL_GetWindowID(window.window().sdlWindow());
        SDL_PushEvent(&key);
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 100;
        click.button.y = 50;
        click.button.windowID = key.key.windowID;
        SDL_PushEvent(&click);
        // Both events are already queued, so this single step has to deliver the key and the
        // click.
        ASSERT_TRUE(window.step(1.0f / 60.0f));
        EXPECT_TRUE(input->getKey(Key::Up));
        EXPECT_TRUE(input->getKeyDown(Key::Up));
        EXPECT_TRUE(input->getMouseButton(0));

        // SDL_PushEvent copies the event into the queue, so changing the same struct cannot alter
        // the press already sent.
        key.type = SDL_KEYUP;
        SDL_PushEvent(&key);
        ASSERT_TRUE(window.step(1.0f / 60.0f));
        EXPECT_FALSE(input->getKey(Key::Up));
        EXPECT_TRUE(input->getKeyUp(Key::Up));

        // A key held while the window loses focus is let go.
        key.type = SDL_KEYDOWN;
        SDL_PushEvent(&key);
        ASSERT_TRUE(window.step(1.0f / 60.0f));
        // Without this check the expectation after the focus loss could pass simply because the
        // key never went down.
        ASSERT_TRUE(input->getKey(Key::Up));
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        focus.window.windowID = key.key.windowID;
        SDL_PushEvent(&focus);
        ASSERT_TRUE(window.step(1.0f / 60.0f));
        EXPECT_FALSE(input->getKey(Key::Up));
        // No button-up event was ever pushed, so only the focus loss can have released the button.
        EXPECT_FALSE(input->getMouseButton(0));

        // F12 keeps a picture of the frame in the data dir.
        SDL_Event f12 = key;
        f12.type = SDL_KEYDOWN;
        f12.key.keysym.sym = SDLK_F12;
        f12.key.keysym.scancode = SDL_SCANCODE_F12;
        SDL_PushEvent(&f12);
        ASSERT_TRUE(window.step(1.0f / 60.0f));
        // The name is built after the step because it carries the frame count as that step left
        // it.
        fs::path shot = dir / "data" / ("screenshot-" + std::to_string(window.framesDrawn()) + ".png");
        EXPECT_TRUE(fs::exists(shot)) << shot;

        // Closing the window ends the loop.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        EXPECT_FALSE(window.step(1.0f / 60.0f));
    }
    // The block above has closed, so the window and then the session are destroyed before their
    // directory goes.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mp
