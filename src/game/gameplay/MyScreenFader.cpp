/*
 * Runs a fade and its return from one call: `startFade` shows the image, sets the Animator's two
 * flags and schedules `endFade`, which reverses them.
 */
#include "game/gameplay/MyScreenFader.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace mp {

void MyScreenFader::bind(TypeBuilder<MyScreenFader>& t) {
    t.field("transitionTime", &MyScreenFader::transitionTime);
    t.op("startFade", &MyScreenFader::startFade);
    t.op("endFade", &MyScreenFader::endFade);
}

void MyScreenFader::start() { anim = gameObject().getComponent<Animator>(); }

// A fade asked for before the scene's first frame still finds the controller.
Animator* MyScreenFader::controller() {
    // Looks again while nothing has been found, so an Animator added later is picked up, but a
    // missing one is logged once only.
    if (!anim) anim = gameObject().getComponent<Animator>();
    if (!anim && !missingAnimLogged_) {
        missingAnimLogged_ = true;
        engine().log().error("MyScreenFader on " + transform().path() + ": no Animator on its object; the fade image only shows");
    }
    return anim;
}

void MyScreenFader::startFade() {
    if (transform().childCount() > 0) transform().child(0).gameObject().setActive(true);
    else engine().log().error("MyScreenFader on " + transform().path() + ": no fade image (first child)");
    if (Animator* a = controller()) {
        a->setBool("start", true);
        a->setBool("resume", false);
    }
    // Scheduled even without an Animator; `endFade` then changes nothing, and the image stays
    // active.
    invoke("endFade", transitionTime);
}

void MyScreenFader::endFade() {
    if (Animator* a = controller()) {
        // The flags are left opposite to each other, as in `startFade`.
        a->setBool("resume", true);
        a->setBool("start", false);
    }
}

}  // namespace mp
