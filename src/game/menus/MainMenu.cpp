/*
 * Runs the menu as button operations over engine services looked up at each use, so a missing
 * store, platform or input service skips a step or takes a fallback. The character and vehicle
 * buttons request an advert and load their scene in the same call, while the level button raises a
 * loading panel and finishes through two timed operations, ad and then levels. Store and policy
 * links meet in open, and the exit screen is shown and hidden through toggleExitScreen.
 */
#include "game/menus/MainMenu.h"

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "game/menus/MenuSteps.h"
#include "game/menus/PrivacyPolicy.h"
#include "game/menus/VolumeSettings.h"
#include "game/state/GameConstants.h"
#include "game/state/NuvoAdHandler.h"

namespace mp {

void MainMenu::bind(TypeBuilder<MainMenu>& t) {
    t.field("robot", &MainMenu::robot, true);
    t.field("btnSound", &MainMenu::btnSound, true);
    t.field("exitPanel", &MainMenu::exitPanel, true);
    t.field("loading", &MainMenu::loading, true);
    t.op("toCharacterSelection", &MainMenu::toCharacterSelection);
    t.op("toVehicleSelection", &MainMenu::toVehicleSelection);
    t.op("toLevelSelection", &MainMenu::toLevelSelection);
    t.op("ad", &MainMenu::ad);
    t.op("levels", &MainMenu::levels);
    t.op("RateUs", &MainMenu::RateUs);
    t.op("MoreApps", &MainMenu::MoreApps);
    t.op("OpenPolicyLink", &MainMenu::OpenPolicyLink);
    t.op("Marketing", &MainMenu::Marketing);
    t.op("toggleExitScreen", &MainMenu::toggleExitScreen);
    t.op("YesExit", &MainMenu::YesExit);
    t.op("NoResumePlay", &MainMenu::NoResumePlay);
}

void MainMenu::start() {
    GameConstants::activeScene = 1;
    // Time scale is held by the engine, so a slowed or stopped value from an earlier scene could
    // otherwise carry over into the menu.
    engine().time().timeScale = 1.0f;
    // Created once, on the first visit; progress already stored is never touched.
    if (Store* store = engine().service<Store>()) {
        if (!store->hasKey(GameConstants::unlockedLevels)) store->setInt(GameConstants::unlockedLevels, 1);
    }
    if (Platform* p = engine().service<Platform>()) p->setOrientation(Platform::Orientation::LandscapeLeft);
}

void MainMenu::update() {
    Input* in = engine().service<Input>();
    // While the privacy panel has not been answered with an acceptance, the back key does nothing;
    // over the sound settings it closes them instead (VolumeSettings).
    if (in && GameConstants::policyPanelOn && in->backReleased() && !VolumeSettings::anyOpen(engine()))
        toggleExitScreen(true);
}

void MainMenu::toCharacterSelection() {
    menu::click(btnSound);
    NuvoAdHandler::showPlayButtonInterstitial(engine());
    engine().loadScene("CharacterSelection");
}

void MainMenu::toVehicleSelection() {
    menu::click(btnSound);
    NuvoAdHandler::showPlayButtonInterstitial(engine());
    NuvoAdHandler::showBanner(engine());
    engine().loadScene("VehicleSelection");
}

void MainMenu::toLevelSelection() {
    menu::click(btnSound);
    menu::show(robot, false);
    menu::show(loading, true);
    // Both timers start together: the interstitial is requested at 1.5 s and the scene changes at
    // 3 s. Keep kAdDelay below kLevelsDelay, or the scene would change before the advert is
    // requested.
    invoke("ad", kAdDelay);
    invoke("levels", kLevelsDelay);
    NuvoAdHandler::showMREC(engine());
}

void MainMenu::ad() { NuvoAdHandler::showPlayButtonInterstitial(engine()); }

void MainMenu::levels() {
    // Takes down what toLevelSelection put up through the ad facade, before the scene that asked
    // for it is left.
    NuvoAdHandler::hideMREC(engine());
    engine().loadScene("LevelSelection");
}

// Opens a link, or logs an error and does nothing when the link is empty or there is no platform
// service. The text in what only names the link in that message.
void MainMenu::open(const std::string& link, const char* what) {
    Platform* p = engine().service<Platform>();
    if (!p || link.empty()) {
        engine().log().error(std::string("MainMenu: no ") + what + " link to open (see links.* in the settings)");
        return;
    }
    p->openUrl(link);
}

void MainMenu::RateUs() {
    menu::click(btnSound);
    open(GameConstants::rateUsLink, "store page");
}

void MainMenu::MoreApps() {
    menu::click(btnSound);
    open(GameConstants::moreAppsLink, "more-apps");
}

void MainMenu::OpenPolicyLink() {
    menu::click(btnSound);
    // The menu has no link of its own, so the empty second argument makes policyLink fall back to
    // the settings.
    open(PrivacyPolicy::policyLink(engine(), ""), "privacy-policy");
}

void MainMenu::Marketing() { menu::click(btnSound); }

// Panel and robot get opposite states, so NoResumePlay brings the robot back with the same call
// that hides the panel.
void MainMenu::toggleExitScreen(bool val) {
    menu::show(exitPanel, val);
    menu::show(robot, !val);
}

void MainMenu::YesExit() {
    // The platform decides how to quit when there is one; otherwise the engine is asked directly.
    if (Platform* p = engine().service<Platform>()) p->quit(engine());
    else engine().requestQuit();
}

void MainMenu::NoResumePlay() { toggleExitScreen(false); }

}  // namespace mp
