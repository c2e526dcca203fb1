/*
 * Runs the collection as a chain of timed steps, each scheduling the next through invoke:
 * pickUpGarbage, dropGarbage, startFade, then returnToGame, which gives control back 15.3 s after
 * the lift began (7 + 7 + 1.3). There the level number and the shared
 * GameConstants::firstObjectiveCleared flag choose between Complete and the next destination. The
 * civilian's walk back is a second, separate chain. Before returnToGame an empty reference skips
 * only its own action and the chain goes on; returnToGame itself stops early without a manager, so
 * the level does not move on.
 */
#include "game/missions/GarbageTruck.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/MyScreenFader.h"
#include "game/gameplay/Timer.h"
#include "game/state/GameConstants.h"
#include "game/traffic/MyWayPoint.h"

namespace mp {

// invoke names its steps by the same strings as are bound here, so a renamed op must change in its
// invoke call too.
void GarbageTruck::bind(TypeBuilder<GarbageTruck>& t) {
    t.field("gpm", &GarbageTruck::gpm, true);
    t.field("civilian", &GarbageTruck::civilian);
    t.field("trashCan", &GarbageTruck::trashCan);
    t.field("hooks", &GarbageTruck::hooks);
    t.field("truckBody", &GarbageTruck::truckBody);
    t.field("garbage", &GarbageTruck::garbage);
    t.field("nextDestination", &GarbageTruck::nextDestination);
    t.op("pickUpGarbage", &GarbageTruck::pickUpGarbage);
    t.op("dropGarbage", &GarbageTruck::dropGarbage);
    t.op("startFade", &GarbageTruck::startFade);
    t.op("returnToGame", &GarbageTruck::returnToGame);
    t.op("CivilianReturn", &GarbageTruck::CivilianReturn);
    t.op("CivilianReturn2", &GarbageTruck::CivilianReturn2);
    t.op("CivilianReturn3", &GarbageTruck::CivilianReturn3);
    t.op("Complete", &GarbageTruck::Complete);
    t.op("Fail", &GarbageTruck::Fail);
}

GamePlayManager* GarbageTruck::manager(const char* step) {
    if (GamePlayManager* m = gpm.get()) return m;
    engine().log().error("GarbageTruck on " + transform().path() + ": gpm is not set; " + step + " skipped");
    return nullptr;
}

void GarbageTruck::setBool(GameObject* on, const char* field, const char* parameter, bool value) {
    // A null object is logged like a missing Animator, so callers can pass on whatever a reference
    // yields.
    Animator* anim = on ? on->getComponent<Animator>() : nullptr;
    if (anim) anim->setBool(parameter, value);
    else engine().log().error("GarbageTruck on " + transform().path() + ": no Animator on " + field + " for \"" +
                              parameter + "\"");
}

void GarbageTruck::onCollisionEnter(const Collision& collision) {
    engine().log().info("test");
    if (!collision.gameObject || !collision.gameObject->compareTag("Enemy")) return;
    GamePlayManager* m = manager("the traffic penalty");
    if (!m) return;
    // Taken once per new contact, not for as long as it lasts: 40 s left become 37.
    if (Timer* t = m->time.get()) t->timeLeft -= kTrafficPenalty;
    else engine().log().error("GarbageTruck on " + transform().path() + ": gpm.time is not set; no penalty taken");
}

// --- the garbage sequence ---------------------------------------------------------------------------

void GarbageTruck::pickUpGarbage() {
    // The can is hung on the hooks before the lift starts, so that it rides up with them. Without
    // it the animation and the later steps still run.
    if (GameObject* can = trashCan.get()) {
        if (GameObject* h = hooks.get()) can->transform().setParent(&h->transform(), true);
        else engine().log().error("GarbageTruck on " + transform().path() + ": hooks is not set; the can stays put");
    }
    setBool(&gameObject(), "the truck", "isPick", true);
    invoke("dropGarbage", kLiftSeconds);
}

void GarbageTruck::dropGarbage() {
    setBool(&gameObject(), "the truck", "isDrop", true);
    invoke("startFade", kLiftSeconds);
}

void GarbageTruck::startFade() {
    if (GamePlayManager* m = manager("the fade")) {
        if (MyScreenFader* f = m->screenFader.get()) f->startFade();
        else engine().log().error("GarbageTruck on " + transform().path() + ": gpm.screenFader is not set; no fade");
    }
    invoke("returnToGame", kFadeSeconds);
}

void GarbageTruck::returnToGame() {
    if (GameObject* can = trashCan.get()) {
        // The can leaves the hooks for the truck itself before it is hidden. This clearing up
        // comes ahead of the manager check, so it happens even when gpm is empty.
        can->transform().setParent(&transform(), true);
        can->setActive(false);
    }
    if (GameObject* g = garbage.get()) g->setActive(false);
    GamePlayManager* m = manager("handing the car back");
    if (!m) return;
    if (GameObject* cam = m->mainCam.get()) cam->setActive(true);
    if (GameObject* canvas = m->mainCanvas.get()) canvas->setActive(true);
    // A kinematic body ignores forces, so the car could not be driven by them until this is
    // cleared.
    if (GameObject* car = m->player.get())
        if (auto* rb = car->getComponent<Rigidbody>()) rb->setKinematic(false);
    const int level = GameConstants::activeLevel;
    // Level 1 completes 1.5 s later. From level 4 up, a pass that finds the flag clear opens
    // nextDestination and sets the flag; a pass that finds it set completes the level. Other
    // levels just get the car back.
    if (level == 1) {
        invoke("Complete", kCompleteDelay);
    } else if (level >= 4) {
        if (GameConstants::firstObjectiveCleared) {
            invoke("Complete", kCompleteDelay);
        } else {
            if (GameObject* next = nextDestination.get()) next->setActive(true);
            else engine().log().error("GarbageTruck on " + transform().path() + ": nextDestination is not set");
            GameConstants::firstObjectiveCleared = true;
        }
    }
}

// --- the civilian's walk back ---------------------------------------------------------------------

void GarbageTruck::CivilianReturn() {
    GameObject* man = civilian.get();
    setBool(man, "civilian", "isIdle", true);
    setBool(man, "civilian", "isWalking", true);
    // The direction is set half a second before CivilianReturn2 sets him going; he is hidden 5 s
    // after this step (0.5 + 4.5).
    if (auto* walk = man ? man->getComponent<MyWayPoint>() : nullptr) walk->reverse = true;
    else engine().log().error("GarbageTruck on " + transform().path() + ": no MyWayPoint on civilian");
    invoke("CivilianReturn2", 0.5f);
}

void GarbageTruck::CivilianReturn2() {
    GameObject* man = civilian.get();
    // Stays quiet without a MyWayPoint, since CivilianReturn has logged that already.
    if (auto* walk = man ? man->getComponent<MyWayPoint>() : nullptr) walk->go = true;
    invoke("CivilianReturn3", 4.5f);
}

void GarbageTruck::CivilianReturn3() {
    if (GameObject* man = civilian.get()) man->setActive(false);
}

void GarbageTruck::Complete() {
    if (GamePlayManager* m = manager("Complete")) m->LevelComplete();
}

void GarbageTruck::Fail() {
    if (GamePlayManager* m = manager("Fail")) m->GameOver();
}

}  // namespace mp
