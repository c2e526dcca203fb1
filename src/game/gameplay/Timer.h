#pragma once
// The level's countdown: takes the level's time limit when the scene starts, counts it down in game
// time, shows it as m:ss, and marks the attempt failed once one second or less is left.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Text;

class Timer : public Component {
public:
    float timeLeft = 300.0f;
    bool stop = false;
    Ref<Text> text;

    // Counts down from `from` seconds.
    void startTimer(float from);

    void start() override;
    void update() override;

    float minutesShown() const { return minutes; }
    float secondsShown() const { return seconds; }
    // The limit a level counts down from (300 s for any level without its own).
    static float limitFor(int level);
    // "{0:0}:{1:00}": whole minutes, a colon, seconds rounded (halves up) to at least two digits.
    static std::string format(float minutes, float seconds);

    static void bind(TypeBuilder<Timer>& t);

private:
    void step();
    void show();
    Routine display();

    float minutes = 0.0f;
    float seconds = 0.0f;
    bool missingTextLogged_ = false;
};

}  // namespace mp
