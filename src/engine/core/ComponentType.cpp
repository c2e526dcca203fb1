/*
 * Keeps one process-wide, unowned pointer to the type lookup, null until install sets it.
 */
#include "engine/core/ComponentType.h"

namespace mp {

namespace {
const ComponentTypes* gInstalled = nullptr;
}

const ComponentTypes* ComponentTypes::installed() { return gInstalled; }
void ComponentTypes::install(const ComponentTypes* types) { gInstalled = types; }

}  // namespace mp
