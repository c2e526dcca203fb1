// What analytics costs the game: one durably stored event (each is its own committed SQLite
// transaction, so it lands in the frame that sends it), and reading back a long history for the
// report. Goal: an event well under a 60 fps frame (16 ms); the report of 10,000 events under 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sqlite3.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "sdk/analytics/AnalyticsReport.h"
#include "sdk/analytics/AnalyticsSdk.h"

namespace {

namespace fs = std::filesystem;

fs::path freshDir(const char* name) {
    fs::path dir = fs::temp_directory_path() / (std::string("mp-analytics-bench-") + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void DurableDesignEvent(benchmark::State& state) {
    fs::path dir = freshDir("event");
    mp::Log log;
    log.setEcho(false);
    {
        mp::AnalyticsSdk sdk(log, dir.string());
        sdk.initialize();
        for (auto _ : state) sdk.addDesignEvent("LevelComplete:levelNumber:4");
    }
    fs::remove_all(dir);
}
BENCHMARK(DurableDesignEvent)->Unit(benchmark::kMicrosecond);

void LevelStartEvents(benchmark::State& state) {
    // A level start is two events: the progression and the design event.
    fs::path dir = freshDir("levelstart");
    mp::Log log;
    log.setEcho(false);
    {
        mp::AnalyticsSdk sdk(log, dir.string());
        int level = 1;
        for (auto _ : state) {
            sdk.addProgressionEvent(mp::ProgressionStatus::Start, "LevelStart", "Level", level);
            sdk.addDesignEvent("LevelStart:levelNumber:1");
            level = level % 10 + 1;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(LevelStartEvents)->Unit(benchmark::kMicrosecond);

void ReportOf10kEvents(benchmark::State& state) {
    fs::path dir = freshDir("report");
    mp::Log log;
    log.setEcho(false);
    {
        mp::AnalyticsSdk sdk(log, dir.string());
        for (int i = 0; i < 2; ++i) {
            sdk.addProgressionEvent(mp::ProgressionStatus::Start, "LevelStart", "Level", i % 10 + 1);
            sdk.addDesignEvent("LevelStart:levelNumber:1");
            sdk.addProgressionEvent(i % 3 ? mp::ProgressionStatus::Fail : mp::ProgressionStatus::Complete,
                                    i % 3 ? "LevelFail" : "LevelComplete", "Level", i % 10 + 1);
            sdk.addDesignEvent("LevelFail:levelNumber:3");
            sdk.addAdEvent(mp::AdAction::RewardReceived, mp::AdType::RewardedVideo, "GamePlay", "1");
        }
    }
    const std::string db = (dir / mp::AnalyticsSdk::kFileName).string();
    // Ten events, doubled ten times in one transaction: a long history without 10,000 fsyncs.
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < 10; ++i)
        sqlite3_exec(h,
                     "INSERT INTO events(session, time, initialised, kind, status, name1, name2, name3, score)"
                     " SELECT session, time, initialised, kind, status, name1, name2, name3, score FROM events",
                     nullptr, nullptr, nullptr);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    size_t lines = 0;
    for (auto _ : state) {
        std::vector<mp::AnalyticsEvent> events;
        std::string error;
        mp::AnalyticsReport::load(db, events, error);
        std::string table = mp::AnalyticsReport::levelTable(events);
        std::string dump = mp::AnalyticsReport::dump(events);
        lines = events.size();
        benchmark::DoNotOptimize(table);
        benchmark::DoNotOptimize(dump);
    }
    state.counters["events"] = static_cast<double>(lines);
    fs::remove_all(dir);
}
BENCHMARK(ReportOf10kEvents)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
