/*
 * Registers the effect components with the type registry, each under a string equal to its class
 * name; a new effect needs its include and its own line here, and changing a string changes the
 * name the registry knows.
 */
#include "game/effects/EffectsTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/effects/BackLightsEffect.h"
#include "game/effects/BgSoundController.h"
#include "game/effects/DirectionArrowAnim.h"
#include "game/effects/RobotFeel.h"
#include "game/effects/RotateAround.h"
#include "game/effects/SirenScript.h"
#include "game/effects/VehicleFeel.h"

namespace mp {

void registerEffectsTypes(TypeRegistry& types) {
    types.component<BackLightsEffect>("BackLightsEffect");
    types.component<BgSoundController>("BgSoundController");
    types.component<DirectionArrowAnim>("DirectionArrowAnim");
    types.component<RobotFeel>("RobotFeel");
    types.component<RotateAround>("RotateAround");
    types.component<SirenScript>("SirenScript");
    types.component<VehicleFeel>("VehicleFeel");
}

}  // namespace mp
