/*
 * Collects analytics events in memory and, when a database file is usable, commits them there one
 * by one. The constructor checks the file through open(), which moves a damaged or foreign one
 * aside and starts afresh; db_ stays null when no file can be used. The add functions and
 * endSession() build an event and pass it to record(), which stamps it, keeps it in events_ and
 * queues it in unsaved_ for write(). A refused write leaves the event queued, and the next
 * recorded event tries the queue again from its oldest entry.
 */
#include "sdk/analytics/AnalyticsSdk.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace mp {

namespace {

// One row per event; which columns a kind uses is written out in AnalyticsEvent.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " session TEXT NOT NULL,"
    " time TEXT NOT NULL,"
    " initialised INTEGER NOT NULL,"
    " kind TEXT NOT NULL,"
    " status TEXT NOT NULL,"
    " name1 TEXT NOT NULL,"
    " name2 TEXT NOT NULL,"
    " name3 TEXT NOT NULL,"
    " score INTEGER NOT NULL)";

// The nine parameters are numbered in the order write() binds them; a new column needs a change
// here, in the schema, in write() and in the report's SELECT.
constexpr const char* kInsert =
    "INSERT INTO events(session, time, initialised, kind, status, name1, name2, name3, score)"
    " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// SQLite's extended codes keep the primary code in the low byte: 267 is a special case of
// SQLITE_CORRUPT, and 267 & 0xff gives 11, SQLITE_CORRUPT itself.
bool isDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// SQLITE_TRANSIENT makes SQLite take its own copy. That is needed because v may be a temporary, as
// when write() passes the result of kindName(), and is gone before the statement is stepped.
void bindText(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

}  // namespace

// The session id exists from the start, so events sent before initialize() carry one too. The file
// is also opened here, not in initialize().
AnalyticsSdk::AnalyticsSdk(Log& log, const std::string& dataDir) : log_(log), session_(newSessionId()) {
    if (dataDir.empty()) {
        log_.info("Analytics: no data directory; events are kept in memory only");
        return;
    }
    path_ = (fs::path(dataDir) / kFileName).string();
    open();
}

AnalyticsSdk::~AnalyticsSdk() { closeDb(); }

// The statement is finalized before its connection is closed, and both pointers are nulled, so
// calling this again is harmless and isPersistent() turns false.
void AnalyticsSdk::closeDb() {
    if (insert_) sqlite3_finalize(insert_);
    insert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Gives the file two chances: as found, and once more as a new file after moving a damaged one
// aside. Each early return for a file that cannot be used leaves db_ null, which record() takes as
// memory only.
void AnalyticsSdk::open() {
    std::error_code ec;
    fs::file_status st = fs::status(path_, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        log_.error("Analytics: " + path_ + " is not a file; events are kept in memory only");
        return;
    }
    // An existing file is checked as the store checks its own before anything is written to it:
    // a damaged or foreign one is never adopted, nor appended to.
    std::string why;
    if (fs::exists(st) && !existingFileIsOurs(why)) {
        moveAside(why);
        if (fs::exists(path_, ec)) return;  // could not move it; already logged
    }
    Open result = prepareFile();
    // Ok and Unusable both end here: the first is ready for use, the second has been logged and
    // closed by prepareFile().
    if (result != Open::Damaged) return;
    // The message lives in db_, which moveAside() closes. Passing it as a std::string copies it
    // before that happens.
    moveAside(sqlite3_errmsg(db_));
    if (fs::exists(path_, ec)) return;
    if (prepareFile() == Open::Damaged) {
        log_.error("Analytics: cannot create " + path_ + "; events are kept in memory only");
        closeDb();
    }
}

// Opens the file and readies the insert. On damage db_ stays open so the caller can say why; an
// unusable file (permissions, I/O) is logged here and left where it is.
AnalyticsSdk::Open AnalyticsSdk::prepareFile() {
    closeDb();
    fs::path dir = fs::path(path_).parent_path();
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        log_.error("Analytics: cannot open " + path_ + " (" + (db_ ? sqlite3_errmsg(db_) : "out of memory") +
                   "); events are kept in memory only");
        closeDb();
        return Open::Unusable;
    }
    // Another connection holding a lock delays a write by up to about 200 ms; after that the write
    // fails and the event waits in unsaved_.
    sqlite3_busy_timeout(db_, 200);
    // Write-ahead log with full sync: every event is its own committed transaction.
    exec(db_, "PRAGMA journal_mode=WAL");
    exec(db_, "PRAGMA synchronous=FULL");
    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    // The insert can be prepared only once the table exists, so the schema runs first. An existing
    // table with other columns passes IF NOT EXISTS but fails here with SQLITE_ERROR.
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kInsert, -1, &insert_, nullptr);
    if (rc == SQLITE_OK) return Open::Ok;
    if (isDamageCode(rc) || rc == SQLITE_ERROR) return Open::Damaged;  // SQLITE_ERROR: a foreign "events" table
    log_.error("Analytics: cannot use " + path_ + " (" + sqlite3_errmsg(db_) + "); events are kept in memory only");
    closeDb();
    return Open::Unusable;
}

