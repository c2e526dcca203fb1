#pragma once
// The small gameplay scene of the gameplay tests, with a physics world, and helpers to put
// destination points into the level being played and bodies next to them.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/cameras/MyLookAt.h"
#include "game/gameplay/GameplayFixture.h"
#include "game/missions/DestinationPoint.h"

namespace mp::test {

struct MissionFixture : GameplayFixture {
    MissionFixture() { engine.emplaceService<PhysicsWorld>(); }

    // Starts `level` and runs its introduction, so the objective box has opened once.
    // Level 4's introduction is the longest: play starts at 7.2 s. The log starts afresh.
    void play(int level) {
        startLevel(level);
        seconds(8.0);
        engine.log().clear();
        ringImage().setFillAmount(0.0f);
    }

    DestinationPoint& point(const std::string& tag, const std::string& name = "Point") {
        GameObject& level = *lm().levels[GameConstants::activeLevel - 1].get();
        GameObject& go = engine.createObject(name, &level);
        go.tag = tag;
        auto& p = go.addComponent<DestinationPoint>();
        p.gpm = &gpm();
        return p;
    }

    // A body of the given tag, kinematic so that the tests move it by hand.
    Collider& body(const std::string& tag, const glm::vec3& at = {0.0f, 0.0f, 50.0f}, bool kinematic = true) {
        GameObject& go = engine.createObject("Body-" + tag);
        go.tag = tag;
        go.transform().setPosition(at);
        auto& rb = go.addComponent<Rigidbody>();
        rb.useGravity = false;
        rb.isKinematic = kinematic;
        return go.addComponent<BoxCollider>();
    }

    static Collision hitBy(Collider& c) {
        Collision hit;
        hit.gameObject = &DestinationPoint::bodyObject(c);
        hit.collider = &c;
        hit.rigidbody = c.attachedRigidbody();
        return hit;
    }

    // The fader shows its image when a fade starts; hiding it first tells a new fade apart.
    GameObject& fadeImage() { return fader().transform().child(0).gameObject(); }
    void clearFade() { fadeImage().setActive(false); }
    bool faded() { return fadeImage().activeSelf(); }
    bool boxShows(const std::string& text) {
        return dialog().gameObject().activeSelf() && dialog().dialogText->text == text;
    }
    Image& ringImage() { return *gpm().loadingBar->getComponent<Image>(); }
    size_t times(const std::string& line) { return engine.log().count(line); }
};

}  // namespace mp::test
