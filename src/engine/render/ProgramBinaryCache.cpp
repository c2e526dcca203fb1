#include "engine/render/ProgramBinaryCache.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

}  // namespace

void ProgramBinaryCache::open(const std::string& folder, Log& log) {
    gFolder = folder;
    gLog = &log;
    gLoads = 0;
}

void ProgramBinaryCache::close() {
    gFolder.clear();
    gLog = nullptr;
}

bool ProgramBinaryCache::isOpen() { return !gFolder.empty(); }

int ProgramBinaryCache::loads() { return gLoads; }

std::string ProgramBinaryCache::pathFor(const char* vertexSource, const char* fragmentSource) {
    if (gFolder.empty()) return "";
    // The driver's names are part of the key: another driver (or version) gets entries of its own.
    std::uint64_t h = hashText(vertexSource, 1469598103934665603ull);
    h = hashText(fragmentSource, h);
    for (GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION})
        h = hashText(reinterpret_cast<const char*>(glGetString(what)), h);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h));
    return gFolder + "/" + name;
}

unsigned ProgramBinaryCache::load(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    if (gFolder.empty() || !driverKeepsBinaries()) return 0;
    const std::string path = pathFor(vertexSource, fragmentSource);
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
    const std::string path = pathFor(vertexSource, fragmentSource);
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            note("Shaders: cannot keep the program " + name + " in " + gFolder + "; it is compiled at every launch");
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace mp
