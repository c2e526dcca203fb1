/*
 * Builds the advert panel and runs its life from open to close, holding the app suspended in
 * between. For a rewarded advert, update counts down in real time and then grants the reward;
 * closing sooner grants nothing. The reward and close callbacks are moved out before they run, so
 * each runs at most once and may safely lead back into this code.
 */
#include "sdk/ads_primary/FullScreenAdView.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "sdk/ads_primary/OverlayUi.h"

namespace mp {

namespace {
const glm::vec4 kBackdrop{0.05f, 0.07f, 0.12f, 0.96f};
const glm::vec4 kCard{0.16f, 0.32f, 0.62f, 1.0f};
const glm::vec4 kClose{0.75f, 0.16f, 0.16f, 1.0f};
}  // namespace

FullScreenAdView& FullScreenAdView::open(Engine& engine, const Details& details, std::function<void()> onReward,
                                         std::function<void()> onClosed) {
    GameObject& root = overlay::canvas(engine, "FullScreenAd (" + details.network + " " + details.format + ")",
                                       kFullScreenCanvasOrder);
    auto& view = root.addComponent<FullScreenAdView>();
    view.details_ = details;
    view.onReward_ = std::move(onReward);
    view.onClosed_ = std::move(onClosed);
    // A value of -1 also gives 0 here, but rewarded() reads details_, so an advert without a
    // reward is not taken for a finished countdown.
    view.left_ = std::max(0.0f, details.rewardSeconds);

    // The backdrop catches every tap that misses the close button: input goes to the advert.
    GameObject& back = overlay::box(engine, root, "Backdrop", OverlayRect::fill(), kBackdrop);
    OverlayRect card = OverlayRect::pinned({0.5f, 0.5f}, {760.0f, 420.0f});
    GameObject& body = overlay::box(engine, back, "Card", card, kCard);
    // The tap handlers hold the view weakly, so a tap that arrives after it has gone does nothing.
    std::weak_ptr<Component> weak = view.weak_from_this();
    body.addComponent<OverlayButton>().onTap = [weak] {
        if (auto c = weak.lock()) static_cast<FullScreenAdView*>(c.get())->click();
    };
    overlay::text(engine, body, "Label", OverlayRect::pinned({0.5f, 1.0f}, {700.0f, 70.0f}, {0.0f, -20.0f}),
                  "TEST AD", 48.0f, glm::vec4(1.0f), true);
    const std::string what = details.network + " network · " + details.format;
    overlay::text(engine, body, "Kind", OverlayRect::pinned({0.5f, 0.5f}, {700.0f, 50.0f}, {0.0f, 40.0f}), what, 30.0f);
    overlay::text(engine, body, "Unit", OverlayRect::pinned({0.5f, 0.5f}, {700.0f, 40.0f}, {0.0f, -10.0f}),
                  details.unitId, 22.0f, glm::vec4(0.85f, 0.9f, 1.0f, 1.0f));
    // For other formats countdown_ stays null, which showCountdown checks.
    if (view.rewarded())
        view.countdown_ = &overlay::text(engine, body, "Countdown",
                                         OverlayRect::pinned({0.5f, 0.0f}, {700.0f, 60.0f}, {0.0f, 40.0f}), "", 30.0f,
                                         glm::vec4(1.0f, 0.9f, 0.4f, 1.0f), true);
    overlay::button(engine, back, "Close", OverlayRect::pinned({1.0f, 1.0f}, {150.0f, 64.0f}, {-24.0f, -24.0f}),
                    "Close", kClose, [weak] {
                        if (auto c = weak.lock()) static_cast<FullScreenAdView*>(c.get())->close();
                    });
    view.showCountdown();
    engine.time().suspended = true;
    // A reward time of 0 is earned right away, without waiting for the first update.
    if (view.rewarded() && view.left_ <= 0.0f) view.earn();
    return view;
}

void FullScreenAdView::click() {
    if (closed_) return;
    ++clicks_;
    if (onClicked_) onClicked_();
}

FullScreenAdView* FullScreenAdView::current(Engine& engine) {
    // A closed view may still be found while its object is being removed, so closed_ decides.
    for (auto* v : engine.findObjectsOfType<FullScreenAdView>(true))
        if (!v->closed_) return v;
    return nullptr;
}

void FullScreenAdView::showCountdown() {
    if (!countdown_) return;
    // Rounds up: 4.2 seconds left reads 5 s and 0.1 reads 1 s, so the text does not reach 0 while
    // update is still counting.
    countdown_->text = earned_ ? "Reward granted: close the advert"
                               : "Reward in " + std::to_string(static_cast<int>(std::ceil(left_))) + " s";
}

// Reached from open, update and watchToEnd. Setting earned_ first keeps a second call from
// granting the reward again.
void FullScreenAdView::earn() {
    if (earned_) return;
    earned_ = true;
    left_ = 0.0f;
    showCountdown();
    if (onReward_) {
        auto fn = std::move(onReward_);
        onReward_ = nullptr;
        fn();
    }
}

void FullScreenAdView::update() {
    if (closed_ || !rewarded() || earned_) return;
    // Game time stands still while the app is suspended, so the countdown has to use unscaled
    // time.
    left_ -= engine().time().unscaledDeltaTime;
    if (left_ <= 0.0f) earn();
    else showCountdown();
}

void FullScreenAdView::watchToEnd() {
    if (!closed_ && rewarded()) earn();
}

void FullScreenAdView::close() {
    if (closed_) return;
    // Set before anything else so that onDestroy leaves the suspension alone and current() no
    // longer returns this view.
    closed_ = true;
    // Cleared before onClosed_ runs: if that callback opens another advert, the suspension set by
    // the new one must stay.
    engine().time().suspended = false;
    engine().destroy(gameObject());
    if (onClosed_) {
        auto fn = std::move(onClosed_);
        onClosed_ = nullptr;
        fn();
    }
}

// The close callback is not run on this path. When close() came first, nothing is touched, since
// another advert may have suspended the app since then.
void FullScreenAdView::onDestroy() {
    // Torn down some other way (the app ends): never leave the app suspended.
    if (!closed_) {
        closed_ = true;
        engine().time().suspended = false;
    }
}

}  // namespace mp
