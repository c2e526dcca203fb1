#include "engine/render/ProgramBinaryCache.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"

namespace mp {

namespace {

std::string gFolder;
Log* gLog = nullptr;
int gLoads = 0;
bool gUnkeptTaken = false;
int gBatches = 0;
SDL_GLContext gApart = nullptr;  // the context programs are compiled in, while a batch lasts
bool gNoApart = false;           // making one failed once: not tried again in this process
// A program could not be written to the folder (read-only, full): one compiled apart could then not be
// loaded here, and would be compiled a second time in the window's context.
bool gCannotKeep = false;

std::vector<ProgramBinaryCache::Program>& keptAlong() {
    static std::vector<ProgramBinaryCache::Program> programs;
    return programs;
}

constexpr std::uint32_t kMagic = 0x4250504du;  // "MPPB"

struct Header {
    std::uint32_t magic = kMagic;
    std::uint32_t format = 0;
    std::uint32_t length = 0;
    std::uint32_t reserved = 0;
    std::uint64_t checksum = 0;  // of the binary, so a torn or damaged file never reaches the driver
};

std::uint64_t fnv1a(const void* data, size_t size, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Text with its terminator, so "ab"+"c" and "a"+"bc" differ.
std::uint64_t hashText(const char* text, std::uint64_t h) {
    if (!text) text = "";
    return fnv1a(text, std::strlen(text) + 1, h);
}

// A driver that offers no binary format (Mesa with its shader cache switched off) has no cache.
bool driverKeepsBinaries() {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

void note(const std::string& text) {
    if (gLog) gLog->info(text);
}

namespace fs = std::filesystem;

// A kept program's file is "<program>-<vendor>-<build>.bin": the program's name made plain, the GL
// vendor's hash (8 hex digits), and the hash of its sources and the driver's names and version (16).
// Within one vendor a program has one build that can be loaded: the newest stored.
std::string plainName(const std::string& name) {
    std::string out;
    for (char c : name) out += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : '_';
    return out.empty() ? "program" : out;
}

std::uint32_t vendorHash() {
    const std::uint64_t h = hashText(reinterpret_cast<const char*>(glGetString(GL_VENDOR)), 1469598103934665603ull);
    return std::uint32_t(h ^ (h >> 32));
}

bool allHex(const std::string& s, size_t from, size_t count) {
    if (from + count > s.size()) return false;
    for (size_t i = from; i < from + count; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// "<prefix>-<8 hex>-<16 hex>.bin": the part before the build ("<prefix>-<8 hex>-"), or "" when the
// file is not named as a kept program.
std::string programAndVendor(const std::string& file) {
    constexpr size_t tail = 1 + 8 + 1 + 16 + 4;  // "-vvvvvvvv-bbbbbbbbbbbbbbbb.bin"
    if (file.size() <= tail || file.compare(file.size() - 4, 4, ".bin") != 0) return "";
    const size_t at = file.size() - tail;
    if (file[at] != '-' || file[at + 9] != '-' || !allHex(file, at + 1, 8) || !allHex(file, at + 10, 16)) return "";
    return file.substr(0, at + 10);
}

// Files this cache named in an earlier form ("<16 hex>.bin"), which nothing reads any more.
bool earlierForm(const std::string& file) { return file.size() == 20 && allHex(file, 0, 16) && file.compare(16, 4, ".bin") == 0; }

// A half-written file ("<kept file>.tmp<pid>") whose writer is gone: it crashed or was killed mid-write.
bool abandonedTemp(const std::string& file) {
    const size_t at = file.rfind(".bin.tmp");
    if (at == std::string::npos || file.size() == at + 8) return false;
    char* end = nullptr;
    const long pid = std::strtol(file.c_str() + at + 8, &end, 10);
    if (*end != '\0' || pid <= 0) return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// A kept program none of the game's programs has loaded for this long is left by a build that no longer
// has it (loading refreshes a file's time): compiling it again, were it ever wanted, is the worst case.
constexpr auto kUnusedFor = std::chrono::hours(24 * 60);

// Removes the files in the folder that can never be loaded again; `keep` is the one just stored, and
// others of its program and vendor are its older builds. Returns how many went.
int prune(const std::string& keep) {
    std::error_code ec;
    const std::string keepName = keep.empty() ? "" : fs::path(keep).filename().string();
    const std::string sameProgram = programAndVendor(keepName);
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    for (fs::directory_iterator it(gFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string file = it->path().filename().string();
        if (file == keepName) continue;
        const std::string prefix = programAndVendor(file);
        bool stale = earlierForm(file) || abandonedTemp(file) || (!sameProgram.empty() && prefix == sameProgram);
        if (!stale && !prefix.empty() && keep.empty()) {
            const auto written = fs::last_write_time(it->path(), ec);
            stale = !ec && now - written > kUnusedFor;
        }
        if (stale && fs::remove(it->path(), ec)) {
            note("Shaders: removed " + file + ", a kept program no driver or game build here can load again");
            ++removed;
        }
    }
    return removed;
}

}  // namespace

void ProgramBinaryCache::open(const std::string& folder, Log& log) {
    gFolder = folder;
    gLog = &log;
    gLoads = 0;
    gUnkeptTaken = false;
    gCannotKeep = false;
    // Each driver update or change to a program's sources leaves files behind; without this the
    // folder would grow with every one.
    prune("");
}

void ProgramBinaryCache::close() {
    gFolder.clear();
    gLog = nullptr;
}

bool ProgramBinaryCache::isOpen() { return !gFolder.empty(); }

int ProgramBinaryCache::loads() { return gLoads; }

bool ProgramBinaryCache::keepAlong(const char* name, const char* vertexSource, const char* fragmentSource) {
    keptAlong().push_back({name, vertexSource, fragmentSource});
    return true;
}

namespace {
void deleteApart() {
    if (!gApart) return;
    SDL_GL_DeleteContext(gApart);
    gApart = nullptr;
}
}  // namespace

bool ProgramBinaryCache::apart(const std::function<void()>& work) {
    if (gFolder.empty() || gNoApart || gCannotKeep || !driverKeepsBinaries()) return false;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext home = SDL_GL_GetCurrentContext();
    if (!window || !home) return false;
    if (gApart) {
        SDL_GL_MakeCurrent(window, gApart);
    } else if (!(gApart = SDL_GL_CreateContext(window))) {  // current once made
        note(std::string("Shaders: no second GL context to compile in (") + SDL_GetError() +
             "); compiling in the window's, whose compiler state then stays");
        gNoApart = true;
        SDL_GL_MakeCurrent(window, home);
        return false;
    }
    work();
    SDL_GL_MakeCurrent(window, home);
    if (gBatches == 0) deleteApart();
    return true;
}

ProgramBinaryCache::Batch::Batch() { ++gBatches; }

ProgramBinaryCache::Batch::~Batch() {
    if (--gBatches == 0) deleteApart();
}

std::vector<ProgramBinaryCache::Program> ProgramBinaryCache::takeUnkept() {
    std::vector<Program> unkept;
    if (gFolder.empty() || gUnkeptTaken || !driverKeepsBinaries()) return unkept;
    gUnkeptTaken = true;
    std::error_code ec;
    for (const Program& p : keptAlong())
        if (!fs::exists(pathFor(p.name, p.vertexSource, p.fragmentSource), ec)) unkept.push_back(p);
    return unkept;
}

std::string ProgramBinaryCache::pathFor(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    if (gFolder.empty()) return "";
    // The driver's names are part of the key: another driver (or version) gets entries of its own.
    std::uint64_t h = hashText(vertexSource, 1469598103934665603ull);
    h = hashText(fragmentSource, h);
    for (GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION})
        h = hashText(reinterpret_cast<const char*>(glGetString(what)), h);
    char tail[40];
    std::snprintf(tail, sizeof tail, "-%08x-%016llx.bin", vendorHash(), static_cast<unsigned long long>(h));
    return gFolder + "/" + plainName(name) + tail;
}

unsigned ProgramBinaryCache::load(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    if (gFolder.empty() || !driverKeepsBinaries()) return 0;
    const std::string path = pathFor(name, vertexSource, fragmentSource);
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;  // not kept yet
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Header h;
    if (bytes.size() < sizeof h) {
        note("Shaders: the kept program " + name + " (" + path + ") is damaged; compiling it again");
        return 0;
    }
    std::memcpy(&h, bytes.data(), sizeof h);
    if (h.magic != kMagic || h.length != bytes.size() - sizeof h ||
        h.checksum != fnv1a(bytes.data() + sizeof h, size_t(h.length))) {
        note("Shaders: the kept program " + name + " (" + path + ") is damaged; compiling it again");
        return 0;
    }
    GLuint program = glCreateProgram();
    glProgramBinary(program, h.format, bytes.data() + sizeof h, GLsizei(h.length));
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        note("Shaders: the driver refused the kept program " + name + "; compiling it again");
        glDeleteProgram(program);
        while (glGetError() != GL_NO_ERROR) {
        }
        return 0;
    }
    ++gLoads;
    // In use: the age rule in prune() leaves it alone.
    std::error_code ec;
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    return program;
}

void ProgramBinaryCache::retrievable(unsigned program) {
    if (!gFolder.empty()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void ProgramBinaryCache::store(const std::string& name, unsigned program, const char* vertexSource,
                               const char* fragmentSource) {
    if (gFolder.empty() || !driverKeepsBinaries()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> bytes(sizeof(Header) + size_t(length));
    Header h;
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, bytes.data() + sizeof h);
    if (written <= 0) return;
    h.format = format;
    h.length = std::uint32_t(written);
    h.checksum = fnv1a(bytes.data() + sizeof h, size_t(written));
    std::memcpy(bytes.data(), &h, sizeof h);
    bytes.resize(sizeof h + size_t(written));
    // Written beside and renamed into place, so a reader never sees half a file.
    std::error_code ec;
    std::filesystem::create_directories(gFolder, ec);
    const std::string path = pathFor(name, vertexSource, fragmentSource);
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            note("Shaders: cannot keep the program " + name + " in " + gFolder + "; it is compiled at every launch");
            gCannotKeep = true;
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        note("Shaders: cannot keep the program " + name + " in " + gFolder + " (" + ec.message() +
             "); it is compiled at every launch");
        gCannotKeep = true;
        std::filesystem::remove(temp, ec);
        return;
    }
    prune(path);
}

}  // namespace mp
