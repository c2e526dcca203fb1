/*
 * Turns and limits the joints of one machine per frame from a static table of joint rows. The
 * global character number picks the rows; for each row the part is rotated by factor times input,
 * its angle is read back from the quaternion, clamped, and written with the two fixed angles. The
 * inputs are plain members that keep their value until a setter changes them. The drill switch is
 * separate from this and also sets a global flag.
 */
#include "game/missions/CraneAnimations.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/state/GameConstants.h"

namespace mp {

namespace {

// The joint's angle on its limited axis, 0 up to 360 degrees. One rotation has two Euler forms,
// (x, y, z) and (180 - x, y + 180, z + 180); the one whose other two angles lie nearer the joint's
// fixed values is read, so a hand turned to 120 degrees about x reads 120, not the 60 of the form
// with y and z at 180. A joint 1 degree below 0 reads 359.
float wrap360(float d) {
    // fmod keeps the sign, so -1 stays -1 here and becomes 359 below. Rounding noise such as
    // -0.0001 would come out as 359.9999 and be clamped to a joint's upper limit, so values that
    // close to a full turn count as 0.
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d >= 359.9995f ? 0.0f : d;
}
// The shorter way round between two angles, 0 to 180: for 350 and 10 the difference 340 gives 20.
float gap(float a, float b) {
    const float d = wrap360(a - b);
    return std::min(d, 360.0f - d);
}
// For 120 degrees about x, toEuler may give (60, 180, 180): its other two angles are 360 away in
// sum from fixed values of 0, while the second form (120, 360, 360) is 0 away and wins. On a tie
// the first form is kept. fixed[axis] is not read, so hold can pass a vector in which that
// component is still unset.
float angleAbout(const glm::quat& q, int axis, const glm::vec3& fixed) {
    const glm::vec3 e = Transform::toEuler(q);
    const glm::vec3 other(180.0f - e.x, e.y + 180.0f, e.z + 180.0f);
    float offE = 0.0f, offOther = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (i == axis) continue;
        offE += gap(e[i], fixed[i]);
        offOther += gap(other[i], fixed[i]);
    }
    return wrap360(offOther < offE ? other[axis] : e[axis]);
}

}  // namespace

using C = CraneAnimations;
using A = C::Axis;

// The rows hold member pointers, not objects, so one table serves every instance. A character
// outside 1 to 4 gets the empty list, and update then does nothing.
const std::vector<C::JointLimit>& CraneAnimations::machine(int character) {
    static const std::vector<JointLimit> none;
    static const std::vector<JointLimit> table[4] = {
        {{&C::cutterMainBody, &C::bodyTurnFactor, &C::bodyRotationVal, A::Z, 2, 100, 0, 0},
         {&C::cutterHand, &C::handTurnFactor, &C::handRotationVal, A::X, 50, 120, 0, 0},
         {&C::cutterTool, &C::toolTurnFactor, &C::toolRotationVal, A::X, 60, 160, 0, 0}},
        {{&C::hammerMainBody, &C::bodyTurnFactor, &C::bodyRotationVal, A::Z, 2, 100, 0, 0},
         {&C::hammerHand, &C::handTurnFactor, &C::handRotationVal, A::Y, 5, 45, 0, 0},
         {&C::hammerTool, &C::toolTurnFactor, &C::toolRotationVal, A::Y, 2, 45, 0, 0}},
        {{&C::excavatorMainBody, &C::bodyTurnFactor, &C::bodyRotationVal, A::Z, 2, 130, 0, 0},
         {&C::excavatorHand, &C::handTurnFactor, &C::handRotationVal, A::X, 2, 65, 0, 0},
         {&C::excavatorTool, &C::toolTurnFactor, &C::toolRotationVal, A::X, 2, 60, 0, 0},
         {&C::excavatorScoop, &C::scoopTurnFactor, &C::scoopRotationVal, A::X, 2, 90, 0, 0}},
        // The basket follows the body's input; basketRotationVal is never read.
        {{&C::truckBasket, &C::basketTurnFactor, &C::bodyRotationVal, A::Z, 50, 100, 0, -90}},
    };
    return character >= 1 && character <= 4 ? table[character - 1] : none;
}

