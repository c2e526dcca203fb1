#pragma once
// The physics service: one Bullet world stepped at the engine's fixed step. Before each step the
// kinematic bodies and static colliders take their objects' poses; after it the dynamic bodies write
// theirs back, and collision enter, trigger enter/stay/exit and joint-break callbacks go out, in that
// order. Nothing steps while the time scale is 0, because the engine runs no fixed step then.
//
//   engine.emplaceService<PhysicsWorld>();
//   auto& box = engine.createObject("Box");
//   box.addComponent<Rigidbody>();
//   box.addComponent<BoxCollider>().size = {1, 1, 1};
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Service.h"
#include "engine/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;

namespace mp {

class Collider;
class Rigidbody;
class Joint;
class GameObject;
struct PhysicsWorldImpl;

// What a query may hit; combine with |.
enum QueryMask : unsigned {
    QueryStatic = 1u << 0,     // colliders with no body
    QueryDynamic = 1u << 1,    // colliders of dynamic bodies
    QueryKinematic = 1u << 2,  // colliders of kinematic bodies
    QueryTriggers = 1u << 3,   // trigger colliders of any kind
    QuerySolid = QueryStatic | QueryDynamic | QueryKinematic,
    QueryAll = QuerySolid | QueryTriggers,
};

class PhysicsWorld : public Service {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // After input and the game's own services at order 0, before rendering reads poses.
    int order() const override { return 10; }
    void beginFrame(Engine& engine) override;
    void fixedStep(Engine& engine, float dt) override;
    void afterFixedSteps(Engine& engine, float alpha) override;
    void sceneWillUnload(Engine& engine) override;
    void sceneDidLoad(Engine& engine) override;
    void applicationQuit(Engine& engine) override;

    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g);

    // Nearest hit along origin + t * direction for t in [0, maxDistance]; direction need not be unit.
    // `ignore` skips one body's colliders (a car looking past itself).
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 unsigned mask = QuerySolid, const Rigidbody* ignore = nullptr);
    // Every collider whose shape overlaps the sphere.
    std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, unsigned mask = QuerySolid);

    // Physics steps run so far.
    long stepCount() const { return steps_; }
    // Builds the Bullet objects of components enabled or changed since the last step. Steps and
    // queries do this themselves; packages call it before touching Bullet objects directly.
    void flush();
    // Bullet's own world, for packages that add Bullet actions (the raycast vehicle).
    btDiscreteDynamicsWorld& bulletWorld();

    // The bookkeeping behind the components; only the physics components use it.
    PhysicsWorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    long steps_ = 0;
};

}  // namespace mp
