#pragma once
// Our analytics SDK: takes design, progression and ad events and the end of a session, and keeps
// every one of them in <data dir>/analytics.db (SQLite) with its session id and time. Events sent
// before initialize() are kept too, marked as such; each event is committed on its own, so a crash
// loses nothing already reported.
//
//   auto& sdk = engine.emplaceService<AnalyticsSdk>(engine.log(), dataDir);
//   sdk.initialize();
//   sdk.addProgressionEvent(ProgressionStatus::Start, "LevelStart", "Level", 3);
//   sdk.addDesignEvent("LevelStart:levelNumber:1");
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Service.h"
#include "sdk/analytics/AnalyticsEvent.h"

struct sqlite3;
struct sqlite3_stmt;

namespace mp {

class Log;

class AnalyticsSdk : public Service {
public:
    static constexpr const char* kFileName = "analytics.db";

    // An empty dataDir keeps the events in memory only (tests that do not care about the file).
    AnalyticsSdk(Log& log, const std::string& dataDir);
    ~AnalyticsSdk() override;
    AnalyticsSdk(const AnalyticsSdk&) = delete;
    AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

    // Starts the SDK's session bookkeeping; later calls change nothing.
    void initialize();
    bool isInitialized() const { return initialized_; }

    void addDesignEvent(const std::string& eventId);
    void addProgressionEvent(ProgressionStatus status, const std::string& progression1,
                             const std::string& progression2, int score);
    void addAdEvent(AdAction action, AdType type, const std::string& sdkName, const std::string& placement);
    // Closes the session; the next event opens a new one.
    void endSession();

    const std::string& sessionId() const { return session_; }
    // Every event this object took, in order, whether or not it reached the file.
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    bool has(const std::string& canonical) const;
    // True while the database file takes the events; false when they are kept in memory only.
    bool isPersistent() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    // Events not yet written because the file refused them; they go with the next write.
    size_t unsavedCount() const { return unsaved_.size(); }

    // Below this much free space on its disk no event is written: the store must still be able to
    // save the player's progress there.
    static constexpr long long kStoreReserveBytes = 8LL << 20;
    // Free bytes on the disk that holds a path (-1 when unknown); tests replace it.
    std::function<long long(const std::string& path)> freeSpace = &AnalyticsSdk::freeBytesOnDisk;
    static long long freeBytesOnDisk(const std::string& path);

private:
    void record(AnalyticsEvent e);
    bool write(const AnalyticsEvent& e);
    void open();
    enum class Open { Ok, Damaged, Unusable };
    Open prepareFile();
    void moveAside(const std::string& why);
    // True when the file at path_ is a sound database holding our events table (or nothing yet).
    bool existingFileIsOurs(std::string& why);
    void closeDb();
    static std::string newSessionId();
    static std::string utcNow();

    Log& log_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    std::string session_;
    bool initialized_ = false;
    bool sessionEnded_ = false;
    bool writeFailureLogged_ = false;
    std::vector<AnalyticsEvent> events_;
    std::vector<AnalyticsEvent> unsaved_;
};

}  // namespace mp
