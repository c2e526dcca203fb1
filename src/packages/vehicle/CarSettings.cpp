/*
 * Binds the static flag's address, since no CarSettings instance is needed.
 */
#include "packages/vehicle/CarSettings.h"

#include "engine/reflect/TypeRegistry.h"

namespace mp {

void CarSettings::bind(StaticBuilder& b) { b.field("steeringWheel", &CarSettings::steeringWheel); }

}  // namespace mp
