#pragma once
// The engine's log: plain text lines, info or error, to stderr and to a file,
// and kept in memory so tests and scenarios can read what was said.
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
    };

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

    const std::vector<Line>& lines() const { return lines_; }
    // True if a line equal to text was written at or after index `since`.
    bool has(const std::string& text, size_t since = 0) const;
    // True if a line containing part was written at or after index `since`.
    bool hasPart(const std::string& part, size_t since = 0) const;
    size_t count(const std::string& text, size_t since = 0) const;
    size_t size() const { return lines_.size(); }
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    std::FILE* file_ = nullptr;
    bool echo_ = true;
};

}  // namespace mp
