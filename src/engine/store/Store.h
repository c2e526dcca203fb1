#pragma once
// The game's persistent key-value store: 32-bit integers by text key, cached in memory and
// written to one SQLite file on flush(). A flush is one transaction, so a crash leaves either
// the previous or the new values, never a mix. A damaged file is moved aside and the game
// starts from defaults; a store that cannot be written keeps working in memory.
//
//   Store& store = engine.emplaceService<Store>(engine.log());
//   store.open(dataDir + "/store.db");
//   int unlocked = store.getInt("unlockedLevels", 1);
//   store.setInt("unlockedLevels", unlocked + 1);
//   store.flush();
#include <map>
#include <optional>
#include <string>

#include "engine/core/Service.h"

struct sqlite3;

namespace mp {

class Log;

class Store : public Service {
public:
    explicit Store(Log& log);
    // Writes what is still unflushed, like the quit hook, so nothing set is lost on an orderly exit.
    ~Store() override;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens (or creates) the store file and loads its values. A damaged file is moved aside to
    // "<path>.damaged-<UTC time>" with one error line, and the store starts empty. Returns false
    // when no file can be used at all (one error line); the store then lives in memory only.
    // Writes made before open() stay pending on top of what the file holds.
    bool open(const std::string& path);
    // Flushes and lets go of the file; the values stay readable in memory.
    void close();

    int getInt(const std::string& key, int defaultValue = 0) const;
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    // Removes every key; like the other writes it reaches the file at the next flush.
    void deleteAll();

    // Writes every change since the last flush in one durable transaction. Returns true when the
    // file now holds exactly the values in memory; false when there is no usable file or the
    // write failed (logged once until a flush succeeds again; the values stay pending).
    bool flush();

    bool hasUnflushedChanges() const { return clearAll_ || !pending_.empty(); }
    bool isPersistent() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    void applicationQuit(Engine&) override;
    // While changes wait because the file could not take them (a read-only folder, a full disk),
    // tries again now and then, so the progress of the run reaches the file once it can.
    void endFrame(Engine&) override;

    // How long a failed write waits before the next try on its own (a flush the game asks for
    // always tries at once).
    double retrySeconds = 5.0;

private:
    enum class Load { Ok, ReadOnly, Damaged, Unusable };
    Load loadExisting(std::map<std::string, int>& out, std::string& why);
    // Reads the values of a file this process cannot open for writing (a read-only folder, where
    // SQLite's write-ahead log cannot be opened either): from a private copy, else as immutable.
    bool readWithoutWriting(std::map<std::string, int>& out, std::string& why);
    // Opens the file for writing again after it could not be (read-only, full): true when it now
    // can take the pending changes.
    bool reopenForWriting();
    void reportSavedAgain();
    void adopt(std::map<std::string, int> fileValues);
    bool createFresh();
    void moveAside(const std::string& why);
    void reportFlushFailure(const std::string& why);

    Log& log_;
    sqlite3* db_ = nullptr;
    std::string path_;
    std::map<std::string, int> values_;                    // what reads see
    std::map<std::string, std::optional<int>> pending_;   // changed (value) or deleted (empty) keys
    bool clearAll_ = false;                                // deleteAll since the last flush
    bool flushFailureLogged_ = false;
    bool inMemoryOnly_ = false;       // the file could not be opened for writing; reopenForWriting retries
    double nextRetry_ = 0.0;          // steady seconds of the next try on its own
};

}  // namespace mp
