#pragma once
// Moves and turns its object by fixed amounts per second: turning wheels, spinning props, drifting
// clouds. Disabling the component (or its `disable` operation) holds the object where it is.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class ConstantMotion : public Component {
public:
    glm::vec3 translation{0.0f};  // metres per second
    glm::vec3 rotation{0.0f};     // Euler degrees per second
    bool worldSpace = false;      // false: along and about the object's own axes
    bool ignoreTimeScale = false; // true: keeps moving while the game is paused or slowed

    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }

    void update() override;

    static void bind(TypeBuilder<ConstantMotion>& t);

private:
    bool badLogged_ = false;
    // The last frame's turn and its quaternion: frames of one length turn by the same amount, and
    // three sines and cosines a frame for each spinning wheel add up.
    glm::vec3 lastTurn_{0.0f};
    glm::quat lastTurnQuat_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace mp
