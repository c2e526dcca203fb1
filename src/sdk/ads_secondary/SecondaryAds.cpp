/*
 * Runs a placement-based advert network in process, meant to be used as Initialize, then Load,
 * then Show. Outcomes wait in pending_ with a due time, and deliverDue hands them to listeners
 * that are held weakly, so one that has gone is skipped. The loaded_ map joins the last two steps:
 * a filled load sets a placement's flag and Show spends it. Metadata waits in kept_ until start-up
 * succeeds, then moves to applied_.
 */
#include "sdk/ads_secondary/SecondaryAds.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/store/Settings.h"
#include "sdk/ads_primary/FullScreenAdView.h"

namespace mp {

SecondaryAds::SecondaryAds(Engine& engine) : engine_(engine) {
    // A missing "ads" record is reported once, by the primary network.
    if (auto* settings = engine.service<Settings>(); settings && settings->loaded())
        sim_.load(*settings, engine.log(), settings->has("ads"));
}

// A missing Platform service counts as online.
bool SecondaryAds::online() const {
    auto* platform = engine_.service<Platform>();
    return !platform || platform->internetReachable();
}

// Zero seconds means the next deliverDue, not an immediate call; showing uses that, while loads
// and start-up pass the simulated latency.
void SecondaryAds::later(std::function<void()> deliver, float seconds) {
    pending_.push_back({engine_.time().unscaledTime + seconds, std::move(deliver)});
}

void SecondaryAds::beginFrame(Engine&) { deliverDue(); }

void SecondaryAds::deliverDue() {
    const double t = engine_.time().unscaledTime;
    std::vector<Pending> due;
    // The waiting answers stay in front and the due ones go behind, each in the order asked. Due
    // ones leave pending_ before running, since an answer may queue more; even a zero-second one
    // then waits for the next call.
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [t](const Pending& p) { return p.due > t; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    for (auto& p : due) runAdAnswer(engine_.log(), "secondary ad network answer", p.deliver);
}

// --- start-up ----------------------------------------------------------------------------------

void SecondaryAds::Initialize(const std::string& gameId, bool testMode,
                              std::weak_ptr<SecondaryInitializationListener> listener) {
    // Stored at once but read when the answer runs, so a second call during start-up replaces the
    // identifier for both callers, and both listeners hear the one result.
    gameId_ = gameId;
    testMode_ = testMode;
    if (testMode) engine_.log().info("Secondary ad network: initialising in test mode (test adverts only)");
    initListeners_.push_back(std::move(listener));
    if (initializing_) return;
    initializing_ = true;
    later(
        [this] {
            initializing_ = false;
            SecondaryInitializationError error = SecondaryInitializationError::Unknown;
            std::string message;
            // The first failing test wins: identifier, connection, then simulation. An empty
            // message is the sign of success below, so a new failure case must set one.
            if (gameId_.empty()) {
                error = SecondaryInitializationError::InvalidArgument;
                message = "the game identifier is empty";
            } else if (!online()) {
                error = SecondaryInitializationError::InternalError;
                message = "no internet connection";
            } else if (sim_.outcome("init") != AdOutcome::Fill) {
                error = SecondaryInitializationError::InternalError;
                message = "the simulated network failed to start";
            }
            const bool ok = message.empty();
            if (ok) {
                initialized_ = true;
                // Applied before the listeners are told, so that appliedMetaData already answers
                // inside OnInitializationComplete.
                applyMetaData();
            }
            // Emptied before the calls, so a listener may start another initialisation from its
            // callback.
            auto listeners = std::move(initListeners_);
            initListeners_.clear();
            for (auto& w : listeners)
                if (auto l = w.lock()) ok ? l->OnInitializationComplete() : l->OnInitializationFailed(error, message);
        },
        sim_.latency);
}

void SecondaryAds::SetMetaData(const SecondaryMetaData& record) {
    // A later record for the same category replaces the one held. After start-up it passes through
    // kept_ as well, but is applied in the same call.
    kept_.insert_or_assign(record.category(), record);
    if (initialized_) applyMetaData();
}

void SecondaryAds::applyMetaData() {
    // Categories not in kept_ keep their applied record. A record with a = true and b = "x" is
    // logged as (a = true, b = x).
    for (auto& [category, record] : kept_) {
        applied_.insert_or_assign(category, record);
        std::string values;
        for (auto& [k, v] : record.values()) {
            if (!values.empty()) values += ", ";
            values += k + " = " + (std::holds_alternative<bool>(v) ? (std::get<bool>(v) ? "true" : "false")
                                                                   : std::get<std::string>(v));
        }
        engine_.log().info("Secondary ad network: metadata " + category + " applied (" + values + ")");
    }
    kept_.clear();
}

const SecondaryMetaData* SecondaryAds::appliedMetaData(const std::string& category) const {
    // The pointer stays valid while the network lives, as nothing is erased from applied_, but a
    // new record for the category overwrites what it points to.
    auto it = applied_.find(category);
    return it == applied_.end() ? nullptr : &it->second;
}

// --- placements ----------------------------------------------------------------------------------

bool SecondaryAds::isRewardedPlacement(const std::string& placementId) {
    // Matches the word anywhere and in any case: "Rewarded_Android" is rewarded,
    // "Interstitial_Android" is not. The cast to unsigned char is needed because tolower is
    // undefined for negative values.
    std::string lower = placementId;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("rewarded") != std::string::npos;
}

bool SecondaryAds::isLoaded(const std::string& placementId) const {
    // Uses find so that asking about an unknown placement adds no entry.
    auto it = loaded_.find(placementId);
    return it != loaded_.end() && it->second;
}

void SecondaryAds::Load(const std::string& placementId, std::weak_ptr<SecondaryLoadListener> listener) {
    later(
        [this, placementId, listener] {
            SecondaryLoadError error = SecondaryLoadError::Internal_Error;
            std::string message;
            // Asked before the tests, so a load refused for another reason consults the simulation
            // too.
            const AdOutcome outcome = sim_.outcome(isRewardedPlacement(placementId) ? "rewarded" : "interstitial");
            if (!initialized_) {
                error = SecondaryLoadError::Initialize_Failed;
                message = "the network is not initialised";
            } else if (placementId.empty()) {
                error = SecondaryLoadError::Invalid_Argument;
                message = "the placement identifier is empty";
            } else if (!online()) {
                error = SecondaryLoadError::Internal_Error;
                message = "no internet connection";
            } else if (outcome == AdOutcome::NoFill) {
                error = SecondaryLoadError::No_Fill;
                message = "no fill for placement " + placementId;
            } else if (outcome == AdOutcome::Fail) {
                error = SecondaryLoadError::Internal_Error;
                message = "the simulated network failed the load";
            }
            auto l = listener.lock();
            if (message.empty()) {
                // Set even when the listener has gone, and before OnAdLoaded, so the listener can
                // call Show from its callback. It is a flag, not a count: two loads still allow
                // one show.
                loaded_[placementId] = true;
                if (l) l->OnAdLoaded(placementId);
            } else if (l) {
                l->OnAdFailedToLoad(placementId, error, message);
            }
        },
        sim_.latency);
}

void SecondaryAds::Show(const std::string& placementId, std::weak_ptr<SecondaryShowListener> listener) {
    // Queues the failure instead of calling back, so the listener does not hear it from inside
    // Show.
    auto failLater = [this, placementId, listener](SecondaryShowError e, std::string message) {
        later(
            [placementId, listener, e, message] {
                if (auto l = listener.lock()) l->OnShowFailure(placementId, e, message);
            },
            0.0f);
    };
    if (!initialized_) return failLater(SecondaryShowError::Not_Initialized, "the network is not initialised");
    // Tested before the flag is spent, so a placement refused here stays loaded.
    if (FullScreenAdView::current(engine_)) return failLater(SecondaryShowError::Already_Showing, "an advert is showing");
    if (!isLoaded(placementId)) return failLater(SecondaryShowError::Not_Ready, "placement " + placementId + " is not ready");
    loaded_[placementId] = false;  // one load, one show
    const bool rewarded = isRewardedPlacement(placementId);
    FullScreenAdView::Details details{"secondary", rewarded ? "rewarded" : "interstitial", placementId,
                                rewarded ? sim_.rewardedSeconds : -1.0f};
    // The closing callback is needed before open returns the view, so it shares this holder, which
    // is filled afterwards. The pointer inside is weak, so a view that keeps the callback does not
    // keep itself alive.
    auto view = std::make_shared<std::weak_ptr<Component>>();
    auto closed = [this, placementId, listener, rewarded, view] {
        auto c = view->lock();
        const auto* v = static_cast<FullScreenAdView*>(c.get());
        // Settled at closing, while the view can still be asked. A placement that is not rewarded
        // counts as completed however it closed; a rewarded one needs rewardEarned, and a view
        // already gone gives Skipped.
        const ShowCompletionState state =
            !rewarded || (v && v->rewardEarned()) ? ShowCompletionState::Completed : ShowCompletionState::Skipped;
        later(
            [placementId, listener, state] {
                if (auto l = listener.lock()) l->OnShowComplete(placementId, state);
            },
            0.0f);
    };
    FullScreenAdView& opened = FullScreenAdView::open(engine_, details, nullptr, closed);
    *view = opened.weak_from_this();
    opened.setOnClicked([this, placementId, listener] {
        later(
            [placementId, listener] {
                if (auto l = listener.lock()) l->OnShowClick(placementId);
            },
            0.0f);
    });
    // Called before Show returns, unlike the other show callbacks, which go through later().
    if (auto l = listener.lock()) l->OnShowStart(placementId);
}

}  // namespace mp
