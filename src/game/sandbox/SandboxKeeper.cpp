/*
 * Keeps one counter object alive across scene loads. awake settles which instance stays, update
 * notices a load by comparing the engine's load count with the last one it saw, and bump adds to
 * the count that the label shows.
 */
#include "game/sandbox/SandboxKeeper.h"

#include "engine/core/Engine.h"

namespace mp {

void SandboxKeeper::awake() {
    for (SandboxKeeper* other : engine().findObjectsOfType<SandboxKeeper>(true)) {
        // An instance marked as a copy is on its way out, so it must not make another keeper give
        // way.
        if (other != this && !other->copy_) {
            copy_ = true;
            engine().log().info("SandboxKeeper: one already lives; this copy destroys itself");
            engine().destroy(gameObject());
            return;
        }
    }
    // A refused child stays an ordinary part of its scene, and its label is not filled in until
    // the first bump.
    if (gameObject().parentObject()) {
        engine().log().error("SandboxKeeper on " + gameObject().transform().path() +
                             ": only a top-level object can survive scene changes");
        return;
    }
    engine().dontDestroyOnLoad(gameObject());
    showBumps();
}

void SandboxKeeper::update() {
    // Compares counts, not names, so reloading the same scene is noticed; two loads between
    // updates add only 1 to scenesSeen.
    if (engine().sceneLoadCount() == seenLoad_) return;
    seenLoad_ = engine().sceneLoadCount();
    ++scenesSeen;
    lastScene = engine().activeSceneName();
    engine().log().info("SandboxKeeper: in " + lastScene + ", scenes seen " + std::to_string(scenesSeen) +
                        ", bumps " + std::to_string(bumps));
}

void SandboxKeeper::bump() {
    ++bumps;
    showBumps();
}

void SandboxKeeper::togglePanel(bool show) {
    if (GameObject* p = panel.get()) p->setActive(show);
    else engine().log().error("SandboxKeeper.togglePanel: no panel set");
}

void SandboxKeeper::showBumps() {
    if (Text* t = label.get()) t->text = "Bumps: " + std::to_string(bumps);
}

void SandboxKeeper::bind(TypeBuilder<SandboxKeeper>& t) {
    t.field("bumps", &SandboxKeeper::bumps);
    t.field("scenesSeen", &SandboxKeeper::scenesSeen);
    t.field("lastScene", &SandboxKeeper::lastScene);
    t.field("panel", &SandboxKeeper::panel);
    t.field("label", &SandboxKeeper::label);
    t.op("bump", &SandboxKeeper::bump);
    t.op("togglePanel", &SandboxKeeper::togglePanel);
}

}  // namespace mp
