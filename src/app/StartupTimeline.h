#pragma once
// Where a launch spends its time before the first frame is shown: each step of the start-up marks
// the moment it ended, in milliseconds since the program started (before main). The window's
// "first frame shown" line then names the steps, and bench/startup_bench prints them.
#include <string>
#include <utility>
#include <vector>

namespace mp {

class StartupTimeline {
public:
    // Milliseconds since the program started.
    static double sinceLaunchMs();
    // Marks the end of a step; a step's own cost is the time since the step before it.
    static void mark(const std::string& step);
    // "session 12 ms, window 40 ms, ...": each step's own cost, in the order they ended.
    static std::string summary();
    static const std::vector<std::pair<std::string, double>>& marks();
};

}  // namespace mp
