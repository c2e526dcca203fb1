/*
 * Turns each message into a single line, stores it in memory and sends it to stderr and the file.
 * A line equal to the last one in level and text only raises counters; the number of repeats is
 * written out when a different line arrives, another file is opened or the log is destroyed. The
 * queries work on the stored runs, not on the file.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>

namespace mp {

namespace {
const char* prefixOf(Log::Level level) {
    return level == Log::Level::Error ? "ERROR: " : level == Log::Level::Warning ? "WARNING: " : "";
}
}  // namespace

Log::~Log() {
    flushRepeats();
    if (file_) std::fclose(file_);
}

bool Log::openFile(const std::string& path) {
    // Comes before the switch, so the repeat count lands in the old file, below the line it refers
    // to.
    flushRepeats();
    if (file_) std::fclose(file_);
    path_ = path;
    file_ = std::fopen(path.c_str(), "a");
    fileBytes_ = 0;
    if (!file_) return false;
    // Appending to an existing file must count what it already holds towards rotation; a failed
    // ftell gives -1, which is clamped to 0.
    if (std::fseek(file_, 0, SEEK_END) == 0) fileBytes_ = std::max(0L, std::ftell(file_));
    rotateIfFull();
    // Tested again because rotation may have reopened the file and failed.
    return file_ != nullptr;
}

std::string Log::oneLine(const std::string& text) {
    if (text.find_first_of("\r\n") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size()) {
        size_t brk = text.find_first_of("\r\n", i);
        std::string part = text.substr(i, brk == std::string::npos ? std::string::npos : brk - i);
        const size_t b = part.find_first_not_of(" \t"), e = part.find_last_not_of(" \t");
        part = b == std::string::npos ? std::string() : part.substr(b, e - b + 1);
        // Empty pieces are dropped, so "a \r\n  b" gives "a | b": the nothing between \r and \n
        // adds no separator.
        if (!part.empty()) out += (out.empty() ? "" : " | ") + part;
        if (brk == std::string::npos) break;
        i = brk + 1;
    }
    return out;
}

void Log::write(Level level, const std::string& raw) {
    std::string text = oneLine(raw);
    ++total_;
    if (!lines_.empty() && lines_.back().level == level && lines_.back().text == text) {
        ++lines_.back().repeats;
        ++unreported_;
        return;
    }
    flushRepeats();
    // total_ already includes this line, so its zero-based index is one less.
    lines_.push_back({level, text, 1, total_ - 1});
    emit(prefixOf(level), text);
}

void Log::flushRepeats() {
    if (unreported_ == 0) return;
    const size_t n = unreported_;
    unreported_ = 0;
    // Goes straight to emit, so this note is neither stored in lines_ nor counted in total_. Three
    // equal writes report "2 more times".
    emit("", "(the line above was repeated " + std::to_string(n) + (n == 1 ? " more time)" : " more times)"));
}

void Log::emit(const char* prefix, const std::string& text) {
    if (echo_) std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
    if (!file_) return;
    const int n = std::fprintf(file_, "%s%s\n", prefix, text.c_str());
    std::fflush(file_);
    if (n > 0) fileBytes_ += n;
    rotateIfFull();
}

// The old file is replaced, so the log never takes more than twice rotateBytes_ on disk.
void Log::rotateIfFull() {
    // A limit of zero or less turns rotation off.
    if (!file_ || rotateBytes_ <= 0 || fileBytes_ < rotateBytes_) return;
    std::fclose(file_);
    const std::string old = path_ + ".1";
    std::rename(path_.c_str(), old.c_str());
    file_ = std::fopen(path_.c_str(), "w");
    fileBytes_ = 0;
}

// Runs are stored once; `since` counts every line written, so a run that started before `since`
// counts only its repeats from there on.
template <class Match>
size_t Log::countFrom(size_t since, Match match) const {
    // Finds the first run starting after `since`, then steps back to the one that may span it.
    // With "a" written three times (first 0) and then "b" (first 3), since = 2 steps back to "a",
    // whose end is 3, and counts 3 - 2 = 1 of it.
    auto it = std::upper_bound(lines_.begin(), lines_.end(), since,
                               [](size_t s, const Line& l) { return s < l.first; });
    if (it != lines_.begin()) --it;
    size_t n = 0;
    for (; it != lines_.end(); ++it) {
        const size_t end = it->first + it->repeats;
        if (end <= since || !match(it->text)) continue;
        n += end - std::max(since, it->first);
    }
    return n;
}

bool Log::has(const std::string& text, size_t since) const {
    return countFrom(since, [&](const std::string& t) { return t == text; }) > 0;
}

bool Log::hasPart(const std::string& part, size_t since) const {
    return countFrom(since, [&](const std::string& t) { return t.find(part) != std::string::npos; }) > 0;
}

size_t Log::count(const std::string& text, size_t since) const {
    return countFrom(since, [&](const std::string& t) { return t == text; });
}

size_t Log::countPart(const std::string& part, size_t since) const {
    return countFrom(since, [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

}  // namespace mp
