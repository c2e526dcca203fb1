/*
 * Collects a character's components as plain pointers: after `on`, motor and health are set, while
 * anim may be null. setAnim checks for that, so callers need no test of their own.
 */
#include "packages/character/CharacterParts.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "packages/character/CharacterMotor.h"
#include "packages/character/Health.h"

namespace mp {

CharacterParts CharacterParts::on(GameObject& go) {
    CharacterParts p;
    p.motor = go.getComponent<CharacterMotor>();
    if (!p.motor) p.motor = &go.addComponent<CharacterMotor>();
    p.health = go.getComponent<Health>();
    if (!p.health) p.health = &go.addComponent<Health>();
    p.anim = go.getComponent<Animator>();
    return p;
}

void CharacterParts::setAnim(const char* name, bool v) const {
    if (anim && anim->hasParameter(name)) anim->setBool(name, v);
}

}  // namespace mp
