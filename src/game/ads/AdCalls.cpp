/*
 * Loads and shows the adverts of two networks from one component that outlives scene changes.
 * start() leads through consent to InitializePrimaryNetwork(), whose success loads the rewarded
 * and app-open adverts first and the interstitial and banners later. Load callbacks fill one slot
 * per advert, and the full-screen ones load a successor when closed. The secondary network stands
 * in when the primary has no interstitial or rewarded advert to show. A rewarded request stays
 * pending until answerReward() settles it, called from either network's events or from the
 * time-out in update(). The static _isInitialized keeps start-up from running twice.
 */
#include "game/ads/AdCalls.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "game/ads/ConsentGatherer.h"
#include "sdk/ads_primary/BannerView.h"
#include "sdk/ads_primary/ConsentInformation.h"
#include "sdk/ads_primary/FullScreenAd.h"
#include "sdk/ads_primary/FullScreenAdView.h"
#include "sdk/ads_primary/PrimaryAds.h"
#include "sdk/ads_secondary/SecondaryAds.h"
#include "sdk/ads_secondary/SecondaryMetaData.h"

namespace mp {

// Does not own the component: awake() sets it and onDestroy() clears it, so it has to be tested
// for null before use.
AdCalls* AdCalls::instance = nullptr;
std::vector<std::string> AdCalls::TestDeviceIds{"SIMULATOR", ""};
// Unset means that no start-up is under way and one may begin, False that one is running, True
// that it succeeded. Being static, it outlives the component, which is why onDestroy() has to put
// it back to Unset.
AdCalls::InitState AdCalls::_isInitialized = AdCalls::InitState::Unset;
// The type name callLoading() searches for; the component is found by this text, so no header of
// its class is needed here.
std::string AdCalls::loadingTypeName = "Loading";

namespace {
// Tells only whether the slot holds something: the kind is the caller's text and is not read from
// the advert itself.
template <class Ad>
std::string slotText(const std::shared_ptr<Ad>& slot, const char* kind) {
    return slot ? kind : "null";
}
}  // namespace

// Publishes settings, state and operations by name. These strings are what outside data and
// scripts refer to, so renaming a C++ member is harmless while its string stays, and changing a
// string is not.
void AdCalls::bind(TypeBuilder<AdCalls>& t) {
    t.field("gameId", &AdCalls::gameId);
    t.field("myRewPlacementId", &AdCalls::myRewPlacementId);
    t.field("myIntPlacementId", &AdCalls::myIntPlacementId);
    t.field("bannerId1", &AdCalls::bannerId1);
    t.field("bannerId2", &AdCalls::bannerId2);
    t.field("interstitialId", &AdCalls::interstitialId);
    t.field("bigBannerId", &AdCalls::bigBannerId);
    t.field("rewardedId", &AdCalls::rewardedId);
    t.field("appOpenId", &AdCalls::appOpenId);
    t.enumField("_bannerType", &AdCalls::_bannerType, {"Banner", "SmartBanner"});
    t.field("_bannerPosition1", &AdCalls::_bannerPosition1);
    t.field("_bannerPosition2", &AdCalls::_bannerPosition2);
    t.field("TestAds", &AdCalls::TestAds);
    t.field("TwoBanners", &AdCalls::TwoBanners);
    t.field("_consentController", &AdCalls::_consentController, true);
    t.field("rewardedTimeout", &AdCalls::rewardedTimeout);
    // Bound to the text copy, not to the static enum of the same name. setInitialized() writes the
    // two together, so a direct write to the enum would leave this text behind.
    t.field("_isInitialized", &AdCalls::isInitializedText);
    t.field("initializedCalled", &AdCalls::initializedCalled);
    t.field("isRewardedAdLoaded", &AdCalls::isRewardedAdLoaded);
    t.field("isBigBannerLoaded", &AdCalls::isBigBannerLoaded);
    t.field("bigBannerShown", &AdCalls::bigBannerShown);
    t.op("InitializeAds", &AdCalls::InitializeAds);
    t.op("InitializePrimaryNetworkConsent", &AdCalls::InitializePrimaryNetworkConsent);
    t.op("InitializePrimaryNetwork", &AdCalls::InitializePrimaryNetwork);
    // InitializeWithTimeDelay() itself returns a Routine that has to be given to startRoutine(),
    // so the operation is bound to a separate starter method.
    t.op("InitializeWithTimeDelay", &AdCalls::startInitializeWithTimeDelay);
    t.op("InitializeRemainingAds", &AdCalls::InitializeRemainingAds);
    t.op("OpenAdInspector", &AdCalls::OpenAdInspector);
    t.op("OpenPrivacyOptions", &AdCalls::OpenPrivacyOptions);
    t.op("RequestInterstitial1", &AdCalls::RequestInterstitial1);
    t.op("showInterstitial", &AdCalls::showInterstitial);
    t.op("loadSecondaryInterstitial", &AdCalls::loadSecondaryInterstitial);
    t.op("showSecondaryInterstitial", &AdCalls::showSecondaryInterstitial);
    t.op("RequestBanner1", &AdCalls::RequestBanner1);
    t.op("RequestBanner2", &AdCalls::RequestBanner2);
    t.op("ShowBanner", &AdCalls::ShowBanner);
    t.op("RemoveBanner", &AdCalls::RemoveBanner);
    t.op("RequestBigBanner", &AdCalls::RequestBigBanner);
    t.op("showBigBanner", &AdCalls::showBigBanner);
    t.op("hideBigBanner", &AdCalls::hideBigBanner);
    t.op("LoadAppOpenAd", &AdCalls::LoadAppOpenAd);
    t.op("ShowAppOpenAd", &AdCalls::ShowAppOpenAd);
    t.readOnly("IsAppOpenAdAvailable", &AdCalls::IsAppOpenAdAvailable);
    // The run-time slots as a script reads them: "null" when empty, else the kind of advert held.
    t.readOnly("interstitial1", +[](const AdCalls& a) { return slotText(a.interstitial1, "InterstitialAd"); });
    // The unary plus turns a lambda without captures into a plain function pointer, as on the
    // other read-only entries; a lambda that captured something would not compile here.
    t.readOnly("bannerView1", +[](const AdCalls& a) { return slotText(a.bannerView1, "BannerView"); });
    t.readOnly("bannerView2", +[](const AdCalls& a) { return slotText(a.bannerView2, "BannerView"); });
    t.readOnly("BigBannerView", +[](const AdCalls& a) { return slotText(a.BigBannerView, "BannerView"); });
    t.readOnly("rewardedAd", +[](const AdCalls& a) { return slotText(a.rewardedAd, "RewardedAd"); });
    t.readOnly("appOpenAd", +[](const AdCalls& a) { return slotText(a.appOpenAd, "AppOpenAd"); });
    // A callback stays stored after its request has been answered, so "set" does not mean that a
    // request is still waiting.
    t.readOnly("successAction", +[](const AdCalls& a) { return std::string(a.successAction ? "set" : "null"); });
    t.readOnly("failAction", +[](const AdCalls& a) { return std::string(a.failAction ? "set" : "null"); });
    t.readOnly("instance", +[](const AdCalls&) { return ObjectRef(instance ? &instance->gameObject() : nullptr); });
    t.op("OnAppStateChanged", &AdCalls::OnAppStateChanged);
    t.op("CreateAndLoadRewardedAd", &AdCalls::CreateAndLoadRewardedAd);
    t.op("loadSecondaryRewarded", &AdCalls::loadSecondaryRewarded);
    t.check(&AdCalls::checkSettings);
}

// Returns the first problem found as a message, or an empty string when the settings are good. The
// position parsed into p is thrown away; requestBanner() parses the name again when it needs it.
std::string AdCalls::checkSettings() const {
    AdPosition p;
    if (!adPositionFromName(_bannerPosition1, p))
        return "_bannerPosition1 '" + _bannerPosition1 +
               "' is not a banner position (top, bottom, top-left, top-right, bottom-left, bottom-right, centre)";
    if (!adPositionFromName(_bannerPosition2, p))
        return "_bannerPosition2 '" + _bannerPosition2 +
               "' is not a banner position (top, bottom, top-left, top-right, bottom-left, bottom-right, centre)";
    if (_bannerType != 0 && _bannerType != 1) return "_bannerType is 0 (Banner) or 1 (SmartBanner), not " + std::to_string(_bannerType);
    return {};
}

// Returns null when the network's service is absent, so callers test the result. The flag limits
// the error to one line per component, since nearly every operation here comes through this
// method.
PrimaryAds* AdCalls::primary() {
    auto* p = engine().service<PrimaryAds>();
    if (!p && !missingSdkLogged_) {
        missingSdkLogged_ = true;
        engine().log().error("AdCalls: the primary ad network is not running; no primary adverts this run");
    }
    return p;
}

// Null when the service is absent, with nothing logged: the secondary network is treated as
// optional, and callers skip it or fall back.
SecondaryAds* AdCalls::secondary() { return engine().service<SecondaryAds>(); }

void AdCalls::setInitialized(InitState s) {
    _isInitialized = s;
    isInitializedText = s == InitState::Unset ? "unset" : s == InitState::False ? "false" : "true";
}

// Calls a parameterless operation by name on the scene's loading component. A missing component is
// only an info line, as a scene may have none, while a component without the operation is an
// error.
void AdCalls::callLoading(const char* operation) {
    // The one Loading component of the current scene, looked up now; none: the signal is dropped.
    std::vector<Component*> found = engine().findComponentsByTypeName(loadingTypeName, false);
    // The search with the flag set runs only when the first finds nothing, so a match from the
    // first search wins.
    if (found.empty()) found = engine().findComponentsByTypeName(loadingTypeName, true);
    if (found.empty()) {
        engine().log().info("AdCalls: no " + loadingTypeName + " component in this scene; " + operation + " not called");
        return;
    }
    Component* loading = found.front();
    const OpInfo* op = loading->typeInfo()->op(operation);
    // An operation that expects an argument is turned down too, because the call below has only an
    // empty Value to pass.
    if (!op || op->arg != ArgKind::None) {
        engine().log().error(std::string("AdCalls: ") + loading->typeName() + " has no operation " + operation);
        return;
    }
    engine().guarded(loading, operation, [&] { op->call(loading, Value{}); });
}

// --- start-up --------------------------------------------------------------------------------------

void AdCalls::awake() {
    engine().dontDestroyOnLoad(gameObject());
    // A recorded instance that is already destroyed does not count, so this component then takes
    // its place instead of removing itself.
    if (instance && instance != this && !instance->destroyed()) {
        // The first ad manager stays; a later copy (the first scene loaded again) goes.
        duplicate_ = true;
        engine().destroy(gameObject());
        return;
    }
    instance = this;
    // Both static pointers are set here and cleared together in onDestroy(), so code that reaches
    // the manager through either finds the same object.
    AdManagerCalls::instance = this;
}

void AdCalls::onDestroy() {
    // A duplicate must leave the statics alone: its destruction comes while the first manager is
    // in use, and clearing them would cut that one off and let start-up run again.
    if (duplicate_ || instance != this) return;
    // The run (or the test) is over: a new engine starts with a new ad manager.
    instance = nullptr;
    if (AdManagerCalls::instance == this) AdManagerCalls::instance = nullptr;
    _isInitialized = InitState::Unset;
}

void AdCalls::start() {
    // A duplicate has asked for its own destruction in awake() but may still get this call; going
    // on would start the networks a second time.
    if (duplicate_) return;
    // Test ids overwrite the configured ones in the fields themselves, before any request reads
    // them. All three banner slots share one test id.
    if (TestAds) {
        interstitialId = PrimaryAds::kTestInterstitialId;
        bannerId1 = bannerId2 = bigBannerId = PrimaryAds::kTestBannerId;
        rewardedId = PrimaryAds::kTestRewardedId;
        appOpenId = PrimaryAds::kTestAppOpenId;
    }
    auto* platform = engine().service<Platform>();
    // Without a Platform service the connection cannot be checked, and the device is taken to be
    // online.
    if (!platform || platform->internetReachable()) {
        InitializeAds();
        return;
    }
    // Offline, the first attempt is put off by the routine's five seconds, and the loading
    // component is told at once to carry on without an app-open advert.
    startRoutine(InitializeWithTimeDelay());
    callLoading("StartWithoutOpenAd");
}

// Sets the network's options before anything is initialised or loaded, then starts it at once if
// adverts may already be requested. Consent is gathered in either case; the start that may follow
// it does nothing when the first has gone through, because InitializePrimaryNetwork() acts only in
// the Unset state.
void AdCalls::InitializeAds() {
    PrimaryAds* ads = primary();
    if (!ads) return;
    ads->SetiOSAppPauseOnBackground(true);
    ads->SetRaiseAdEventsOnMainThread(true);
    ads->SetRequestConfiguration(RequestConfiguration{TestDeviceIds});
    ConsentGatherer* gatherer = _consentController.get();
    // The gatherer's word counts when there is one; otherwise the network's own consent record
    // decides.
    if (gatherer ? gatherer->CanRequestAds() : ads->consent().canRequestAds()) InitializePrimaryNetwork();
    InitializePrimaryNetworkConsent();
}

void AdCalls::InitializePrimaryNetworkConsent() {
    engine().log().info("Gathering consent for the primary ad network.");
    ConsentGatherer* gatherer = _consentController.get();
    // With no gatherer no form can be shown, so the network starts only if its stored consent
    // already allows requests.
    if (!gatherer) {
        engine().log().error("Failed to gather consent with error: AdCalls._consentController is not set");
        if (PrimaryAds* ads = primary(); ads && ads->consent().canRequestAds()) InitializePrimaryNetwork();
        return;
    }
    // The pattern used for the callbacks below: they hold a weak pointer, so a late answer neither
    // keeps the component alive nor touches a dead one. lock() covers a freed object, destroyed()
    // one that is still referenced but already removed from the game.
    std::weak_ptr<Component> weak = weak_from_this();
    gatherer->GatherConsent([weak](const std::string* error) {
        auto self = weak.lock();
        if (!self || self->destroyed()) return;
        auto* me = static_cast<AdCalls*>(self.get());
        // An error does not end the callback. Consent given earlier may still allow requests, so
        // CanRequestAds() below decides in both cases.
        if (error) {
            me->engine().log().error("Failed to gather consent with error: " + *error);
        } else if (PrimaryAds* ads = me->primary()) {
            me->engine().log().info(std::string("Primary ad network consent updated: ") +
                                    consentStatusName(ads->consent().status()));
        }
        ConsentGatherer* g = me->_consentController.get();
        if (g && g->CanRequestAds()) me->InitializePrimaryNetwork();
    });
}

// Starts both networks, once: any state but Unset turns the call away. A failed start goes back to
// Unset and tries again through InitializeWithTimeDelay(), so the attempts go on, five seconds
// apart, until one succeeds.
void AdCalls::InitializePrimaryNetwork() {
    if (_isInitialized != InitState::Unset) return;
    PrimaryAds* ads = primary();
    if (!ads) return;
    // Set before Initialize() is called, so that a second call arriving before the answer, for
    // instance from the consent callback, is turned away.
    setInitialized(InitState::False);
    engine().log().info("Initializing the primary ad network.");
    std::weak_ptr<Component> weak = weak_from_this();
    ads->Initialize([weak](const InitializationStatus* status) {
        auto self = weak.lock();
        if (!self || self->destroyed()) return;
        auto* me = static_cast<AdCalls*>(self.get());
        if (status) {
            me->engine().log().info("Primary ad network initialization complete.");
            if (PrimaryAds* p = me->primary())
                p->ExecuteInUpdate([weak] {
                    auto s = weak.lock();
                    if (!s || s->destroyed()) return;
                    auto* m = static_cast<AdCalls*>(s.get());
                    m->CreateAndLoadRewardedAd();
                    m->LoadAppOpenAd();
                    // The interstitial and the banners wait behind a delay of 7, so their loads do
                    // not compete with the rewarded and app-open ones requested just above.
                    m->invoke("InitializeRemainingAds", 7.0f);
                });
            me->callLoading("StartOpenAd");
            me->setInitialized(InitState::True);
        } else {
            me->engine().log().error("Primary ad network initialization failed.");
            // The state has to be Unset again before the retry, or InitializePrimaryNetwork()
            // would return at its first line.
            me->setInitialized(InitState::Unset);
            me->startRoutine(me->InitializeWithTimeDelay());
        }
    });
    // Does not wait for the primary network's answer. This component is the listener, so success
    // arrives in OnInitializationComplete(), which loads both secondary placements.
    if (SecondaryAds* s = secondary()) s->Initialize(gameId, TestAds, as<SecondaryInitializationListener>());
}

// Waits five seconds of real time, then tries the primary network. initializedCalled lets one wait
// run at a time: with one started at 0 s, another started at 2 s ends without trying, and the
// single attempt comes at 5 s.
Routine AdCalls::InitializeWithTimeDelay() {
    if (initializedCalled) {
        co_await WaitRealtime{0.0f};
        co_return;
    }
    initializedCalled = true;
    co_await WaitRealtime{5.0f};
    // Cleared before the attempt, not after it: if that fails at once, its callback starts this
    // routine again, and a flag still set would make the new wait give up.
    initializedCalled = false;
    InitializePrimaryNetwork();
}

void AdCalls::InitializeRemainingAds() {
    RequestInterstitial1();
    RequestBanner1();
    RequestBigBanner();
    if (TwoBanners) RequestBanner2();
}

void AdCalls::OnInitializationComplete() {
    loadSecondaryInterstitial();
    loadSecondaryRewarded();
    engine().log().info("Secondary ad network: OnInitializationComplete");
}

// Only logged, with no retry from here. secondary()->isInitialized() is what the show methods ask
// before they use this network.
void AdCalls::OnInitializationFailed(SecondaryInitializationError error, const std::string& message) {
    engine().log().error(std::string("Secondary ad network: OnInitializationFailed: ") + secondaryErrorName(error) +
                         " - " + message);
}

void AdCalls::OpenAdInspector() {
    engine().log().info("Opening ad Inspector.");
    PrimaryAds* ads = primary();
    if (!ads) return;
    // The callback needs only the log, so it captures that and not the component; the log has to
    // live until the answer comes.
    Log* log = &engine().log();
    ads->OpenAdInspector([log](const AdError* error) {
        if (error) log->info("Ad Inspector failed to open with error: " + error->text());
        else log->info("Ad Inspector opened successfully.");
    });
}

void AdCalls::OpenPrivacyOptions() {
    ConsentGatherer* gatherer = _consentController.get();
    if (!gatherer) {
        engine().log().error("Failed to show consent privacy form with error: AdCalls._consentController is not set");
        return;
    }
    Log* log = &engine().log();
    gatherer->ShowPrivacyOptionsForm([log](const std::string* error) {
        if (error) log->error("Failed to show consent privacy form with error: " + *error);
        else log->info("Privacy form opened successfully.");
    });
}

// --- interstitial ----------------------------------------------------------------------------------

void AdCalls::RequestInterstitial1() {
    const std::string unitId = interstitialId;
    if (interstitial1) {
        interstitial1->Destroy();
        interstitial1.reset();
    }
    engine().log().info("Loading the interstitial ad1.");
    PrimaryAds* ads = primary();
    if (!ads) return;
    std::weak_ptr<Component> weak = weak_from_this();
    ads->LoadInterstitial(unitId, AdRequest{}, [weak](std::shared_ptr<InterstitialAd> ad, const AdError* error) {
        auto self = weak.lock();
        if (!self || self->destroyed()) return;
        auto* me = static_cast<AdCalls*>(self.get());
        // Either sign of failure is enough, and error may be null when only the advert is missing,
        // hence the "no ad" text. The slot stays empty and nothing is retried here; the next
        // showInterstitial() asks again.
        if (!ad || error) {
            me->engine().log().error("interstitial ad1 failed to load an ad with error : " +
                                     (error ? error->text() : std::string("no ad")));
            return;
        }
        me->engine().log().info("Interstitial ad1 loaded with response : ");
        me->interstitial1 = ad;
        // Closing the advert loads the next one, since a shown interstitial is used up. The
        // handler holds the weak pointer because the component owns the advert, and a strong one
        // would make the two keep each other alive.
        ad->OnAdFullScreenContentClosed = [weak] {
            auto s = weak.lock();
            if (!s || s->destroyed()) return;
            auto* m = static_cast<AdCalls*>(s.get());
            m->engine().log().info("Interstitial ad1 full screen content closed.");
            m->RequestInterstitial1();
        };
    });
}

// Tries the primary advert, then the secondary network. After a primary show nothing is requested
// here, as the close handler does that; on the other path a fresh primary load is started for next
// time, whether or not the secondary had something to show.
void AdCalls::showInterstitial() {
    try {
        if (interstitial1 && interstitial1->CanShowAd()) {
            interstitial1->Show();
            return;
        }
        SecondaryAds* s = secondary();
        if (s && s->isInitialized()) {
            s->Show(myIntPlacementId, as<SecondaryShowListener>());
        } else {
            // The secondary network is absent or not initialised at this point; the load call
            // below does nothing in the first case.
            engine().log().info("No Interstital was Loaded");
            loadSecondaryInterstitial();
        }
        RequestInterstitial1();
        engine().log().info("Primary ad network interstitial was not loaded.");
    } catch (const std::exception& e) {
        engine().log().info(e.what());
    }
}

void AdCalls::loadSecondaryInterstitial() {
    if (SecondaryAds* s = secondary()) s->Load(myIntPlacementId, as<SecondaryLoadListener>());
}

void AdCalls::showSecondaryInterstitial() {
    try {
        SecondaryAds* s = secondary();
        if (s && s->isInitialized()) {
            engine().log().info("Showing the secondary network's ad " + gameId);
            s->Show(myIntPlacementId, as<SecondaryShowListener>());
        }
    } catch (const std::exception& e) {
        engine().log().info(e.what());
    }
}

// --- banners -----------------------------------------------------------------------------------------

// A banner that fails to load is not asked for again in the run, so the failure is all there is to see.
std::function<void(const AdError&)> AdCalls::bannerFailed(const std::string& name) {
    std::weak_ptr<Component> weak = weak_from_this();
    return [weak, name](const AdError& error) {
        auto self = weak.lock();
        if (!self || self->destroyed()) return;
        self->engine().log().error(name + " failed to load an ad with error : " + error.text());
    };
}

// Fills the slot it is given by reference, so both ordinary banners share this code. Returns null,
// with the slot untouched, when the primary network is absent; otherwise the new view, whose load
// is still under way.
std::shared_ptr<BannerView> AdCalls::requestBanner(const std::string& unitId, const std::string& position,
                                                   std::shared_ptr<BannerView>& slot, const std::string& name) {
    engine().log().info(name + " Req");
    PrimaryAds* ads = primary();
    if (!ads) return nullptr;
    // Only the Banner value selects the fixed size; any other number gives a smart banner,
    // although checkSettings() accepts just 0 and 1.
    const AdSize size = _bannerType == static_cast<int>(AdSizes::Banner) ? AdSize::Banner() : AdSize::SmartBanner();
    AdPosition pos = AdPosition::Bottom;
    adPositionFromName(position, pos);
    // A view already in the slot goes first: left alone it would stay on screen for the whole run.
    if (slot) slot->Destroy();
    slot = ads->CreateBannerView(unitId, size, pos);
    // The handler goes on before LoadAd(), so that a load which fails straight away is still
    // reported.
    slot->OnBannerAdLoadFailed = bannerFailed(name);
    slot->LoadAd(AdRequest{});
    return slot;
}

void AdCalls::RequestBanner1() { requestBanner(bannerId1, _bannerPosition1, bannerView1, "Banner Ad 1"); }
void AdCalls::RequestBanner2() { requestBanner(bannerId2, _bannerPosition2, bannerView2, "Banner Ad 2"); }

// Asks for new banners instead of revealing old ones: each call destroys the view in the slot and
// loads another.
void AdCalls::ShowBanner() {
    RequestBanner1();
    if (TwoBanners) RequestBanner2();
}

// Destroys the views but leaves them in their slots, so bannerView1 and bannerView2 still read as
// "BannerView" to a script afterwards.
void AdCalls::RemoveBanner() {
    try {
        if (bannerView1) bannerView1->Destroy();
        if (bannerView2) bannerView2->Destroy();
    } catch (const std::exception& e) {
        engine().log().info(e.what());
    }
}

// The big banner has its own method because, unlike the other two, it is loaded ahead and kept
// hidden: its load callback hides it until showBigBanner() is called.
void AdCalls::RequestBigBanner() {
    engine().log().info("Big Banner Ad Req");
    PrimaryAds* ads = primary();
    if (!ads) return;
    if (BigBannerView) BigBannerView->Destroy();
    BigBannerView = ads->CreateBannerView(bigBannerId, AdSize::MediumRectangle(), AdPosition::BottomLeft);
    std::weak_ptr<Component> weak = weak_from_this();
    BigBannerView->OnBannerAdLoaded = [weak] {
        auto self = weak.lock();
        if (self && !self->destroyed()) static_cast<AdCalls*>(self.get())->BigBannerAdLoaded();
    };
    BigBannerView->OnBannerAdLoadFailed = bannerFailed("Big Banner Ad");
    BigBannerView->LoadAd(AdRequest{});
}

void AdCalls::BigBannerAdLoaded() {
    engine().log().info("Big Banner Ad Loaded");
    // Hidden as soon as it has loaded, so that it appears only on request.
    if (BigBannerView) BigBannerView->Hide();
    isBigBannerLoaded = true;
    bigBannerShown = false;
}

void AdCalls::showBigBanner() {
    if (isBigBannerLoaded && BigBannerView) BigBannerView->Show();
    // Taken from the view and not assumed, so the flag stays false when nothing was loaded or the
    // view did not become visible. hideBigBanner() does the same.
    bigBannerShown = BigBannerView && BigBannerView->visible();
}

void AdCalls::hideBigBanner() {
    if (isBigBannerLoaded && BigBannerView) BigBannerView->Hide();
    bigBannerShown = BigBannerView && BigBannerView->visible();
}

// --- app-open ----------------------------------------------------------------------------------------

void AdCalls::LoadAppOpenAd() {
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    engine().log().info("Loading the app open ad.");
    PrimaryAds* ads = primary();
    if (!ads) return;
    std::weak_ptr<Component> weak = weak_from_this();
    ads->LoadAppOpen(appOpenId, ScreenOrientation::LandscapeLeft, AdRequest{},
                     [weak](std::shared_ptr<AppOpenAd> ad, const AdError* error) {
                         auto self = weak.lock();
                         if (!self || self->destroyed()) return;
                         auto* me = static_cast<AdCalls*>(self.get());
                         if (!ad || error) {
                             me->engine().log().error("app open ad failed to load an ad with error : " +
                                                      (error ? error->text() : std::string("no ad")));
                             return;
                         }
                         me->engine().log().info("App open ad loaded with response : ");
                         me->appOpenAd = ad;
                         // The handlers are attached once the advert is in its slot and before
                         // anything can show it, so the close that triggers the next load is not
                         // missed.
                         me->RegisterEventHandlers(ad);
                     });
}

void AdCalls::RegisterEventHandlers(const std::shared_ptr<AppOpenAd>& ad) {
    std::weak_ptr<Component> weak = weak_from_this();
    ad->OnAdFullScreenContentClosed = [weak] {
        auto self = weak.lock();
        if (!self || self->destroyed()) return;
        auto* me = static_cast<AdCalls*>(self.get());
        me->engine().log().info("App open ad full screen content closed.");
        me->LoadAppOpenAd();
    };
    // Only logs. The next load then comes from ShowAppOpenAd(), when it finds that the advert
    // cannot be shown.
    ad->OnAdFullScreenContentFailed = [weak](const AdError& error) {
        auto self = weak.lock();
        if (!self || self->destroyed()) return;
        static_cast<AdCalls*>(self.get())
            ->engine()
            .log()
            .error("App open ad failed to open full screen content with error : " + error.text());
    };
}

// Holding an advert is not enough: CanShowAd() has to agree as well.
bool AdCalls::IsAppOpenAdAvailable() const { return appOpenAd && appOpenAd->CanShowAd(); }

void AdCalls::ShowAppOpenAd() {
    if (IsAppOpenAdAvailable()) {
        engine().log().info("Showing app open ad.");
        appOpenAd->Show();
        return;
    }
    engine().log().error("App open ad is not ready yet.");
    // A request that comes too early shows nothing itself but starts a load, so that a later one
    // can succeed.
    LoadAppOpenAd();
}

// Shows the app-open advert when the app returns to the foreground. An unknown state gets a
// warning and then counts as not being the foreground, so nothing is shown for it.
void AdCalls::OnAppStateChanged(const std::string& state) {
    engine().log().info("App State is " + state);
    // The notifier's names, in whatever case they come ("Foreground" as well as "foreground").
    std::string lower = state;
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char outside ASCII can have.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (lower != "foreground" && lower != "background")
        engine().log().warning("App state '" + state + "' is neither background nor foreground; nothing is shown");
    PrimaryAds* ads = primary();
    if (!ads) return;
    std::weak_ptr<Component> weak = weak_from_this();
    const bool foreground = lower == "foreground";
    // Showing waits for the network's update step, and availability is tested there, not here,
    // because the advert may have changed in between.
    ads->ExecuteInUpdate([weak, foreground] {
        auto self = weak.lock();
        if (!self || self->destroyed()) return;
        auto* me = static_cast<AdCalls*>(self.get());
        if (foreground && me->IsAppOpenAdAvailable()) me->ShowAppOpenAd();
    });
}

// --- rewarded ----------------------------------------------------------------------------------------

void AdCalls::CreateAndLoadRewardedAd() {
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    engine().log().info("Loading the rewarded ad.");
    PrimaryAds* ads = primary();
    if (!ads) return;
    std::weak_ptr<Component> weak = weak_from_this();
    ads->LoadRewarded(rewardedId, AdRequest{}, [weak](std::shared_ptr<RewardedAd> ad, const AdError* error) {
        auto self = weak.lock();
        if (!self || self->destroyed()) return;
        auto* me = static_cast<AdCalls*>(self.get());
        if (!ad || error) {
            me->engine().log().error("Rewarded ad failed to load an ad with error : " +
                                     (error ? error->text() : std::string("no ad")));
            // Sends the next ShowRewardedAd() to the secondary network, which is also where a new
            // primary load is started if that network is not ready.
            me->isRewardedAdLoaded = false;
            return;
        }
        me->engine().log().info("Rewarded ad loaded with response : ");
        me->rewardedAd = ad;
        me->isRewardedAdLoaded = true;
        ad->OnAdFullScreenContentClosed = [weak] {
            auto s = weak.lock();
            if (!s || s->destroyed()) return;
            auto* m = static_cast<AdCalls*>(s.get());
            // Closed before its end: the player hears that there was no reward.
            if (m->rewardPending_) m->answerReward(false);
            m->CreateAndLoadRewardedAd();
            m->engine().log().info("Rewarded ad full screen content closed.");
        };
        ad->OnAdFullScreenContentFailed = [weak](const AdError& e) {
            auto s = weak.lock();
            if (!s || s->destroyed()) return;
            auto* m = static_cast<AdCalls*>(s.get());
            m->engine().log().error("Rewarded ad failed to open full screen content with error : " + e.text());
            m->answerReward(false);
        };
    });
}

// The single exit for a rewarded request. The reward callback, the close handler, both networks'
// failures and the time-out can all arrive for one request; the first settles it. After a reward,
// for example, the later close finds nothing pending and reports no failure.
void AdCalls::answerReward(bool success) {
    // Each request hears one answer at most; later events for it change nothing.
    if (!rewardPending_) return;
    // Cleared before the callback runs, because the callback may call ShowRewardedAd() again;
    // clearing it afterwards would wipe out that new request.
    rewardPending_ = false;
    // A copy, since a new request made from inside the callback replaces successAction and
    // failAction, which would destroy the function while it is running.
    const std::function<void()> fn = success ? successAction : failAction;
    if (fn) fn();
}

// Opens a rewarded request; Success or Fail is called later, or at once when neither network can
// serve it. There is one pending request at a time: a second call replaces both callbacks and
// restarts the deadline.
void AdCalls::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
    successAction = std::move(Success);
    failAction = std::move(Fail);
    rewardPending_ = true;
    // Unscaled time keeps the deadline moving while the game is paused or slowed. It is set before
    // any show is tried, so the paths below that give no answer are still covered by update().
    rewardDeadline_ = engine().time().unscaledTime + rewardedTimeout;
    engine().log().info("Adcall Show Rewarded Video Called");
    try {
        if (!isRewardedAdLoaded) {
            engine().log().info("Rewarded ad: taking the secondary network's rewarded placement.");
            SecondaryAds* s = secondary();
            if (s && s->isInitialized()) {
                s->Show(myRewPlacementId, as<SecondaryShowListener>());
                engine().log().info("Showing the secondary network's rewarded ad.");
            } else {
                // Nothing will be shown, so the player is told now instead of after the time-out,
                // and a primary load is started for the next request.
                answerReward(false);
                CreateAndLoadRewardedAd();
                engine().log().info("The secondary network's rewarded ad could not be shown.");
            }
            return;
        }
        if (rewardedAd && rewardedAd->CanShowAd()) {
            std::weak_ptr<Component> weak = weak_from_this();
            rewardedAd->Show([weak](const Reward&) {
                auto self = weak.lock();
                if (!self || self->destroyed()) return;
                auto* me = static_cast<AdCalls*>(self.get());
                // Runs when the reward is earned. It clears rewardPending_, which is how the close
                // handler knows not to report a failure.
                me->answerReward(true);
                me->engine().log().info("Rewarded Ad Reward Given");
            });
            engine().log().info("The primary network's rewarded ad can be shown.");
            return;
        }
        if (rewardedAd) return;  // loaded but not showable: the time-out answers
        // Reached when the flag says loaded but the slot is empty. No answer is given here; the
        // request stays pending until update() fails it at the deadline.
        engine().log().info("No rewarded ad object is present.");
        engine().log().info("Inside Show Rewarded Exception");
    } catch (const std::exception& e) {
        // An exception leaves the request pending as well, unless it was answered before the
        // throw, so the time-out still reports to the caller.
        engine().log().info(e.what());
        engine().log().info("Inside Show Rewarded Exception");
    }
}

