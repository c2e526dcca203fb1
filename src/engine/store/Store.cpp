#include "engine/store/Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace mp {

namespace {

// The table layout is fixed: a file holding anything else is not ours and is treated as damaged.
constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && stmt_; }
    int prepareCode() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Write-ahead logging with full sync: each flush is one fsync'd commit that a killed process can
// never leave half-applied. False when the mode cannot be had (a directory that cannot be written).
bool enableDurableWrites(sqlite3* db) {
    if (!exec(db, "PRAGMA synchronous=FULL")) return false;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &s, nullptr) != SQLITE_OK) return false;
    bool wal = sqlite3_step(s) == SQLITE_ROW &&
               sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal") == 0;
    sqlite3_finalize(s);
    return wal;
}

std::string dbError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Damage is what SQLite reports as a malformed or foreign file; anything else (permissions, I/O,
// a locked file) says nothing about the contents, so the file is left where it is.
bool isDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Makes a rename inside dir survive a power cut.
void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void closeDb(sqlite3*& db) {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

// The files SQLite keeps beside a database while it is in use or after a crash.
const char* const kSidecars[] = {"-wal", "-shm", "-journal"};

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Reads every row of an opened store file into out; false with why on anything unexpected.
bool readRows(sqlite3* db, std::map<std::string, int>& out, std::string& why) {
    Statement rows(db, "SELECT key, value FROM prefs");
    if (!rows.ok()) {
        why = dbError(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = rows.get();
        sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT || sqlite3_column_type(s, 1) != SQLITE_INTEGER || v < INT_MIN ||
            v > INT_MAX) {
            why = "it holds a value that is not a 32-bit integer";
            return false;
        }
        auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out[std::string(key, sqlite3_column_bytes(s, 0))] = static_cast<int>(v);
    }
    if (rc != SQLITE_DONE) {
        why = dbError(db);
        return false;
    }
    return true;
}

}  // namespace

Store::Store(Log& log) : log_(log) {}

Store::~Store() {
    close();
}

void Store::close() {
    if (db_ && hasUnflushedChanges()) flush();
    closeDb(db_);
}

bool Store::open(const std::string& path) {
    close();
    path_ = path;
    flushFailureLogged_ = false;

    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    std::map<std::string, int> loaded;
    if (fs::exists(st)) {
        if (!fs::is_regular_file(st)) {
            log_.error("store: " + path + " is not a file; progress is kept in memory only");
            adopt({});
            return false;
        }
        std::string why;
        switch (loadExisting(loaded, why)) {
            case Load::Ok:
                break;
            case Load::ReadOnly:
            case Load::Unusable: {
                // What it holds is still the player's progress: read it however it can be read,
                // keep new writes in memory and save them once the file takes them again.
                closeDb(db_);
                std::string readWhy;
                const bool read = !loaded.empty() || readWithoutWriting(loaded, readWhy);
                log_.error("store: cannot write " + path + " (" + why + "); " +
                           (read ? "its progress is read, " : "its progress cannot be read either (" + readWhy + "), ") +
                           "new progress is kept in memory and saved when the file can take it");
                flushFailureLogged_ = true;
                inMemoryOnly_ = true;
                nextRetry_ = steadySeconds() + retrySeconds;
                adopt(std::move(loaded));
                return false;
            }
            case Load::Damaged:
                closeDb(db_);
                loaded.clear();
                moveAside(why);
                adopt({});
                if (fs::exists(path, ec)) return false;  // could not move it; already logged
                return createFresh();
        }
    } else {
        adopt({});
        return createFresh();
    }
    adopt(std::move(loaded));
    return true;
}

void Store::adopt(std::map<std::string, int> fileValues) {
    // Writes made before the file was opened win over what it held.
    values_ = clearAll_ ? std::map<std::string, int>() : std::move(fileValues);
    for (auto& [key, value] : pending_) {
        if (value) values_[key] = *value;
        else values_.erase(key);
    }
}

Store::Load Store::loadExisting(std::map<std::string, int>& out, std::string& why) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        why = dbError(db_);
        return isDamageCode(rc) ? Load::Damaged : Load::Unusable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;

    {
        Statement check(db_, "PRAGMA integrity_check(1)");
        if (!check.ok()) {
            why = dbError(db_);
            return isDamageCode(check.prepareCode()) ? Load::Damaged : Load::Unusable;
        }
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) {
            why = dbError(db_);
            return isDamageCode(rc) ? Load::Damaged : Load::Unusable;
        }
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!text || std::strcmp(text, "ok") != 0) {
            why = std::string("integrity check failed: ") + (text ? text : "no answer");
            return Load::Damaged;
        }
    }

    {
        Statement schema(db_, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'");
        if (!schema.ok()) {
            why = dbError(db_);
            return isDamageCode(schema.prepareCode()) ? Load::Damaged : Load::Unusable;
        }
        rc = sqlite3_step(schema.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            why = dbError(db_);
            return isDamageCode(rc) ? Load::Damaged : Load::Unusable;
        }
        auto* sql = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(schema.get(), 0)) : nullptr;
        if (!sql || std::strcmp(sql, kSchema) != 0) {
            why = "it holds no store table";
            return Load::Damaged;
        }
    }

    if (!readRows(db_, out, why)) {
        out.clear();
        return isDamageCode(sqlite3_extended_errcode(db_)) || why.find("32-bit") != std::string::npos ? Load::Damaged
                                                                                                  : Load::Unusable;
    }

    if (readOnly) {
        why = "the file is read-only";
        return Load::ReadOnly;
    }
    if (!enableDurableWrites(db_)) {
        int code = sqlite3_extended_errcode(db_);
        if (isDamageCode(code)) {
            why = dbError(db_);
            return Load::Damaged;
        }
        why = "cannot write beside it";
        return Load::ReadOnly;
    }
    return Load::Ok;
}

