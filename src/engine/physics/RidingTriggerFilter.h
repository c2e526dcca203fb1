#pragma once
// A trigger that rides on a body (a traffic car's look-ahead volume) overlaps that body for as long
// as both exist, and Bullet works out their contacts every step; nothing reads them (the events skip
// a body's own trigger, and a trigger takes no part in the solver's response). Installed on a
// dispatcher, this leaves those contacts out while keeping everything else exactly as Bullet has
// it: each pair's algorithms, and the contact manifolds they own, are still made and freed at the
// same steps and in the same order, because that order decides the order of the solver's rows and
// of the trigger events, and so the game's every pose. Every other pair is Bullet's own work.
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

class btCollisionConfiguration;

namespace mp {

class RidingTriggerFilter {
public:
    static void install(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);
};

}  // namespace mp
