/*
 * Translates SDL events into calls on Input and looks after the one open game controller. handle()
 * sorts an event by its type, maps SDL's key and button codes to the engine's and feeds Input; its
 * result says whether the event was of an input kind, not whether anything came of it. Axis events
 * go into axes_ first, because each carries a single axis while Input takes the stick and the
 * triggers as pairs.
 */
#include "engine/input/SdlInput.h"

#include <cmath>

#include "engine/input/Input.h"

namespace mp {

namespace {

// Two SDL codes may lead to one Key: Android's back key arrives as Escape, keypad Enter as Return.
// On false, out is left unset, so test the result before reading it.
bool keyOf(SDL_Keycode code, Key& out) {
    switch (code) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: out = Key::Escape; return true;
        case SDLK_LEFT: out = Key::Left; return true;
        case SDLK_RIGHT: out = Key::Right; return true;
        case SDLK_UP: out = Key::Up; return true;
        case SDLK_DOWN: out = Key::Down; return true;
        case SDLK_w: out = Key::W; return true;
        case SDLK_a: out = Key::A; return true;
        case SDLK_s: out = Key::S; return true;
        case SDLK_d: out = Key::D; return true;
        case SDLK_SPACE: out = Key::Space; return true;
        case SDLK_t: out = Key::T; return true;
        case SDLK_RETURN: case SDLK_KP_ENTER: out = Key::Return; return true;
        case SDLK_LSHIFT: out = Key::LeftShift; return true;
        case SDLK_f: out = Key::F; return true;
        case SDLK_e: out = Key::E; return true;
        case SDLK_q: out = Key::Q; return true;
        case SDLK_r: out = Key::R; return true;
        case SDLK_p: out = Key::P; return true;
        default: return false;
    }
}

// SDL counts left, middle, right as 1, 2, 3, so the last two swap places here. Extra buttons give
// -1, which the caller must drop.
int mouseButtonOf(Uint8 sdl) {
    switch (sdl) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Sticks rest a little off centre; ignore the first 15% of travel.
float deadZone(float v) { return std::fabs(v) < 0.15f ? 0.0f : v; }

}  // namespace

SdlInput::~SdlInput() {
    if (pad_) SDL_GameControllerClose(pad_);
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeats of a held key are swallowed, so a long hold gives Input a single press.
            if (e.key.repeat) return true;
            Key k;
            if (keyOf(e.key.keysym.sym, k)) input_.keyEvent(k, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_MOUSEMOTION:
            input_.mouseMove({float(e.motion.x), float(e.motion.y)}, {float(e.motion.xrel), float(e.motion.yrel)});
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Moves the pointer to where the click happened before reporting the button; the zero
            // delta keeps this from counting as mouse movement.
            input_.mouseMove({float(e.button.x), float(e.button.y)}, {0.0f, 0.0f});
            int b = mouseButtonOf(e.button.button);
            if (b >= 0) input_.mouseButtonEvent(b, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEWHEEL:
            input_.wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -float(e.wheel.y) : float(e.wheel.y));
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            if (!pad_) {
                pad_ = SDL_GameControllerOpen(e.cdevice.which);
                if (pad_) {
                    // The added event carries a device index but the removed event an instance id,
                    // so the id is fetched now for that later comparison.
                    padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
                    input_.setGamepadConnected(true);
                }
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && e.cdevice.which == padId_) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                padId_ = -1;
                // Without this, a stick held over while the pad is unplugged would keep steering.
                for (float& a : axes_) a = 0.0f;
                updateStick();
                // Its button-ups will never come: a button held as it was pulled out would stay held.
                for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
                    if (input_.gamepadButton(b)) input_.gamepadButtonEvent(b, false);
                input_.setGamepadConnected(false);
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            input_.gamepadButtonEvent(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
                // Full right, 32767, becomes 1.0 and 16384 about 0.5; full left, -32768, lands a
                // hair beyond -1.
                axes_[e.caxis.axis] = float(e.caxis.value) / 32767.0f;
                updateStick();
            }
            return true;
        default:
            return false;
    }
}

void SdlInput::updateStick() {
    // SDL's stick y grows downwards; the game's "Vertical" is up-positive.
    input_.setGamepadStick({deadZone(axes_[SDL_CONTROLLER_AXIS_LEFTX]), -deadZone(axes_[SDL_CONTROLLER_AXIS_LEFTY])});
    // Triggers are passed on without a dead zone.
    input_.setGamepadTriggers(axes_[SDL_CONTROLLER_AXIS_TRIGGERLEFT], axes_[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]);
}

}  // namespace mp
