/*
 * Simulates an advert network inside the game's own process. A request becomes a closure that
 * later() queues with a due time, and beginFrame runs it on the first frame at or past that time.
 * A load's outcome is settled when the answer runs, not when it is asked for, so a connection lost
 * meanwhile counts. Adverts go to the caller as shared pointers while the network keeps weak ones,
 * which feed the inspector's list and the banner refresh. The inspector needs a successful
 * Initialize first; the load methods do not test for one.
 */
#include "sdk/ads_primary/PrimaryAds.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/store/Settings.h"
#include "engine/ui/Text.h"
#include "sdk/ads_primary/ConsentInformation.h"
#include "sdk/ads_primary/OverlayUi.h"

namespace mp {

namespace {

// Runs the steps handed to ExecuteInUpdate during its update.
class PrimaryAdsUpdater : public Component {
public:
    // Set by ExecuteInUpdate right after the component is added; until then update does nothing.
    std::function<void()> run;
    void update() override {
        if (run) run();
    }
};

// The ad inspector's overlay: its list follows the adverts' states while it is open.
class AdInspectorView : public Component {
public:
    PrimaryAds* sdk = nullptr;
    Text* list = nullptr;
    void update() override { refresh(); }
    // Rebuilds the whole text from inspectorLines, so both pointers must be set before the first
    // useful call.
    void refresh() {
        if (!list || !sdk) return;
        std::string text;
        for (const auto& line : sdk->inspectorLines()) text += line + "\n";
        list->text = text.empty() ? "No advert objects yet." : text;
    }
};

}  // namespace

// Without loaded settings the simulation keeps its built-in values. They are read before the
// consent object is made, which gets the simulation and a way into the same answer queue.
PrimaryAds::PrimaryAds(Engine& engine, const std::string& dataDir) : engine_(engine) {
    if (auto* settings = engine.service<Settings>(); settings && settings->loaded())
        sim_.load(*settings, engine.log(), true);
    consent_ = std::make_unique<ConsentInformation>(engine, sim_, dataDir,
                                                    [this](std::function<void()> fn) { later(std::move(fn)); });
}

// Defined here because the header only forward-declares ConsentInformation, and the unique_ptr
// needs the complete type to delete it.
PrimaryAds::~PrimaryAds() = default;

double PrimaryAds::now() const { return engine_.time().unscaledTime; }

// The closure is due at now plus latency plus the extra: asked at 10.0 with a latency of 0.5, it
// runs on the first frame at or after 10.5.
void PrimaryAds::later(std::function<void()> deliver, float extraSeconds) {
    pending_.push_back({now() + sim_.latency + extraSeconds, std::move(deliver)});
}

// Returns true and fills out when the load fails. The connection is tested first, so an offline
// load does not ask the simulation; a missing Platform service counts as online.
bool PrimaryAds::loadError(const std::string& format, AdError& out) const {
    auto* platform = engine_.service<Platform>();
    if (platform && !platform->internetReachable()) {
        out = AdError::network();
        return true;
    }
    switch (sim_.outcome(format)) {
        case AdOutcome::Fill: return false;
        case AdOutcome::NoFill: out = AdError::noFill(); return true;
        case AdOutcome::Fail: out = AdError::internal("the simulated network failed the request."); return true;
    }
    return false;
}

void PrimaryAds::beginFrame(Engine&) {
    const double t = now();
    // Answers may ask for more; those wait for their own latency.
    std::vector<Pending> due;
    // Moves due answers behind the waiting ones, keeping the order they were asked in. They leave
    // pending_ before any runs, because an answer may call later() and grow that vector.
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [t](const Pending& p) { return p.due > t; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    for (auto& p : due) runAdAnswer(engine_.log(), "primary ad network answer", p.deliver);

    // A period of zero or less turns refreshing off and leaves the list as it is.
    if (sim_.bannerRefreshSeconds <= 0.0f) return;
    for (auto& r : refreshes_) {
        auto view = r.view.lock();
        if (!view || view->isDestroyed() || r.due > t) continue;
        // Counted from this frame, not from the missed due time, so a long stall gives one
        // refresh: due at 60 with a period of 60, a frame at 200 sets the next to 260.
        r.due = t + sim_.bannerRefreshSeconds;
        view->LoadAd({});
    }
    refreshes_.erase(std::remove_if(refreshes_.begin(), refreshes_.end(),
                                    [](const Refresh& r) {
                                        auto v = r.view.lock();
                                        return !v || v->isDestroyed();
                                    }),
                     refreshes_.end());
}

// --- start-up ----------------------------------------------------------------------------------

void PrimaryAds::Initialize(std::function<void(const InitializationStatus*)> done) {
    // Queued before the test below, so a caller arriving during a start-up shares its answer. A
    // call after it has finished begins a new round.
    if (done) initWaiters_.push_back(std::move(done));
    if (initializing_) return;
    initializing_ = true;
    later([this] {
        initializing_ = false;
        auto* platform = engine_.service<Platform>();
        const bool ok = (!platform || platform->internetReachable()) && sim_.outcome("init") == AdOutcome::Fill;
        // Only ever set to true: a later round that fails does not undo an earlier success.
        if (ok) initialized_ = true;
        InitializationStatus status;
        status.adapters["primary"] = "Ready";
        // The list is emptied before the calls, so a waiter may call Initialize again. The status
        // is a local, so its pointer holds only during the call.
        auto waiters = std::move(initWaiters_);
        initWaiters_.clear();
        for (auto& w : waiters) w(ok ? &status : nullptr);
    });
}

void PrimaryAds::ExecuteInUpdate(std::function<void()> step) {
    if (!step) return;
    updateSteps_.push_back(std::move(step));
    // One helper object serves all steps; another is made only when the reference no longer yields
    // one.
    if (updater_.get()) return;
    GameObject& go = engine_.createObject("PrimaryAdsUpdater");
    engine_.dontDestroyOnLoad(go);
    auto& u = go.addComponent<PrimaryAdsUpdater>();
    u.run = [this] {
        // Taken out before running, so a step that queues another has it run at the next update
        // instead of growing the list being walked.
        auto steps = std::move(updateSteps_);
        updateSteps_.clear();
        for (auto& s : steps) runAdAnswer(engine_.log(), "execute-in-update step", s);
    };
    updater_ = &go;
}

// --- adverts -------------------------------------------------------------------------------------

namespace {
// Callers test this before loadError, so an empty unit fails without asking the simulation.
bool emptyUnit(const std::string& unitId, AdError& out) {
    if (!unitId.empty()) return false;
    out = AdError::internal("the ad unit identifier is empty.");
    return true;
}
}  // namespace

void PrimaryAds::LoadInterstitial(const std::string& unitId, const AdRequest&, InterstitialDone done) {
    // The unit is captured by value, as the caller's string may be gone when the answer runs. The
    // error is a local, so done must copy what it wants to keep; done itself must be callable.
    later([this, unitId, done] {
        AdError e;
        if (emptyUnit(unitId, e) || loadError("interstitial", e)) return done(nullptr, &e);
        auto ad = std::make_shared<InterstitialAd>(*this, unitId);
        // Tracked before done runs, so the inspector can already list it. The network's reference
        // is weak: the caller has to hold the advert.
        track(ad);
        done(ad, nullptr);
    });
}

void PrimaryAds::LoadRewarded(const std::string& unitId, const AdRequest&, RewardedDone done) {
    later([this, unitId, done] {
        AdError e;
        if (emptyUnit(unitId, e) || loadError("rewarded", e)) return done(nullptr, &e);
        auto ad = std::make_shared<RewardedAd>(*this, unitId);
        track(ad);
        done(ad, nullptr);
    });
}

void PrimaryAds::LoadAppOpen(const std::string& unitId, ScreenOrientation orientation, const AdRequest&,
                             AppOpenDone done) {
    later([this, unitId, orientation, done] {
        AdError e;
        if (emptyUnit(unitId, e) || loadError("appopen", e)) return done(nullptr, &e);
        auto ad = std::make_shared<AppOpenAd>(*this, unitId, orientation);
        track(ad);
        done(ad, nullptr);
    });
}

std::shared_ptr<BannerView> PrimaryAds::CreateBannerView(const std::string& unitId, AdSize size, AdPosition position) {
    auto view = std::make_shared<BannerView>(*this, unitId, size, position);
    track(view);
    return view;
}

void PrimaryAds::requestBannerContent(BannerView& view) {
    // Weak, so a waiting answer does not keep a dropped view alive. The view must be owned by a
    // shared_ptr, or shared_from_this throws.
    std::weak_ptr<BannerView> weak = view.shared_from_this();
    const std::string format = view.size() == AdSize::MediumRectangle() ? "mrec" : "banner";
    later([this, weak, format] {
        auto v = weak.lock();
        if (!v || v->isDestroyed()) return;
        AdError e;
        const bool failed = emptyUnit(v->unitId(), e) || loadError(format, e);
        // Read before contentArrived, which may change it. Only the first fill registers the view
        // for refreshing, otherwise each refresh would add another entry.
        const bool first = !v->loaded();
        v->contentArrived(failed ? &e : nullptr);
        if (!failed && first) refreshes_.push_back({weak, now() + sim_.bannerRefreshSeconds});
    });
}

// --- the ad inspector --------------------------------------------------------------------------

std::vector<std::string> PrimaryAds::inspectorLines() const {
    std::vector<std::string> lines;
    for (const auto& w : made_) {
        if (auto ad = w.lock()) lines.push_back(ad->kind() + "  " + ad->unitId() + "  " + ad->state());
    }
    return lines;
}

bool PrimaryAds::adInspectorOpen() const { return inspector_.get() != nullptr; }

void PrimaryAds::closeAdInspector() {
    // Harmless when no inspector is open. Clearing the reference makes adInspectorOpen false at
    // once.
    if (GameObject* go = inspector_.get()) engine_.destroy(*go);
    inspector_ = ObjectRef();
}

void PrimaryAds::OpenAdInspector(std::function<void(const AdError*)> done) {
    if (!initialized_) {
        AdError e = AdError::internal("the network is not initialised.");
        if (done) done(&e);
        return;
    }
    // When already open, the existing overlay stays and the completion still hears success.
    if (!inspector_.get()) {
        GameObject& root = overlay::canvas(engine_, "AdInspector", kFormCanvasOrder + 10);
        GameObject& panel = overlay::box(engine_, root, "Panel", OverlayRect::fill(), glm::vec4(0.1f, 0.1f, 0.12f, 0.97f));
        overlay::text(engine_, panel, "Title", OverlayRect::pinned({0.5f, 1.0f}, {1000.0f, 60.0f}, {0.0f, -20.0f}),
                      "Ad inspector · primary network", 36.0f, glm::vec4(1.0f), true);
        auto& view = root.addComponent<AdInspectorView>();
        view.sdk = this;
        view.list = &overlay::text(engine_, panel, "Slots", OverlayRect{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -30}, {-120, -200}},
                                   "", 22.0f, glm::vec4(0.9f, 0.95f, 1.0f, 1.0f));
        view.list->alignment = "upper left";
        // Fills the list now instead of at the first update; sdk and list have to be set by this
        // point.
        view.refresh();
        overlay::button(engine_, panel, "Close", OverlayRect::pinned({1.0f, 1.0f}, {150.0f, 64.0f}, {-24.0f, -24.0f}),
                        "Close", glm::vec4(0.75f, 0.16f, 0.16f, 1.0f), [this] { closeAdInspector(); });
        inspector_ = &root;
    }
    if (done) done(nullptr);
}

}  // namespace mp
