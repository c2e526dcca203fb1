/*
 * Gives every test its own engine, folder and store, and a scene that is built anew on each load
 * because the scene source calls buildGamePlay every time. The constructor resets the static game
 * state, then adds the services, then hands over the scene source; startLevel writes the level,
 * loads, and steps one frame. Services and the scene table last for the whole test, scene objects
 * only until the next load. The accessors therefore search again on each call, and a reference
 * kept across a load must not be used.
 */
#pragma once
// A small gameplay scene built in code: the manager with every reference it needs, the level setup
// with ten roots and start points, the timer, the fader, the objective box, and the services the
// gameplay touches (store, platform, analytics), all on a headless engine stepped by exact frames.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineFixture.h"
#include "engine/platform/Platform.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/MyScreenFader.h"
#include "game/gameplay/Timer.h"
#include "game/gameplay/DialogScript.h"
#include "game/state/AdManagerCalls.h"
#include "game/state/GameConstants.h"
#include "sdk/analytics/AnalyticsSdk.h"

namespace mp::test {

// Records what the facades and the manager ask of the ad manager.
struct FakeAdManager : AdManagerCalls {
    // Method names in the order of the calls. Nothing clears the list on a scene load, so a test
    // does that itself when it needs a fresh count.
    std::vector<std::string> calls;
    // Both are empty until a rewarded advert is requested, and calling an empty std::function
    // throws. They are kept after use, so a test can answer twice or after the scene is gone.
    std::function<void()> success, fail;
    void showInterstitial() override { calls.push_back("showInterstitial"); }
    void RemoveBanner() override { calls.push_back("RemoveBanner"); }
    void ShowAppOpenAd() override { calls.push_back("ShowAppOpenAd"); }
    void showBigBanner() override { calls.push_back("showBigBanner"); }
    void hideBigBanner() override { calls.push_back("hideBigBanner"); }
    // Nothing is answered here; the test decides when and how. A second request replaces the
    // callbacks of the first.
    void ShowRewardedAd(std::function<void()> s, std::function<void()> f) override {
        calls.push_back("ShowRewardedAd");
        success = std::move(s);
        fail = std::move(f);
    }
    size_t count(const std::string& c) const { return std::count(calls.begin(), calls.end(), c); }
};

// EngineFixture is a base, so the engine already exists when the constructor below adds services
// to it, and it is still there while the destructor runs.
struct GameplayFixture : EngineFixture, ::testing::Test {
    std::filesystem::path dir;
    // This and the next two point to services held by the engine, so the fixture must not delete
    // them.
    Store* store = nullptr;
    Platform* platform = nullptr;
    AnalyticsSdk* analytics = nullptr;
    // The table is shared with the engine, so a test can replace or erase a scene after
    // construction and the next load will see it.
    std::shared_ptr<LambdaSceneSource> scenes = std::make_shared<LambdaSceneSource>();
    int levelToStart = 1;

