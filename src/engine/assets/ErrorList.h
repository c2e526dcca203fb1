#pragma once
// The problems found while reading scene and prefab files, each kept once: a prefab used many times
// reports a fault in its own file a single time.
#include <string>
#include <unordered_set>
#include <vector>

namespace mp {

class ErrorList {
public:
    // "<file>: <object path>: <what>"; an empty path is left out.
    void add(const std::string& file, const std::string& path, const std::string& what) {
        std::string line = file + ": ";
        if (!path.empty()) line += path + ": ";
        addLine(line + what);
    }
    void addLine(const std::string& line) {
        ++reported_;
        if (seen_.insert(line).second) lines_.push_back(line);
    }
    // Counts repeats too, so a caller can tell whether its own step found anything.
    size_t reported() const { return reported_; }
    bool empty() const { return lines_.empty(); }
    size_t size() const { return lines_.size(); }
    const std::vector<std::string>& lines() const { return lines_; }
    std::string joined() const {
        std::string out;
        for (auto& l : lines_) out += (out.empty() ? "" : "\n") + l;
        return out;
    }

private:
    std::vector<std::string> lines_;
    std::unordered_set<std::string> seen_;
    size_t reported_ = 0;
};

}  // namespace mp
