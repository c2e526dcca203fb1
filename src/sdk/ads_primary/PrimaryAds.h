#pragma once
// Our primary ad network, simulated in-process: initialisation, banners and the medium rectangle,
// interstitial, rewarded and app-open adverts, the request configuration, the ad inspector, the
// execute-in-update helper, and its consent SDK (consent()). Answers take the simulated latency in
// real time and arrive on the main thread at the start of a frame; fill, no fill and failure per
// format come from the simulation (settings "ads.primary"). With no internet every load fails and
// initialisation completes without a status.
//
//   auto& ads = engine.emplaceService<PrimaryAds>(engine, dataDir);
//   ads.Initialize([](const InitializationStatus* status) { ... });
//   ads.LoadInterstitial(PrimaryAds::kTestInterstitialId, {}, [](auto ad, const AdError* e) { ... });
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"
#include "sdk/ads_primary/AdSimulation.h"
#include "sdk/ads_primary/AdTypes.h"
#include "sdk/ads_primary/BannerView.h"
#include "sdk/ads_primary/FullScreenAd.h"

namespace mp {

class Engine;
class ConsentInformation;

class PrimaryAds : public Service {
public:
    // The network's published test units (they serve test adverts like any other unit here).
    static constexpr const char* kTestBannerId = "primary-test/banner";
    static constexpr const char* kTestInterstitialId = "primary-test/interstitial";
    static constexpr const char* kTestRewardedId = "primary-test/rewarded";
    static constexpr const char* kTestAppOpenId = "primary-test/appopen";

    // An empty dataDir keeps the consent answer in memory only.
    PrimaryAds(Engine& engine, const std::string& dataDir);
    ~PrimaryAds() override;

    Engine& engine() { return engine_; }
    AdSimulation& simulation() { return sim_; }
    ConsentInformation& consent() { return *consent_; }

    // --- start-up ------------------------------------------------------------------------------
    // The completion gets the status, or null when initialisation failed (no internet, or the
    // simulation says so). A second call while one is under way waits for the same answer.
    void Initialize(std::function<void(const InitializationStatus*)> done);
    bool initialized() const { return initialized_; }
    void SetiOSAppPauseOnBackground(bool on) { pauseOnBackground_ = on; }
    bool iOSAppPauseOnBackground() const { return pauseOnBackground_; }
    // Every answer arrives on the main thread here; the option is kept for what the game asks.
    void SetRaiseAdEventsOnMainThread(bool on) { eventsOnMainThread_ = on; }
    bool raiseAdEventsOnMainThread() const { return eventsOnMainThread_; }
    void SetRequestConfiguration(RequestConfiguration config) { requestConfig_ = std::move(config); }
    const RequestConfiguration& GetRequestConfiguration() const { return requestConfig_; }
    // Runs `step` during the next frame's update (from a helper object that survives scene loads).
    void ExecuteInUpdate(std::function<void()> step);

    // --- adverts -------------------------------------------------------------------------------
    using InterstitialDone = std::function<void(std::shared_ptr<InterstitialAd>, const AdError*)>;
    using RewardedDone = std::function<void(std::shared_ptr<RewardedAd>, const AdError*)>;
    using AppOpenDone = std::function<void(std::shared_ptr<AppOpenAd>, const AdError*)>;
    void LoadInterstitial(const std::string& unitId, const AdRequest& request, InterstitialDone done);
    void LoadRewarded(const std::string& unitId, const AdRequest& request, RewardedDone done);
    void LoadAppOpen(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                     AppOpenDone done);
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, AdPosition position);

    // The ad inspector: an overlay listing every advert object and its state, closed by its button.
    // The completion gets an error, or null when it opened.
    void OpenAdInspector(std::function<void(const AdError*)> done);
    bool adInspectorOpen() const;
    void closeAdInspector();
    // The inspector's lines, one per advert object still held (its kind, unit and state).
    std::vector<std::string> inspectorLines() const;

    // Called by banner views for their content.
    void requestBannerContent(BannerView& view);

    // Answers due at this frame's start are delivered (main thread); banners refresh.
    void beginFrame(Engine&) override;
    int order() const override { return -90; }  // right after input

    // Answers still to come (tests).
    size_t pendingAnswers() const { return pending_.size(); }

private:
    struct Pending {
        double due;
        std::function<void()> deliver;
    };
    void later(std::function<void()> deliver, float extraSeconds = 0.0f);
    // The error a load of this format gets now, or none when it fills.
    bool loadError(const std::string& format, AdError& out) const;
    double now() const;
    void track(const std::shared_ptr<PrimaryAdObject>& ad) { made_.push_back(ad); }

    Engine& engine_;
    AdSimulation sim_{"primary"};
    std::unique_ptr<ConsentInformation> consent_;
    RequestConfiguration requestConfig_;
    bool pauseOnBackground_ = false;
    bool eventsOnMainThread_ = false;
    bool initialized_ = false;
    bool initializing_ = false;
    std::vector<std::function<void(const InitializationStatus*)>> initWaiters_;
    std::vector<Pending> pending_;
    std::vector<std::weak_ptr<PrimaryAdObject>> made_;
    struct Refresh {
        std::weak_ptr<BannerView> view;
        double due;
    };
    std::vector<Refresh> refreshes_;
    std::vector<std::function<void()>> updateSteps_;
    ObjectRef updater_;
    ObjectRef inspector_;
};

}  // namespace mp