// Asks in steps: does it open, is it sound, which tables does it hold, and is events our table.
// Errors that don't point to damage count as ours, so a file that merely can't be read now is not
// moved away; prepareFile() then deals with it.
bool AnalyticsSdk::existingFileIsOurs(std::string& why) {
    sqlite3* db = nullptr;
    // Immutable: no locks, no shared memory, no write-ahead log opened; looking changes nothing.
    const std::string uri = "file:" + path_ + "?immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // Runs a query and keeps the first column of its first row, NULL as empty text. It leaves its
    // code in the shared rc, which the branches below pass to isDamageCode(). Finalizing a null
    // statement after a failed prepare does nothing.
    auto answer = [&](const char* sql, std::string& out) {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            out = text ? text : "";
        }
        sqlite3_finalize(s);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    bool ours = false;
    std::string text;
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "out of memory";
        ours = !isDamageCode(rc);  // permissions or I/O say nothing about the contents
    } else if (!answer("PRAGMA quick_check(1)", text)) {
        why = sqlite3_errmsg(db);
        ours = !isDamageCode(rc);
    } else if (text != "ok") {
        // quick_check reports damage as a row of text, not as an error code, so a sound file is
        // recognised by the answer "ok".
        why = "integrity check failed: " + text;
    } else if (!answer("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_schema "
                       "WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name)",
                       text)) {
        why = sqlite3_errmsg(db);
        ours = !isDamageCode(rc);
    } else if (text == "events" || text.empty()) {
        std::string sql;
        // No tables at all means a new or empty database, which is acceptable. SQLite stores the
        // statement without IF NOT EXISTS, hence the prefix looked for here; changing how kSchema
        // begins, or renaming the initialised column, would make files written with the new schema
        // look foreign.
        ours = text.empty() || (answer("SELECT sql FROM sqlite_schema WHERE name = 'events'", sql) &&
                                sql.rfind("CREATE TABLE events(", 0) == 0 && sql.find("initialised") != std::string::npos);
        if (!ours) why = "its events table is not ours";
    } else {
        why = "it holds tables that are not ours (" + text + ")";
    }
    sqlite3_close_v2(db);
    return ours;
}

// Renames the file and leaves its contents as they are, so they can still be examined. Callers
// test whether path_ still exists to learn if it worked.
void AnalyticsSdk::moveAside(const std::string& why) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    // The connection has to be closed before the rename, or SQLite would go on using the file and
    // its side files under names that have changed.
    closeDb();
    std::error_code ec;
    // Two damaged files within one second keep both copies.
    std::string aside = path_ + ".damaged-" + stamp;
    // The first copy has no number; later ones in the same second end in -2, -3 and so on.
    for (int n = 2; fs::exists(aside, ec); ++n) aside = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        log_.error("Analytics: " + path_ + " is damaged (" + why + ") and cannot be moved aside (" + ec.message() +
                   "); events are kept in memory only");
        return;
    }
    // Its write-ahead log and shared memory belong with it, untouched.
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (fs::exists(path_ + side, ignored)) fs::rename(path_ + side, aside + side, ignored);
    }
    log_.error("Analytics: " + path_ + " is damaged (" + why + "); moved to " + aside + ", starting a new one");
}

std::string AnalyticsSdk::newSessionId() {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd() ^
                        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    char buf[40];
    // Two 64-bit numbers fill the 32 hex digits: a gives the groups of 8, 4 and 4, b those of 4
    // and 12. With four dashes and the end mark that is 37 bytes, within the buffer.
    uint64_t a = gen(), b = gen();
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xffff),
                  static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xffffffffffffull));
    return buf;
}

std::string AnalyticsSdk::utcNow() {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // strftime has no milliseconds, so they are split off and appended: 1234567 ms becomes 1234
    // seconds, 00:20:34, and the suffix .567Z.
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(ms % 1000));
    return out;
}