    GameplayFixture() {
        // This comes first because the statics survive from one test to the next. The link is set
        // afterwards so that the reset cannot overwrite it.
        GameConstants::resetForTests();
        GameConstants::rateUsLink = "https://store.example/details?id=test.game";
        AdManagerCalls::instance = nullptr;
        // The process id and the test's name keep runs apart. current_test_info is null outside a
        // running test, so the fixture can only be constructed by one.
        dir = std::filesystem::temp_directory_path() /
              ("mp-gameplay-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = &engine.emplaceService<Store>(engine.log());
        // The folder has just been emptied, so every test begins with a store that has no keys.
        store->open((dir / "store.db").string());
        platform = &engine.emplaceService<Platform>(engine.log());
        // An empty sink keeps the links from opening anything; tests read them from openedUrls.
        platform->urlSink = [](const std::string&) {};
        analytics = &engine.emplaceService<AnalyticsSdk>(engine.log(), dir.string());
        engine.emplaceService<AudioSystem>();  // no device: voices keep time silently
        scenes->scenes["GamePlay"] = [](Engine& e) { buildGamePlay(e); };
        // A bare object is enough for the menu: tests only ask whether the scene became the active
        // one.
        scenes->scenes["MainMenu"] = [](Engine& e) { e.createObject("MenuRoot"); };
        engine.setSceneSource(scenes);
    }
    ~GameplayFixture() override {
        // The pointer may lead to a fake that belongs to the derived fixture, so it must not be
        // left for the next test.
        AdManagerCalls::instance = nullptr;
        // The overload with an error code does not throw on a file system error, which would end
        // the process from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Loads the scene at `level` and runs its first frame (start runs there).
    void startLevel(int level) {
        // The level has to be in place before the load, because the scene chooses its level from
        // it.
        GameConstants::activeLevel = level;
        // A failed ASSERT leaves only this function, and the calling test carries on.
        ASSERT_TRUE(engine.loadSceneNow("GamePlay"));
        frames(1);
    }

    // The lookup is dereferenced unchecked, so a scene with this component must be loaded. Passing
    // true also finds components on inactive objects, which dialog() needs since its box starts
    // hidden.
    GamePlayManager& gpm() { return *engine.findObjectOfType<GamePlayManager>(true); }
    LevelManager& lm() { return *engine.findObjectOfType<LevelManager>(true); }
    Timer& timer() { return *engine.findObjectOfType<Timer>(true); }
    DialogScript& dialog() { return *engine.findObjectOfType<DialogScript>(true); }
    MyScreenFader& fader() { return *engine.findObjectOfType<MyScreenFader>(true); }
    GameObject& obj(const std::string& path) {
        GameObject* go = engine.findByPath(path);
        EXPECT_NE(go, nullptr) << path;
        return *go;
    }
    // False for an empty reference too. It reads the object's own flag, so an object under a
    // hidden parent can still count as active.
    bool active(const ObjectRef& r) { return r && r->activeSelf(); }
    bool logged(const std::string& line) { return engine.log().has(line); }

    static GameObject& make(Engine& e, const std::string& name, GameObject* parent, bool activeFlag = true) {
        GameObject& go = e.createObject(name, parent);
        go.setActive(activeFlag);
        return go;
    }

    // Static and without fixture state, so a test can call it from its own scene builder and then
    // change a few fields before the first frame.
    static void buildGamePlay(Engine& e) {
        GameObject& root = make(e, "GamePlay", nullptr);
        GameObject& managerObj = make(e, "Manager", &root);
        auto& m = managerObj.addComponent<GamePlayManager>();
        auto& click = managerObj.addComponent<AudioSource>();
        click.clip = "click";
        m.BtnSound = &click;
        auto& lmc = make(e, "LevelManager", &root).addComponent<LevelManager>();
        lmc.gpm = &m;

        // The car, robot, cameras and controls start switched off, so a test that finds one on
        // knows that the game turned it on.
        m.player = &make(e, "PoliceCar", &root, false);
        m.player->tag = "Player";
        GameObject& robot = make(e, "Robot", &root, false);
        robot.tag = "Player";
        auto& robotAnim = robot.addComponent<Animator>();
        robotAnim.parameters = {"boa"};
        m.robot = &robot;
        m.mainCam = &make(e, "MainCam", &root, false);
        m.roboCam = &make(e, "RoboCam", &root, false);
        m.listener = &m.mainCam->addComponent<AudioListener>();

        GameObject& canvas = make(e, "Canvas", &root);
        // The controls, arrows and rings are children of this display. Switching it off hides them
        // together while their own flags keep their values.
        m.mainCanvas = &make(e, "Display", &canvas);
        m.carControls = &make(e, "CarControls", m.mainCanvas.get(), false);
        m.roboControls = &make(e, "RoboControls", m.mainCanvas.get(), false);
        m.arrow = &make(e, "Arrow", m.mainCanvas.get(), false);
        m.arrow2 = &make(e, "Arrow2", m.mainCanvas.get(), false);
        m.radialProgressBar = &make(e, "Ring", m.mainCanvas.get(), false);
        m.loadingBar = &make(e, "RingFill", m.radialProgressBar.get());
        m.loadingBar->addComponent<Image>();
        m.changeControlsBtn = &make(e, "SteeringMode", m.mainCanvas.get());
        m.changeControlsBtn->addComponent<Image>().sprite = "ui/wheel.png";
        m.steeringBtn = "ui/wheel-off.png";
        m.ButtonBtn = "ui/wheel-on.png";
        // Built active under the inactive car, so the first toggle switches it off.
        m.siren = &make(e, "Siren", m.player.get());

        m.pausePanel = &make(e, "PausePanel", &canvas, false);
        m.levelFailPanel = &make(e, "FailPanel", &canvas, false);
        m.levelCompletePanel = &make(e, "CompletePanel", &canvas, false);
        m.nextBtn = &make(e, "Next", m.levelCompletePanel.get());
        m.confirmPanel = &make(e, "ConfirmPanel", &canvas, false);
        m.rateUsPanel = &make(e, "RatePanel", &canvas, false);
        m.unlockPanel = &make(e, "UnlockPanel", &canvas, false);
        m.loadingPanel = &make(e, "LoadingPanel", &canvas, false);
        m.rewardText = &make(e, "RewardText", m.levelFailPanel.get()).addComponent<Text>();

        GameObject& faderObj = make(e, "Fader", &canvas);
        // This has to stay the fader's first child, since a test reads the image as child 0.
        make(e, "FadeImage", &faderObj, false).addComponent<Image>();
        auto& fadeAnim = faderObj.addComponent<Animator>();
        fadeAnim.parameters = {"start", "resume"};
        m.screenFader = &faderObj.addComponent<MyScreenFader>();

        // Hidden until play starts, and the level tests take its appearance as the sign that it
        // did.
        GameObject& box = make(e, "ObjectiveBox", &canvas, false);
        auto& d = box.addComponent<DialogScript>();
        d.dialogText = &make(e, "Text", &box).addComponent<Text>();
        d.gpm = &m;
        auto& boxAnim = make(e, "Frame", &box).addComponent<Animator>();
        boxAnim.parameters = {"complete"};
        m.dialogScript = &d;

        // As in the scene: the countdown sits off the display, its label on it.
        GameObject& timerObj = make(e, "Timer", &root);
        auto& t = timerObj.addComponent<Timer>();
        t.text = &make(e, "TimerText", m.mainCanvas.get()).addComponent<Text>();
        m.time = &t;
        m.lm = &lmc;

        GameObject& levels = make(e, "Levels", &root);
        for (int i = 1; i <= LevelManager::kLevels; ++i) {
            GameObject& lv = make(e, "Level" + std::to_string(i), &levels, false);
            GameObject& sp = make(e, "Start", &lv);
            // Each level gets its own place and heading, for example (20, 0, -10) and 30 degrees
            // for level 2, so a car sent to the wrong start is noticed.
            sp.transform().setPosition({10.0f * i, 0.0f, -5.0f * i});
            sp.transform().setEulerAngles({0.0f, 15.0f * i, 0.0f});
            // Both lists are filled in step: level i is found at index i - 1 in each.
            lmc.levels.emplace_back(&lv);
            lmc.startingPoints.emplace_back(&sp);
        }
        // The car starts hidden and the cut scene visible, the state that the start of play
        // reverses.
        lmc.level1Car = &make(e, "RobberCar", lmc.levels[0].get(), false);
        lmc.level1CutScene = &make(e, "CutScene", lmc.levels[0].get());
        // Traffic hangs under the scene root and not under a level, so switching levels does not
        // hide it by itself; it has to be done explicitly.
        lmc.level1TrafficToHide = &make(e, "Traffic1", &root);
        lmc.level4TrafficToHide1 = &make(e, "Traffic4a", &root);
        lmc.level4TrafficToHide2 = &make(e, "Traffic4b", &root);
        lmc.level6TrafficToHide = &make(e, "Traffic6", &root);
        lmc.level6Car = &make(e, "RobberCar6", lmc.levels[5].get(), false);
    }
};

}  // namespace mp::test
