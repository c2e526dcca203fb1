/*
 * Registers the traffic components with the type registry, each under a string equal to its class
 * name.
 */
#include "game/traffic/TrafficTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/traffic/MyWayPoint.h"
#include "game/traffic/StraightTraffic.h"
#include "game/traffic/Traffic.h"

namespace mp {

void registerTrafficTypes(TypeRegistry& types) {
    types.component<MyWayPoint>("MyWayPoint");
    types.component<StraightTraffic>("StraightTraffic");
    types.component<Traffic>("Traffic");
}

}  // namespace mp
