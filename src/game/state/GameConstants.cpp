/*
 * Gives the shared game state its name table, its one-time setup from the settings and its way
 * back to the starting values. One list of fields serves both the registry and the reset. The
 * starting values are copied during static initialisation, before the program can change them, and
 * resetForTests writes those copies back.
 */
#include "game/state/GameConstants.h"

#include <functional>

#include "engine/reflect/TypeRegistry.h"
#include "engine/store/Settings.h"

namespace mp {

namespace {

// Kept out of eachField, so scripts cannot reach it and resetForTests has to clear it by itself.
bool initializedOnce = false;

// Every field reachable by name (GameConstants.activeLevel), for the registry and for resetForTests.
template <class Visit>
void eachField(Visit&& visit) {
    using G = GameConstants;
    // A field added to the header needs a line here as well; without it the field is neither
    // reachable by name nor put back by resetForTests. The visitor receives pointers of several
    // types, so it must be generic.
    visit("activeLevel", &G::activeLevel);
    visit("activeScene", &G::activeScene);
    visit("activeMode", &G::activeMode);
    visit("parkingCount", &G::parkingCount);
    visit("bombCount", &G::bombCount);
    visit("rateUsCount", &G::rateUsCount);
    visit("toggleAdCheck", &G::toggleAdCheck);
    visit("hitCount", &G::hitCount);
    visit("privacyCount", &G::privacyCount);
    visit("activeCharacter", &G::activeCharacter);
    visit("riderCount", &G::riderCount);
    visit("unlockedLevels", &G::unlockedLevels);
    visit("rateUs", &G::rateUs);
    visit("car1", &G::car1);
    visit("car2", &G::car2);
    visit("car3", &G::car3);
    visit("privacy", &G::privacy);
    visit("startCheck", &G::startCheck);
    visit("packageName", &G::packageName);
    visit("moreAppsLink", &G::moreAppsLink);
    visit("rateUsLink", &G::rateUsLink);
    visit("isLevelComplete", &G::isLevelComplete);
    visit("isLevelFail", &G::isLevelFail);
    visit("enemyDeadCount", &G::enemyDeadCount);
    visit("bulletCount", &G::bulletCount);
    visit("isAlert", &G::isAlert);
    visit("isRoboActive", &G::isRoboActive);
    visit("firstObjectiveCleared", &G::firstObjectiveCleared);
    visit("secondObjectiveCleared", &G::secondObjectiveCleared);
    visit("thirdObjectiveCleared", &G::thirdObjectiveCleared);
    visit("pauseCheck", &G::pauseCheck);
    visit("lastEnemyCheck", &G::lastEnemyCheck);
    visit("entryCheck", &G::entryCheck);
    visit("throttle", &G::throttle);
    visit("drillerCheck", &G::drillerCheck);
    visit("snowCheck", &G::snowCheck);
    visit("basketCheck", &G::basketCheck);
    visit("policyPanelOn", &G::policyPanelOn);
    visit("firstTimeAdCheck", &G::firstTimeAdCheck);
    visit("firstTimeCheck", &G::firstTimeCheck);
}

// Each field's way back to the value it had when the program started; taken during static
// initialisation of this file, after the fields in the header.
const std::vector<std::function<void()>> restorers = [] {
    std::vector<std::function<void()>> list;
    // The pointer and a copy of the value are both captured by value: the pointer stays good
    // because the fields are static, and the copy is untouched by later writes. If activeLevel has
    // moved on to 7, its restorer writes 1 again; riderCount is copied as a whole vector.
    eachField([&](const char*, auto* field) { list.push_back([field, initial = *field] { *field = initial; }); });
    return list;
}();

}  // namespace

void GameConstants::bind(StaticBuilder& b) {
    eachField([&](const char* name, auto* field) { b.field(name, field); });
}

void GameConstants::initialize(const Settings& settings) {
    if (initializedOnce) return;
    initializedOnce = true;
    packageName = settings.requireString("links.packageName");
    moreAppsLink = settings.requireString("links.moreAppsLink");
    // Has to come after packageName is read, as the link ends with it.
    rateUsLink = settings.requireString("links.storeDetailsUrl") + packageName;
}

bool GameConstants::initialized() {
    return initializedOnce;
}

void GameConstants::resetForTests() {
    // This empties the three store links too, so a test that needs them must call initialize
    // again.
    for (auto& restore : restorers) restore();
    initializedOnce = false;
}

}  // namespace mp