// Fails a rewarded request that nobody answered in time; without one pending it costs a single
// test.
void AdCalls::update() {
    if (!rewardPending_) return;
    const double now = engine().time().unscaledTime;
    // An advert on screen is the answer under way: the wait starts again when it is gone.
    if (FullScreenAdView::current(engine())) {
        // Keeps the deadline at least one second ahead while an advert is up, and never moves it
        // back. With a deadline of 108, a frame at 107.5 gives 108.5 and one at 130 gives 131; if
        // the advert goes then, its events have until 131 to answer.
        rewardDeadline_ = std::max(rewardDeadline_, now + 1.0);
        return;
    }
    if (now < rewardDeadline_) return;
    // The cast drops the fraction, so a time-out of 7.5 is logged as 7 s.
    engine().log().info("Rewarded ad: no answer within " + std::to_string(static_cast<int>(rewardedTimeout)) +
                        " s; the request failed.");
    answerReward(false);
}

// The result comes back through OnAdLoaded() or OnAdFailedToLoad(), which only log it.
void AdCalls::loadSecondaryRewarded() {
    if (SecondaryAds* s = secondary()) s->Load(myRewPlacementId, as<SecondaryLoadListener>());
}

// --- the secondary network's listeners ---------------------------------------------------------------

void AdCalls::OnAdLoaded(const std::string& placementId) {
    engine().log().info("Secondary ad network: OnAdLoaded: " + placementId);
}

