#pragma once
// Keeps a traffic car upright: every frame its pitch and roll are cleared and its heading kept.
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class StraightTraffic : public Component {
public:
    void update() override;

    static void bind(TypeBuilder<StraightTraffic>& t);
};

}  // namespace mp
