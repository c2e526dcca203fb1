/*
 * The flasher runs as a chain of delayed calls with no per-frame update. start shows the first
 * group, and each step switches both groups, then books the opposite step by name after frequency
 * seconds. Those names are the same strings bind registers as ops, so rename them together.
 */
#include "game/effects/BackLightsEffect.h"

#include "engine/core/Engine.h"
#include "game/effects/FlasherChecks.h"

namespace mp {

void BackLightsEffect::bind(TypeBuilder<BackLightsEffect>& t) {
    t.check(&BackLightsEffect::validate);
    t.field("firstLights", &BackLightsEffect::firstLights);
    t.field("secondLights", &BackLightsEffect::secondLights);
    t.field("frequency", &BackLightsEffect::frequency);
    t.op("showFirstLight", &BackLightsEffect::showFirstLight);
    t.op("showSecondLight", &BackLightsEffect::showSecondLight);
}

// The second list is checked only once the first passes, so one problem is reported at a time. An
// empty firstLights passes, since it needs 0 entries; a null entry in either list fails.
std::string BackLightsEffect::validate() const {
    std::string problem = FlasherChecks::atLeast(*this, "firstLights", firstLights, 0, "lights");
    if (problem.empty())
        problem = FlasherChecks::atLeast(*this, "secondLights", secondLights, firstLights.size(),
                                         "lights, one for each of firstLights");
    return problem;
}

void BackLightsEffect::start() { showFirstLight(); }

void BackLightsEffect::showFirstLight() {
    showGroup(true);
    invoke("showSecondLight", frequency);
}

void BackLightsEffect::showSecondLight() {
    showGroup(false);
    invoke("showFirstLight", frequency);
}

void BackLightsEffect::showGroup(bool first) {
    if (secondLights.size() < firstLights.size())
        FlasherChecks::logShort(*this, "secondLights", secondLights.size(), firstLights.size(), shortLogged_);
    for (size_t i = 0; i < firstLights.size(); ++i) {
        if (GameObject* a = FlasherChecks::objectOf(firstLights[i])) a->setActive(first);
        // With 3 first lights and 2 second ones, the third first light still blinks, without a
        // partner.
        if (i < secondLights.size())
            if (GameObject* b = FlasherChecks::objectOf(secondLights[i])) b->setActive(!first);
    }
}

}  // namespace mp