void AdCalls::OnAdFailedToLoad(const std::string& placementId, SecondaryLoadError error, const std::string& message) {
    engine().log().error("Secondary ad network: OnAdFailedToLoad: " + placementId + " " + secondaryErrorName(error) +
                         " - " + message);
}

void AdCalls::OnShowFailure(const std::string& placementId, SecondaryShowError error, const std::string& message) {
    engine().log().info("Secondary ad network: OnShowFailure: " + placementId + " " + secondaryErrorName(error) + " - " +
                        message);
    // A rewarded request would otherwise never hear back. An advert already on screen is the answer
    // under way: its outcome goes to the latest request.
    if (placementId == myRewPlacementId && placementId != myIntPlacementId && error != SecondaryShowError::Already_Showing)
        answerReward(false);
}

void AdCalls::OnShowStart(const std::string& placementId) {
    engine().log().info("Secondary ad network: OnShowStart: " + placementId);
}

void AdCalls::OnShowClick(const std::string& placementId) {
    engine().log().info("Secondary ad network: OnShowClick: " + placementId);
}

// Each finished show loads its placement again, ready for the next. The interstitial is tested
// first, so if both ids were equal a show would count as an interstitial and give no reward. An id
// that matches neither is only logged.
void AdCalls::OnShowComplete(const std::string& placementId, ShowCompletionState state) {
    if (placementId == myIntPlacementId) {
        loadSecondaryInterstitial();
        engine().log().info("Secondary ad network interstitial completed.");
    } else if (placementId == myRewPlacementId) {
        // Only a show watched to its end earns the reward; a skipped or unknown one is a failure.
        answerReward(state == ShowCompletionState::Completed);
        loadSecondaryRewarded();
        engine().log().info("Secondary ad network rewarded ad completed.");
    }
    engine().log().info(std::string("Secondary ad network: OnShowComplete: ") + placementId + " " +
                        completionStateName(state));
}

}  // namespace mp
