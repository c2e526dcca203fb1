/*
 * Puts the camera components into the type registry, each under a string equal to its class name;
 * renaming a class does not change the string by itself.
 */
#include "game/cameras/CamerasTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/cameras/CameraMovement.h"
#include "game/cameras/LookAtMe.h"
#include "game/cameras/MyLookAt.h"
#include "game/cameras/OrbitCam.h"
#include "game/cameras/SmoothFollowCSharp.h"

namespace mp {

void registerCamerasTypes(TypeRegistry& types) {
    types.component<CameraMovement>("CameraMovement");
    types.component<LookAtMe>("LookAtMe");
    types.component<MyLookAt>("MyLookAt");
    types.component<OrbitCam>("OrbitCam");
    types.component<SmoothFollowCSharp>("SmoothFollowCSharp");
}

}  // namespace mp
