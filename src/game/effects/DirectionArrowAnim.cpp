/*
 * Three named steps form a ring through light, which shows one arrow, hides the other two and
 * books the next step. start enters the ring once; calling a step from elsewhere would add a
 * second chain running beside the first.
 */
#include "game/effects/DirectionArrowAnim.h"

#include "engine/core/Engine.h"
#include "game/effects/FlasherChecks.h"

namespace mp {

void DirectionArrowAnim::bind(TypeBuilder<DirectionArrowAnim>& t) {
    t.check(&DirectionArrowAnim::validate);
    t.field("Arrows", &DirectionArrowAnim::Arrows);
    t.field("interval", &DirectionArrowAnim::interval);
    t.op("one", &DirectionArrowAnim::one);
    t.op("two", &DirectionArrowAnim::two);
    t.op("three", &DirectionArrowAnim::three);
}

std::string DirectionArrowAnim::validate() const {
    return FlasherChecks::atLeast(*this, "Arrows", Arrows, 3, "arrows");
}

void DirectionArrowAnim::start() { one(); }

void DirectionArrowAnim::one() { light(0, "two"); }
void DirectionArrowAnim::two() { light(1, "three"); }
void DirectionArrowAnim::three() { light(2, "one"); }

// The next step is booked even when the list is short, so the rhythm holds with a gap for the
// missing arrow.
void DirectionArrowAnim::light(int arrow, const char* next) {
    FlasherChecks::showOnly(*this, Arrows, arrow, 3, shortLogged_, "Arrows");
    invoke(next, interval);
}

}  // namespace mp
