#include "engine/core/Log.h"

namespace mp {

Log::~Log() {
    if (file_) std::fclose(file_);
}

bool Log::openFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

void Log::write(Level level, const std::string& text) {
    lines_.push_back({level, text});
    const char* prefix = level == Level::Error ? "ERROR: " : level == Level::Warning ? "WARNING: " : "";
    if (echo_) std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
    if (file_) {
        std::fprintf(file_, "%s%s\n", prefix, text.c_str());
        std::fflush(file_);
    }
}

bool Log::has(const std::string& text, size_t since) const {
    for (size_t i = since; i < lines_.size(); ++i)
        if (lines_[i].text == text) return true;
    return false;
}

bool Log::hasPart(const std::string& part, size_t since) const {
    for (size_t i = since; i < lines_.size(); ++i)
        if (lines_[i].text.find(part) != std::string::npos) return true;
    return false;
}

size_t Log::count(const std::string& text, size_t since) const {
    size_t n = 0;
    for (size_t i = since; i < lines_.size(); ++i)
        if (lines_[i].text == text) ++n;
    return n;
}

}  // namespace mp
