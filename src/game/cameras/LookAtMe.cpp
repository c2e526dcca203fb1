/*
 * Binds gpm by type name, so no gameplay header is needed.
 */
#include "game/cameras/LookAtMe.h"

namespace mp {

void LookAtMe::bind(TypeBuilder<LookAtMe>& t) { t.fieldOfType("gpm", &LookAtMe::gpm, "GamePlayManager"); }

}  // namespace mp
