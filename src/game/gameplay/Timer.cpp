/*
 * Counts a level's time down and keeps the label in step with it. `start` looks up the limit and
 * `startTimer` begins the count; `update` then takes off each frame's time through `step`, which
 * also raises the fail flag. Setting `stop` freezes `timeLeft` and ends the `display` routine.
 */
#include "game/gameplay/Timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/state/GameConstants.h"

namespace mp {

void Timer::bind(TypeBuilder<Timer>& t) {
    t.field("timeLeft", &Timer::timeLeft);
    t.field("stop", &Timer::stop);
    t.field("text", &Timer::text, true);
    t.op("startTimer", &Timer::startTimer);
    t.internal("minutes", &Timer::minutes);
    t.internal("seconds", &Timer::seconds);
}

float Timer::limitFor(int level) {
    switch (level) {
        case 1: case 2: return 90.0f;
        case 3: case 4: return 120.0f;
        case 5: return 180.0f;
        case 6: case 7: return 220.0f;
        case 8: return 140.0f;
        default: return 300.0f;
    }
}

std::string Timer::format(float minutes, float seconds) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(std::llround(minutes)),
                  static_cast<long long>(std::llround(seconds)));
    return buf;
}

void Timer::start() { startTimer(limitFor(GameConstants::activeLevel)); }

// `stop` is cleared first, because both `step` and `display` do nothing while it is set. The first
// `step` already takes off the current frame's time.
void Timer::startTimer(float from) {
    stop = false;
    timeLeft = from;
    step();
    startRoutine(display());
}

void Timer::update() { step(); }

void Timer::step() {
    if (stop) return;
    timeLeft -= engine().time().deltaTime;
    // 125.4 s gives 2 and 5.4, shown as 2:05; 119.7 s gives 1 and 59.7, capped to 1:59.
    minutes = std::floor(timeLeft / 60.0f);
    // Capped so that a remainder that would round up to 60 reads 59.
    seconds = std::min(std::fmod(timeLeft, 60.0f), 59.0f);
    // The floor drops to -1 as soon as `timeLeft` is below zero, which ends the count at 0:00.
    if (minutes < 0.0f) {
        stop = true;
        minutes = 0.0f;
        seconds = 0.0f;
    }
    show();
    // One second early on purpose: the display still reads 0:01 when the attempt fails.
    if (timeLeft <= 1.0f) GameConstants::isLevelFail = true;
}

void Timer::show() {
    if (Text* label = text.get()) {
        label->text = format(minutes, seconds);
    } else if (!missingTextLogged_) {
        // `step` calls this every frame, so the error is logged once only.
        missingTextLogged_ = true;
        engine().log().error("Timer on " + transform().path() + ": no text label to show the time on");
    }
}

Routine Timer::display() {
    while (!stop) {
        show();
        co_await WaitSeconds{0.2f};
    }
}

}  // namespace mp
