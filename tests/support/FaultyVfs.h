/*
 * Registers a changed copy of SQLite's default file layer and gives each file it opens a method
 * table that forwards to the real one. SQLite reserves one block per file, holding a File header
 * followed by the real layer's own file, and each callback steps from the first to the second. The
 * object has to be made before the connections under test and outlive them, because their open
 * files point into its method table. The mode can change while files are open, since the callbacks
 * read it on every call.
 */
#pragma once
// A SQLite file layer for tests that plays a bad medium under one folder: read-only (nothing there
// can be created, written or given shared memory, as in a folder without write permission) or
// full (writes fail once a byte budget is spent, as on a full disk). While it lives it is SQLite's
// default, so the code under test opens its files as it always does; the real layer does the work.
// Plain file calls (copy, rename) are not affected: only what goes through SQLite is.
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace mp::test {

class FaultyVfs {
public:
    enum class Mode { Healthy, ReadOnly, Full };

    explicit FaultyVfs(const std::string& folder) {
        // Resolves links and dots so that the folder matches the full paths SQLite hands over; the
        // folder need not exist yet.
        folder_ = std::filesystem::weakly_canonical(folder).string();
        // Looks up the current default before this layer is registered; afterwards the same call
        // would find this layer and forward to itself.
        real_ = sqlite3_vfs_find(nullptr);
        // Starting from a copy keeps every entry that is not replaced below working as before.
        vfs_ = *real_;
        vfs_.zName = "mp-faulty";
        // Room for both parts of the block. On a usual 64-bit build the header takes 24 bytes, so
        // the real file starts 24 bytes in; a smaller size would let the real layer write past the
        // block.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        // The callbacks are static functions, and this pointer is their way back to the object.
        vfs_.pAppData = this;
        vfs_.xOpen = &FaultyVfs::open;
        vfs_.xDelete = &FaultyVfs::remove;
        vfs_.xAccess = &FaultyVfs::access;
        methods_ = {};
        // The 1 makes it the default, so code that names no layer gets this one.
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Takes this layer out first and then makes the real one the default again, so later tests
    // open files normally.
    ~FaultyVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    // SQLite keeps the address of vfs_, and pAppData points to this object, so a copy would still
    // lead back to the original.
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // Full: `budget` more bytes may be written under the folder, then every write fails.
    void set(Mode mode, long long budget = 0) {
        // Takes effect at once, for files already open too. The budget replaces what was left and
        // is not added to it; with the default of 0, Full refuses the next write that has any
        // bytes.
        mode_ = mode;
        budget_ = budget;
    }
    Mode mode() const { return mode_; }

private:
    // base has to stay the first member, because SQLite knows the block only as an sqlite3_file
    // and the callbacks cast that pointer back to File.
    struct File {
        sqlite3_file base;
        FaultyVfs* vfs;
        bool under;
        // One File further on is the first byte after the header, where the real layer's file
        // lives.
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static FaultyVfs& of(sqlite3_vfs* v) { return *static_cast<FaultyVfs*>(v->pAppData); }
    static File& of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
    // SQLite passes a null name for temporary files; these count as outside the folder and are
    // never disturbed.
    bool under(const char* name) const {
        return name && std::strncmp(name, folder_.c_str(), folder_.size()) == 0;
    }

    static int open(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        FaultyVfs& self = of(v);
        File& file = of(f);
        file.vfs = &self;
        file.under = self.under(name);
        // A null method table tells SQLite that there is nothing to close, which matters for the
        // early return below.
        file.base.pMethods = nullptr;
        if (file.under && self.mode_ == Mode::ReadOnly) {
            std::error_code ec;
            if ((flags & SQLITE_OPEN_CREATE) && !std::filesystem::exists(name, ec)) return SQLITE_CANTOPEN;
            // Existing files still open, but only for reading. The other flags, such as the one
            // for a main database, are kept because the real layer needs them.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        int rc = self.real_->xOpen(self.real_, name, file.real(), flags, outFlags);
        // Tests the method table and not rc, because SQLite closes a file whenever its table is
        // set, even after a failed open. The real file must then be closed through the wrapper.
        if (file.real()->pMethods) {
            self.wrapMethods(file.real()->pMethods);
            file.base.pMethods = &self.methods_;
        }
        return rc;
    }
    static int remove(sqlite3_vfs* v, const char* name, int syncDir) {
        FaultyVfs& self = of(v);
        if (self.under(name) && self.mode_ == Mode::ReadOnly) return SQLITE_IOERR_DELETE;
        return self.real_->xDelete(self.real_, name, syncDir);
    }
    static int access(sqlite3_vfs* v, const char* name, int flags, int* out) {
        FaultyVfs& self = of(v);
        int rc = self.real_->xAccess(self.real_, name, flags, out);
        // The real answer is fetched first and only the question about write access is overruled,
        // so a file in a read-only folder is still seen to exist.
        if (flags == SQLITE_ACCESS_READWRITE && self.under(name) && self.mode_ == Mode::ReadOnly) *out = 0;
        return rc;
    }

    void wrapMethods(const sqlite3_io_methods* m) {
        // The table is built from the first file opened and shared by all later ones. Each
        // callback still goes through its own file's real methods.
        if (realMethods_) return;
        realMethods_ = m;
        // A copied entry left in place would get the wrapper's File and take it for the real
        // layer's, so each method the version offers has to be replaced below.
        methods_ = *m;
        methods_.xClose = [](sqlite3_file* f) {
            File& file = of(f);
            int rc = file.real()->pMethods->xClose(file.real());
            return rc;
        };
        methods_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
            return of(f).real()->pMethods->xRead(of(f).real(), b, n, at);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
            File& file = of(f);
            if (file.under) {
                if (file.vfs->mode_ == Mode::ReadOnly) return SQLITE_READONLY;
                if (file.vfs->mode_ == Mode::Full) {
                    // With 5000 bytes left, a write of 4096 passes and leaves 904, and the next
                    // 4096 is refused. A refused write costs nothing, so one of 904 bytes or fewer
                    // would still go through.
                    if (file.vfs->budget_ < n) return SQLITE_FULL;
                    file.vfs->budget_ -= n;
                }
            }
            return file.real()->pMethods->xWrite(file.real(), b, n, at);
        };
        // Cutting a file short gives nothing back to the budget, which counts bytes written and
        // not space in use.
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return of(f).real()->pMethods->xTruncate(of(f).real(), size);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) { return of(f).real()->pMethods->xSync(of(f).real(), flags); };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return of(f).real()->pMethods->xFileSize(of(f).real(), size);
        };
        methods_.xLock = [](sqlite3_file* f, int l) { return of(f).real()->pMethods->xLock(of(f).real(), l); };
        methods_.xUnlock = [](sqlite3_file* f, int l) { return of(f).real()->pMethods->xUnlock(of(f).real(), l); };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return of(f).real()->pMethods->xCheckReservedLock(of(f).real(), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return of(f).real()->pMethods->xFileControl(of(f).real(), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return of(f).real()->pMethods->xSectorSize(of(f).real()); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return of(f).real()->pMethods->xDeviceCharacteristics(of(f).real());
        };
        // The shared-memory entries exist only from version 2 of the table on and may not be read
        // in an older one; the same holds for the two fetch entries and version 3.
        if (m->iVersion >= 2) {
            // Shared memory for the write-ahead log lives beside the file: a read-only folder has none.
            methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                File& file = of(f);
                if (file.under && file.vfs->mode_ == Mode::ReadOnly) return SQLITE_READONLY_CANTINIT;
                return file.real()->pMethods->xShmMap(file.real(), page, size, extend, out);
            };
            methods_.xShmLock = [](sqlite3_file* f, int o, int n, int flags) {
                return of(f).real()->pMethods->xShmLock(of(f).real(), o, n, flags);
            };
            methods_.xShmBarrier = [](sqlite3_file* f) { of(f).real()->pMethods->xShmBarrier(of(f).real()); };
            methods_.xShmUnmap = [](sqlite3_file* f, int del) {
                return of(f).real()->pMethods->xShmUnmap(of(f).real(), del);
            };
        }
        if (m->iVersion >= 3) {
            // SQLITE_OK with a null page is the agreed way to say that no mapping is available,
            // and SQLite then reads through xRead.
            methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                File& file = of(f);
                // Writes must go through xWrite to be counted: no memory-mapped pages.
                *out = nullptr;
                (void)file;
                (void)at;
                (void)n;
                return SQLITE_OK;
            };
            methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return of(f).real()->pMethods->xUnfetch(of(f).real(), at, p);
            };
        }
    }

    std::string folder_;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    // Null until the first file is opened; afterwards it only marks that the shared table has been
    // built.
    const sqlite3_io_methods* realMethods_ = nullptr;
    Mode mode_ = Mode::Healthy;
    // Bytes that may still be written under the folder; read only in Full mode.
    long long budget_ = 0;
};

}  // namespace mp::test
