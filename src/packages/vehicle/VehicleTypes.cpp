/*
 * Registers the package's components under the names given here. CarSettings goes in as a static
 * record instead, because its field belongs to no object.
 */
#include "packages/vehicle/VehicleTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/CarSettings.h"
#include "packages/vehicle/CarUserControl.h"
#include "packages/vehicle/SteeringWheel.h"

namespace mp {

void registerVehicleTypes(TypeRegistry& types) {
    types.component<CarController>("CarController");
    types.component<CarUserControl>("CarUserControl");
    types.component<SteeringWheel>("SteeringWheel");
    types.staticRecord<CarSettings>("CarSettings");
}

}  // namespace mp
