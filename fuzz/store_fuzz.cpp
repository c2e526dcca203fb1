// The store's file from outside (a damaged or foreign store.db): opening it either loads its values
// or moves it aside and starts from defaults; reads, writes and a flush work either way.
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "fuzz/FuzzFiles.h"

namespace fs = std::filesystem;

namespace {
fs::path gRoot;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRoot = mp::fuzz::scratch("store");
    // MP_FUZZ_SEED=DIR writes a genuine store file there to start the corpus from.
    if (const char* seedDir = std::getenv("MP_FUZZ_SEED")) {
        mp::Log log;
        log.setEcho(false);
        mp::Store store(log);
        store.open((fs::path(seedDir) / "store.db").string());
        for (const char* k : {"unlockedLevels", "rateUs", "car1", "car2", "car3", "privacy"}) store.setInt(k, 3);
        store.flush();
        store.close();
        for (const char* side : {"store.db-wal", "store.db-shm"}) fs::remove(fs::path(seedDir) / side);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = gRoot / "data";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "store.db";
    mp::fuzz::writeFile(file, mp::fuzz::text(data, size));
    mp::Log log;
    log.setEcho(false);
    mp::Store store(log);
    store.open(file.string());
    const int unlocked = store.getInt("unlockedLevels", 1);
    store.hasKey("privacy");
    store.setInt("unlockedLevels", unlocked + 1);
    store.deleteKey("rateUs");
    store.flush();
    store.close();
    return 0;
}
