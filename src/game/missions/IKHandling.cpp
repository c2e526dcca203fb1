#include "game/missions/IKHandling.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace mp {

void IKHandling::bind(TypeBuilder<IKHandling>& t) {
    t.field("IKWeight", &IKHandling::IKWeight);
    t.field("IKTarget", &IKHandling::IKTarget, true);
}

void IKHandling::start() { anim = gameObject().getComponent<Animator>(); }

void IKHandling::onAnimatorIK() {
    // The pass can come before start on the first frame; the animator calling is this object's own.
    if (!anim) anim = gameObject().getComponent<Animator>();
    GameObject* target = IKTarget.get();
    if (!anim || !target) {
        if (!missingLogged_)
            engine().log().error("IKHandling on " + transform().path() + ": " +
                                 (anim ? "IKTarget is not set" : "no Animator on the object") + "; the hand is left alone");
        missingLogged_ = true;
        return;
    }
    anim->setIKWeight(IKWeight);
    anim->setIKPosition(target->transform().position());
}

}  // namespace mp
