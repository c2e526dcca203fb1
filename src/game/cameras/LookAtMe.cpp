#include "game/cameras/LookAtMe.h"

#include "game/gameplay/GamePlayManager.h"

namespace mp {

void LookAtMe::bind(TypeBuilder<LookAtMe>& t) { t.field("gpm", &LookAtMe::gpm); }
MP_REGISTER_COMPONENT(LookAtMe)

}  // namespace mp
