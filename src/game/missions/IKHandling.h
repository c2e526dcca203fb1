#pragma once
// Makes a character's right hand reach for a placed target through its animator's hand goal.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Animator;

class IKHandling : public Component {
public:
    float IKWeight = 1.0f;  // 0: the animation alone; 1: the hand on the target
    ObjectRef IKTarget;

    void start() override;
    void onAnimatorIK() override;

    static void bind(TypeBuilder<IKHandling>& t);

private:
    Animator* anim = nullptr;
    bool missingLogged_ = false;
};

}  // namespace mp
