/*
 * Reads stored analytics events back from the SQLite file and turns them into text for people.
 * print() builds the file's path, has load() fill a vector, then hands it to dump() or
 * levelTable() and writes the result to stdout. expect() stands apart: it asks a live SDK object
 * about the events in its memory and does not touch the file.
 */
#include "sdk/analytics/AnalyticsReport.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "sdk/analytics/AnalyticsSdk.h"

namespace mp {

namespace {

// sqlite3_column_text returns null for an SQL NULL, and building a std::string from null is
// undefined, so NULL becomes empty text.
std::string column(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// Inverts kindName() by trying the kinds in turn. A new kind has to be added to this list, or
// load() skips its rows; out is left alone when nothing matches.
bool kindFromName(const std::string& n, AnalyticsEvent::Kind& out) {
    for (auto k : {AnalyticsEvent::Kind::Design, AnalyticsEvent::Kind::Progression, AnalyticsEvent::Kind::Ad,
                   AnalyticsEvent::Kind::Session})
        if (n == AnalyticsEvent::kindName(k)) {
            out = k;
            return true;
        }
    return false;
}

}  // namespace

// Appends to out without clearing it, and rows read before a failure stay there, so callers should
// check the result first.
bool AnalyticsReport::load(const std::string& dbPath, std::vector<AnalyticsEvent>& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(dbPath, ec)) {
        error = "no analytics database at " + dbPath;
        return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = "cannot open " + dbPath + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually hands back a handle even when opening fails, and it must be closed;
        // closing null does nothing. The message is copied first because it belongs to the handle.
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_busy_timeout(db, 500);
    sqlite3_stmt* s = nullptr;
    const char* sql =
        "SELECT session, time, initialised, kind, status, name1, name2, name3, score FROM events ORDER BY id";
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        error = "cannot read " + dbPath + ": " + sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        AnalyticsEvent e;
        if (!kindFromName(column(s, 3), e.kind)) continue;  // a kind this build does not know
        e.session = column(s, 0);
        e.time = column(s, 1);
        e.initialised = sqlite3_column_int(s, 2) != 0;
        e.status = column(s, 4);
        e.name1 = column(s, 5);
        e.name2 = column(s, 6);
        e.name3 = column(s, 7);
        e.score = sqlite3_column_int(s, 8);
        out.push_back(std::move(e));
    }
    // The loop also ends on an error such as a lock or a damaged page; SQLITE_DONE alone means the
    // rows were read to the end.
    bool ok = rc == SQLITE_DONE;
    if (!ok) error = "cannot read " + dbPath + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return ok;
}

std::string AnalyticsReport::dump(const std::vector<AnalyticsEvent>& events) {
    std::string out;
    for (auto& e : events) out += e.canonical() + "\n";
    return out;
}

std::string AnalyticsReport::levelTable(const std::vector<AnalyticsEvent>& events) {
    struct Row {
        int starts = 0, completions = 0, failures = 0;
    };
    // An ordered map, so the table comes out by ascending level. Start 3, fail 3, start 3,
    // complete 3 gives level 3 the row 2 starts, 1 completion, 1 failure.
    std::map<int, Row> rows;
    for (auto& e : events) {
        if (e.kind != AnalyticsEvent::Kind::Progression || e.name2 != "Level") continue;
        Row& r = rows[e.score];
        if (e.status == "start") ++r.starts;
        else if (e.status == "complete") ++r.completions;
        else if (e.status == "fail") ++r.failures;
    }
    std::string out = "level  starts  completions  failures\n";
    char line[96];
    for (auto& [level, r] : rows) {
        std::snprintf(line, sizeof line, "%5d  %6d  %11d  %8d\n", level, r.starts, r.completions, r.failures);
        out += line;
    }
    if (rows.empty()) out += "(no level played yet)\n";
    return out;
}

int AnalyticsReport::print(const std::string& dataDir, bool dumpAll) {
    std::vector<AnalyticsEvent> events;
    std::string error;
    const std::string path = (std::filesystem::path(dataDir) / AnalyticsSdk::kFileName).string();
    if (!load(path, events, error)) {
        std::fprintf(stderr, "analytics: %s\n", error.c_str());
        return 1;
    }
    const std::string text = dumpAll ? dump(events) : levelTable(events);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return 0;
}

std::string AnalyticsReport::expect(const AnalyticsSdk* sdk, const std::string& canonical) {
    if (!sdk) return "the game has no analytics SDK";
    if (sdk->has(canonical)) return {};
    const auto& events = sdk->events();
    if (events.empty()) return "no analytics event was sent";
    std::string seen;
    // Picks the last five events at most: with 7 events it starts at index 2. The comparison comes
    // first because size() is unsigned and 3 - 5 would wrap to a huge number.
    const size_t from = events.size() > 5 ? events.size() - 5 : 0;
    for (size_t i = from; i < events.size(); ++i) seen += (seen.empty() ? "" : " | ") + events[i].canonical();
    return "not sent; the last events were: " + seen;
}

}  // namespace mp