bool Store::readWithoutWriting(std::map<std::string, int>& out, std::string& why) {
    // A private copy (with its write-ahead log, which may hold the last flushes) can be opened
    // normally wherever temporary files can be written.
    std::error_code ec;
    const fs::path tmp = fs::temp_directory_path(ec) / ("mp-store-read-" + std::to_string(::getpid()));
    fs::remove_all(tmp, ec);
    if (fs::create_directories(tmp, ec) && !ec) {
        const fs::path copy = tmp / "store.db";
        bool copied = fs::copy_file(path_, copy, ec) && !ec;
        if (copied && fs::exists(path_ + "-wal", ec)) copied = fs::copy_file(path_ + "-wal", copy.string() + "-wal", ec);
        sqlite3* db = nullptr;
        bool ok = copied && sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                  readRows(db, out, why);
        closeDb(db);
        fs::remove_all(tmp, ec);
        if (ok) return true;
        out.clear();
    }
    // No room for a copy: read the file as it is, as if it could never change (the write-ahead
    // log needs shared memory beside the file, which cannot be made here).
    sqlite3* db = nullptr;
    const std::string uri = "file:" + path_ + "?immutable=1";
    bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
              readRows(db, out, why);
    if (!ok && why.empty()) why = dbError(db);
    closeDb(db);
    if (!ok) out.clear();
    return ok;
}

bool Store::reopenForWriting() {
    std::map<std::string, int> onFile;
    std::string why;
    std::error_code ec;
    if (!fs::exists(path_, ec)) {
        if (!createFresh()) return false;
    } else {
        Load load = loadExisting(onFile, why);
        if (load != Load::Ok) {
            closeDb(db_);
            return false;
        }
    }
    inMemoryOnly_ = false;
    return true;
}

void Store::reportSavedAgain() {
    if (!flushFailureLogged_) return;
    flushFailureLogged_ = false;
    log_.info("store: " + path_ + " takes writes again; the progress kept in memory is saved");
}

