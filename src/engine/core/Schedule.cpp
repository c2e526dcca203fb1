#include "engine/core/Schedule.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

bool Schedule::invoke(Log& log, Component& target, const std::string& operation, float seconds, double now) {
    const TypeInfo* type = target.typeInfo();
    const OpInfo* op = type ? type->op(operation) : nullptr;
    if (!op) {
        log.error("Invoke: " + target.typeName() + " has no operation '" + operation + "'");
        return false;
    }
    if (op->arg != ArgKind::None) {
        log.error("Invoke: " + target.typeName() + "." + operation + " takes an argument and cannot be scheduled");
        return false;
    }
    heap_.push_back({now + std::max(0.0f, seconds), seq_++, target.weak_from_this(), op});
    std::push_heap(heap_.begin(), heap_.end(), later);
    return true;
}

void Schedule::runDue(Log& log, double now) {
    // Operations scheduled while this runs wait for the next frame, even with delay 0.
    const uint64_t limit = seq_;
    std::vector<Entry> deferred;
    while (!heap_.empty() && heap_.front().due <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        Entry e = std::move(heap_.back());
        heap_.pop_back();
        if (e.seq >= limit) {
            deferred.push_back(std::move(e));
            continue;
        }
        std::shared_ptr<Component> c = e.target.lock();
        if (!c || c->destroyed()) continue;  // lapsed: its object was destroyed
        try {
            e.op->call(c.get(), Value{});
        } catch (const std::exception& ex) {
            log.error("Invoke: " + e.op->typeName + "." + e.op->name + " failed: " + ex.what());
        }
    }
    for (auto& e : deferred) {
        heap_.push_back(std::move(e));
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
}

}  // namespace mp
