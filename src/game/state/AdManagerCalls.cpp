/*
 * Defines the shared ad manager pointer, null until one is assigned.
 */
#include "game/state/AdManagerCalls.h"

namespace mp {

AdManagerCalls* AdManagerCalls::instance = nullptr;

}  // namespace mp
