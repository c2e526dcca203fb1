/*
 * Runs component operations by name after a delay in game time. Scheduling resolves the name at
 * once, parks a weak reference to the component in a slot and pushes a small key holding the due
 * time and slot number onto a heap. The per-frame run pops the keys that are due, frees their
 * slots and calls the operations. Heap, slots and free list refer to each other by index, so they
 * must change together.
 */
#include "engine/core/Schedule.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/ComponentType.h"

namespace mp {

namespace {
// The demangled text is malloc'ed, so it is copied into a string before being freed; if demangling
// fails the raw name is used.
std::string demangled(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : name;
    std::free(readable);
    return out;
}
}  // namespace

bool Schedule::invoke(Log& log, Component& target, const std::string& operation, float seconds, double now) {
    const ComponentType* type = target.componentType();
    const ComponentOperation* op = type ? type->operation(operation) : nullptr;
    if (!type) {
        log.error("Invoke: " + demangled(typeid(target).name()) + " is not a registered type, so '" + operation +
                  "' cannot be called by name: register it in its folder's register<Folder>Types");
        return false;
    }
    if (!op) {
        log.error("Invoke: " + target.typeName() + " has no operation '" + operation + "'");
        return false;
    }
    if (op->takesArgument()) {
        log.error("Invoke: " + target.typeName() + "." + operation + " takes an argument and cannot be scheduled");
        return false;
    }
    // A slot is taken only after the checks pass, so a refused call leaves nothing behind.
    uint32_t slot = takeSlot();
    slots_[slot] = {target.weak_from_this(), op};
    // A negative delay counts as 0. The sequence number sits above the slot bits: number 5 in slot
    // 3 gives 5 * 16777216 + 3 = 83886083.
    heapPush({now + std::max(0.0f, seconds), (seq_++ << kSlotBits) | slot});
    return true;
}

// A reused slot still holds its old operation, so the caller must overwrite it.
uint32_t Schedule::takeSlot() {
    if (!freeSlots_.empty()) {
        uint32_t s = freeSlots_.back();
        freeSlots_.pop_back();
        return s;
    }
    slots_.emplace_back();
    return static_cast<uint32_t>(slots_.size() - 1);
}

void Schedule::runDue(Log& log, double now) {
    // Operations scheduled while this runs wait for the next frame, even with delay 0.
    const uint64_t limit = seq_;
    std::vector<Key> deferred;
    while (!heap_.empty() && heap_.front().due <= now) {
        Key k = heapPop();
        if ((k.order >> kSlotBits) >= limit) {
            // Set aside rather than pushed back at once, or the loop would pop the same key
            // forever.
            deferred.push_back(k);
            continue;
        }
        const uint32_t slot = static_cast<uint32_t>(k.order & ((1u << kSlotBits) - 1));
        std::shared_ptr<Component> c = slots_[slot].target.lock();
        const ComponentOperation* op = slots_[slot].op;
        slots_[slot].target.reset();
        // The slot is free before the call, so the operation may schedule into it; everything
        // needed was copied out above.
        freeSlots_.push_back(slot);
        if (!c || c->destroyed()) continue;  // lapsed: its object was destroyed
        std::string error = guardCall([&] { op->runWithoutArgument(*c); });
        if (!error.empty()) log.error("Invoke: " + op->label() + " failed: " + error);
    }
    for (const Key& k : deferred) heapPush(k);
}

void Schedule::heapPush(Key k) {
    Later later;
    size_t i = heap_.size();
    heap_.push_back(k);
    while (i > 0) {
        // Children of i are 4i+1 to 4i+4: index 7 has parent (7 - 1) / 4 = 1, whose children are 5
        // to 8.
        size_t parent = (i - 1) / 4;
        if (!later(heap_[parent], k)) break;
        heap_[i] = heap_[parent];
        i = parent;
    }
    heap_[i] = k;
}

Schedule::Key Schedule::heapPop() {
    Later later;
    Key top = heap_.front();
    Key last = heap_.back();
    heap_.pop_back();
    const size_t n = heap_.size();
    if (n == 0) return top;
    size_t i = 0;
    for (;;) {
        size_t first = 4 * i + 1;
        if (first >= n) break;
        size_t best = first;
        size_t end = std::min(first + 4, n);
        for (size_t c = first + 1; c < end; ++c)
            if (later(heap_[best], heap_[c])) best = c;
        if (!later(last, heap_[best])) break;
        heap_[i] = heap_[best];
        i = best;
    }
    heap_[i] = last;
    return top;
}

void Schedule::clear() {
    heap_.clear();
    slots_.clear();
    freeSlots_.clear();
}

}  // namespace mp
