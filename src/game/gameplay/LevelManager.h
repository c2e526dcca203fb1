#pragma once
// Prepares the gameplay scene for the level being played: activates the level's root, hides the
// traffic in its way, runs its introduction (cut-scene, fade) and starts play on its start point.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class GamePlayManager;

class LevelManager : public Component {
public:
    static constexpr int kLevels = 10;

    bool testMode = false;
    Ref<GamePlayManager> gpm;
    std::vector<ObjectRef> levels;          // entry n - 1 is level n's root
    std::vector<ObjectRef> startingPoints;  // entry n - 1 is where level n starts
    ObjectRef level1CutScene, level1EndScene, level1Car, level1TrafficToHide, level1EndSceneSP;
    ObjectRef level2CutScene, level2EndScene;
    ObjectRef level3CutScene, level3EndScene;
    ObjectRef level4TrafficToHide1, level4TrafficToHide2;
    ObjectRef level5CutScene, level5EndScene, level5EndSP;
    ObjectRef level6CutScene, level6EndScene, level6Car, level6TrafficToHide, level6EndSceneSP;
    ObjectRef level8CutScene, level8EndScene, level8EndSP;
    int level = 1;
    int character = 1;

    void loadLevel();
    void startGame();
    void startFade();

    void awake() override;
    void start() override;

    // True from the scene's start until the start of play in levels 1 to 8: the introduction runs,
    // the vehicle and its controls are off and the player can neither drive nor transform.
    bool inIntroduction() const { return introduction_; }

    static void bind(TypeBuilder<LevelManager>& t);

private:
    ObjectRef entry(const std::vector<ObjectRef>& list, const char* listName, int level);
    void placePlayer(int level);
    void holdPlayerForIntroduction();

    bool introduction_ = false;
};

}  // namespace mp
