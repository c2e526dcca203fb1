#include "packages/vehicle/CarSettings.h"

#include <typeinfo>

#include "engine/reflect/TypeRegistry.h"

namespace mp {

namespace {
const bool registered = [] {
    auto& info = TypeRegistry::global().add("CarSettings", typeid(CarSettings));
    info.isStatic = true;
    StaticBuilder b(info);
    b.field("steeringWheel", &CarSettings::steeringWheel);
    return true;
}();
}  // namespace

}  // namespace mp
