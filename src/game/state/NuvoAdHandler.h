#pragma once
// The ad facade: screens ask it for adverts at their trigger points, and it forwards to the single
// ad manager. It also records the user's consent for the secondary network once per run, starts
// the analytics SDK and hooks the application's quit. Static, no state of its own.
namespace mp {

class Engine;
class StaticBuilder;

class NuvoAdHandler {
public:
    NuvoAdHandler() = delete;

    // Once per run: hands the consent to the secondary network, then starts analytics.
    static void initializeSDK(Engine& engine, bool consent);
    // Adds Quit to the application-quitting notification; called once the first scene has loaded.
    static void RunOnStart(Engine& engine);
    // Reports the game's exit from the active scene.
    static void Quit(Engine& engine);

    static void showPlayButtonInterstitial(Engine& engine);
    static void showExitInterstitial(Engine& engine);
    static void showSuccessInterstitial(Engine& engine);
    static void showFailureInterstitial(Engine& engine);
    static void showPauseInterstitial(Engine& engine);
    static void showBanner(Engine& engine);
    static void hideBanner(Engine& engine);
    static void ShowOpenAd(Engine& engine);
    static void showMREC(Engine& engine);
    static void hideMREC(Engine& engine);
    static void loadRewaredVideo(Engine& engine);
    static void showRewardedVideo(Engine& engine);

    // The operations by name, for scripts (call NuvoAdHandler.showBanner).
    static void bind(StaticBuilder& b);
};

}  // namespace mp
