#pragma once
// What the player is pressing this frame: keys, the back key, mouse axes and buttons, touches,
// on-screen hold buttons and the gamepad. Fed by the window's event pump or by scenario commands,
// read by components through engine.service<Input>().
#include <array>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Service.h"

namespace mp {

enum class Key { Escape, Left, Right, Up, Down, W, A, S, D, Space, T, Return, LeftShift, F, E, Q, R, P, Count };

// "Escape" -> Key::Escape; false for an unknown name.
bool keyFromName(const std::string& name, Key& out);
const char* keyName(Key k);

class Input;
// The scenario's "key <Name> down|up|tap": queues the change for the next frame, as a player's key
// would arrive. Returns false with the reason in whyNot for an unknown key or action.
bool keyCommand(Input& input, const std::string& keyName, const std::string& action, std::string& whyNot);

class Input : public Service {
public:
    int order() const override { return -100; }  // first: everything else reads it
    void beginFrame(Engine&) override;           // turns this frame's events into pressed/released

    // --- reading ------------------------------------------------------------------------------
    // While the app is suspended (Time::suspended: a full-screen advert is in front) the keys, axes,
    // holds and gamepad read as untouched; the pointer still works, so the advert's own button can be
    // tapped through the UI.
    bool getKey(Key k) const { return !suspended_ && held_[idx(k)]; }
    bool getKeyDown(Key k) const { return !suspended_ && down_[idx(k)]; }
    bool getKeyUp(Key k) const { return !suspended_ && up_[idx(k)]; }
    bool suspended() const { return suspended_; }
    // Held now, or a press of it is waiting for the next frame (whether a release has anything to let go).
    bool keyHeldOrComing(Key k) const;
    // The phone's back key: Escape or the gamepad's back button, pressed this frame.
    bool backPressed() const;
    // The back key let go this frame (menus act on the release).
    bool backReleased() const;
    // "Mouse X", "Mouse Y" (pixels moved this frame, scaled like a pointer axis), "Mouse ScrollWheel"
    // (wheel steps this frame), "Horizontal", "Vertical" (-1..1 from arrows/WASD or the gamepad stick).
    float getAxis(const std::string& name) const;
    bool getMouseButton(int button) const;      // 0 primary, 1 secondary, 2 middle
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    glm::vec2 mousePosition() const { return mouse_; }  // window pixels, origin top-left
    // The mouse is the one touch: 1 while the primary button is held or went up this frame.
    int touchCount() const { return (mouseHeld_[0] || mouseUp_[0]) ? 1 : 0; }
    // On-screen hold buttons (driving and walking), by the name the button was given.
    bool held(const std::string& holdName) const;
    // The gamepad, through SDL's game controller API: left stick, triggers, buttons.
    glm::vec2 gamepadStick() const { return suspended_ ? glm::vec2(0.0f) : stick_; }
    float gamepadTrigger(int which) const { return suspended_ ? 0.0f : which == 0 ? triggerL_ : triggerR_; }
    bool gamepadButton(int sdlButton) const;
    bool gamepadConnected() const { return gamepadConnected_; }

    // --- feeding (the window's event pump, scenario commands, tests) ---------------------------
    void keyEvent(Key k, bool down);
    // Down this frame and up the next (the scenario's "key <Name> tap").
    void tapKey(Key k);
    void mouseMove(glm::vec2 position, glm::vec2 delta);
    void mouseButtonEvent(int button, bool down);
    void wheel(float steps);
    void setHold(const std::string& holdName, bool down);
    void gamepadButtonEvent(int sdlButton, bool down);
    void setGamepadStick(glm::vec2 s) { stick_ = s; }
    void setGamepadTriggers(float l, float r) { triggerL_ = l; triggerR_ = r; }
    void setGamepadConnected(bool c) { gamepadConnected_ = c; }

private:
    static size_t idx(Key k) { return static_cast<size_t>(k); }
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::vector<std::pair<Key, bool>> keyQueue_, keyQueueNext_;
    std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    std::vector<std::pair<int, bool>> mouseQueue_;
    glm::vec2 mouse_{0.0f}, mouseDeltaAcc_{0.0f}, mouseDelta_{0.0f};
    float wheelAcc_ = 0.0f, wheel_ = 0.0f;
    std::map<std::string, bool> holds_;
    std::map<int, bool> padHeld_;
    std::vector<std::pair<int, bool>> padQueue_;
    std::map<int, bool> padDown_, padUp_;
    glm::vec2 stick_{0.0f};
    float triggerL_ = 0.0f, triggerR_ = 0.0f;
    bool gamepadConnected_ = false;
    bool suspended_ = false;
};

}  // namespace mp
