#pragma once
// The scripted garbage collection: the truck lifts the trash can on its hooks, empties it, and after
// a fade hands the car back to the player, who then finishes the level or drives on to the next
// stage. Knocking into traffic costs 3 s of the level timer, and the civilian can be walked back
// along his path. The truck's own animator plays the lift ("isPick") and the tip ("isDrop").
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class GamePlayManager;

class GarbageTruck : public Component {
public:
    Ref<GamePlayManager> gpm;
    ObjectRef civilian;  // walks with an Animator and a MyWayPoint
    ObjectRef trashCan;
    ObjectRef hooks;
    ObjectRef truckBody;  // kept for the scenes that set it
    ObjectRef garbage;
    ObjectRef nextDestination;

    // The sequence, each step scheduled on itself by name.
    void pickUpGarbage();
    void dropGarbage();
    void startFade();
    void returnToGame();
    void CivilianReturn();
    void CivilianReturn2();
    void CivilianReturn3();
    void Complete();
    void Fail();

    void onCollisionEnter(const Collision& collision) override;

    static constexpr float kLiftSeconds = 7.0f;      // the lift, then the tip, each
    static constexpr float kFadeSeconds = 1.3f;      // from the fade to the car handed back
    static constexpr float kCompleteDelay = 1.5f;
    static constexpr float kTrafficPenalty = 3.0f;   // seconds off the level timer per knock

    static void bind(TypeBuilder<GarbageTruck>& t);

private:
    GamePlayManager* manager(const char* step);
    void setBool(GameObject* on, const char* field, const char* parameter, bool value);
};

}  // namespace mp
