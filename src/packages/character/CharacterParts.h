#pragma once
// The motor, health and animator a character is driven through. A scene that leaves out the motor
// or the health still gets a character that walks and dies; the animator stays optional.
namespace mp {

class Animator;
class CharacterMotor;
class GameObject;
class Health;

struct CharacterParts {
    CharacterMotor* motor = nullptr;
    Health* health = nullptr;
    Animator* anim = nullptr;

    // Finds the parts on `go`, adding a motor and a health where there are none.
    static CharacterParts on(GameObject& go);
    // A rig without this parameter simply does not show it.
    void setAnim(const char* name, bool v) const;
};

}  // namespace mp
