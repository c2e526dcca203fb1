#pragma once
// The primary ad network's small value types: errors, requests, sizes, positions, rewards and the
// initialisation status.
#include <map>
#include <string>
#include <vector>

namespace mp {

struct AdError {
    int code = 0;
    std::string message;
    // "No fill. (code 3)": what the game logs after its own text.
    std::string text() const { return message + " (code " + std::to_string(code) + ")"; }

    static AdError internal(const std::string& why) { return {0, "Internal error: " + why}; }
    static AdError network() { return {2, "Network error: no internet connection."}; }
    static AdError noFill() { return {3, "No fill."}; }
};

// What an ad request carries; the simulated network needs nothing from it.
struct AdRequest {
    std::vector<std::string> keywords;
};

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

// The network's published banner sizes. A smart banner is as wide as the screen, with a height the
// network chooses from the screen's height.
struct AdSize {
    enum class Kind { Standard, Smart };
    int width = 320;
    int height = 50;
    Kind kind = Kind::Standard;

    static AdSize Banner() { return {320, 50, Kind::Standard}; }
    static AdSize MediumRectangle() { return {300, 250, Kind::Standard}; }
    static AdSize SmartBanner() { return {0, 0, Kind::Smart}; }
    // The height the network picks for a smart banner on a screen this tall (in layout units).
    static int smartHeightFor(int screenHeight) { return screenHeight <= 400 ? 32 : screenHeight <= 720 ? 50 : 90; }
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
// "top", "bottom", "top-left", "top-right", "bottom-left", "bottom-right", "centre".
const char* adPositionName(AdPosition p);
bool adPositionFromName(const std::string& name, AdPosition& out);

enum class ScreenOrientation { LandscapeLeft, LandscapeRight, Portrait };

struct Reward {
    std::string type;
    double amount = 0.0;
};

// Handed to the initialisation completion: the state of each adapter of the network.
struct InitializationStatus {
    std::map<std::string, std::string> adapters;
};

}  // namespace mp
