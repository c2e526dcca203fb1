/*
 * Hands the mission components to the type registry in one call, each under its own class name.
 */
#include "game/missions/MissionsTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/missions/AnimationSet.h"
#include "game/missions/ChainBreak.h"
#include "game/missions/CraneAnimations.h"
#include "game/missions/DestinationPoint.h"
#include "game/missions/GarbageTruck.h"
#include "game/missions/IKHandling.h"
#include "game/missions/MissionTrigger.h"
#include "game/missions/Obstacles.h"
#include "game/missions/ScalingObject.h"
#include "game/missions/StageReveal.h"

namespace mp {

// A new mission component needs its include above and a row here. The string is separate from the
// template argument, so renaming a class leaves the registered name as it was until the row is
// changed too.
void registerMissionsTypes(TypeRegistry& types) {
    types.component<AnimationSet>("AnimationSet");
    types.component<ChainBreak>("ChainBreak");
    types.component<CraneAnimations>("CraneAnimations");
    types.component<DestinationPoint>("DestinationPoint");
    types.component<GarbageTruck>("GarbageTruck");
    types.component<IKHandling>("IKHandling");
    types.component<MissionTrigger>("MissionTrigger");
    types.component<Obstacles>("Obstacles");
    types.component<ScalingObject>("ScalingObject");
    types.component<StageReveal>("StageReveal");
}

}  // namespace mp
