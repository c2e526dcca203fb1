#pragma once
// How one simulated ad network behaves: how long its answers take (real time) and, per format,
// whether a request fills, finds no fill or fails. Read from the settings' "ads.<network>" record
// and changed at run time by the scenario's "ads <net>.<format> fill|nofill|fail".
//
//   "ads": { "primary": { "latency": 0.5, "interstitial": "nofill", "rewardedSeconds": 5 } }
//
// For "init", no fill and failure both mean the initialisation fails.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mp {

class Log;
class Settings;

// Runs one answer of a network; whatever it throws is logged, never carried into the frame.
void runAdAnswer(Log& log, const char* what, const std::function<void()>& fn);

enum class AdOutcome { Fill, NoFill, Fail };

class AdSimulation {
public:
    explicit AdSimulation(std::string network);

    // The formats a network knows, in the order the settings list them.
    static const std::vector<std::string>& formats();
    static bool parseOutcome(const std::string& text, AdOutcome& out);
    static const char* outcomeName(AdOutcome o);

    // Reads "ads.<network>". A value of the wrong kind or an unknown outcome is one error line
    // naming the key, and the default stays. `reportMissing` logs a missing record.
    void load(const Settings& settings, Log& log, bool reportMissing);

    // False for a format the network does not know.
    bool set(const std::string& format, AdOutcome outcome);
    AdOutcome outcome(const std::string& format) const;

    const std::string& network() const { return network_; }
    float latency = 0.5f;           // seconds of real time before a load or initialisation answers
    float rewardedSeconds = 5.0f;   // how long a rewarded advert runs before it grants its reward
    float bannerRefreshSeconds = 60.0f;  // a loaded banner takes new content this often; 0: never
    bool consentRequired = false;   // the consent SDK asks this device for consent

private:
    std::string network_;
    std::map<std::string, AdOutcome> outcomes_;
};

}  // namespace mp