bool Store::createFresh() {
    // Built beside the final name and renamed into place, so a crash during creation never leaves
    // a half-made store that the next start would have to call damaged.
    std::error_code ec;
    const std::string temp = path_ + ".new";
    fs::remove(temp, ec);
    for (const char* side : kSidecars) {
        fs::remove(temp + side, ec);
        fs::remove(path_ + side, ec);  // left over from a store that is gone: never apply it to a new one
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool made = rc == SQLITE_OK && exec(db, "PRAGMA synchronous=FULL") && exec(db, kSchema);
    std::string why = made ? "" : dbError(db);
    closeDb(db);
    if (made) {
        fs::rename(temp, path_, ec);
        if (ec) {
            made = false;
            why = ec.message();
        }
    }
    if (!made) {
        fs::remove(temp, ec);
        for (const char* side : kSidecars) fs::remove(temp + side, ec);
        log_.error("store: cannot create " + path_ + " (" + why + "); progress is kept in memory only");
        return false;
    }
    syncDirectory(fs::path(path_).parent_path());

    rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) sqlite3_extended_result_codes(db_, 1);
    if (rc != SQLITE_OK || !enableDurableWrites(db_)) {
        log_.error("store: cannot open " + path_ + " (" + dbError(db_) + "); progress is kept in memory only");
        closeDb(db_);
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    return true;
}

void Store::moveAside(const std::string& why) {
    std::error_code ec;
    std::string stamp = utcStamp();
    std::string target = path_ + ".damaged-" + stamp;
    for (int n = 2; fs::exists(target, ec); ++n) target = path_ + ".damaged-" + stamp + "-" + std::to_string(n);

    fs::rename(path_, target, ec);
    if (ec) {
        log_.error("store: " + path_ + " is damaged (" + why + ") and could not be moved to " + target + " (" +
                   ec.message() + "); progress is kept in memory only");
        return;
    }
    // A journal belongs with the file it was written for.
    for (const char* side : kSidecars) {
        std::error_code ignored;
        if (fs::exists(path_ + side, ignored)) fs::rename(path_ + side, target + side, ignored);
    }
    log_.error("store: " + path_ + " is damaged (" + why + "); moved it to " + target +
               " and starting from defaults");
}

int Store::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Store::setInt(const std::string& key, int value) {
    values_[key] = value;
    pending_[key] = value;
}

bool Store::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void Store::deleteKey(const std::string& key) {
    values_.erase(key);
    pending_[key] = std::nullopt;
}

void Store::deleteAll() {
    values_.clear();
    pending_.clear();
    clearAll_ = true;
}

bool Store::flush() {
    nextRetry_ = steadySeconds() + retrySeconds;
    if (!db_ && inMemoryOnly_ && hasUnflushedChanges()) reopenForWriting();
    if (!db_) return false;
    if (!hasUnflushedChanges()) return true;

    if (!exec(db_, "BEGIN IMMEDIATE")) {
        reportFlushFailure(dbError(db_));
        return false;
    }
    bool ok = true;
    if (clearAll_) ok = exec(db_, "DELETE FROM prefs");
    {
        Statement put(db_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        Statement del(db_, "DELETE FROM prefs WHERE key = ?1");
        ok = ok && put.ok() && del.ok();
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
            sqlite3_stmt* s = it->second ? put.get() : del.get();
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
            if (it->second) sqlite3_bind_int(s, 2, *it->second);
            ok = sqlite3_step(s) == SQLITE_DONE;
        }
    }
    if (ok) ok = exec(db_, "COMMIT");
    if (!ok) {
        std::string why = dbError(db_);
        exec(db_, "ROLLBACK");
        reportFlushFailure(why);
        return false;
    }
    pending_.clear();
    clearAll_ = false;
    reportSavedAgain();
    return true;
}

void Store::reportFlushFailure(const std::string& why) {
    if (flushFailureLogged_) return;
    flushFailureLogged_ = true;
    log_.error("store: cannot write " + path_ + " (" + why +
               "); the changes are kept in memory and saved when the file can take them");
}

void Store::endFrame(Engine&) {
    if (!flushFailureLogged_ || !hasUnflushedChanges() || path_.empty()) return;
    if (steadySeconds() < nextRetry_) return;
    flush();
}

void Store::applicationQuit(Engine&) {
    if (hasUnflushedChanges()) flush();
}

}  // namespace mp
