#pragma once
// The engine's log: plain text lines, info or error, to stderr and to a file,
// and kept in memory so tests and scenarios can read what was said.
// It stays bounded: a line is always one line (line breaks inside a text are joined), a run of
// identical lines is written once and then counted, and the file rotates at a set size, keeping
// one old file beside it.
#include <cstdio>
#include <string>
#include <vector>

namespace mp {

class Log {
public:
    enum class Level { Info, Warning, Error };
    struct Line {
        Level level;
        std::string text;
        size_t repeats = 1;  // how many times in a row this line was written
        size_t first = 0;    // its index among every line written, repeats counted one by one
    };

    // log.txt grows to this size before it becomes log.txt.1 (the old one is dropped).
    static constexpr long kDefaultRotateBytes = 4L << 20;

    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(const std::string& text) { write(Level::Info, text); }
    void warning(const std::string& text) { write(Level::Warning, text); }
    void error(const std::string& text) { write(Level::Error, text); }
    void write(Level level, const std::string& text);

    // Appends every line to this file as well (the data dir's log.txt). Returns false if it cannot be opened.
    bool openFile(const std::string& path);
    void setEcho(bool toStderr) { echo_ = toStderr; }
    void setRotateBytes(long bytes) { rotateBytes_ = bytes; }
    // Writes out the count of a run of repeats still open (at quit, before a crash report).
    void flushRepeats();

    // One entry per run of identical lines; `repeats` says how long the run is.
    const std::vector<Line>& lines() const { return lines_; }
    // True if a line equal to text was written at or after index `since`.
    bool has(const std::string& text, size_t since = 0) const;
    // True if a line containing part was written at or after index `since`.
    bool hasPart(const std::string& part, size_t since = 0) const;
    size_t count(const std::string& text, size_t since = 0) const;
    size_t countPart(const std::string& part, size_t since = 0) const;
    // Every line written, each repeat counted: the index a later `since` starts from.
    size_t size() const { return total_; }
    void clear() {
        lines_.clear();
        total_ = 0;
    }

    // The text as one line: each line break inside it (and the spaces around it) becomes " | ".
    static std::string oneLine(const std::string& text);

private:
    void emit(const char* prefix, const std::string& text);
    void rotateIfFull();
    template <class Match>
    size_t countFrom(size_t since, Match match) const;

    std::vector<Line> lines_;
    size_t total_ = 0;
    size_t unreported_ = 0;  // repeats of the last line not yet written out
    std::FILE* file_ = nullptr;
    std::string path_;
    long fileBytes_ = 0;
    long rotateBytes_ = kDefaultRotateBytes;
    bool echo_ = true;
};

}  // namespace mp
