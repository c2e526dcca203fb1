#pragma once
// Every call from the engine into game code goes through guardCall, so that nothing a component
// throws (a std::exception or anything else) leaves the frame; the caller logs the text it returns.
#include <exception>
#include <string>

namespace mp {

// Runs f. Returns empty when it returned normally, else what it threw as text for a log line.
template <class F>
std::string guardCall(F&& f) noexcept {
    try {
        f();
        return {};
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

}  // namespace mp
