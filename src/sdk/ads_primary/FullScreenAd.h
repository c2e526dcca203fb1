#pragma once
// A loaded full-screen advert of the primary network: interstitial, rewarded or app-open. It can be
// shown once; its events say when it opened, closed or failed to open. The owner destroys it before
// loading the next one. Adverts must not outlive the engine that made them.
#include <functional>
#include <memory>

#include "sdk/ads_primary/AdTypes.h"
#include "sdk/ads_primary/PrimaryAdObject.h"

namespace mp {

class FullScreenAd : public PrimaryAdObject, public std::enable_shared_from_this<FullScreenAd> {
public:
    enum class Format { Interstitial, Rewarded, AppOpen };
    FullScreenAd(PrimaryAds& sdk, Format format, std::string unitId);

    // Loaded, not yet shown and not destroyed.
    bool CanShowAd() const { return state_ == State::Ready; }
    void Destroy();
    Format format() const { return format_; }
    // What the network says about the response that filled it.
    std::string GetResponseInfo() const { return "simulated response for " + unitId_; }
    std::string state() const override;

    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;

protected:
    // Opens the advert at once, or raises OnAdFullScreenContentFailed.
    void present(std::function<void(const Reward&)> onReward);

private:
    enum class State { Ready, Showing, Shown, Destroyed };
    Format format_;
    State state_ = State::Ready;
};

class InterstitialAd : public FullScreenAd {
public:
    InterstitialAd(PrimaryAds& sdk, std::string unitId) : FullScreenAd(sdk, Format::Interstitial, std::move(unitId)) {}
    void Show() { present(nullptr); }
};

class RewardedAd : public FullScreenAd {
public:
    RewardedAd(PrimaryAds& sdk, std::string unitId) : FullScreenAd(sdk, Format::Rewarded, std::move(unitId)) {}
    // userEarnedReward runs when the advert has run to its end, before it is closed.
    void Show(std::function<void(const Reward&)> userEarnedReward) { present(std::move(userEarnedReward)); }
};

class AppOpenAd : public FullScreenAd {
public:
    AppOpenAd(PrimaryAds& sdk, std::string unitId, ScreenOrientation o)
        : FullScreenAd(sdk, Format::AppOpen, std::move(unitId)), orientation(o) {}
    void Show() { present(nullptr); }
    ScreenOrientation orientation;
};

}  // namespace mp
