#pragma once
// Reads back what the analytics SDK stored, for people: every event in its text form, or a table
// of each level's starts, completions and failures. Opens the database read-only.
#include <string>
#include <vector>

#include "sdk/analytics/AnalyticsEvent.h"

namespace mp {

class AnalyticsSdk;

class AnalyticsReport {
public:
    // Every stored event, oldest first. False with `error` set when the file is missing or unreadable.
    static bool load(const std::string& dbPath, std::vector<AnalyticsEvent>& out, std::string& error);
    // One canonical line per event.
    static std::string dump(const std::vector<AnalyticsEvent>& events);
    // Counts the progression events whose second name is "Level", by level (their score):
    //   level  starts  completions  failures
    //       1       3            1         2
    static std::string levelTable(const std::vector<AnalyticsEvent>& events);

    // For the command line: prints the level table (or, with dump, every event) of
    // <dataDir>/analytics.db to stdout and returns 0; a missing or unreadable file is one line on
    // stderr and 1.
    static int print(const std::string& dataDir, bool dump);
    // For scenarios: empty when this run's SDK took an event of that canonical form, else why not.
    static std::string expect(const AnalyticsSdk* sdk, const std::string& canonical);
};

}  // namespace mp
