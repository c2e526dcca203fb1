#pragma once
// Finds the ground under each wheel through the physics world's own raycast, so a wheel never lands
// on its own car, on a trigger volume, or on anything that is not solid.
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

namespace mp {

class PhysicsWorld;
class Rigidbody;

class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(PhysicsWorld& world, const Rigidbody& chassis) : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    PhysicsWorld& world_;
    const Rigidbody& chassis_;
};

}  // namespace mp
