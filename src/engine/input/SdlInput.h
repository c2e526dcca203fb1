#pragma once
// Turns the window's SDL events into Input events: keyboard, mouse, wheel and game controllers
// (opened as they are plugged in). The window runner hands every event to handle().
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

namespace mp {

class Input;

class SdlInput {
public:
    explicit SdlInput(Input& input) : input_(input) {}
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Returns true when the event was an input event.
    bool handle(const SDL_Event& e);

private:
    void updateStick();

    Input& input_;
    SDL_GameController* pad_ = nullptr;
    SDL_JoystickID padId_ = -1;
    float axes_[SDL_CONTROLLER_AXIS_MAX] = {};
};

}  // namespace mp