// Sets the flag that record() copies into later events; events already taken keep initialised =
// false.
void AnalyticsSdk::initialize() {
    if (initialized_) return;
    initialized_ = true;
    log_.info("Analytics: initialised, session " + session_);
}

void AnalyticsSdk::addDesignEvent(const std::string& eventId) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Design;
    e.name1 = eventId;
    record(std::move(e));
}

void AnalyticsSdk::addProgressionEvent(ProgressionStatus status, const std::string& progression1,
                                       const std::string& progression2, int score) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Progression;
    e.status = progressionStatusName(status);
    e.name1 = progression1;
    e.name2 = progression2;
    e.score = score;
    record(std::move(e));
}

void AnalyticsSdk::addAdEvent(AdAction action, AdType type, const std::string& sdkName,
                              const std::string& placement) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Ad;
    e.status = adActionName(action);
    e.name1 = adTypeName(type);
    e.name2 = sdkName;
    e.name3 = placement;
    record(std::move(e));
}

void AnalyticsSdk::endSession() {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Session;
    e.status = "end";
    record(std::move(e));
    // Set after record(), so the end event still carries the id of the session it closes. The new
    // id is made when the next event arrives.
    sessionEnded_ = true;
}

// Builds the text of the stored events one after another and compares it whole, so the match is
// exact, down to case and spaces.
bool AnalyticsSdk::has(const std::string& canonical) const {
    for (auto& e : events_)
        if (e.canonical() == canonical) return true;
    return false;
}

void AnalyticsSdk::record(AnalyticsEvent e) {
    if (sessionEnded_) {
        session_ = newSessionId();
        sessionEnded_ = false;
    }
    e.session = session_;
    e.time = utcNow();
    e.initialised = initialized_;
    // The copy for events() is taken before the event is moved into the queue, and also when there
    // is no file.
    events_.push_back(e);
    if (!db_) return;
    // Older events the file refused go first, so the file keeps the order they happened in.
    unsaved_.push_back(std::move(e));
    // Stops at the first refusal so that order is kept. With three waiting and the second refused,
    // done is 1: the first is erased and the other two stay.
    size_t done = 0;
    while (done < unsaved_.size() && write(unsaved_[done])) ++done;
    unsaved_.erase(unsaved_.begin(), unsaved_.begin() + static_cast<long>(done));
    // Reports recovery once, when the whole queue has been written after a logged failure, and
    // rearms the failure message in write().
    if (unsaved_.empty() && writeFailureLogged_) {
        writeFailureLogged_ = false;
        log_.info("Analytics: " + path_ + " takes events again");
    }
}

long long AnalyticsSdk::freeBytesOnDisk(const std::string& path) {
    struct statvfs st {};
    const std::string dir = fs::path(path).parent_path().string();
    // A bare file name has no parent path, so the current directory is asked instead.
    if (::statvfs(dir.empty() ? "." : dir.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.f_bavail) * static_cast<long long>(st.f_frsize);
}

bool AnalyticsSdk::write(const AnalyticsEvent& e) {
    // The player's progress comes first: on a nearly full disk the events wait in memory and the
    // store keeps the room it needs.
    const long long free = freeSpace ? freeSpace(path_) : -1;
    // An unknown amount (-1) does not hold a write back. The reserve is 8388608 bytes: exactly
    // that much free still writes, one byte less waits.
    if (free >= 0 && free < kStoreReserveBytes) {
        if (!writeFailureLogged_) {
            writeFailureLogged_ = true;
            log_.error("Analytics: the disk of " + path_ + " is nearly full (" + std::to_string(free >> 10) +
                       " KiB free); events wait in memory so that saved progress keeps its room");
        }
        return false;
    }
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
    // shared insert is reset before reuse.
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    bindText(insert_, 1, e.session);
    bindText(insert_, 2, e.time);
    sqlite3_bind_int(insert_, 3, e.initialised ? 1 : 0);
    bindText(insert_, 4, AnalyticsEvent::kindName(e.kind));
    bindText(insert_, 5, e.status);
    bindText(insert_, 6, e.name1);
    bindText(insert_, 7, e.name2);
    bindText(insert_, 8, e.name3);
    sqlite3_bind_int(insert_, 9, e.score);
    int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    if (rc == SQLITE_DONE) return true;
    // Logged once per spell of trouble, since the queue is retried with each new event and would
    // otherwise repeat the message.
    if (!writeFailureLogged_) {
        writeFailureLogged_ = true;
        log_.error("Analytics: cannot write to " + path_ + " (" + sqlite3_errmsg(db_) +
                   "); events wait in memory for the next write");
    }
    return false;
}

}  // namespace mp
