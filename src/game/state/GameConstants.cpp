#include "game/state/GameConstants.h"

#include <functional>
#include <typeinfo>

#include "engine/reflect/TypeRegistry.h"
#include "engine/store/Settings.h"

namespace mp {

namespace {

bool initializedOnce = false;

// Each field's way back to the value it had when the program started.
std::vector<std::function<void()>>& restorers() {
    static std::vector<std::function<void()>> list;
    return list;
}

// Makes a field reachable by name (GameConstants.activeLevel) and remembers its initial value.
// Runs during static initialisation of this file, after the fields above it in the header.
template <class M>
void expose(StaticBuilder& b, const char* name, M* field) {
    b.field(name, field);
    restorers().push_back([field, initial = *field] { *field = initial; });
}

const bool registered = [] {
    using G = GameConstants;
    auto& info = TypeRegistry::global().add("GameConstants", typeid(GameConstants));
    info.isStatic = true;
    StaticBuilder b(info);
    expose(b, "activeLevel", &G::activeLevel);
    expose(b, "activeScene", &G::activeScene);
    expose(b, "activeMode", &G::activeMode);
    expose(b, "parkingCount", &G::parkingCount);
    expose(b, "bombCount", &G::bombCount);
    expose(b, "rateUsCount", &G::rateUsCount);
    expose(b, "toggleAdCheck", &G::toggleAdCheck);
    expose(b, "hitCount", &G::hitCount);
    expose(b, "privacyCount", &G::privacyCount);
    expose(b, "activeCharacter", &G::activeCharacter);
    expose(b, "riderCount", &G::riderCount);
    expose(b, "unlockedLevels", &G::unlockedLevels);
    expose(b, "rateUs", &G::rateUs);
    expose(b, "car1", &G::car1);
    expose(b, "car2", &G::car2);
    expose(b, "car3", &G::car3);
    expose(b, "privacy", &G::privacy);
    expose(b, "startCheck", &G::startCheck);
    expose(b, "packageName", &G::packageName);
    expose(b, "moreAppsLink", &G::moreAppsLink);
    expose(b, "rateUsLink", &G::rateUsLink);
    expose(b, "isLevelComplete", &G::isLevelComplete);
    expose(b, "isLevelFail", &G::isLevelFail);
    expose(b, "enemyDeadCount", &G::enemyDeadCount);
    expose(b, "bulletCount", &G::bulletCount);
    expose(b, "isAlert", &G::isAlert);
    expose(b, "isRoboActive", &G::isRoboActive);
    expose(b, "firstObjectiveCleared", &G::firstObjectiveCleared);
    expose(b, "secondObjectiveCleared", &G::secondObjectiveCleared);
    expose(b, "thirdObjectiveCleared", &G::thirdObjectiveCleared);
    expose(b, "pauseCheck", &G::pauseCheck);
    expose(b, "lastEnemyCheck", &G::lastEnemyCheck);
    expose(b, "entryCheck", &G::entryCheck);
    expose(b, "throttle", &G::throttle);
    expose(b, "drillerCheck", &G::drillerCheck);
    expose(b, "snowCheck", &G::snowCheck);
    expose(b, "basketCheck", &G::basketCheck);
    expose(b, "policyPanelOn", &G::policyPanelOn);
    expose(b, "firstTimeAdCheck", &G::firstTimeAdCheck);
    expose(b, "firstTimeCheck", &G::firstTimeCheck);
    return true;
}();

}  // namespace

void GameConstants::initialize(const Settings& settings) {
    if (initializedOnce) return;
    initializedOnce = true;
    packageName = settings.requireString("links.packageName");
    moreAppsLink = settings.requireString("links.moreAppsLink");
    rateUsLink = settings.requireString("links.storeDetailsUrl") + packageName;
}

bool GameConstants::initialized() {
    return initializedOnce;
}

void GameConstants::resetForTests() {
    for (auto& restore : restorers()) restore();
    initializedOnce = false;
}

}  // namespace mp
