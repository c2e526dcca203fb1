#include "packages/vehicle/VehicleRaycaster.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace mp {

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    const glm::vec3 a(from.x(), from.y(), from.z()), b(to.x(), to.y(), to.z());
    const float length = glm::length(b - a);
    RaycastHit hit;
    if (length <= 0.0f || !world_.raycast(a, b - a, length, hit, QuerySolid, &chassis_)) return nullptr;
    result.m_hitPointInWorld = btVector3(hit.point.x, hit.point.y, hit.point.z);
    result.m_hitNormalInWorld = btVector3(hit.normal.x, hit.normal.y, hit.normal.z);
    result.m_distFraction = hit.distance / length;
    // The vehicle only needs to know that something solid is there; it pushes against a fixed body.
    if (hit.rigidbody && hit.rigidbody->bulletBody()) return hit.rigidbody->bulletBody();
    return &btTypedConstraint::getFixedBody();
}

}  // namespace mp
