/*
 * Holds a simulated network's timings and one outcome per format. The constructor fills the
 * outcome map from formats(), load() then overlays what the settings record provides, and set()
 * can change an outcome afterwards. Because the map is complete from the start, a failed lookup
 * means an unknown format.
 */
#include "sdk/ads_primary/AdSimulation.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/Settings.h"

namespace mp {

void runAdAnswer(Log& log, const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        // Only a std::exception carries a message to log; anything else thrown falls to the
        // catch-all below.
        log.error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        log.error(std::string(what) + " failed");
    }
}

AdSimulation::AdSimulation(std::string network) : network_(std::move(network)) {
    for (const auto& f : formats()) outcomes_[f] = AdOutcome::Fill;
}

const std::vector<std::string>& AdSimulation::formats() {
    static const std::vector<std::string> all{"init", "interstitial", "rewarded", "appopen", "banner", "mrec"};
    return all;
}

// Matches exact lower-case words and leaves out untouched on failure, so callers must check the
// result before reading it.
bool AdSimulation::parseOutcome(const std::string& text, AdOutcome& out) {
    if (text == "fill") out = AdOutcome::Fill;
    else if (text == "nofill") out = AdOutcome::NoFill;
    else if (text == "fail") out = AdOutcome::Fail;
    else return false;
    return true;
}

const char* AdSimulation::outcomeName(AdOutcome o) {
    switch (o) {
        case AdOutcome::Fill: return "fill";
        case AdOutcome::NoFill: return "nofill";
        case AdOutcome::Fail: return "fail";
    }
    return "?";
}

void AdSimulation::load(const Settings& settings, Log& log, bool reportMissing) {
    const std::string base = "ads." + network_;
    const nlohmann::json* record = settings.find(base);
    if (!record || !record->is_object()) {
        // A record of the wrong kind is logged even when reportMissing is false; that flag
        // silences only an absent one.
        if (record || reportMissing)
            log.error("Settings: \"" + base + "\" is " + (record ? "not a record" : "missing") + " in " +
                      settings.origin() + "; the simulated " + network_ + " ad network fills every request");
        return;
    }
    // The current value is the fallback, so an absent key changes nothing, and a negative number
    // becomes 0: a latency of -1 loads as 0.
    latency = std::max(0.0f, settings.getFloat(base + ".latency", latency));
    rewardedSeconds = std::max(0.0f, settings.getFloat(base + ".rewardedSeconds", rewardedSeconds));
    bannerRefreshSeconds = std::max(0.0f, settings.getFloat(base + ".bannerRefreshSeconds", bannerRefreshSeconds));
    consentRequired = settings.getBool(base + ".consentRequired", consentRequired);
    for (const auto& f : formats()) {
        const std::string key = base + "." + f;
        if (!settings.has(key)) continue;
        const std::string text = settings.getString(key, outcomeName(outcome(f)));
        AdOutcome o;
        // o has no value until parseOutcome succeeds, so it is stored only then; a bad word keeps
        // the format's present outcome.
        if (parseOutcome(text, o)) outcomes_[f] = o;
        else
            log.error("Settings: \"" + key + "\" in " + settings.origin() + " is '" + text +
                      "', not fill, nofill or fail; using " + outcomeName(outcome(f)));
    }
}

bool AdSimulation::set(const std::string& format, AdOutcome o) {
    auto it = outcomes_.find(format);
    // Looks up with find, not operator[], so a mistyped format is refused instead of being added
    // to the map.
    if (it == outcomes_.end()) return false;
    it->second = o;
    return true;
}

AdOutcome AdSimulation::outcome(const std::string& format) const {
    auto it = outcomes_.find(format);
    // An unknown format reads as Fill, though set() rejects it.
    return it == outcomes_.end() ? AdOutcome::Fill : it->second;
}

}  // namespace mp
