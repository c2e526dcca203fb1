/*
 * Hands the gameplay components to the type registry, pairing each class with a name spelled
 * exactly like the class.
 */
#include "game/gameplay/GameplayTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/gameplay/DialogScript.h"
#include "game/gameplay/FollowOnScreen.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/HitCountEvent.h"
#include "game/gameplay/HudVisibility.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/LevelTimeText.h"
#include "game/gameplay/MiniMap.h"
#include "game/gameplay/MyScreenFader.h"
#include "game/gameplay/Timer.h"
#include "game/gameplay/TransformationFx.h"
#include "game/gameplay/UiPoseView.h"
#include "game/gameplay/UserHealth.h"
#include "game/gameplay/VehicleRecovery.h"

namespace mp {

// A new gameplay component needs its header included above and a line here. The name is a separate
// string, so renaming a class in C++ leaves its registered name alone until the string is edited
// too, and anything that refers to the type by that name has to change with it.
void registerGameplayTypes(TypeRegistry& types) {
    types.component<DialogScript>("DialogScript");
    types.component<FollowOnScreen>("FollowOnScreen");
    types.component<GamePlayManager>("GamePlayManager");
    types.component<HitCountEvent>("HitCountEvent");
    types.component<HudVisibility>("HudVisibility");
    types.component<LevelManager>("LevelManager");
    types.component<LevelTimeText>("LevelTimeText");
    types.component<MiniMap>("MiniMap");
    types.component<MyScreenFader>("MyScreenFader");
    types.component<Timer>("Timer");
    types.component<TransformationFx>("TransformationFx");
    types.component<UiPoseView>("UiPoseView");
    types.component<UserHealth>("UserHealth");
    types.component<VehicleRecovery>("VehicleRecovery");
}

}  // namespace mp