void CraneAnimations::bind(TypeBuilder<CraneAnimations>& t) {
    t.field("gpm", &C::gpm);
    t.field("cutterMainBody", &C::cutterMainBody);
    t.field("cutterHand", &C::cutterHand);
    t.field("cutterTool", &C::cutterTool);
    t.field("hammerMainBody", &C::hammerMainBody);
    t.field("hammerHand", &C::hammerHand);
    t.field("hammerTool", &C::hammerTool);
    t.field("excavatorMainBody", &C::excavatorMainBody);
    t.field("excavatorHand", &C::excavatorHand);
    t.field("excavatorTool", &C::excavatorTool);
    t.field("excavatorScoop", &C::excavatorScoop);
    t.field("truckBasket", &C::truckBasket);
    t.field("cutterBlade", &C::cutterBlade);
    t.field("scoopSnow", &C::scoopSnow);
    t.field("drill", &C::drill);
    t.field("bodyTurnFactor", &C::bodyTurnFactor);
    t.field("handTurnFactor", &C::handTurnFactor);
    t.field("toolTurnFactor", &C::toolTurnFactor);
    t.field("scoopTurnFactor", &C::scoopTurnFactor);
    t.field("basketTurnFactor", &C::basketTurnFactor);
    t.field("test1", &C::test1);
    t.field("test2", &C::test2);
    t.field("bodyRotationVal", &C::bodyRotationVal);
    t.field("handRotationVal", &C::handRotationVal);
    t.field("toolRotationVal", &C::toolRotationVal);
    t.field("scoopRotationVal", &C::scoopRotationVal);
    t.op("playDrill", &C::playDrill);
    t.op("playCytter", &C::playCytter);
    t.op("setBodyRotationVal", &C::setBodyRotationVal);
    t.op("setHandRotationVal", &C::setHandRotationVal);
    t.op("setToolRotationVal", &C::setToolRotationVal);
    t.op("setScoopRotationVal", &C::setScoopRotationVal);
    t.internal("basketRotationVal", &CraneAnimations::basketRotationVal);
    t.internal("cutterCHeck", &CraneAnimations::cutterCHeck);
    t.internal("drillCheck", &CraneAnimations::drillCheck);
}

// entryCheck is global: while it is true, no instance turns or limits its parts. DestinationPoint
// sets it in its basket step on level 7.
void CraneAnimations::update() {
    if (GameConstants::entryCheck) return;
    for (const JointLimit& j : machine(GameConstants::activeCharacter)) hold(j);
}

void CraneAnimations::hold(const JointLimit& j) {
    GameObject* part = (this->*j.joint).get();
    if (!part) return;  // a machine placed alone leaves the others' joints empty
    const float turn = (this->*j.factor) * (this->*j.input);
    Transform& tr = part->transform();
    const int axis = static_cast<int>(j.axis);
    glm::vec3 spin(0.0f);
    spin[axis] = turn;
    // Only the rotation is skipped at zero input. The clamp below still runs, so a part moved by
    // something else is brought back within its limits.
    if (turn != 0.0f) tr.rotate(spin, Space::Self);
    glm::vec3 set;
    // For axis Z the pair goes to x and y, for Y to x and z, for X to y and z. The basket row (Z,
    // 0, -90) thus holds x at 0 and y at -90.
    set[axis == 0 ? 1 : 0] = j.otherA;  // the other two axes, in x, y, z order
    set[axis == 2 ? 1 : 2] = j.otherB;
    // The cutter's hand at 118 with factor 5 and input 1 turns to 123 and is set back to 120.
    set[axis] = std::clamp(angleAbout(tr.localRotation, axis, set), j.min, j.max);
    tr.setLocalEulerAngles(set);
}

void CraneAnimations::playDrill(bool val) {
    if (GameObject* d = drill.get()) {
        if (auto* anim = d->getComponent<Animator>()) anim->setBool("isTrue", val);
        else engine().log().error("CraneAnimations on " + transform().path() + ": no Animator on drill");
    } else {
        engine().log().error("CraneAnimations on " + transform().path() + ": drill is not set");
    }
    // Set even when the drill or its Animator is absent, so readers of the flag see the switch and
    // not the animation.
    GameConstants::drillerCheck = val;
}

void CraneAnimations::playCytter(bool) {}

}  // namespace mp
