/*
 * Loads a scene through the engine, either named by the caller or taken from nextScene, which
 * change passes to goTo.
 */
#include "game/sandbox/SandboxSceneChanger.h"

#include "engine/core/Engine.h"

namespace mp {

void SandboxSceneChanger::start() {
    // The string has to match the operation name given in bind, since the call is scheduled by
    // name.
    if (delay > 0.0f) invoke("change", delay);
}

void SandboxSceneChanger::change() { goTo(nextScene); }

void SandboxSceneChanger::goTo(const std::string& scene) {
    // An unset nextScene ends up here too, so the error gives the object's path.
    if (scene.empty()) {
        engine().log().error("SandboxSceneChanger on " + gameObject().transform().path() + ": no scene to go to");
        return;
    }
    engine().log().info("SandboxSceneChanger: loading " + scene);
    engine().loadScene(scene);
}

void SandboxSceneChanger::bind(TypeBuilder<SandboxSceneChanger>& t) {
    t.field("nextScene", &SandboxSceneChanger::nextScene);
    t.field("delay", &SandboxSceneChanger::delay);
    t.op("change", &SandboxSceneChanger::change);
    t.op("goTo", &SandboxSceneChanger::goTo);
}

}  // namespace mp
