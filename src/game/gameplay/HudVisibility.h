#pragma once
// Shows the in-game display only where it acts. While a cut-scene's camera draws the world instead
// of the player's, the display's parts are hidden (not drawn, not tappable), all but `keepShown`
// (the pause button: a player can always pause); and the vehicle's own buttons (`carOnly`: the
// steering mode, the siren) are hidden while the robot is on foot. Only what is drawn changes: the
// objects' active flags, which the gameplay manager and the level setup own, are never touched.
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class GamePlayManager;

class HudVisibility : public Component {
public:
    Ref<GamePlayManager> gpm;
    std::vector<ObjectRef> keepShown;
    std::vector<ObjectRef> carOnly;

    bool inCutScene() const { return cutScene_; }

    void lateUpdate() override;
    void onDisable() override;
    static void bind(TypeBuilder<HudVisibility>& t);

private:
    void hide(GameObject& part, bool hidden);
    bool cutScene_ = false;
    std::vector<std::weak_ptr<Component>> hidden_;  // what this component turned off, to turn back on
    std::unordered_set<const Component*> hiddenAt_;  // their addresses, for a quick look first
    // Each part's graphics and selectables, found again only when components or the tree changed.
    struct Found {
        unsigned long epoch = 0, components = 0;
        std::vector<Component*> all;
    };
    std::unordered_map<const GameObject*, Found> found_;
};

}  // namespace mp
