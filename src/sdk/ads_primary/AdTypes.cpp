/*
 * Converts banner positions to and from their names through one shared table, so both directions
 * agree.
 */
#include "sdk/ads_primary/AdTypes.h"

namespace mp {

namespace {
const std::pair<AdPosition, const char*> kPositions[] = {
    {AdPosition::Top, "top"},          {AdPosition::Bottom, "bottom"},          {AdPosition::TopLeft, "top-left"},
    {AdPosition::TopRight, "top-right"}, {AdPosition::BottomLeft, "bottom-left"}, {AdPosition::BottomRight, "bottom-right"},
    {AdPosition::Center, "centre"},
};
}  // namespace

const char* adPositionName(AdPosition p) {
    for (auto& [pos, name] : kPositions)
        if (pos == p) return name;
    return "?";
}

bool adPositionFromName(const std::string& name, AdPosition& out) {
    for (auto& [pos, n] : kPositions)
        if (name == n) {
            out = pos;
            return true;
        }
    // A second accepted spelling, kept out of the table so that adPositionName still returns
    // "centre". An unmatched name returns false and leaves out unchanged.
    if (name == "center") {
        out = AdPosition::Center;
        return true;
    }
    return false;
}

}  // namespace mp
