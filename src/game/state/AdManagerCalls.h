#pragma once
// What the ad facade and the gameplay manager need of the ad manager. The ad manager (AdCalls)
// implements this and, as the one copy that survives scene changes, points `instance` at itself
// when it wakes and back to null when it is destroyed. Until an ad manager exists `instance` is
// null, and every caller logs one line and carries on.
#include <functional>

namespace mp {

class AdManagerCalls {
public:
    virtual ~AdManagerCalls() = default;

    // A full-screen interstitial from the primary network, else the secondary; arranges the next one.
    virtual void showInterstitial() = 0;
    // Destroys both banners.
    virtual void RemoveBanner() = 0;
    // Shows the loaded app-open advert, or logs that none is ready and requests one.
    virtual void ShowAppOpenAd() = 0;
    // Shows / hides the medium rectangle once it has loaded; nothing before.
    virtual void showBigBanner() = 0;
    virtual void hideBigBanner() = 0;
    // A rewarded advert: Success once the reward is earned, Fail when no network can serve one;
    // in some cases neither is called.
    virtual void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) = 0;

    // The single ad manager, or null while none exists.
    static AdManagerCalls* instance;
};

}  // namespace mp
