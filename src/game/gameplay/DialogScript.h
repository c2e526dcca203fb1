#pragma once
// The objective box: tells the player what to do. While it is open the in-game display is hidden;
// closing it brings the display back. Opened at the start of play with the level's objective and
// again by the missions with each further objective.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Animator;
class GamePlayManager;
class Text;

class DialogScript : public Component {
public:
    Ref<Text> dialogText;
    Ref<GamePlayManager> gpm;

    void showObjBox(const std::string& textToShow);
    void hideObjBox();
    // Opens the box with its scale-up animation and closes it by itself 4.7 s later.
    void scaleUp(const std::string& textToDisplay);
    void scaleDown();
    void hideDialog();

    void start() override;

    // The objective a level opens with, or null for a level without one.
    static const char* objectiveFor(int level);

    static void bind(TypeBuilder<DialogScript>& t);

private:
    void setText(const std::string& s);
    void setDisplay(bool shown);
    void setComplete(bool value);
};

}  // namespace mp
