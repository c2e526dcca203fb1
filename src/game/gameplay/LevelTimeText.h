#pragma once
// The completion panel's line with the time the level took: when the panel shows, the level's limit
// less what its timer has left, as "TIME m:ss". The timer keeps running behind the panel; the line
// keeps the time of the moment the panel opened.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class GamePlayManager;

class LevelTimeText : public Component {
public:
    Ref<GamePlayManager> gpm;

    // "TIME 1:05" for 65 s; never below 0:00.
    static std::string label(float seconds);

    void onEnable() override;
    static void bind(TypeBuilder<LevelTimeText>& t);
};

}  // namespace mp
