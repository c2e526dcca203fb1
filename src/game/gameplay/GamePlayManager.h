#pragma once
// The controller of the gameplay scene: resets the attempt, watches for failure and kill-count
// completion, pauses and resumes, ends the attempt with the completion or fail panel (the first one
// wins), unlocks the next level, and leads out of the level. Also swaps the vehicle and the robot,
// toggles the siren and the steering mode. Adverts and analytics go through the static facades.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class AudioListener;
class AudioSource;
class DialogScript;
class LevelManager;
class MyScreenFader;
class Text;
class Timer;

class GamePlayManager : public Component {
public:
    ObjectRef player;
    ObjectRef robot;
    ObjectRef mainCam;
    ObjectRef roboCam;
    ObjectRef mainCanvas;
    ObjectRef carControls;
    ObjectRef roboControls;
    ObjectRef pausePanel;
    ObjectRef levelFailPanel;
    ObjectRef levelCompletePanel;
    ObjectRef confirmPanel;
    ObjectRef rateUsPanel;
    ObjectRef unlockPanel;
    ObjectRef loadingPanel;
    Ref<MyScreenFader> screenFader;
    Ref<LevelManager> lm;
    Ref<Timer> time;
    Ref<DialogScript> dialogScript;
    Ref<Text> rewardText;
    ObjectRef nextBtn;
    ObjectRef arrow, arrow2;
    ObjectRef radialProgressBar;
    ObjectRef loadingBar;
    ObjectRef siren;
    ObjectRef changeControlsBtn;
    std::string steeringBtn;  // sprite shown on changeControlsBtn once the wheel is off
    std::string ButtonBtn;    // sprite shown on changeControlsBtn once the wheel is on
    Ref<AudioSource> BtnSound;
    Ref<AudioSource> crashSound;
    Ref<AudioListener> listener;
    bool updateCheck = true;
    int startCount = 1;
    int camCount = 1;
    bool reverseCheck = false;

    void LevelComplete();
    void GameOver();
    void fadeIn(float time);
    void pauseGame();
    void resumeGame();
    void testing1();
    void restartGame();
    void restartGameWithAd();
    void gotoLevelSelection();
    void game();
    void ChangeScene();
    void ShowAd();
    void toMainMenu();
    void toMainMenuWithAd();
    void nextLevel();
    void ShowRewardedAd();
    void testReward();
    void failure();
    void toggleRatePanel(bool val);
    void RateUs();
    void toggleConfirmPanel(bool val);
    void toggleUnlockPanel(bool val);
    void toggleComplatePanel(bool val);
    void startTransforming();
    void toggleTransformer();
    void toggleSiren();
    void changeControls();

    void awake() override;
    void start() override;
    void update() override;

    // The one-way latches, for tests and tools.
    bool attemptEnded() const { return adCheck; }
    bool checkedOnce() const { return oneTimeCheck; }

    static constexpr const char* kNoRewardText = "No Reward At the Moment or No Internet!";

    static void bind(TypeBuilder<GamePlayManager>& t);

private:
    void playClick();
    void setListener(bool enabled);
    void setTimeScale(float s);
    void leaveAfterDelay(const char* sceneOperation);

    bool oneTimeCheck = false;
    bool twoTimeCheck = false;
    bool adCheck = false;
    bool sirenCheck = false;
    bool steeringCheck = false;
    bool handBrakeCheck = false;
};

}  // namespace mp
