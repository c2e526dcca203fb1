/*
 * Passes advert requests from the game's screens to the ad manager, looked up anew for each
 * request, so a manager that appears or goes away between two requests is noticed. Start-up is
 * separate: initializeSDK deals with consent and analytics, while RunOnStart registers Quit to
 * report the exit. The guard for start-up is kept in GameConstants rather than here.
 */
#include "game/state/NuvoAdHandler.h"

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/state/AdManagerCalls.h"
#include "game/state/Analytics.h"
#include "game/state/GameConstants.h"
#include "game/state/QuitNotification.h"
#include "sdk/ads_secondary/SecondaryAds.h"
#include "sdk/ads_secondary/SecondaryMetaData.h"

namespace mp {

namespace {

// The ad manager is created in the first scene; a run that has none (a test, a scene started on
// its own) notes each skipped request and goes on.
AdManagerCalls* adManager(Engine& engine, const char* operation) {
    // Read for each request and not stored, since the pointer returns to null when the manager is
    // destroyed.
    AdManagerCalls* ads = AdManagerCalls::instance;
    // The operation name is there for the log alone; it tells which trigger point was skipped.
    if (!ads) engine.log().info(std::string("NuvoAdHandler.") + operation + ": no ad manager");
    return ads;
}

}  // namespace

void NuvoAdHandler::bind(StaticBuilder& b) {
    // These strings are what scripts call, so they must keep their spelling even if a method is
    // renamed.
    b.op("initializeSDK", &NuvoAdHandler::initializeSDK);
    b.op("RunOnStart", &NuvoAdHandler::RunOnStart);
    b.op("Quit", &NuvoAdHandler::Quit);
    b.op("showPlayButtonInterstitial", &NuvoAdHandler::showPlayButtonInterstitial);
    b.op("showExitInterstitial", &NuvoAdHandler::showExitInterstitial);
    b.op("showSuccessInterstitial", &NuvoAdHandler::showSuccessInterstitial);
    b.op("showFailureInterstitial", &NuvoAdHandler::showFailureInterstitial);
    b.op("showPauseInterstitial", &NuvoAdHandler::showPauseInterstitial);
    b.op("showBanner", &NuvoAdHandler::showBanner);
    b.op("hideBanner", &NuvoAdHandler::hideBanner);
    b.op("ShowOpenAd", &NuvoAdHandler::ShowOpenAd);
    b.op("showMREC", &NuvoAdHandler::showMREC);
    b.op("hideMREC", &NuvoAdHandler::hideMREC);
    b.op("loadRewaredVideo", &NuvoAdHandler::loadRewaredVideo);
    b.op("showRewardedVideo", &NuvoAdHandler::showRewardedVideo);
}

void NuvoAdHandler::initializeSDK(Engine& engine, bool consent) {
    // The first call decides: after a call with false, a second one with true changes nothing in
    // the same run. GameConstants::resetForTests clears the flag and so lets a test go through
    // this again.
    if (GameConstants::firstTimeCheck) return;
    GameConstants::firstTimeCheck = true;
    // The secondary network keeps the record and applies it once it has started.
    SecondaryMetaData gdprMetaData("gdpr");
    gdprMetaData.Set("consent", consent);
    // A run without the secondary network skips this step and still goes on to start analytics.
    if (auto* secondary = engine.service<SecondaryAds>()) secondary->SetMetaData(gdprMetaData);
    engine.log().info(std::string("NuvoAdHandler: consent for the secondary network: gdpr.consent = ") +
                      (consent ? "true" : "false"));
    // Comes last so that the consent has been handed over before analytics starts.
    Analytics::initialize(engine, true);
}

void NuvoAdHandler::RunOnStart(Engine& engine) {
    // The name guards against doubles: QuitNotification refuses a second handler under it, so
    // calling RunOnStart again does not report the exit twice. The lambda uses the engine it is
    // given at quit and captures none.
    QuitNotification::of(engine).add("NuvoAdHandler.Quit", [](Engine& e) { Quit(e); });
}

// The scene name is the middle part of the event: leaving from a scene called Menu sends
// GameExitted:Menu:1. This relies on the last scene still being loaded when the quit handlers run.
void NuvoAdHandler::Quit(Engine& engine) { Analytics::LogEvent(engine, "GameExitted", engine.activeSceneName(), 1); }

void NuvoAdHandler::showPlayButtonInterstitial(Engine& engine) {
    // The five interstitial operations make the same request of the manager and differ only in the
    // name they log when there is none, so the manager cannot tell the trigger points apart.
    if (auto* a = adManager(engine, "showPlayButtonInterstitial")) a->showInterstitial();
}
void NuvoAdHandler::showExitInterstitial(Engine& engine) {
    if (auto* a = adManager(engine, "showExitInterstitial")) a->showInterstitial();
}
void NuvoAdHandler::showSuccessInterstitial(Engine& engine) {
    if (auto* a = adManager(engine, "showSuccessInterstitial")) a->showInterstitial();
}
void NuvoAdHandler::showFailureInterstitial(Engine& engine) {
    if (auto* a = adManager(engine, "showFailureInterstitial")) a->showInterstitial();
}
void NuvoAdHandler::showPauseInterstitial(Engine& engine) {
    if (auto* a = adManager(engine, "showPauseInterstitial")) a->showInterstitial();
}
void NuvoAdHandler::showBanner(Engine&) {}
void NuvoAdHandler::hideBanner(Engine& engine) {
    // This destroys the banners, whereas hideMREC below only hides its rectangle.
    if (auto* a = adManager(engine, "hideBanner")) a->RemoveBanner();
}
void NuvoAdHandler::ShowOpenAd(Engine& engine) {
    if (auto* a = adManager(engine, "ShowOpenAd")) a->ShowAppOpenAd();
}
void NuvoAdHandler::showMREC(Engine& engine) {
    // A request made before the rectangle has loaded shows nothing, and this caller gets no sign
    // of it.
    if (auto* a = adManager(engine, "showMREC")) a->showBigBanner();
}
void NuvoAdHandler::hideMREC(Engine& engine) {
    if (auto* a = adManager(engine, "hideMREC")) a->hideBigBanner();
}
void NuvoAdHandler::loadRewaredVideo(Engine&) {}
void NuvoAdHandler::showRewardedVideo(Engine&) {}

}  // namespace mp
