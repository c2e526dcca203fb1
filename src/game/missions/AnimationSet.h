#pragma once
// Drives a scripted character on a timer: "goBack" switches on and off every `time` seconds, and
// "goUp" is raised once the player's vehicle comes into the trigger volume of an object tagged "pole".
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Animator;
class Collider;

class AnimationSet : public Component {
public:
    Ref<Animator> animator;
    float time = 4.0f;  // seconds between two switches of "goBack"; read at each scheduling

    void goBack();
    void goBackAgain();

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void bind(TypeBuilder<AnimationSet>& t);

private:
    void set(const char* parameter, bool value);
};

}  // namespace mp
