#pragma once
// Carries a level's mission forward from one object of the level: a car to ram, a place to reach or
// a zone to stay in. What it does follows from its own tag, the tag of the body touching it and the
// level being played; it ends the level through the gameplay manager.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Collider;
class GamePlayManager;
class Image;
class LevelManager;

class DestinationPoint : public Component {
public:
    Ref<GamePlayManager> gpm;
    ObjectRef nextDestination;
    ObjectRef objHide;  // kept for the scenes that set it
    ObjectRef explosion;
    int hitCount = 0;

    // Scheduled on itself by name, or reached through the scene's bindings.
    void loadLevel1();
    void shoEnd();
    void hideCS();
    void startNext();
    void startFade();
    void CompleteScene();
    void returnToGame();
    void returnToGame2();
    void cc();
    void Complete2();
    void Complete();
    void Fail();

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    // The one-shot latches, for tests and tools.
    bool moving() const { return updateCheck; }
    bool completed() const { return completeTimeCheck; }

    // The object whose tag a touching collider answers with: its body's object, else its own.
    static GameObject& bodyObject(Collider& other);

    static constexpr const char* kAvalancheText =
        "Avalanche has Blocked the Path, Transform Into Rescue Robot and Jump over the Ice Rocks!";
    static constexpr const char* kFireText =
        "Use the Robot and Attack the Building on Fire to Destroy the Building and Rescue the Civilian inside!";

    static void bind(TypeBuilder<DestinationPoint>& t);

private:
    // Each returns null, and says which step it skips, when the scene left the reference empty.
    GamePlayManager* manager(const char* step);
    LevelManager* levels(const char* step);
    GameObject* need(const ObjectRef& ref, const char* field, const char* step);
    Image* ring(const char* step);

    void show(const std::string& text);
    void setActive(const ObjectRef& ref, const char* field, bool active, const char* step);
    void resetRing(const char* step);
    void addToRing(float amount, const char* step, float& fillAfter);
    void levelAction();
    void arrival(Collider& other);
    void basket();
    void switchToRobot(GamePlayManager& m, GameObject* place);
    void missing(const std::string& what, const char* step);

    bool updateCheck = false;
    bool oneTimeCheck = false;
    bool twoTimeCheck = false;
    bool completeTimeCheck = false;
};

}  // namespace mp
