/*
 * Stores each step's name and end time in one process-wide list, and works out each step's own
 * cost only when the summary is built.
 */
#include "app/StartupTimeline.h"

#include <chrono>
#include <cstdio>

namespace mp {

namespace {
// Taken while the program starts (before main).
const auto kLaunched = std::chrono::steady_clock::now();
// Constructed on the first call, then shared by later ones.
std::vector<std::pair<std::string, double>>& all() {
    static std::vector<std::pair<std::string, double>> v;
    return v;
}
}  // namespace

double StartupTimeline::sinceLaunchMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kLaunched).count();
}

void StartupTimeline::mark(const std::string& step) { all().emplace_back(step, sinceLaunchMs()); }

const std::vector<std::pair<std::string, double>>& StartupTimeline::marks() { return all(); }

std::string StartupTimeline::summary() {
    std::string out;
    double previous = 0.0;
    for (const auto& [step, at] : all()) {
        char text[96];
        // Marks at 12 and 52 ms give 12 and 40; an entry is cut at 95 characters.
        std::snprintf(text, sizeof text, "%s%s %.0f ms", out.empty() ? "" : ", ", step.c_str(), at - previous);
        out += text;
        previous = at;
    }
    return out;
}

}  // namespace mp
