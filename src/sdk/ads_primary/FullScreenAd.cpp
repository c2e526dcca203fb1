/*
 * Takes a loaded advert through its single showing: Ready, Showing, then Shown, with Destroyed
 * reachable from each of them. The public Show methods lead to present, which checks the state,
 * opens the on-screen view and hands it two callbacks. Those callbacks bring the reward and the
 * closing back to this object, if it still exists by then.
 */
#include "sdk/ads_primary/FullScreenAd.h"

#include "engine/core/Engine.h"
#include "sdk/ads_primary/FullScreenAdView.h"
#include "sdk/ads_primary/PrimaryAds.h"

namespace mp {

namespace {
const char* formatKind(FullScreenAd::Format f) {
    switch (f) {
        case FullScreenAd::Format::Interstitial: return "Interstitial";
        case FullScreenAd::Format::Rewarded: return "Rewarded";
        case FullScreenAd::Format::AppOpen: return "App open";
    }
    return "?";
}
// Lower-case names for the view's details, kept apart from the display names above.
const char* formatName(FullScreenAd::Format f) {
    switch (f) {
        case FullScreenAd::Format::Interstitial: return "interstitial";
        case FullScreenAd::Format::Rewarded: return "rewarded";
        case FullScreenAd::Format::AppOpen: return "appopen";
    }
    return "?";
}
}  // namespace

FullScreenAd::FullScreenAd(PrimaryAds& sdk, Format format, std::string unitId)
    : PrimaryAdObject(sdk, formatKind(format), std::move(unitId)), format_(format) {}

// Just marks the object. An advert already on screen stays open.
void FullScreenAd::Destroy() {
    destroyed_ = true;
    state_ = State::Destroyed;
}

std::string FullScreenAd::state() const {
    switch (state_) {
        case State::Ready: return "loaded, ready to show";
        case State::Showing: return "showing";
        case State::Shown: return "shown";
        case State::Destroyed: return "destroyed";
    }
    return "?";
}

void FullScreenAd::present(std::function<void(const Reward&)> onReward) {
    auto fail = [this](const AdError& e) {
        if (OnAdFullScreenContentFailed) OnAdFullScreenContentFailed(e);
    };
    // Tested first to give its own message; the next test then covers both Showing and Shown.
    if (state_ == State::Destroyed) return fail(AdError::internal("the ad has been destroyed."));
    if (state_ != State::Ready) return fail(AdError::internal("the ad has already been shown."));
    Engine& engine = sdk_->engine();
    // A refusal here leaves the state Ready, so the same advert can be tried again later.
    if (FullScreenAdView::current(engine)) return fail(AdError::internal("another full-screen ad is showing."));
    state_ = State::Showing;
    // The -1 tells the view that there is no reward to earn, which differs from a countdown of 0.
    FullScreenAdView::Details details{"primary", formatName(format_), unitId_,
                                format_ == Format::Rewarded ? sdk_->simulation().rewardedSeconds : -1.0f};
    // The view can outlive this object, so its callbacks hold it weakly. The object must be owned
    // by a shared_ptr; without one, neither the reward nor the close event would arrive.
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    auto rewardFn = [weak, onReward] {
        if (weak.lock() && onReward) onReward(Reward{"coins", 1.0});
    };
    auto closedFn = [weak] {
        auto self = weak.lock();
        if (!self) return;
        // A Destroy during the showing must stick, so Showing alone moves on to Shown.
        if (self->state_ == State::Showing) self->state_ = State::Shown;
        if (self->OnAdFullScreenContentClosed) self->OnAdFullScreenContentClosed();
    };
    FullScreenAdView::open(engine, details, rewardFn, closedFn);
    // Raised after open returns. With a countdown of 0 the reward is granted inside open, and so
    // comes before this event.
    if (OnAdFullScreenContentOpened) OnAdFullScreenContentOpened();
}

}  // namespace mp
