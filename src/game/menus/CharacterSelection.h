#pragma once
// The character carousel over the four working machines. Arrows step through them (wrapping);
// every position after the first stays locked until its stored key holds 1; a locked position
// offers an unlock button that opens its information panel; select carries the choice onwards.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class AudioSource;

class CharacterSelection : public Component {
public:
    Ref<AudioSource> btnSound;
    std::vector<ObjectRef> characters;
    ObjectRef lockImg;
    ObjectRef selectBtn;
    ObjectRef unlockBtn;
    ObjectRef confirmationPanel;
    ObjectRef completionPanel;
    ObjectRef completionPanel2;
    int currentCharacter = 0;  // 1-based; 0 until the scene starts

    void nextCar();
    void prevCar();
    void unlockCharacter();
    void toggleConfirmationPanel(bool val);
    void toggleCompletionPanel(bool val);
    void toggleCompletionPanel2(bool val);
    void toLevelSelection();
    void toMainMenu();

    void start() override;

    // Position 1 is always open; 2 to 4 are open when "car1" to "car3" hold 1.
    bool isOpen(int position) const;

    static void bind(TypeBuilder<CharacterSelection>& t);

private:
    void showPosition(const std::string& logLine);
    void togglePanel(const ObjectRef& panel, bool val);
};

}  // namespace mp
