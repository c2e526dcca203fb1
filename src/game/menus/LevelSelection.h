#pragma once
// The level selection: shows which of the ten levels are open from the stored progress, refuses a
// locked one with a panel, and opens the chosen level behind a 5 s loading overlay with the medium
// rectangle. Level n is open exactly when the stored "unlockedLevels" (default 1) is at least n.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class AudioSource;

class LevelSelection : public Component {
public:
    Ref<AudioSource> btnSound;
    ObjectRef loading;
    ObjectRef levelLockedPanel;
    std::vector<ObjectRef> locks;  // entry i covers the button of level i + 1
    ObjectRef selectBtn;

    static constexpr float kGamePlayDelay = 5.0f;

    void selectLevel(int num);
    // True when the level is open; otherwise shows the locked panel and hides selectBtn.
    bool checkIfLocked(int leveltoCheck);
    void checkLevelsAreLocked();
    void toggleLockPanel(bool val);
    void toGamePlay();
    void gameplay();
    void toCharacterSelection();
    void toVehicleSelection();
    void toMainMenu();

    void start() override;

    static void bind(TypeBuilder<LevelSelection>& t);

private:
    int unlocked() const;
};

}  // namespace mp
