/*
 * Reacts to vehicles and characters that touch a tagged object and moves the level on from there.
 * The object's own tag and the active level choose the branch; the branch then schedules its later
 * steps by name with invoke, which is how fades, cut-scenes, objectives and completion follow one
 * another. Progress across several zones is kept in the global objective flags, while the one-time
 * flags belong to a single object. References are reached through helpers that log an empty one
 * and let the rest of the step go on where it can.
 */
#include "game/missions/DestinationPoint.h"

#include <climits>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/cameras/MyLookAt.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/DialogScript.h"
#include "game/state/GameConstants.h"

namespace mp {

namespace {

constexpr const char* kPlayer = "Player";
constexpr const char* kRagdoll = "Ignore Ragdoll";

// Read afresh at every step, so a delayed step branches on the level active when it fires, not
// when it was scheduled.
int level() { return GameConstants::activeLevel; }

// Does nothing when no Rigidbody is found. arrival uses it to hold the vehicle still, and hideCS
// to release it.
void setKinematic(GameObject& go, bool kinematic) {
    if (auto* rb = go.getComponentInParent<Rigidbody>()) rb->setKinematic(kinematic);
}

}  // namespace

// The delayed steps are invoked by the same names that are registered as ops here, so renaming one
// means changing both strings.
void DestinationPoint::bind(TypeBuilder<DestinationPoint>& t) {
    t.field("gpm", &DestinationPoint::gpm, true);
    t.field("nextDestination", &DestinationPoint::nextDestination);
    t.field("objHide", &DestinationPoint::objHide);
    t.field("explosion", &DestinationPoint::explosion);
    t.field("hitCount", &DestinationPoint::hitCount);
    t.op("loadLevel1", &DestinationPoint::loadLevel1);
    t.op("shoEnd", &DestinationPoint::shoEnd);
    t.op("hideCS", &DestinationPoint::hideCS);
    t.op("startNext", &DestinationPoint::startNext);
    t.op("startFade", &DestinationPoint::startFade);
    t.op("CompleteScene", &DestinationPoint::CompleteScene);
    t.op("returnToGame", &DestinationPoint::returnToGame);
    t.op("returnToGame2", &DestinationPoint::returnToGame2);
    t.op("cc", &DestinationPoint::cc);
    t.op("Complete2", &DestinationPoint::Complete2);
    t.op("Complete", &DestinationPoint::Complete);
    t.op("Fail", &DestinationPoint::Fail);
    t.internal("updateCheck", &DestinationPoint::updateCheck);
    t.internal("oneTimeCheck", &DestinationPoint::oneTimeCheck);
    t.internal("twoTimeCheck", &DestinationPoint::twoTimeCheck);
    t.internal("completeTimeCheck", &DestinationPoint::completeTimeCheck);
}

// --- references the scene may have left empty ----------------------------------------------------

void DestinationPoint::missing(const std::string& what, const char* step) {
    engine().log().error("DestinationPoint on " + transform().path() + ": " + what + " is not set; " + step +
                         " skipped");
}

GamePlayManager* DestinationPoint::manager(const char* step) {
    if (GamePlayManager* m = gpm.get()) return m;
    missing("gpm", step);
    return nullptr;
}

// Goes through manager, so an empty gpm is reported there and an empty lm here. Callers only have
// to test for null.
LevelManager* DestinationPoint::levels(const char* step) {
    GamePlayManager* m = manager(step);
    if (!m) return nullptr;
    if (LevelManager* l = m->lm.get()) return l;
    missing("gpm.lm", step);
    return nullptr;
}

GameObject* DestinationPoint::need(const ObjectRef& ref, const char* field, const char* step) {
    if (GameObject* go = ref.get()) return go;
    missing(field, step);
    return nullptr;
}

// Follows gpm, loadingBar and Image in turn and logs just the first link that is absent.
Image* DestinationPoint::ring(const char* step) {
    GamePlayManager* m = manager(step);
    if (!m) return nullptr;
    GameObject* bar = need(m->loadingBar, "gpm.loadingBar", step);
    if (!bar) return nullptr;
    if (Image* img = bar->getComponent<Image>()) return img;
    missing("an Image on gpm.loadingBar", step);
    return nullptr;
}

void DestinationPoint::setActive(const ObjectRef& ref, const char* field, bool active, const char* step) {
    if (GameObject* go = need(ref, field, step)) go->setActive(active);
}

void DestinationPoint::show(const std::string& text) {
    GamePlayManager* m = manager("showing an objective");
    if (!m) return;
    // The joined string is a temporary that lives until the call returns, so the pointer from
    // c_str stays valid for missing.
    if (DialogScript* d = m->dialogScript.get()) d->showObjBox(text);
    else missing("gpm.dialogScript", ("showing \"" + text + "\"").c_str());
}

// The two halves are independent: the fill goes back to 0 even if radialProgressBar is empty, and
// the bar is hidden even if there is no Image.
void DestinationPoint::resetRing(const char* step) {
    if (GamePlayManager* m = manager(step)) setActive(m->radialProgressBar, "gpm.radialProgressBar", false, step);
    if (Image* img = ring(step)) img->setFillAmount(0.0f);
}

// fillAfter is read back from the image, so it includes whatever the setter made of the sum.
// Without an image it is 0, which keeps the callers' test for a full ring from passing.
void DestinationPoint::addToRing(float amount, const char* step, float& fillAfter) {
    Image* img = ring(step);
    if (!img) {
        fillAfter = 0.0f;
        return;
    }
    img->setFillAmount(img->fill() + amount);
    fillAfter = img->fill();
}

// A vehicle may be built of several colliders on child objects. Taking the Rigidbody's object
// makes them share one tag and one identity.
GameObject& DestinationPoint::bodyObject(Collider& other) {
    if (Rigidbody* rb = other.attachedRigidbody()) return rb->gameObject();
    return other.gameObject();
}

// --- engine-driven ---------------------------------------------------------------------------------

void DestinationPoint::start() {
    GamePlayManager* m = manager("aiming the arrows");
    if (!m) return;
    // The arrows belong to the shared manager, so when several destinations start, the last one to
    // do so is the one they point at.
    for (const ObjectRef* a : {&m->arrow, &m->arrow2}) {
        GameObject* go = a->get();
        if (!go) continue;  // a scene with one arrow is fine
        if (auto* look = go->getComponent<MyLookAt>()) look->target = &gameObject();
        else missing("a MyLookAt on " + go->transform().path(), "aiming that arrow");
    }
}

void DestinationPoint::update() {
    // 10 units per second along the object's own z axis: a frame of 0.02 s moves it 0.2. Once
    // onTriggerEnter has set updateCheck, no code in this class clears it.
    if (updateCheck) transform().translate({0.0f, 0.0f, 10.0f * engine().time().deltaTime}, Space::Self);
}

void DestinationPoint::onCollisionEnter(const Collision& collision) {
    if (!gameObject().compareTag("Enemy") || !collision.gameObject) return;
    const std::string& other = collision.gameObject->tag;
    if (other != kRagdoll && other != kPlayer) return;
    // The first hit only counts; the second and later ones run levelAction. hitCount is a bound
    // field, so a scene that presets it to 1 makes the first hit act. The test against INT_MAX
    // prevents signed overflow.
    if (hitCount < INT_MAX) hitCount += 1;
    if (hitCount < 2) return;
    levelAction();
}

void DestinationPoint::levelAction() {
    switch (level()) {
        case 1:
        case 6:
            if (GamePlayManager* m = manager("the fade after the second hit")) m->fadeIn(1.5f);
            setActive(explosion, "explosion", true, "showing the explosion");
            // Level 1 goes straight to completion after 1.2 s, while level 6 enters the robbers'
            // phase after 1.3 s.
            invoke(level() == 1 ? "Complete" : "loadLevel1", level() == 1 ? 1.2f : 1.3f);
            break;
        case 4:
            if (GameObject* fx = need(explosion, "explosion", "showing the explosion")) {
                // The explosion is detached before the object is switched off below; as a child it
                // would disappear along with it.
                fx->transform().setParent(nullptr, true);
                fx->setActive(true);
            }
            gameObject().setActive(false);
            // Scheduled after the object is switched off, so the level's completion relies on
            // invokes still firing on an inactive object.
            invoke("Complete", 1.0f);
            break;
        default: break;
    }
}

void DestinationPoint::onTriggerEnter(Collider& other) {
    GameObject& body = bodyObject(other);
    const std::string& otherTag = body.tag;
    const std::string& ownTag = gameObject().tag;
    engine().log().info("DestinationPoint.onTriggerEnter: " + otherTag + " this is: " + ownTag);

    // This is the global counter, not the member of the same name that onCollisionEnter raises.
    if (ownTag == "fire" && otherTag == kRagdoll) GameConstants::hitCount += 1;
    if (ownTag == "Finish" && otherTag == kPlayer) arrival(other);
    if (ownTag == "basket" && otherTag == kPlayer && !oneTimeCheck) basket();
    if (ownTag == "destroy" && otherTag == "destroy") {
        body.setActive(false);
        updateCheck = true;
    }
}

void DestinationPoint::arrival(Collider& other) {
    GameObject& body = bodyObject(other);
    const int n = level();
    // These levels have two legs. The first arrival plays a cut-scene from 1.3 s to 4.7 s, then
    // hideCS opens the second leg. oneTimeCheck keeps a second collider or a repeated contact from
    // scheduling the pair twice.
    if (n == 5 || n == 8) {
        if (oneTimeCheck) return;
        oneTimeCheck = true;
        setKinematic(body, true);
        if (GamePlayManager* m = manager("the arrival fade")) m->fadeIn(1.5f);
        invoke("shoEnd", 1.3f);
        invoke("hideCS", 4.7f);
    } else if (n == 7) {
        // Level 7 does not end here: the zone gives the next objective and disappears, with no
        // fade and no hold on the vehicle.
        show("Transform Into Police Robot and Kill the Terrorists!");
        gameObject().setActive(false);
    } else {
        setKinematic(body, true);
        if (GamePlayManager* m = manager("the arrival fade")) m->fadeIn(1.5f);
        invoke("shoEnd", 1.3f);
        // Leaves the end shown by shoEnd on screen for 4.7 s, from 1.3 to 6.0. A repeated arrival
        // can schedule this again, but Complete acts once per object.
        invoke("Complete", 6.0f);
    }
}

void DestinationPoint::basket() {
    setActive(nextDestination, "nextDestination", true, "revealing the next destination");
    switch (level()) {
        case 1: case 2: case 5: case 8: show(kAvalancheText); break;
        case 3: case 6: show(kFireText); break;
        case 7:
            // Level 7 passes two such zones, and entryCheck tells them apart: the first shows the
            // avalanche text and sets the flag, the second shows the fire text. The same flag
            // stops CraneAnimations from updating.
            if (!GameConstants::entryCheck) {
                show(kAvalancheText);
                GameConstants::entryCheck = true;
            } else {
                show(kFireText);
            }
            break;
        default: break;
    }
    gameObject().setActive(false);
    // The flag belongs to this object, so the next destination can still run its own basket step.
    oneTimeCheck = true;
}

void DestinationPoint::onTriggerStay(Collider& other) {
    const std::string& otherTag = bodyObject(other).tag;
    const std::string& ownTag = gameObject().tag;
    const float step = engine().time().deltaTime;
    if (ownTag == "box" && otherTag == kPlayer) {
        if (GamePlayManager* m = manager("filling the ring"))
            setActive(m->radialProgressBar, "gpm.radialProgressBar", true, "showing the ring");
        float fill = 0.0f;
        // A tenth per second, so the vehicle must stay about 10 s: at 0.02 s per call each adds
        // 0.002 and 500 calls fill the ring.
        addToRing(0.1f * step, "filling the ring", fill);
        // The fade starts at 0.5 s and the zone is completed at 1.5 s. oneTimeCheck stops further
        // contacts from scheduling the pair again.
        if (fill >= 1.0f && !oneTimeCheck) {
            invoke("startFade", 0.5f);
            invoke("CompleteScene", 1.5f);
            gameObject().setActive(false);
            oneTimeCheck = true;
        }
    }
    // Fills the same ring at the same rate, but does not switch radialProgressBar on.
    // onTriggerExit has no case for this tag, so leaving early keeps the progress, unlike in a
    // "box" zone.
    if (ownTag == "sno" && otherTag == kPlayer && (level() == 7 || level() == 8)) {
        float fill = 0.0f;
        addToRing(0.1f * step, "filling the ring", fill);
        if (fill >= 1.0f && !twoTimeCheck) {
            invoke("Complete", 0.5f);
            gameObject().setActive(false);
            twoTimeCheck = true;
        }
    }
}

// Leaving a "box" zone before the ring is full discards the progress, and the next visit starts
// from 0.
void DestinationPoint::onTriggerExit(Collider& other) {
    const std::string& otherTag = bodyObject(other).tag;
    const std::string& ownTag = gameObject().tag;
    if ((ownTag == "box" && otherTag == kPlayer) || (ownTag == "basket" && otherTag == "truck"))
        resetRing("resetting the ring");
}

// --- operations ------------------------------------------------------------------------------------

void DestinationPoint::switchToRobot(GamePlayManager& m, GameObject* place) {
    GameObject* robot = need(m.robot, "gpm.robot", "placing the robot");
    // The robot is placed before it is switched on below, so it first appears at its new place.
    if (robot && place) {
        robot->transform().setPosition(place->transform().position());
        robot->transform().setRotation(place->transform().rotation());
    }
    const char* step = "switching to the robot";
    setActive(m.player, "gpm.player", false, step);
    setActive(m.mainCam, "gpm.mainCam", false, step);
    setActive(m.carControls, "gpm.carControls", false, step);
    setActive(m.robot, "gpm.robot", true, step);
    setActive(m.roboCam, "gpm.roboCam", true, step);
    setActive(m.roboControls, "gpm.roboControls", true, step);
    // cc reads false as the robot's camera being the one in use, so the two methods have to agree
    // on this value.
    GameConstants::isRoboActive = false;
}

void DestinationPoint::loadLevel1() {
    const int n = level();
    if (n != 1 && n != 6) return;
    const char* step = "the robbers' phase";
    LevelManager* l = levels(step);
    GamePlayManager* m = manager(step);
    // Both are checked before anything changes, so the scene is not left half switched when one is
    // absent.
    if (!l || !m) return;
    const bool one = n == 1;
    setActive(one ? l->level1EndScene : l->level6EndScene, one ? "lm.level1EndScene" : "lm.level6EndScene", true,
              step);
    setActive(one ? l->level1Car : l->level6Car, one ? "lm.level1Car" : "lm.level6Car", false, step);
    show(one ? "Now Kill the Two Bank Robbers" : "Now Kill the Three Bank Robbers");
    setActive(m->arrow, "gpm.arrow", false, step);
    GameObject* place = need(one ? l->level1EndSceneSP : l->level6EndSceneSP,
                             one ? "lm.level1EndSceneSP" : "lm.level6EndSceneSP", step);
    switchToRobot(*m, place);  // without a place the robot takes over where it stands
}

void DestinationPoint::shoEnd() {
    const char* step = "showing the end";
    GamePlayManager* m = manager(step);
    if (!m) return;
    // Hidden on every level, also on those that have no end scene here. hideCS, or Complete at the
    // latest, shows it again.
    setActive(m->mainCanvas, "gpm.mainCanvas", false, step);
    const int n = level();
    if (n != 2 && n != 3 && n != 5 && n != 8) return;
    LevelManager* l = levels(step);
    if (!l) return;
    switch (n) {
        case 2: setActive(l->level2EndScene, "lm.level2EndScene", true, step); break;
        case 3: setActive(l->level3EndScene, "lm.level3EndScene", true, step); break;
        case 5:
        case 8: {
            const bool five = n == 5;
            // False on the first arrival, which gets the cut-scene, and true on the second, which
            // gets the end scene.
            if (GameConstants::firstObjectiveCleared) {
                setActive(five ? l->level5EndScene : l->level8EndScene,
                          five ? "lm.level5EndScene" : "lm.level8EndScene", true, step);
            } else {
                setActive(five ? l->level5CutScene : l->level8CutScene,
                          five ? "lm.level5CutScene" : "lm.level8CutScene", true, step);
                // Takes the reached zone out of play. The hideCS call that arrival scheduled is
                // still pending on this now inactive object and has to fire for the level to go
                // on.
                gameObject().setActive(false);
            }
            break;
        }
        default: break;
    }
}

void DestinationPoint::hideCS() {
    const char* step = "ending the cut-scene";
    GamePlayManager* m = manager(step);
    if (!m) return;
    setActive(m->mainCanvas, "gpm.mainCanvas", true, step);
    const int n = level();
    if (n != 5 && n != 8) return;
    // Second leg: with shoEnd at 1.3 s and this step at 4.7 s, the level completes 5.7 s after the
    // arrival.
    if (GameConstants::firstObjectiveCleared) {
        invoke("Complete", 1.0f);
        return;
    }
    LevelManager* l = levels(step);
    if (!l) return;
    const bool five = n == 5;
    setActive(five ? l->level5CutScene : l->level8CutScene, five ? "lm.level5CutScene" : "lm.level8CutScene",
              false, step);
    setActive(five ? l->level5EndSP : l->level8EndSP, five ? "lm.level5EndSP" : "lm.level8EndSP", true, step);
    show(five ? "Now Goto the Police Station and Drop the Criminal"
              : "Now Goto the Crime Scene and Drop Your Partner Agents");
    // Undoes the hold from arrival; without this the vehicle could not drive the second leg.
    if (GameObject* car = need(m->player, "gpm.player", "letting the vehicle drive")) setKinematic(*car, false);
    // Set here and not in shoEnd: this method tests the flag itself, and setting it earlier would
    // send the first leg straight to completion.
    GameConstants::firstObjectiveCleared = true;
}

// Called once per car: the first call empties the ring and asks for the second car, the next finds
// the flag set and completes the level.
void DestinationPoint::startNext() {
    const int n = level();
    if (n != 1 && n != 6) return;
    if (GameConstants::firstObjectiveCleared) {
        invoke("Complete", 0.6f);
        return;
    }
    resetRing("the second-car step");
    show("Now Drive the Second Car into the Trailer Truck!");
    GameConstants::firstObjectiveCleared = true;
}

void DestinationPoint::startFade() {
    if (GamePlayManager* m = manager("the fade")) m->fadeIn(1.5f);
}

void DestinationPoint::CompleteScene() {
    const char* step = "completing the zone";
    GamePlayManager* m = manager(step);
    if (m) {
        setActive(m->mainCanvas, "gpm.mainCanvas", false, step);
        setActive(m->radialProgressBar, "gpm.radialProgressBar", false, step);
    }
    // The ring is shared, so a full one left behind would complete the next zone on its first
    // contact.
    if (Image* img = ring(step)) img->setFillAmount(0.0f);

    const int n = level();
    const bool first = GameConstants::firstObjectiveCleared;
    const bool second = GameConstants::secondObjectiveCleared;
    Log& log = engine().log();
    if (n >= 1 && n <= 4) {
        invoke("Complete", 5.0f);
    } else if (n >= 5 && n <= 7) {
        if (first) {
            invoke("Complete", 5.0f);
        } else {
            // The fade begins 1.2 s before returnToGame brings the display back and names the next
            // objective. The flag is set at once, so the next completed zone takes the branch
            // above.
            invoke("startFade", 3.0f);
            invoke("returnToGame", 4.2f);
            GameConstants::firstObjectiveCleared = true;
        }
    } else if (n == 8) {
        // Level 8 needs three completed zones. Starting with both flags false, the first sets the
        // first flag and uses returnToGame, the second sets the second flag and uses
        // returnToGame2, and the third completes the level.
        if (first && second) {
            log.info("1");
            log.info("2");
            invoke("Complete", 5.0f);
        } else if (first) {
            log.info("1");
            log.info("3");
            GameConstants::secondObjectiveCleared = true;
            invoke("startFade", 3.0f);
            invoke("returnToGame2", 4.2f);
        } else {
            log.info("4");
            invoke("startFade", 3.0f);
            invoke("returnToGame", 4.2f);
            GameConstants::firstObjectiveCleared = true;
        }
    }
    // Levels 9 and 10: the display stays hidden.
}

void DestinationPoint::returnToGame() {
    const char* step = "returning to the game";
    const int n = level();
    if (n == 5 || n == 6 || n == 8) {
        if (GamePlayManager* m = manager(step)) setActive(m->mainCanvas, "gpm.mainCanvas", true, step);
        show("Now Goto the Hospital to Save Injured Civilians");
    } else if (n == 7) {
        // cc runs 3 s later, once the display is back and the new objective is shown.
        invoke("cc", 3.0f);
        if (GamePlayManager* m = manager(step)) setActive(m->mainCanvas, "gpm.mainCanvas", true, step);
        show("Now Goto the Building on Fire and save the Civilians");
    }
}

void DestinationPoint::returnToGame2() {
    if (level() != 8) return;
    engine().log().info("5");
    const char* step = "returning to the game";
    if (GamePlayManager* m = manager(step)) setActive(m->mainCanvas, "gpm.mainCanvas", true, step);
    show("All the Beds are Ful, goto the another Hospital");
}

void DestinationPoint::cc() {
    const char* step = "re-enabling the camera";
    GamePlayManager* m = manager(step);
    if (!m) return;
    const ObjectRef& cam = GameConstants::isRoboActive ? m->mainCam : m->roboCam;
    if (GameObject* go = need(cam, GameConstants::isRoboActive ? "gpm.mainCam" : "gpm.roboCam", step)) {
        // Off and on again within one call: the camera object ends up active whatever its state
        // was before.
        go->setActive(false);
        go->setActive(true);
    }
}

void DestinationPoint::Complete2() {
    const char* step = "bringing the vehicle back";
    if (GamePlayManager* m = manager(step)) {
        setActive(m->player, "gpm.player", true, step);
        setActive(m->mainCanvas, "gpm.mainCanvas", true, step);
        setActive(m->mainCam, "gpm.mainCam", true, step);
    }
    invoke("Complete2", 9.0f);
}

void DestinationPoint::Complete() {
    engine().log().info("DP Complete");
    // Several paths can schedule this for one object, for instance repeated arrivals, and only the
    // first call may reach LevelComplete. The flag is per object, so it does not hold back another
    // destination.
    if (completeTimeCheck) return;
    const char* step = "completing the level";
    GamePlayManager* m = manager(step);
    if (m) {
        setActive(m->mainCanvas, "gpm.mainCanvas", true, step);
        m->LevelComplete();
    }
    // Set even without a manager, so the missing reference is logged once and later calls return
    // early.
    completeTimeCheck = true;
}

void DestinationPoint::Fail() {
    // completeTimeCheck is not consulted here, so a call reaches GameOver whether or not this
    // object has already completed the level.
    if (GamePlayManager* m = manager("failing the level")) m->GameOver();
}

}  // namespace mp
