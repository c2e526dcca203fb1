/*
 * Ends the level when the player's body enters the trigger, with the object's own tag picking the
 * branch. "obstacle" holds the vehicle, starts the flashing and the sound, and schedules
 * LevelFail; "End" holds the vehicle, hides the main canvas and schedules Complete. Both endings
 * come 3 s later and switch the canvas on before they call the gameplay manager. start must have
 * stored the object's material before the flashing begins, since changeMaterial2 puts that one
 * back.
 */
#include "game/missions/Obstacles.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/GamePlayManager.h"

namespace mp {

void Obstacles::bind(TypeBuilder<Obstacles>& t) {
    t.check(&Obstacles::validate);
    t.field("gpm", &Obstacles::gpm, true);
    t.field("materialToRender", &Obstacles::materialToRender);
    t.field("isAnimator", &Obstacles::isAnimator);
    t.op("changeMaterial", &Obstacles::changeMaterial);
    t.op("changeMaterial2", &Obstacles::changeMaterial2);
    t.op("LevelFail", &Obstacles::LevelFail);
    t.op("Complete", &Obstacles::Complete);
}

std::string Obstacles::validate() const {
    Material m;
    std::string error;
    // Only the parse result matters here; the material is thrown away, and an empty return means
    // no error.
    if (!Material::parse(materialToRender, m, error))
        return "Obstacles on " + gameObject().transform().path() + ": materialToRender: " + error;
    return {};
}

GamePlayManager* Obstacles::manager(const char* step) {
    if (GamePlayManager* m = gpm.get()) return m;
    engine().log().error("Obstacles on " + transform().path() + ": gpm is not set; " + step + " skipped");
    return nullptr;
}

void Obstacles::start() {
    if (auto* r = gameObject().getComponent<MeshRenderer>()) objectMaterial = r->material();
}

bool Obstacles::showsWarning() const {
    Material warning;
    std::string error;
    auto* r = gameObject().getComponent<MeshRenderer>();
    // Looks at what the renderer carries at this moment, so the answer follows the flashing
    // instead of staying true after a touch.
    return r && Material::parse(materialToRender, warning, error) && r->material() == warning;
}

void Obstacles::setMaterial(const Material& m) {
    if (auto* r = gameObject().getComponent<MeshRenderer>()) r->setMaterial(m);
}

void Obstacles::holdVehicle(GameObject& body) {
    // Searches upwards because the touching collider may sit on a child of the object with the
    // Rigidbody. Once kinematic, the body is no longer moved by forces or contacts.
    if (auto* rb = body.getComponentInParent<Rigidbody>()) rb->setKinematic(true);
}

void Obstacles::onTriggerEnter(Collider& collider) {
    Rigidbody* rb = collider.attachedRigidbody();
    GameObject& other = rb ? rb->gameObject() : collider.gameObject();
    engine().log().info("Obstacles.onTriggerEnter: " + other.name);
    if (!other.compareTag("Player")) return;
    if (gameObject().compareTag("obstacle")) {
        engine().log().info(std::string("player triggered ") + (isAnimator ? "True" : "False"));
        holdVehicle(collider.gameObject());
        changeMaterial();
        GamePlayManager* m = manager("the crash sound");
        if (m) {
            if (AudioSource* crash = m->crashSound.get()) crash->play();
        }
        if (isAnimator) {
            engine().log().info("stop");
            // Speed 0 freezes the animation in its present pose instead of resetting it.
            if (auto* anim = gameObject().getComponentInParent<Animator>()) anim->speed = 0.0f;
        }
        invoke("LevelFail", kEndDelay);
    } else if (gameObject().compareTag("End")) {
        engine().log().info("player triggered");
        holdVehicle(collider.gameObject());
        if (GamePlayManager* m = manager("hiding the display"))
            if (GameObject* canvas = m->mainCanvas.get()) canvas->setActive(false);
        invoke("Complete", kEndDelay);
    }
}

void Obstacles::changeMaterial() {
    Material warning;
    std::string error;
    // Alternates with changeMaterial2: warning at 0 s, own material at 0.5 s, warning again at 1
    // s, with no end of its own. Text that does not parse skips the change but keeps the cycle
    // going.
    if (Material::parse(materialToRender, warning, error)) setMaterial(warning);
    invoke("changeMaterial2", kFlashSeconds);
}

void Obstacles::changeMaterial2() {
    setMaterial(objectMaterial);
    invoke("changeMaterial", kFlashSeconds);
}

void Obstacles::LevelFail() {
    GamePlayManager* m = manager("LevelFail");
    if (!m) return;
    if (GameObject* canvas = m->mainCanvas.get()) canvas->setActive(true);
    m->GameOver();
}

void Obstacles::Complete() {
    GamePlayManager* m = manager("Complete");
    if (!m) return;
    if (GameObject* canvas = m->mainCanvas.get()) canvas->setActive(true);
    m->LevelComplete();
}

}  // namespace mp
