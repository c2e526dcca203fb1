#pragma once
// Holds the articulated parts of the working machines inside their mechanical limits and switches
// the drill. The machine in use is the chosen character (1 cutter, 2 hammer, 3 excavator, 4 truck
// with a basket); each frame each joint of that machine turns by its rotation input and is then
// clamped on its limited axis, its other two angles set to their fixed values.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class GamePlayManager;

class CraneAnimations : public Component {
public:
    Ref<GamePlayManager> gpm;  // kept for the scenes that set it
    ObjectRef cutterMainBody, cutterHand, cutterTool;
    ObjectRef hammerMainBody, hammerHand, hammerTool;
    ObjectRef excavatorMainBody, excavatorHand, excavatorTool, excavatorScoop;
    ObjectRef truckBasket;
    ObjectRef cutterBlade, scoopSnow;  // kept for the scenes that set them
    ObjectRef drill;                   // its Animator has the bool "isTrue"
    float bodyTurnFactor = 5.0f;       // degrees per frame per unit of input
    float handTurnFactor = 5.0f;
    float toolTurnFactor = 5.0f;
    float scoopTurnFactor = 5.0f;
    float basketTurnFactor = 5.0f;
    float test1 = 0.0f, test2 = 0.0f;  // kept for the scenes that set them

    // The drill switch, bound to a control that is pressed and released.
    void playDrill(bool val);
    void playCytter(bool val);  // has no effect
    // The rotation inputs, for controls held down (-1, 0 or 1) and for scripts.
    void setBodyRotationVal(float v) { bodyRotationVal = v; }
    void setHandRotationVal(float v) { handRotationVal = v; }
    void setToolRotationVal(float v) { toolRotationVal = v; }
    void setScoopRotationVal(float v) { scoopRotationVal = v; }

    void update() override;

    enum class Axis { X, Y, Z };
    struct JointLimit {
        ObjectRef CraneAnimations::*joint;
        float CraneAnimations::*factor;
        float CraneAnimations::*input;
        Axis axis;
        float min, max;            // inclusive, degrees
        float otherA, otherB;      // the fixed values of the other two angles, in x, y, z order
    };

    static void bind(TypeBuilder<CraneAnimations>& t);

private:
    void hold(const JointLimit& j);
    // The joints of a machine in the order they are held, by activeCharacter (empty for others).
    static const std::vector<JointLimit>& machine(int character);

    float bodyRotationVal = 0.0f;
    float handRotationVal = 0.0f;
    float toolRotationVal = 0.0f;
    float scoopRotationVal = 0.0f;
    float basketRotationVal = 0.0f;  // never read: the basket follows the body input
    bool cutterCHeck = false;
    bool drillCheck = false;
};

}  // namespace mp
