#pragma once
// Linked GL programs kept on disk between launches (<data dir>/shaders/), loaded with
// glProgramBinary in place of compiling their GLSL again. Compiling even one shader makes the GL
// driver build its library of built-in functions, about 6 MB held until the context goes, and each
// link keeps more; a program from its binary needs neither. A program not kept yet is compiled in a
// context made for it and deleted after (apart()), so that state goes, and loaded from its binary.
// A binary the driver refuses (a driver update) or a damaged file is logged and compiled again, and
// the fresh binary replaces it. Files
// that can never be loaded again (an older build of a program, one kept under an older driver of the
// same vendor, one unused for two months, a write cut short) are removed, each with a log line.
#include <functional>
#include <string>
#include <vector>

namespace mp {

class Log;

class ProgramBinaryCache {
public:
    // Programs linked from now on are looked for and kept in `folder` (created when needed);
    // `log` hears about refused, damaged and removed entries. Call with the GL context current. Until then, and after close(), nothing is cached.
    static void open(const std::string& folder, Log& log);
    static void close();
    static bool isOpen();

    // The program for these sources from the cache, linked; 0 when it is not there or not usable.
    static unsigned load(const std::string& name, const char* vertexSource, const char* fragmentSource);
    // Keeps a program just linked from these sources (set retrievable() on it before linking).
    static void store(const std::string& name, unsigned program, const char* vertexSource, const char* fragmentSource);
    // Asks the driver to keep the program retrievable: call between glCreateProgram and glLinkProgram.
    static void retrievable(unsigned program);
    // Programs drawn only in some scenes, and late (an effect's), named by their owners at start so a
    // launch that compiles anyway (the first, or after a driver update) compiles and keeps them too: a
    // later launch then compiles none, and never builds the driver's compiler state (about 6 MB, held
    // to the end) in the middle of a level. Answers true, so a file names its programs in a static:
    //   [[maybe_unused]] const bool kKeptAlong = ProgramBinaryCache::keepAlong("particles", kVertex, kFragment);
    static bool keepAlong(const char* name, const char* vertexSource, const char* fragmentSource);
    struct Program {
        const char* name;
        const char* vertexSource;
        const char* fragmentSource;
    };
    // The programs named by keepAlong that are not kept yet, each handed out once after open().
    static std::vector<Program> takeUnkept();
    // Runs `work` (compiling and storing programs) with a GL context of its own current, made for the
    // purpose on the current window and deleted after (at the end of the outermost Batch), then makes
    // the window's context current again; the driver's compiler state (its library of built-in
    // functions, about 6 MB, and what each link leaves) goes with that context, and the window's loads
    // the programs from their binaries. False, with nothing run, when the cache is closed, the driver
    // keeps no binaries, no second context can be made, or a program could not be written to the
    // folder (read-only, full; one compiled apart could not be loaded): compile in the current context then.
    static bool apart(const std::function<void()>& work);
    // Programs compiled apart while one is open share one context, made once.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    // Programs taken from the cache since it was opened.
    static int loads();
    // Where the program for these sources is kept ("" when the cache is closed).
    static std::string pathFor(const std::string& name, const char* vertexSource, const char* fragmentSource);
};

}  // namespace mp
