#pragma once
// Where the chosen car appears in the gameplay scene: the large car for selection 1, the small one
// for any other value. Acts once, when its scene starts.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class SelectVehicle : public Component {
public:
    ObjectRef largeCar;
    ObjectRef smallCar;

    void start() override;

    static void bind(TypeBuilder<SelectVehicle>& t);
};

}  // namespace mp
