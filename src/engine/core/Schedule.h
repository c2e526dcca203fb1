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
class ComponentOperation;

class Schedule {
public:
    // Returns false (and logs the type and the name) if the component has no such operation.
    bool invoke(Log& log, Component& target, const std::string& operation, float seconds, double now);
    // Runs every operation due at `now`, in due order (ties in the order they were scheduled).
    // Operations scheduled while running wait for the next call, even if already due.
    void runDue(Log& log, double now);
    size_t pending() const { return heap_.size(); }
    void clear();

private:
    // The heap holds small keys; the targets sit in a slab beside it, so sifting moves 16 bytes.
    struct alignas(16) Key {
        double due;
        uint64_t order;  // sequence number << 24 | slab slot: ties run in the order scheduled
    };
    struct Slot {
        std::weak_ptr<Component> target;
        const ComponentOperation* op = nullptr;
    };
    static constexpr int kSlotBits = 24;
    struct Later {  // a type, not a function pointer, so the heap's comparisons inline
        bool operator()(const Key& a, const Key& b) const {
            return a.due > b.due || (a.due == b.due && a.order > b.order);
        }
    };
    uint32_t takeSlot();
    // A four-way min-heap: half the depth of a binary one, and each node's children share a cache line.
    void heapPush(Key k);
    Key heapPop();
    std::vector<Key> heap_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    uint64_t seq_ = 0;
};

}  // namespace mp
