#pragma once
// A mission obstacle: the player's vehicle touching it fails the level, with the crash sound and a
// warning material flashing on it. Tagged "End" instead of "obstacle", the same component is the end
// trigger that completes the level. Either way the vehicle is held where it touched.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"

namespace mp {

class Collider;
class GamePlayManager;

class Obstacles : public Component {
public:
    Ref<GamePlayManager> gpm;
    std::string materialToRender = "#ff2a2a emissive #ff2020 0.9";  // the warning material, as text
    bool isAnimator = false;  // stop the obstacle's animation on contact

    // Scheduled on itself by name.
    void changeMaterial();
    void changeMaterial2();
    void LevelFail();
    void Complete();

    void start() override;
    void onTriggerEnter(Collider& other) override;

    bool showsWarning() const;
    std::string validate() const;

    static constexpr float kFlashSeconds = 0.5f;
    static constexpr float kEndDelay = 3.0f;  // from the touch to the fail or complete panel

    static void bind(TypeBuilder<Obstacles>& t);

private:
    GamePlayManager* manager(const char* step);
    void setMaterial(const Material& m);
    void holdVehicle(GameObject& body);

    Material objectMaterial;
};

}  // namespace mp
