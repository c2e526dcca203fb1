/*
 * Turns input events into a steady per-frame picture of keys, mouse, gamepad and named holds.
 * Event methods queue presses and add up motion as they arrive; beginFrame then replays the queues
 * into held, down and up states, which game code reads for the rest of the frame. While the app is
 * suspended the queues still drain, so held states stay true, but the axis, back, hold and gamepad
 * queries here answer as if nothing were touched.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Engine.h"

namespace mp {

namespace {

// Indexed by the Key value, so the order must match the enum; the assertion below catches only a
// wrong count.
constexpr const char* kKeyNames[] = {"Escape", "Left", "Right", "Up", "Down", "W", "A", "S", "D",
                                     "Space", "T", "Return", "LeftShift", "F", "E", "Q", "R", "P"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));

// Pointer axes read like a phone engine's: a tenth of a unit per pixel, per wheel notch.
constexpr float kPointerAxisScale = 0.1f;
constexpr float kWheelAxisScale = 0.1f;

std::string lower(std::string s) {
    // tolower is undefined for negative values, hence the cast through unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Applies queued up/down events in order: a press and release inside one frame still reads as
// pressed and released this frame.
template <class Held, class Down, class Up>
void apply(bool down, Held& held, Down& d, Up& u) {
    if (down) {
        // A repeated down for a key already held sets no new press, and a stray up sets no
        // release.
        if (!held) d = true;
        held = true;
    } else {
        if (held) u = true;
        held = false;
    }
}

// Both directions held together cancel to 0.
float digitalAxis(bool negative, bool positive) { return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f); }

// The larger magnitude wins and a tie goes to the keys: 0 against 0.3 gives 0.3, 1 against -1
// gives 1.
float stronger(float digital, float analog) { return std::fabs(analog) > std::fabs(digital) ? analog : digital; }

}  // namespace

// Ignores case and tries the table before the aliases; an unknown name leaves the output
// untouched.
bool keyFromName(const std::string& name, Key& out) {
    const std::string n = lower(name);
    for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i) {
        if (lower(kKeyNames[i]) == n) {
            out = static_cast<Key>(i);
            return true;
        }
    }
    static const std::pair<const char*, Key> aliases[] = {
        {"back", Key::Escape},     {"esc", Key::Escape},   {"leftarrow", Key::Left}, {"rightarrow", Key::Right},
        {"uparrow", Key::Up},      {"downarrow", Key::Down}, {"enter", Key::Return}, {"shift", Key::LeftShift},
    };
    for (auto& [alias, key] : aliases) {
        if (n == alias) {
            out = key;
            return true;
        }
    }
    return false;
}

const char* keyName(Key k) {
    size_t i = static_cast<size_t>(k);
    return i < static_cast<size_t>(Key::Count) ? kKeyNames[i] : "?";
}

bool keyCommand(Input& input, const std::string& name, const std::string& action, std::string& whyNot) {
    Key k;
    if (!keyFromName(name, k)) {
        whyNot = "unknown key '" + name + "'";
        return false;
    }
    if (action == "down") input.keyEvent(k, true);
    else if (action == "up") input.keyEvent(k, false);
    else if (action == "tap") input.tapKey(k);
    else {
        whyNot = "a key is 'down', 'up' or 'tap', not '" + action + "'";
        return false;
    }
    return true;
}

void Input::beginFrame(Engine& engine) {
    suspended_ = engine.time().suspended;
    // Down and up flags last a single frame, so they are cleared before the queue is replayed;
    // held states carry over.
    down_.fill(false);
    up_.fill(false);
    for (auto& [k, down] : keyQueue_) apply(down, held_[idx(k)], down_[idx(k)], up_[idx(k)]);
    keyQueue_.clear();
    // Releases put off by tapKey become the head of the next frame's queue, ahead of events still
    // to arrive.
    keyQueue_.swap(keyQueueNext_);

    mouseDown_.fill(false);
    mouseUp_.fill(false);
    for (auto& [b, down] : mouseQueue_) apply(down, mouseHeld_[b], mouseDown_[b], mouseUp_[b]);
    mouseQueue_.clear();
    // Motion gathered since the last frame is published in one piece and the sum restarts, so no
    // movement is lost or counted twice.
    mouseDelta_ = mouseDeltaAcc_;
    mouseDeltaAcc_ = glm::vec2(0.0f);
    wheel_ = wheelAcc_;
    wheelAcc_ = 0.0f;

    padDown_.clear();
    padUp_.clear();
    for (auto& [b, down] : padQueue_) apply(down, padHeld_[b], padDown_[b], padUp_[b]);
    padQueue_.clear();
}

bool Input::backPressed() const {
    if (suspended_) return false;
    auto it = padDown_.find(SDL_CONTROLLER_BUTTON_BACK);
    return getKeyDown(Key::Escape) || (it != padDown_.end() && it->second);
}

bool Input::backReleased() const {
    if (suspended_) return false;
    auto it = padUp_.find(SDL_CONTROLLER_BUTTON_BACK);
    return getKeyUp(Key::Escape) || (it != padUp_.end() && it->second);
}

float Input::getAxis(const std::string& name) const {
    if (suspended_) return 0.0f;
    // Moving 20 pixels right within a frame reads as 2.0.
    if (name == "Mouse X") return mouseDelta_.x * kPointerAxisScale;
    if (name == "Mouse Y") return -mouseDelta_.y * kPointerAxisScale;  // window y grows downwards
    if (name == "Mouse ScrollWheel") return wheel_ * kWheelAxisScale;
    if (name == "Horizontal") {
        float d = digitalAxis(getKey(Key::Left) || getKey(Key::A), getKey(Key::Right) || getKey(Key::D));
        return stronger(d, stick_.x);
    }
    if (name == "Vertical") {
        float d = digitalAxis(getKey(Key::Down) || getKey(Key::S), getKey(Key::Up) || getKey(Key::W));
        return stronger(d, stick_.y);
    }
    return 0.0f;
}

// No suspended check here, unlike the axes: mouse buttons keep reading while the app is held. An
// index outside 0 to 2 reads as not pressed.
bool Input::getMouseButton(int button) const { return button >= 0 && button < 3 && mouseHeld_[button]; }
bool Input::getMouseButtonDown(int button) const { return button >= 0 && button < 3 && mouseDown_[button]; }
bool Input::getMouseButtonUp(int button) const { return button >= 0 && button < 3 && mouseUp_[button]; }

bool Input::held(const std::string& holdName) const {
    if (suspended_) return false;
    auto it = holds_.find(holdName);
    return it != holds_.end() && it->second;
}

bool Input::gamepadButton(int sdlButton) const {
    if (suspended_) return false;
    auto it = padHeld_.find(sdlButton);
    return it != padHeld_.end() && it->second;
}

void Input::keyEvent(Key k, bool down) {
    // Out-of-range keys are dropped here because beginFrame indexes its arrays without checking.
    if (idx(k) < kKeys) keyQueue_.emplace_back(k, down);
}

// Replays the waiting events over the current state without changing it, so the last one decides:
// a held key with up then down queued still counts as held.
bool Input::keyHeldOrComing(Key k) const {
    if (idx(k) >= kKeys) return false;
    bool held = held_[idx(k)];
    for (const auto& [key, down] : keyQueue_)
        if (key == k) held = down;
    return held;
}

void Input::tapKey(Key k) {
    if (idx(k) >= kKeys) return;
    keyQueue_.emplace_back(k, true);
    // The release waits one frame more, so the key reads as held for a whole frame instead of
    // going down and up in the same one.
    keyQueueNext_.emplace_back(k, false);
}

void Input::mouseMove(glm::vec2 position, glm::vec2 delta) {
    mouse_ = position;
    // Several moves may arrive in one frame, so their deltas are summed, while the position is
    // simply the latest.
    mouseDeltaAcc_ += delta;
}

void Input::mouseButtonEvent(int button, bool down) {
    if (button >= 0 && button < 3) mouseQueue_.emplace_back(button, down);
}

void Input::wheel(float steps) { wheelAcc_ += steps; }

void Input::setHold(const std::string& holdName, bool down) {
    // Takes effect at once, without a queue, so a hold has no down or up moment of its own.
    if (!holdName.empty()) holds_[holdName] = down;
}

// Any button number is accepted, since the pad states are looked up by key rather than by array
// index.
void Input::gamepadButtonEvent(int sdlButton, bool down) { padQueue_.emplace_back(sdlButton, down); }

}  // namespace mp
