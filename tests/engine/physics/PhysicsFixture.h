/*
 * Gives physics tests an engine with a physics world in it, short builders for boxes and bodies,
 * and a component that logs the callbacks its object gets. A test builds its objects, advances
 * time with steps(), then reads the recorder or the transforms. The world is created along with
 * the fixture, before a test body can add components that look for it.
 */
#pragma once
// A headless engine with a physics world, and a component that writes down every physics callback.
#include <map>
#include <string>
#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace mp::test {

class PhysicsRecorder : public Component {
public:
    // "enter:Other", "stay:Other", "exit:Other", "collide:Other", "break"
    std::map<std::string, int> counts;
    std::vector<Collision> collisions;
    std::vector<float> breakForces;

    // Uses find, not [], so asking about something that never happened gives 0 and adds no entry.
    int count(const std::string& key) const {
        auto it = counts.find(key);
        return it == counts.end() ? 0 : it->second;
    }
    // Sums over all other objects: with "enter:A" at 2 and "enter:B" at 1, total("enter") is 3.
    // The colon keeps a kind from matching a longer word that begins with it.
    int total(const std::string& kind) const {
        int n = 0;
        for (auto& [k, v] : counts)
            if (k.rfind(kind + ":", 0) == 0) n += v;
        return n;
    }
    void onTriggerEnter(Collider& o) override { ++counts["enter:" + o.gameObject().name]; }
    void onTriggerStay(Collider& o) override { ++counts["stay:" + o.gameObject().name]; }
    void onTriggerExit(Collider& o) override { ++counts["exit:" + o.gameObject().name]; }
    void onCollisionEnter(const Collision& c) override {
        ++counts["collide:" + c.gameObject->name];
        collisions.push_back(c);
    }
    void onJointBreak(float f) override { breakForces.push_back(f); }
};

struct PhysicsFixture : EngineFixture {
    // The physics library's types; a test of the game above it gives the game's.
    explicit PhysicsFixture(const ComponentTypes& types = typesOf<registerPhysicsTypes>()) : EngineFixture(types) {}
    PhysicsWorld& world = engine.emplaceService<PhysicsWorld>();

    // One fixed step per frame: frames of exactly the fixed step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.frame(engine.time().fixedDeltaTime);
    }
    GameObject& box(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger = false,
                    GameObject* parent = nullptr) {
        auto& go = engine.createObject(name, parent);
        // Local to the parent when one is given, otherwise a world position.
        go.transform().localPosition = at;
        auto& c = go.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return go;
    }
    // The box is 1 thick and centred half a unit down, so y is the height of its top face.
    GameObject& ground(float y = 0.0f) { return box("Ground", {0, y - 0.5f, 0}, {200, 1, 200}); }
    Rigidbody& body(GameObject& go, float mass = 1.0f, bool kinematic = false) {
        auto& rb = go.addComponent<Rigidbody>();
        rb.mass = mass;
        rb.isKinematic = kinematic;
        return rb;
    }
};

}  // namespace mp::test
