/*
 * Fails the level through a global flag as soon as a joint on the object breaks, and logs the
 * force. A check registered in bind reports an object that has no joint able to break.
 */
#include "game/missions/ChainBreak.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Joint.h"
#include "game/state/GameConstants.h"

namespace mp {

namespace {

// "2500", "1234.568": plain decimals, no exponent, no trailing zeros.
std::string decimal(float f) {
    if (!std::isfinite(f)) return f > 0 ? "Infinity" : (f < 0 ? "-Infinity" : "NaN");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(f));
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point ends the loop above, so 2500.000 shrinks to "2500." and then to "2500", keeping
    // its own zeros.
    if (!s.empty() && s.back() == '.') s.pop_back();
    // -0.0004 prints as "-0.000" and is trimmed to "-0".
    return s == "-0" ? "0" : s;
}

}  // namespace

void ChainBreak::bind(TypeBuilder<ChainBreak>& t) { t.check(&ChainBreak::validate); }

std::string ChainBreak::validate() const {
    for (auto& c : gameObject().components())
        if (auto* j = dynamic_cast<const Joint*>(c.get()); j && std::isfinite(j->breakForce)) return {};
    return "ChainBreak on " + gameObject().transform().path() +
           ": the object needs a joint with a finite breakForce, or the chain can never break";
}

void ChainBreak::onJointBreak(float breakForce) {
    GameConstants::isLevelFail = true;
    engine().log().info("chain broke: " + decimal(breakForce));
}

}  // namespace mp
