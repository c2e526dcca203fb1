/*
 * Drives one attempt at a level from reset to exit, with its progress kept in the static
 * GameConstants, which outlives the scene. start clears those flags, update watches them for a
 * failure or the needed kills, and LevelComplete or GameOver ends the attempt. Several actions
 * come in two parts: a method does the visible part and queues an operation by name to finish it,
 * as resumeGame does with testing1, startTransforming with toggleTransformer and leaveAfterDelay
 * with the scene change. Completing a level moves activeLevel on at once, and code that runs
 * afterwards has to allow for that.
 */
#include "game/gameplay/GamePlayManager.h"

#include <climits>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/MyScreenFader.h"
#include "game/gameplay/TransformationFx.h"
#include "game/gameplay/Timer.h"
#include "game/gameplay/DialogScript.h"
#include "game/state/AdManagerCalls.h"
#include "game/state/Analytics.h"
#include "game/state/GameConstants.h"
#include "game/state/NuvoAdHandler.h"
#include "packages/vehicle/CarSettings.h"

namespace mp {

namespace {

// An unset or dead reference is passed over silently, so callers can switch whole groups of
// objects without testing each one.
void show(const ObjectRef& r, bool active) {
    if (GameObject* go = r.get()) go->setActive(active);
}

}  // namespace

void GamePlayManager::bind(TypeBuilder<GamePlayManager>& t) {
    // What the manager itself and the level setup reach every attempt must be in the scene.
    t.field("player", &GamePlayManager::player, true);
    t.field("robot", &GamePlayManager::robot, true);
    t.field("mainCam", &GamePlayManager::mainCam, true);
    t.field("roboCam", &GamePlayManager::roboCam, true);
    t.field("mainCanvas", &GamePlayManager::mainCanvas, true);
    t.field("carControls", &GamePlayManager::carControls, true);
    t.field("roboControls", &GamePlayManager::roboControls, true);
    t.field("pausePanel", &GamePlayManager::pausePanel, true);
    t.field("levelFailPanel", &GamePlayManager::levelFailPanel, true);
    t.field("levelCompletePanel", &GamePlayManager::levelCompletePanel, true);
    t.field("confirmPanel", &GamePlayManager::confirmPanel, true);
    t.field("rateUsPanel", &GamePlayManager::rateUsPanel, true);
    t.field("unlockPanel", &GamePlayManager::unlockPanel, true);
    t.field("loadingPanel", &GamePlayManager::loadingPanel, true);
    t.field("screenFader", &GamePlayManager::screenFader, true);
    t.field("lm", &GamePlayManager::lm, true);
    t.field("time", &GamePlayManager::time, true);
    t.field("dialogScript", &GamePlayManager::dialogScript, true);
    t.field("rewardText", &GamePlayManager::rewardText, true);
    t.field("nextBtn", &GamePlayManager::nextBtn, true);
    t.field("arrow", &GamePlayManager::arrow, true);
    t.field("arrow2", &GamePlayManager::arrow2, true);
    t.field("radialProgressBar", &GamePlayManager::radialProgressBar, true);
    t.field("loadingBar", &GamePlayManager::loadingBar, true);
    t.field("siren", &GamePlayManager::siren, true);
    t.field("changeControlsBtn", &GamePlayManager::changeControlsBtn, true);
    t.field("steeringBtn", &GamePlayManager::steeringBtn);
    t.field("ButtonBtn", &GamePlayManager::ButtonBtn);
    t.field("BtnSound", &GamePlayManager::BtnSound, true);
    t.field("crashSound", &GamePlayManager::crashSound, true);
    t.field("listener", &GamePlayManager::listener, true);
    t.field("updateCheck", &GamePlayManager::updateCheck);
    t.field("startCount", &GamePlayManager::startCount);
    t.field("camCount", &GamePlayManager::camCount);
    t.field("reverseCheck", &GamePlayManager::reverseCheck);

    // Some of these names are also used as strings in invoke: testing1, LevelComplete, ShowAd,
    // game, ChangeScene and toggleTransformer. Renaming one means changing both places.
    t.op("LevelComplete", &GamePlayManager::LevelComplete);
    t.op("GameOver", &GamePlayManager::GameOver);
    t.op("fadeIn", &GamePlayManager::fadeIn);
    t.op("pauseGame", &GamePlayManager::pauseGame);
    t.op("resumeGame", &GamePlayManager::resumeGame);
    t.op("testing1", &GamePlayManager::testing1);
    t.op("restartGame", &GamePlayManager::restartGame);
    t.op("restartGameWithAd", &GamePlayManager::restartGameWithAd);
    t.op("gotoLevelSelection", &GamePlayManager::gotoLevelSelection);
    t.op("game", &GamePlayManager::game);
    t.op("ChangeScene", &GamePlayManager::ChangeScene);
    t.op("ShowAd", &GamePlayManager::ShowAd);
    t.op("toMainMenu", &GamePlayManager::toMainMenu);
    t.op("toMainMenuWithAd", &GamePlayManager::toMainMenuWithAd);
    t.op("nextLevel", &GamePlayManager::nextLevel);
    t.op("ShowRewardedAd", &GamePlayManager::ShowRewardedAd);
    t.op("testReward", &GamePlayManager::testReward);
    t.op("failure", &GamePlayManager::failure);
    t.op("toggleRatePanel", &GamePlayManager::toggleRatePanel);
    t.op("RateUs", &GamePlayManager::RateUs);
    t.op("toggleConfirmPanel", &GamePlayManager::toggleConfirmPanel);
    t.op("toggleUnlockPanel", &GamePlayManager::toggleUnlockPanel);
    t.op("toggleComplatePanel", &GamePlayManager::toggleComplatePanel);
    t.op("startTransforming", &GamePlayManager::startTransforming);
    t.op("toggleTransformer", &GamePlayManager::toggleTransformer);
    t.op("toggleSiren", &GamePlayManager::toggleSiren);
    t.op("changeControls", &GamePlayManager::changeControls);
    t.internal("oneTimeCheck", &GamePlayManager::oneTimeCheck);
    t.internal("twoTimeCheck", &GamePlayManager::twoTimeCheck);
    t.internal("adCheck", &GamePlayManager::adCheck);
    t.internal("sirenCheck", &GamePlayManager::sirenCheck);
    t.internal("steeringCheck", &GamePlayManager::steeringCheck);
    t.internal("handBrakeCheck", &GamePlayManager::handBrakeCheck);
}

// --- small helpers --------------------------------------------------------------------------------

void GamePlayManager::playClick() {
    if (AudioSource* s = BtnSound.get()) s->play();
}

void GamePlayManager::setListener(bool enabled) {
    if (AudioListener* l = listener.get()) l->setEnabled(enabled);
}

void GamePlayManager::setTimeScale(float s) { engine().time().timeScale = s; }

// --- the scene's life -----------------------------------------------------------------------------

void GamePlayManager::awake() {
    // The music is looked up by tag, not through a bound field, and finding none is logged as
    // information, not as an error.
    GameObject* music = engine().findWithTag("Music");
    AudioSource* source = music ? music->getComponent<AudioSource>() : nullptr;
    if (source) source->volume = 0.3f;
    else engine().log().info("GamePlayManager: no music playing to turn down");
}

void GamePlayManager::start() {
    // These values are static and would carry over from the last attempt. A leftover isLevelFail
    // would end the new one in its first update, and a leftover enemyDeadCount of 1 would complete
    // level 1 without a kill.
    GameConstants::isLevelComplete = false;
    GameConstants::isLevelFail = false;
    GameConstants::firstObjectiveCleared = false;
    GameConstants::secondObjectiveCleared = false;
    GameConstants::thirdObjectiveCleared = false;
    GameConstants::isAlert = false;
    GameConstants::enemyDeadCount = 0;
    GameConstants::hitCount = 0;
    GameConstants::lastEnemyCheck = false;
    // pauseCheck lasts across scenes. A pause the new attempt inherits (a restart from the pause
    // panel, whose resume never came) ends as a resumed one does, 0.4 s in; else the enemies, which
    // stand still while it is up, would stand still for the rest of the run.
    if (GameConstants::pauseCheck) invoke("testing1", 0.4f);
    if (GameConstants::activeLevel == 8) show(nextBtn, false);
    setTimeScale(1.0f);
    // The ending panels and the pause put this advert up, and a restart loads the scene without
    // taking it down, so the new attempt does it here.
    NuvoAdHandler::hideMREC(engine());
    if (Platform* p = engine().service<Platform>()) p->setOrientation(Platform::Orientation::LandscapeLeft);
    Analytics::LogLevelStart(engine(), GameConstants::activeLevel);
}

void GamePlayManager::update() {
    // Failure is tested before the kill count, so when both come up in the same frame the attempt
    // is lost: oneTimeCheck is then already set when the rows below are tried.
    if (GameConstants::isLevelFail && !oneTimeCheck) {
        GameOver();
        oneTimeCheck = true;
    }
    // Kill-count completion: the count must equal the level's exactly in some frame.
    struct Row {
        int level, kills;
    };
    // Level 1 needs 1 kill, level 6 needs 3 and level 7 needs 4. Other levels have no row and get
    // no completion from here; for them LevelComplete has to be called from elsewhere.
    for (Row row : {Row{1, 1}, Row{6, 3}, Row{7, 4}}) {
        if (GameConstants::activeLevel == row.level && GameConstants::enemyDeadCount == row.kills && !oneTimeCheck) {
            // The panel comes 1.5 s after the last kill. oneTimeCheck goes up now and not when the
            // panel shows, or each frame of the wait would queue another LevelComplete. It also
            // keeps a failure raised during the wait from reaching GameOver through update.
            invoke("LevelComplete", 1.5f);
            oneTimeCheck = true;
        }
    }
}

// --- the end of an attempt ------------------------------------------------------------------------

void GamePlayManager::LevelComplete() {
    // adCheck is shared with GameOver and is not lowered again in this class, so the first ending
    // to get here shuts out the other and any repeat of itself.
    if (adCheck) return;
    setListener(false);
    show(levelCompletePanel, true);
    GameConstants::isLevelComplete = true;
    // Progress is saved as soon as the level is won, so the unlock does not depend on which button
    // the player presses next.
    nextLevel();
    toggleRatePanel(true);
    engine().log().info("Level Complete");
    NuvoAdHandler::showSuccessInterstitial(engine());
    NuvoAdHandler::showMREC(engine());
    // nextLevel has already moved activeLevel on, so the level just finished is one below it:
    // finishing level 3 leaves 4 there, and 3 is reported.
    Analytics::LogLevelComplete(engine(), GameConstants::activeLevel - 1);
    adCheck = true;
}

void GamePlayManager::GameOver() {
    if (adCheck) return;
    setListener(false);
    adCheck = true;
    show(levelFailPanel, true);
    engine().log().info("Game Over");
    NuvoAdHandler::showFailureInterstitial(engine());
    NuvoAdHandler::showMREC(engine());
    // A failed level does not move activeLevel, so it is reported as it stands, without the
    // subtraction LevelComplete needs.
    Analytics::LogLevelFail(engine(), GameConstants::activeLevel);
}

void GamePlayManager::nextLevel() {
    Store* store = engine().service<Store>();
    // With no store, or nothing saved yet, progress counts as 0, so finishing level 1 goes past
    // the replay test below.
    const int stored = store ? store->getInt(GameConstants::unlockedLevels, 0) : 0;
    const int old = GameConstants::activeLevel;
    if (old == INT_MAX) {  // no level past it: the stored progress is kept as it is
        engine().log().error("GamePlayManager.nextLevel: activeLevel " + std::to_string(old) + " has no next level");
        return;
    }
    GameConstants::activeLevel = old + 1;
    // Replaying an earlier level must not lower the saved progress. With 5 stored, finishing level
    // 3 makes 4 active and stops here; finishing level 5 makes 6 active and goes on to store 6.
    if (old < stored) return;
    engine().log().info("temp: " + std::to_string(GameConstants::activeLevel));
    if (!store) {
        engine().log().error("GamePlayManager: no store; level " + std::to_string(GameConstants::activeLevel) +
                             " is open for this run only");
        return;
    }
    store->setInt(GameConstants::unlockedLevels, GameConstants::activeLevel);
    store->flush();
}

void GamePlayManager::fadeIn(float) {
    // Every fade lasts the fader's own transition time, whatever the caller asks for.
    if (MyScreenFader* f = screenFader.get()) f->startFade();
    else engine().log().error("GamePlayManager: no screen fader to fade with");
}

// --- pause ------------------------------------------------------------------------------------------

void GamePlayManager::pauseGame() {
    // pauseCheck and the time scale are separate: the zero scale stops scaled time, while the flag
    // tells other code, such as the enemies, to stand still. Both have to be undone on the way
    // out.
    GameConstants::pauseCheck = true;
    setListener(false);
    playClick();
    setTimeScale(0.0f);
    updateCheck = false;
    show(pausePanel, true);
    NuvoAdHandler::showPauseInterstitial(engine());
    NuvoAdHandler::showMREC(engine());
}

void GamePlayManager::resumeGame() {
    // Time runs again at once, but pauseCheck stays up for another 0.4 s, so whatever waits on the
    // flag starts slightly after the rest of the game.
    invoke("testing1", 0.4f);
    setListener(true);
    playClick();
    setTimeScale(1.0f);
    updateCheck = true;
    show(pausePanel, false);
    NuvoAdHandler::hideMREC(engine());
}

// The delayed end of a pause, queued by resumeGame and by start when a pause was inherited. It is
// an operation of its own so that invoke can call it by name.
void GamePlayManager::testing1() { GameConstants::pauseCheck = false; }

// --- ways out of the level ------------------------------------------------------------------------

void GamePlayManager::restartGame() {
    playClick();
    // Leaving from the pause panel finds the time scale at 0, so it is put back before the scene
    // loads.
    setTimeScale(1.0f);
    // Play the completed level again (there is nothing below the lowest int to go back to).
    if (GameConstants::isLevelComplete && GameConstants::activeLevel != INT_MIN) GameConstants::activeLevel -= 1;
    engine().loadScene(engine().activeSceneName());
}

void GamePlayManager::restartGameWithAd() {
    playClick();
    setTimeScale(1.0f);
    engine().loadScene(engine().activeSceneName());
}

// Common way out of the level. sceneOperation must be the bound name of an operation that loads a
// scene, here "game" or "ChangeScene".
void GamePlayManager::leaveAfterDelay(const char* sceneOperation) {
    playClick();
    setTimeScale(1.0f);
    show(loadingPanel, true);
    // The advert is asked for halfway through the 3 s wait, while the loading panel covers the
    // level and this scene is still there to run the call.
    invoke("ShowAd", 1.5f);
    invoke(sceneOperation, 3.0f);
    NuvoAdHandler::showMREC(engine());
}

void GamePlayManager::gotoLevelSelection() { leaveAfterDelay("game"); }

void GamePlayManager::game() {
    engine().loadScene("GamePlay");
    // Takes down the advert that leaveAfterDelay put up for the loading time; ChangeScene does the
    // same.
    NuvoAdHandler::hideMREC(engine());
}

void GamePlayManager::toMainMenu() { leaveAfterDelay("ChangeScene"); }

void GamePlayManager::toMainMenuWithAd() { leaveAfterDelay("ChangeScene"); }

void GamePlayManager::ChangeScene() {
    engine().loadScene("MainMenu");
    NuvoAdHandler::hideMREC(engine());
}

void GamePlayManager::ShowAd() { NuvoAdHandler::showPauseInterstitial(engine()); }

// --- rewarded skip ----------------------------------------------------------------------------------

void GamePlayManager::ShowRewardedAd() {
    playClick();
    AdManagerCalls* ads = AdManagerCalls::instance;
    if (!ads) {
        // No network can serve one, so the player is told, as when both have none.
        engine().log().info("GamePlayManager.ShowRewardedAd: no ad manager, no rewarded advert");
        failure();
        return;
    }
    // The answer may come after this scene is gone; a dead manager simply drops it.
    std::weak_ptr<Component> self = weak_from_this();
    // Wraps a member function as a plain callback. lock keeps the component's memory alive during
    // the call, and destroyed() covers one that has been destroyed but is still held by a pointer
    // elsewhere.
    auto call = [self](void (GamePlayManager::*fn)()) {
        return [self, fn] {
            if (auto c = self.lock())
                if (!c->destroyed()) (static_cast<GamePlayManager*>(c.get())->*fn)();
        };
    };
    ads->ShowRewardedAd(call(&GamePlayManager::testReward), call(&GamePlayManager::failure));
}

// The reward is the next level: it is unlocked just as a win would unlock it, then the level is
// left through the loading panel. LevelComplete is not involved, so isLevelComplete stays as it
// was.
void GamePlayManager::testReward() {
    nextLevel();
    gotoLevelSelection();
}

void GamePlayManager::failure() {
    if (Text* t = rewardText.get()) t->text = kNoRewardText;
}

// --- panels -----------------------------------------------------------------------------------------

void GamePlayManager::toggleRatePanel(bool val) {
    if (!val) {
        show(rateUsPanel, false);
        return;
    }
    // Asking takes two calls. From a count of 0, the first call only raises it to 1; the second
    // shows the panel and sets it back to 0. A stored rating of 1 keeps the panel away, but the
    // count is still reset.
    if (GameConstants::rateUsCount == 1) {
        Store* store = engine().service<Store>();
        const int rated = store ? store->getInt(GameConstants::rateUs, 0) : 0;
        if (rated != 1) show(rateUsPanel, true);
        GameConstants::rateUsCount = 0;
    } else if (GameConstants::rateUsCount < INT_MAX) {
        GameConstants::rateUsCount += 1;
    }
}

void GamePlayManager::RateUs() {
    playClick();
    if (Platform* p = engine().service<Platform>()) p->openUrl(GameConstants::rateUsLink);
    else engine().log().error("GamePlayManager: no platform to open " + GameConstants::rateUsLink);
    if (Store* store = engine().service<Store>()) {
        // toggleRatePanel reads this value and stops asking once it is 1. The flush writes it out
        // before the player is away in the other application for long.
        store->setInt(GameConstants::rateUs, 1);
        store->flush();
    }
    toggleRatePanel(false);
}

void GamePlayManager::toggleConfirmPanel(bool val) {
    // The confirm panel takes the place of the fail panel, and declining brings the fail panel
    // back, so the two are not up together.
    if (val) {
        show(levelFailPanel, false);
        show(confirmPanel, true);
        updateCheck = false;
    } else {
        show(confirmPanel, false);
        show(levelFailPanel, true);
    }
}

void GamePlayManager::toggleUnlockPanel(bool val) { show(unlockPanel, val); }

void GamePlayManager::toggleComplatePanel(bool val) {
    if (val) {
        show(levelCompletePanel, true);
    } else {
        setTimeScale(1.0f);
        show(levelCompletePanel, false);
    }
}

// --- vehicle and robot ------------------------------------------------------------------------------

void GamePlayManager::startTransforming() {
    // Nothing has been changed before this test, so a press during the introduction leaves no
    // fade, hidden canvas or pending swap behind.
    if (LevelManager* l = lm.get(); l && l->inIntroduction()) return;  // nothing to transform yet
    fadeIn(0.0f);
    if (!GameConstants::isRoboActive) {  // the robot is in use: it plays its transformation
        Animator* a = robot ? robot->getComponentInChildren<Animator>(true) : nullptr;
        if (a) a->setBool("boa", true);
        else engine().log().error("GamePlayManager: the robot has no Animator for \"boa\"");
    }
    // The canvas, and the controls on it, stay hidden until toggleTransformer shows it again 1.3 s
    // later.
    show(mainCanvas, false);
    // The swap is seen: the form in use folds into the other while the swap below is pending.
    TransformationFx* fx = gameObject().getComponent<TransformationFx>();
    // The effect component is added on the first transformation and reused on later ones.
    if (!fx) fx = &gameObject().addComponent<TransformationFx>();
    // Read this flag with care: true means the car is in use and false means the robot is. It
    // flips only in toggleTransformer, so here it still describes the form being left.
    const bool carInUse = GameConstants::isRoboActive;
    // The first argument is the form in use, the second the one to come: car then robot when the
    // flag is true, robot then car when it is false.
    fx->play(carInUse ? player.get() : robot.get(), carInUse ? robot.get() : player.get());
    invoke("toggleTransformer", 1.3f);
}

void GamePlayManager::toggleTransformer() {
    show(mainCanvas, true);
    GameObject* car = player.get();
    GameObject* bot = robot.get();
    if (GameConstants::isRoboActive) {  // the vehicle is in use: out comes the robot
        // The new form takes the old one's position and rotation before it is shown, so it appears
        // where the player was and not where it was last put away. If either object is missing the
        // copy is skipped, but the cameras and controls still change over.
        if (car && bot) {
            bot->transform().setPosition(car->transform().position());
            bot->transform().setRotation(car->transform().rotation());
        }
        // Body, camera and controls change as a set. Leaving one out would give the player the
        // controls or the view of a form that is not there.
        show(player, false);
        show(mainCam, false);
        show(carControls, false);
        show(robot, true);
        show(roboCam, true);
        show(roboControls, true);
        GameConstants::isRoboActive = false;
    } else {
        if (car && bot) {
            car->transform().setPosition(bot->transform().position());
            car->transform().setRotation(bot->transform().rotation());
        }
        show(player, true);
        show(mainCam, true);
        show(carControls, true);
        show(robot, false);
        show(roboCam, false);
        show(roboControls, false);
        GameConstants::isRoboActive = true;
    }
}

void GamePlayManager::toggleSiren() {
    // sirenCheck is true while the siren is off. It starts false, so the first press turns the
    // siren off and the second turns it on.
    if (sirenCheck) {
        show(siren, true);
        sirenCheck = false;
    } else {
        show(siren, false);
        sirenCheck = true;
    }
}

void GamePlayManager::changeControls() {
    Image* image = changeControlsBtn ? changeControlsBtn->getComponent<Image>() : nullptr;
    // steeringCheck is true while the wheel is off. It starts false, so the first press switches
    // the wheel off. The button shows the mode a press would lead to: the steering sprite when the
    // wheel is off, the button sprite when it is on.
    if (steeringCheck) {
        CarSettings::steeringWheel = true;
        steeringCheck = false;
        // Without an Image on the button only the picture is skipped; the steering mode has
        // already changed.
        if (image) image->sprite = ButtonBtn;
    } else {
        CarSettings::steeringWheel = false;
        steeringCheck = true;
        if (image) image->sprite = steeringBtn;
    }
}

}  // namespace mp
