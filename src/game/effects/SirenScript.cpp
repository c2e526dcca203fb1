/*
 * Four named steps pass control round in a ring, each lighting its own lamp and booking the next,
 * so a full round takes 0.4 s.
 */
#include "game/effects/SirenScript.h"

#include "engine/core/Engine.h"
#include "game/effects/FlasherChecks.h"

namespace mp {

void SirenScript::bind(TypeBuilder<SirenScript>& t) {
    t.check(&SirenScript::validate);
    t.field("siren", &SirenScript::siren);
    t.op("first", &SirenScript::first);
    t.op("second", &SirenScript::second);
    t.op("third", &SirenScript::third);
    t.op("fourth", &SirenScript::fourth);
}

std::string SirenScript::validate() const { return FlasherChecks::atLeast(*this, "siren", siren, 4, "lamps"); }

void SirenScript::start() { first(); }

void SirenScript::first() { light(0, "second"); }
void SirenScript::second() { light(1, "third"); }
void SirenScript::third() { light(2, "fourth"); }
void SirenScript::fourth() { light(3, "first"); }

// showOnly sets all four lamps at each step, so a lamp switched on by other code is corrected at
// the next one.
void SirenScript::light(int lamp, const char* next) {
    FlasherChecks::showOnly(*this, siren, lamp, 4, shortLogged_, "siren");
    invoke(next, kStepSeconds);
}

}  // namespace mp
