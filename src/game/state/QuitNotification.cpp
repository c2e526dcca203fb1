/*
 * Keeps named quit handlers in the order they were added and runs them in that order at the first
 * quit.
 */
#include "game/state/QuitNotification.h"

#include "engine/core/Engine.h"

namespace mp {

bool QuitNotification::add(const std::string& name, Handler handler) {
    if (has(name)) return false;
    handlers_.emplace_back(name, std::move(handler));
    return true;
}

bool QuitNotification::has(const std::string& name) const {
    for (auto& [n, h] : handlers_)
        if (n == name) return true;
    return false;
}

void QuitNotification::applicationQuit(Engine& engine) {
    if (ran_) return;
    // Set before the handlers run, so a quit raised from within one does not start them again.
    ran_ = true;
    // Walking a copy lets a handler call add without upsetting the loop; what it adds is not run.
    auto handlers = handlers_;
    // Not a structured binding: clang 14 cannot capture one in a lambda.
    for (auto& entry : handlers) engine.guarded(nullptr, entry.first.c_str(), [&] { entry.second(engine); });
}

QuitNotification& QuitNotification::of(Engine& engine) {
    if (auto* q = engine.service<QuitNotification>()) return *q;
    return engine.emplaceService<QuitNotification>();
}

}  // namespace mp
