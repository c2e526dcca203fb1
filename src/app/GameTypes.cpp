/*
 * Fills a TypeRegistry by calling the registration functions in a fixed order, and keeps one
 * shared read-only registry that is filled through the same function.
 */
#include "app/GameTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/ads/AdsTypes.h"
#include "game/cameras/CamerasTypes.h"
#include "game/effects/EffectsTypes.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/menus/MenusTypes.h"
#include "game/missions/MissionsTypes.h"
#include "game/sandbox/SandboxTypes.h"
#include "game/state/StateTypes.h"
#include "game/traffic/TrafficTypes.h"
#include "packages/character/CharacterTypes.h"
#include "packages/motion/MotionTypes.h"
#include "packages/vehicle/VehicleTypes.h"

namespace mp {

// Adds to whatever registry it is given. A new folder's call belongs after those of the folders
// whose types it derives from.
void registerGameTypes(TypeRegistry& types) {
    // engine
    registerPhysicsTypes(types);
    registerAnimTypes(types);
    registerRenderTypes(types);
    registerUiTypes(types);
    registerAudioTypes(types);
    // packages (the SDKs have no component types)
    registerMotionTypes(types);
    registerVehicleTypes(types);
    registerCharacterTypes(types);
    // game
    registerStateTypes(types);
    registerEffectsTypes(types);
    registerCamerasTypes(types);
    registerGameplayTypes(types);
    registerMissionsTypes(types);
    registerTrafficTypes(types);
    registerAdsTypes(types);
    registerMenusTypes(types);
    registerSandboxTypes(types);
}

const TypeRegistry& gameTypes() {
    // A local static is built once, even when threads race to the first call. The lambda fills a
    // plain registry first, so callers get it only complete and const.
    static const TypeRegistry types = [] {
        TypeRegistry t;
        registerGameTypes(t);
        return t;
    }();
    return types;
}

}  // namespace mp
