#pragma once
// The ad manager: one object made in the first scene that survives every scene change, reached as
// AdCalls::instance. It gathers consent for the primary network, initialises both networks (again
// every 5 s of real time until the primary one is up), preloads the adverts, shows interstitials
// (primary, else secondary), the two banners, the medium rectangle ("big banner"), the app-open
// advert and rewarded adverts, and tells the start-up scene's Loading component when to move on.
// Every setting (unit identifiers, game identifier, placements, banner type and positions, the
// switches) is a field set in the scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/state/AdManagerCalls.h"
#include "sdk/ads_primary/AdTypes.h"
#include "sdk/ads_secondary/SecondaryListeners.h"

namespace mp {

class AppOpenAd;
class BannerView;
class ConsentGatherer;
class InterstitialAd;
class PrimaryAds;
class RewardedAd;
class SecondaryAds;

class AdCalls : public Component,
                public AdManagerCalls,
                public SecondaryInitializationListener,
                public SecondaryLoadListener,
                public SecondaryShowListener {
public:
    enum class AdSizes { Banner = 0, SmartBanner = 1 };
    enum class InitState { Unset, False, True };

    // --- settings (the scene) ---------------------------------------------------------------------
    std::string gameId;                              // the secondary network's game identifier
    std::string myRewPlacementId = "Rewarded_Android";
    std::string myIntPlacementId = "Interstitial_Android";
    std::string bannerId1, bannerId2, interstitialId, bigBannerId, rewardedId, appOpenId;  // primary units
    int _bannerType = static_cast<int>(AdSizes::Banner);  // AdSizes
    std::string _bannerPosition1 = "bottom";              // top, bottom, top-left, ... centre
    std::string _bannerPosition2 = "top";
    bool TestAds = false;
    bool TwoBanners = false;
    Ref<ConsentGatherer> _consentController;
    // Seconds of real time a rewarded request waits for its answer (no advert open meanwhile)
    // before it is answered with its failure callback.
    float rewardedTimeout = 10.0f;

    // --- shared and run-time state ------------------------------------------------------------------
    static AdCalls* instance;
    static std::vector<std::string> TestDeviceIds;
    static InitState _isInitialized;
    // The type of the start-up scene's loading component, found by name when a signal is due.
    static std::string loadingTypeName;
    bool initializedCalled = false;
    std::shared_ptr<InterstitialAd> interstitial1;
    std::shared_ptr<BannerView> bannerView1, bannerView2, BigBannerView;
    std::shared_ptr<RewardedAd> rewardedAd;
    std::shared_ptr<AppOpenAd> appOpenAd;
    bool isRewardedAdLoaded = false;
    bool isBigBannerLoaded = false;
    // The big banner is on screen now (for scripts and tests).
    bool bigBannerShown = false;
    std::function<void()> successAction, failAction;
    // _isInitialized as text ("unset", "false", "true"), for scripts and the inspector.
    std::string isInitializedText = "unset";

    // --- start-up (7.1) ------------------------------------------------------------------------------
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void InitializeAds();
    void InitializePrimaryNetworkConsent();
    void InitializePrimaryNetwork();
    Routine InitializeWithTimeDelay();
    // Starts that routine: what a script or a control calls by the routine's name.
    void startInitializeWithTimeDelay() { startRoutine(InitializeWithTimeDelay()); }
    void InitializeRemainingAds();
    void OpenAdInspector();
    void OpenPrivacyOptions();
    void OnInitializationComplete() override;
    void OnInitializationFailed(SecondaryInitializationError error, const std::string& message) override;

    // --- interstitial, banners, app-open (7.2) -------------------------------------------------------
    void RequestInterstitial1();
    void showInterstitial() override;
    void loadSecondaryInterstitial();
    void showSecondaryInterstitial();
    void RequestBanner1();
    void RequestBanner2();
    void ShowBanner();
    void RemoveBanner() override;
    void RequestBigBanner();
    void showBigBanner() override;
    void hideBigBanner() override;
    void LoadAppOpenAd();
    void ShowAppOpenAd() override;
    bool IsAppOpenAdAvailable() const;
    // "background" or "foreground": the primary network's app-state notification (not registered).
    void OnAppStateChanged(const std::string& state);

    // --- rewarded (7.3) --------------------------------------------------------------------------------
    void CreateAndLoadRewardedAd();
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) override;
    void loadSecondaryRewarded();
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, SecondaryLoadError error, const std::string& message) override;
    void OnShowFailure(const std::string& placementId, SecondaryShowError error, const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId, ShowCompletionState state) override;
    // A rewarded request is waiting for its answer.
    bool rewardedRequestPending() const { return rewardPending_; }

    // A bad banner position or type, named with its field, stops the scene at load.
    std::string checkSettings() const;
    static void bind(TypeBuilder<AdCalls>& t);

private:
    PrimaryAds* primary();
    SecondaryAds* secondary();
    void setInitialized(InitState s);
    void callLoading(const char* operation);
    void RegisterEventHandlers(const std::shared_ptr<AppOpenAd>& ad);
    std::shared_ptr<BannerView> requestBanner(const std::string& unitId, const std::string& position,
                                              std::shared_ptr<BannerView>& slot, const std::string& name);
    std::function<void(const AdError&)> bannerFailed(const std::string& name);
    void BigBannerAdLoaded();
    void answerReward(bool success);
    // The listener pointers the secondary network holds: weak, so a destroyed manager hears nothing.
    template <class L>
    std::weak_ptr<L> as() {
        return std::shared_ptr<L>(shared_from_this(), static_cast<L*>(this));
    }

    bool duplicate_ = false;
    bool missingSdkLogged_ = false;
    bool rewardPending_ = false;
    double rewardDeadline_ = 0.0;
};

}  // namespace mp
