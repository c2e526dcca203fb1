#pragma once
// A traffic car's manners: it halts when the player, or a traffic car that has itself halted, comes
// into its look-ahead trigger volume, and drives on a few seconds after that body has left. Halting
// pauses the car's spline mover and freezes its constant-motion parts (the turning wheels).
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Collider;
class GamePlayManager;
class SplineMover;

class Traffic : public Component {
public:
    Ref<GamePlayManager> gpm;  // kept for the scenes that set it
    bool isStopped = false;    // read by the other cars

    void resumeMove();

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    // The body whose entry or exit was handled last, for tests and tools.
    GameObject* lastOther() const { return otherObj.get(); }
    std::string validate() const;

    static constexpr float kPlayerResumeDelay = 5.0f;  // seconds after the player left the volume
    static constexpr float kCarResumeDelay = 3.0f;     // seconds after a car ahead drove out of it

    static void bind(TypeBuilder<Traffic>& t);

private:
    void stopFor(GameObject& other);
    void resume();
    void setMotion(bool on);
    SplineMover* mover();
    static bool isMovingCar(GameObject& go);

    ObjectRef otherObj;
    bool noMoverLogged_ = false;
};

}  // namespace mp
