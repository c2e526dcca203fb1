#include "game/cameras/LookAtMe.h"

namespace mp {

void LookAtMe::bind(TypeBuilder<LookAtMe>& t) { t.fieldOfType("gpm", &LookAtMe::gpm, "GamePlayManager"); }
MP_REGISTER_COMPONENT(LookAtMe)

}  // namespace mp
