#pragma once
// Operations scheduled by name: a public operation of a component, run once after a delay of game
// time. Never cancelled; they run even if the object was deactivated meanwhile and lapse if it was
// destroyed. A name the component does not have is an error at the call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mp {

class Component;
class Log;
struct OpInfo;

class Schedule {
public:
    // Returns false (and logs the type and the name) if the component has no such operation.
    bool invoke(Log& log, Component& target, const std::string& operation, float seconds, double now);
    // Runs every operation due at `now`, in due order (ties in the order they were scheduled).
    // Operations scheduled while running wait for the next call, even if already due.
    void runDue(Log& log, double now);
    size_t pending() const { return heap_.size(); }
    void clear() { heap_.clear(); }

private:
    struct Entry {
        double due;
        uint64_t seq;
        std::weak_ptr<Component> target;
        const OpInfo* op;
    };
    static bool later(const Entry& a, const Entry& b) { return a.due > b.due || (a.due == b.due && a.seq > b.seq); }
    std::vector<Entry> heap_;
    uint64_t seq_ = 0;
};

}  // namespace mp
