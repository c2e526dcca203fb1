// Scenario commands for the simulated ad networks:
//   ads <net>.<format> fill|nofill|fail     net: primary, secondary; format: init, interstitial,
//                                           rewarded, appopen, banner, mrec
//   consent required|notrequired|obtained   whether this device needs consent, or that it was given
//   ad close | ad reward | ad click         close the open full-screen advert, or watch it to its end
//                                           and close it, or tap the advert itself (it stays open)
//   expect advert shown|none                a full-screen advert is open now, or not
// Lines before the script's first wait or frames act before the launch's first frame: the ad
// manager starts in that frame, and the networks read their behaviour when asked.
#include "app/ScenarioCommandTable.h"
#include "app/ScenarioContext.h"
#include "engine/core/Engine.h"
#include "sdk/ads_primary/AdSimulation.h"
#include "sdk/ads_primary/ConsentInformation.h"
#include "sdk/ads_primary/FullScreenAdView.h"
#include "sdk/ads_primary/PrimaryAds.h"
#include "sdk/ads_secondary/SecondaryAds.h"

namespace mp {

namespace {

bool splitTarget(const std::string& target, std::string& net, std::string& format) {
    const size_t dot = target.find('.');
    if (dot == std::string::npos) return false;
    net = target.substr(0, dot);
    format = target.substr(dot + 1);
    return true;
}

std::string checkAds(const ScenarioLine& line) {
    std::string net, format;
    if (!splitTarget(line.arg(0), net, format))
        return "'" + line.arg(0) + "' is not <net>.<format> (e.g. primary.interstitial)";
    if (net != "primary" && net != "secondary") return "'" + net + "' is not a network (primary or secondary)";
    bool known = false;
    for (const auto& f : AdSimulation::formats()) known = known || f == format;
    if (!known) return "'" + format + "' is not a format (init, interstitial, rewarded, appopen, banner, mrec)";
    AdOutcome o;
    if (!AdSimulation::parseOutcome(line.arg(1), o)) return "'" + line.arg(1) + "' is not fill, nofill or fail";
    return {};
}

std::string runAds(ScenarioContext& ctx, const ScenarioLine& line) {
    std::string net, format;
    splitTarget(line.arg(0), net, format);
    AdOutcome o = AdOutcome::Fill;
    AdSimulation::parseOutcome(line.arg(1), o);
    AdSimulation* sim = nullptr;
    if (net == "primary") {
        if (auto* p = ctx.engine().service<PrimaryAds>()) sim = &p->simulation();
    } else if (auto* s = ctx.engine().service<SecondaryAds>()) {
        sim = &s->simulation();
    }
    if (!sim) return "the " + net + " ad network is not running";
    sim->set(format, o);
    return {};
}

std::string checkConsent(const ScenarioLine& line) {
    const std::string& a = line.arg(0);
    if (a != "required" && a != "notrequired" && a != "obtained")
        return "'" + a + "' is not required, notrequired or obtained";
    return {};
}

std::string runConsent(ScenarioContext& ctx, const ScenarioLine& line) {
    auto* p = ctx.engine().service<PrimaryAds>();
    if (!p) return "the primary ad network is not running";
    const std::string& a = line.arg(0);
    if (a == "obtained") p->consent().simulateObtained();
    else p->consent().simulateRequired(a == "required");
    return {};
}

std::string checkAd(const ScenarioLine& line) {
    if (line.arg(0) != "close" && line.arg(0) != "reward" && line.arg(0) != "click")
        return "'" + line.arg(0) + "' is not close, reward or click";
    return {};
}

std::string runAd(ScenarioContext& ctx, const ScenarioLine& line) {
    FullScreenAdView* view = FullScreenAdView::current(ctx.engine());
    if (!view) return "no full-screen advert is open";
    if (line.arg(0) == "click") {
        view->click();
        return {};
    }
    if (line.arg(0) == "reward") view->watchToEnd();
    view->close();
    // The primary network answers a close at once; the secondary queues its answer for the next
    // frame. Both are there before the script's next line.
    if (auto* secondary = ctx.engine().service<SecondaryAds>()) secondary->deliverDue();
    return {};
}

std::string checkExpectAdvert(const ScenarioLine& line) {
    if (line.arg(0) != "shown" && line.arg(0) != "none") return "'" + line.arg(0) + "' is not shown or none";
    return {};
}

std::string runExpectAdvert(ScenarioContext& ctx, const ScenarioLine& line) {
    FullScreenAdView* view = FullScreenAdView::current(ctx.engine());
    const bool wantShown = line.arg(0) == "shown";
    if (wantShown && !view) return "no full-screen advert is open";
    if (!wantShown && view)
        return "a full-screen advert is open (" + view->details().network + " " + view->details().format + ", " +
               view->details().unitId + ")";
    return {};
}

}  // namespace

void addAdCommands(ScenarioCommandTable& table) {
    table.add({"ads", 2, 2, checkAds, runAds});
    table.add({"consent", 1, 1, checkConsent, runConsent});
    table.add({"ad", 1, 1, checkAd, runAd});
    table.add({"expect advert", 1, 1, checkExpectAdvert, runExpectAdvert});
}

}  // namespace mp
