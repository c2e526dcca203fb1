/*
 * Writes the time used into the Text on the same object each time the component is enabled, taking
 * the level's limit from `Timer::limitFor` and the rest from the manager's timer.
 */
#include "game/gameplay/LevelTimeText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/Timer.h"
#include "game/state/GameConstants.h"

namespace mp {

void LevelTimeText::bind(TypeBuilder<LevelTimeText>& t) { t.field("gpm", &LevelTimeText::gpm, true); }

// Rounds to whole seconds before splitting, so 59.6 gives "TIME 1:00" and not 0:60. A value that
// is not finite counts as 0.
std::string LevelTimeText::label(float seconds) {
    const long s = std::max(0L, std::lround(std::isfinite(seconds) ? seconds : 0.0f));
    const long sec = s % 60;
    return "TIME " + std::to_string(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

void LevelTimeText::onEnable() {
    Text* text = gameObject().getComponent<Text>();
    GamePlayManager* m = gpm.get();
    Timer* timer = m ? m->time.get() : nullptr;
    if (!text || !timer) {
        engine().log().error("LevelTimeText on " + transform().path() + ": needs a Text on its object and the gameplay manager's timer");
        return;
    }
    // Level 1 with 30.4 s left: 90 - 30.4 = 59.6, shown as 1:00.
    text->text = label(Timer::limitFor(GameConstants::activeLevel) - timer->timeLeft);
}

}  // namespace mp
