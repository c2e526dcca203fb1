/*
 * Routes the answer about the privacy policy to the ad facade, the store and the scene's Loading
 * component. A stored acceptance makes start call acceptPolicy itself, so a returning user takes
 * the same path as one who has just pressed the button. GameConstants::policyPanelOn is shared
 * with the main menu and reads the opposite way to its name: togglePrivacyPanel makes it false
 * while the panel is up, and an acceptance makes it true.
 */
#include "game/menus/PrivacyPolicy.h"

#include "engine/platform/Platform.h"
#include "engine/store/Settings.h"
#include "game/menus/Loading.h"
#include "game/menus/MenuSteps.h"
#include "game/state/GameConstants.h"
#include "game/state/NuvoAdHandler.h"

namespace mp {

void PrivacyPolicy::bind(TypeBuilder<PrivacyPolicy>& t) {
    t.field("privacyPanel", &PrivacyPolicy::privacyPanel, true);
    t.field("privacyLink", &PrivacyPolicy::privacyLink);
    t.op("acceptPolicy", &PrivacyPolicy::acceptPolicy);
    t.op("declinePolicy", &PrivacyPolicy::declinePolicy);
    t.op("togglePrivacyPanel", &PrivacyPolicy::togglePrivacyPanel);
    t.op("visitWebsite", &PrivacyPolicy::visitWebsite);
}

void PrivacyPolicy::start() {
    if (menu::storedInt(engine(), GameConstants::privacy, 0) == 1) {
        GameConstants::policyPanelOn = true;
        acceptPolicy();
        menu::show(privacyPanel, false);
        return;
    }
    // Nothing advances the counter today, so the scene's own shown panel is what asks the user.
    if (GameConstants::privacyCount >= 3) {
        GameConstants::policyPanelOn = false;
        togglePrivacyPanel(true);
        GameConstants::privacyCount = 0;
    }
}

void PrivacyPolicy::acceptPolicy() {
    menu::show(privacyPanel, false);
    GameConstants::policyPanelOn = true;
    NuvoAdHandler::initializeSDK(engine(), true);
    // The ad setup and the timed exit come before the store is touched, so a missing store costs
    // only the memory of the answer, not the way to the menu.
    if (Loading* loading = engine().findObjectOfType<Loading>(true)) {
        loading->StartOpenAd();
    } else {
        engine().log().error("PrivacyPolicy: no Loading component in this scene; add one to the start-up "
                             "scene, or the main menu never opens from here");
    }
    if (Store* store = engine().service<Store>()) {
        store->setInt(GameConstants::privacy, 1);
        store->flush();
    } else {
        engine().log().error("PrivacyPolicy: no store; the acceptance holds for this run only");
    }
}

// Stores nothing and leaves policyPanelOn as it was, so a decline does not lead the next start
// into the accepted branch.
void PrivacyPolicy::declinePolicy() {
    menu::show(privacyPanel, false);
    NuvoAdHandler::initializeSDK(engine(), false);
}

void PrivacyPolicy::togglePrivacyPanel(bool val) {
    menu::show(privacyPanel, val);
    GameConstants::policyPanelOn = !val;
}

// Static, with the caller's own link passed in, so the main menu can use it without a
// PrivacyPolicy in its scene. The result is empty when neither source has a link, and callers must
// check for that.
std::string PrivacyPolicy::policyLink(Engine& engine, const std::string& own) {
    if (!own.empty()) return own;
    Settings* settings = engine.service<Settings>();
    return settings ? settings->getString("links.privacyPolicyLink", "") : std::string();
}

void PrivacyPolicy::visitWebsite() {
    const std::string link = policyLink(engine(), privacyLink);
    Platform* platform = engine().service<Platform>();
    if (!platform || link.empty()) {
        engine().log().error("PrivacyPolicy: no privacy-policy link to open (set links.privacyPolicyLink)");
        return;
    }
    platform->openUrl(link);
}

}  // namespace mp
