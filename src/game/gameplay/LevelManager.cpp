/*
 * Sets up the level named by `GameConstants::activeLevel` and hands over to play, in two stages.
 * `start` runs `loadLevel`, which shows the level's root and, for levels 1 to 8, switches the
 * vehicle off and schedules `startGame` by a delay. `startGame` then switches the vehicle, its
 * camera and its controls back on and moves the player to the start point. Levels 9 and 10 skip
 * the second stage: the player is placed at once. `introduction_` is true between the two stages.
 */
#include "game/gameplay/LevelManager.h"

#include "engine/core/Engine.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/DialogScript.h"
#include "game/state/GameConstants.h"

namespace mp {

namespace {

// Level content arrives level by level, so a reference a level does not have yet is skipped.
void show(const ObjectRef& r, bool active) {
    if (GameObject* go = r.get()) go->setActive(active);
}

}  // namespace

// The names given to `op` are the same strings `loadLevel` passes to `invoke`, so a rename has to
// be made in both places.
void LevelManager::bind(TypeBuilder<LevelManager>& t) {
    t.field("testMode", &LevelManager::testMode);
    t.field("gpm", &LevelManager::gpm, true);
    t.field("levels", &LevelManager::levels);
    t.field("startingPoints", &LevelManager::startingPoints);
    t.field("level1CutScene", &LevelManager::level1CutScene);
    t.field("level1EndScene", &LevelManager::level1EndScene);
    t.field("level1Car", &LevelManager::level1Car);
    t.field("level1TrafficToHide", &LevelManager::level1TrafficToHide);
    t.field("level1EndSceneSP", &LevelManager::level1EndSceneSP);
    t.field("level2CutScene", &LevelManager::level2CutScene);
    t.field("level2EndScene", &LevelManager::level2EndScene);
    t.field("level3CutScene", &LevelManager::level3CutScene);
    t.field("level3EndScene", &LevelManager::level3EndScene);
    t.field("level4TrafficToHide1", &LevelManager::level4TrafficToHide1);
    t.field("level4TrafficToHide2", &LevelManager::level4TrafficToHide2);
    t.field("level5CutScene", &LevelManager::level5CutScene);
    t.field("level5EndScene", &LevelManager::level5EndScene);
    t.field("level5EndSP", &LevelManager::level5EndSP);
    t.field("level6CutScene", &LevelManager::level6CutScene);
    t.field("level6EndScene", &LevelManager::level6EndScene);
    t.field("level6Car", &LevelManager::level6Car);
    t.field("level6TrafficToHide", &LevelManager::level6TrafficToHide);
    t.field("level6EndSceneSP", &LevelManager::level6EndSceneSP);
    t.field("level8CutScene", &LevelManager::level8CutScene);
    t.field("level8EndScene", &LevelManager::level8EndScene);
    t.field("level8EndSP", &LevelManager::level8EndSP);
    t.field("level", &LevelManager::level);
    t.field("character", &LevelManager::character);
    t.op("loadLevel", &LevelManager::loadLevel);
    t.op("startGame", &LevelManager::startGame);
    t.op("startFade", &LevelManager::startFade);
}

// The test values must be in `GameConstants` before `start` runs, because `loadLevel` reads the
// level from there and not from this component's own field.
void LevelManager::awake() {
    if (testMode) {
        GameConstants::activeLevel = level;
        GameConstants::activeCharacter = character;
    }
}

void LevelManager::start() { loadLevel(); }

// Levels count from 1 and the list from 0, so level 3 reads `list[2]`. The range is tested before
// the slot is read. A slot that exists but is empty is logged like a missing one, and the empty
// reference returned is one that `show` skips.
ObjectRef LevelManager::entry(const std::vector<ObjectRef>& list, const char* listName, int n) {
    if (n >= 1 && n <= static_cast<int>(list.size()) && list[n - 1]) return list[n - 1];
    engine().log().error("LevelManager on " + transform().path() + ": " + listName + " has no entry for level " +
                         std::to_string(n));
    return {};
}

// A level outside 1 to `kLevels` leaves the scene as it is, without a log entry.
void LevelManager::loadLevel() {
    const int n = GameConstants::activeLevel;
    if (n < 1 || n > kLevels) return;
    show(entry(levels, "levels", n), true);
    if (n <= 8) holdPlayerForIntroduction();
    switch (n) {
        case 1: show(level1TrafficToHide, false); break;
        case 4:
            show(level4TrafficToHide1, false);
            show(level4TrafficToHide2, false);
            break;
        case 6: show(level6TrafficToHide, false); break;
        default: break;
    }
    // Where there is a fade, play starts 1.2 s after it is asked for (3.0 and 4.2, or 6.0 and
    // 7.2), so the two delays have to be moved together. Levels 5 and 8 ask for no fade here.
    switch (n) {
        case 1: case 2: case 3: case 6: case 7:
            invoke("startFade", 3.0f);
            invoke("startGame", 4.2f);
            break;
        case 4:
            invoke("startFade", 6.0f);
            invoke("startGame", 7.2f);
            break;
        case 5: case 8:
            invoke("startGame", 0.2f);
            break;
        // No `startGame` is scheduled for these two, so this is where they get their start
        // position, and `isRoboActive` keeps the value it had.
        case 9: case 10:
            placePlayer(n);
            break;
        default: break;
    }
}

// A missing manager costs only the fade: `startGame` has its own schedule and still runs.
void LevelManager::startFade() {
    if (GamePlayManager* m = gpm.get()) m->fadeIn(1.5f);
    else engine().log().error("LevelManager on " + transform().path() + ": no gameplay manager to fade with");
}

// Reads the active level afresh when the delay is over, so a change made since `loadLevel` decides
// what is started. Showing the root again means this does not depend on `loadLevel` having done
// it.
void LevelManager::startGame() {
    const int n = GameConstants::activeLevel;
    if (n < 1 || n > kLevels) return;
    GamePlayManager* m = gpm.get();
    show(entry(levels, "levels", n), true);
    if (n <= 8) {
        if (m) {
            show(m->mainCanvas, false);  // the objective box brings it back when it closes
            if (DialogScript* d = m->dialogScript.get()) d->gameObject().setActive(true);
            show(m->player, true);
            show(m->mainCam, true);
            show(m->carControls, true);
        } else {
            engine().log().error("LevelManager on " + transform().path() + ": no gameplay manager to start play with");
        }
        // True stands for the vehicle: `MiniMap` follows `player` when this is set and `robot`
        // when it is not. Both this flag and `introduction_` are set even without a manager, so
        // `inIntroduction` cannot stay true for good.
        GameConstants::isRoboActive = true;
        introduction_ = false;
    }
    switch (n) {
        case 1:
            show(level1CutScene, false);
            show(level1Car, true);
            if (m) show(m->arrow, true);
            break;
        case 2: show(level2CutScene, false); break;
        case 3: show(level3CutScene, false); break;
        case 6:
            show(level6CutScene, false);
            show(level6Car, true);
            break;
        default: break;
    }
    // Comes after the vehicle has been switched on, and for levels 1 to 8 is the one place that
    // moves it to the start point.
    placePlayer(n);
}

void LevelManager::holdPlayerForIntroduction() {
    // The scene leaves the car ready to drive, as levels 9 and 10 want it; the others show their
    // introduction first, and the start of play brings the car, its camera and controls back.
    introduction_ = true;
    // The flag above is already set, so `inIntroduction` holds even with no manager to switch
    // anything off.
    GamePlayManager* m = gpm.get();
    if (!m) return;
    show(m->player, false);
    show(m->mainCam, false);
    show(m->carControls, false);
}

void LevelManager::placePlayer(int n) {
    GamePlayManager* m = gpm.get();
    GameObject* player = m ? m->player.get() : nullptr;
    // Looked up before the player is tested, so a missing start point is logged even when there is
    // no player. If either is missing, the player stays where it is.
    ObjectRef point = entry(startingPoints, "startingPoints", n);
    if (!player || !point) return;
    player->transform().setPosition(point->transform().position());
    player->transform().setRotation(point->transform().rotation());
}

}  // namespace mp
