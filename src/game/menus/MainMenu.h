#pragma once
// The main menu: prepares the stored level progress on first use, leads to the three selection
// screens with their advert requests, opens the store and policy links, and runs the exit screen
// that the back key brings up. Its decorative robot hides whenever a panel covers the screen.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class AudioSource;

class MainMenu : public Component {
public:
    ObjectRef robot;
    Ref<AudioSource> btnSound;
    ObjectRef exitPanel;
    ObjectRef loading;

    static constexpr float kAdDelay = 1.5f;
    static constexpr float kLevelsDelay = 3.0f;

    void toCharacterSelection();
    void toVehicleSelection();
    void toLevelSelection();
    void ad();
    void levels();
    void RateUs();
    void MoreApps();
    void OpenPolicyLink();
    void Marketing();
    void toggleExitScreen(bool val);
    void YesExit();
    void NoResumePlay();

    void start() override;
    void update() override;

    static void bind(TypeBuilder<MainMenu>& t);

private:
    void open(const std::string& link, const char* what);
};

}  // namespace mp
