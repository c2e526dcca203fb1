/*
 * Replaces a character's single body with several loose ones. `activate` switches off the
 * animator, the root body and its colliders, then gives each part a moving Rigidbody and a
 * collider and hinges the rest to the first. That first part acts as the trunk, so the order of
 * `parts`, or of the children when it is empty, matters.
 */
#include "packages/character/Ragdoll.h"

#include <cmath>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"

namespace mp {

void Ragdoll::activate(const glm::vec3& push) {
    if (active_) return;
    // Set before the parts are looked up, so a call that finds none is not retried.
    active_ = true;
    GameObject& self = gameObject();
    if (auto* anim = self.getComponent<Animator>()) anim->setEnabled(false);
    glm::vec3 carried{0.0f};
    if (auto* rb = self.getComponent<Rigidbody>()) {
        // Read before the body is disabled, so the parts go on with the character's momentum.
        carried = rb->velocity();
        rb->setEnabled(false);
    }
    for (Collider* c : self.getComponents<Collider>()) c->setEnabled(false);

    std::vector<GameObject*> found;
    if (parts.empty()) {
        for (auto& ch : transform().children())
            if (!ch->destroyed()) found.push_back(ch.get());
    } else {
        for (const std::string& p : parts) {
            // If the first name is not found, the next one that is becomes the trunk.
            if (Transform* t = transform().find(p)) found.push_back(&t->gameObject());
            else engine().log().warning("Ragdoll on " + transform().path() + ": no part '" + p + "'; skipped");
        }
    }
    if (found.empty()) {
        engine().log().warning("Ragdoll on " + transform().path() + ": no parts to fall; the character just stops");
        return;
    }

    std::vector<Rigidbody*> bodies;
    for (GameObject* part : found) {
        Rigidbody* rb = part->getComponent<Rigidbody>();
        if (!rb) rb = &part->addComponent<Rigidbody>();
        rb->mass = partMass;
        rb->angularDrag = 0.5f;
        rb->setKinematic(false);
        if (!part->getComponent<Collider>()) part->addComponent<BoxCollider>();  // a unit box, scaled with the part
        // A character moving at 3 m/s and pushed at 2 m/s the same way starts its fall at 5 m/s.
        rb->setVelocity(carried + push);
        bodies.push_back(rb);
    }
    Transform& trunk = found.front()->transform();
    // Starts at 1 because the trunk has nothing to hang from; a lone part gets no hinge.
    for (size_t i = 1; i < found.size(); ++i) {
        // The limb's unit box spans -0.5 to 0.5 in its own space, so a trunk centre at (0.2, 3, 0)
        // there puts the anchor at (0.2, 0.5, 0), on the box's surface.
        Transform& limb = found[i]->transform();
        auto& hinge = found[i]->addComponent<HingeJoint>();
        hinge.connectedBody = bodies.front();
        // Hinged where the limb meets the trunk: the point of its box nearest the trunk's centre.
        hinge.anchor = glm::clamp(limb.inverseTransformPoint(trunk.position()), glm::vec3(-0.5f), glm::vec3(0.5f));
        hinge.axis = {1, 0, 0};
        hinge.useLimits = true;
        hinge.minAngle = -70.0f;
        hinge.maxAngle = 70.0f;
    }
}

void Ragdoll::bind(TypeBuilder<Ragdoll>& t) {
    t.field("parts", &Ragdoll::parts);
    t.field("partMass", &Ragdoll::partMass);
    // The cast picks the overload without arguments, as the name alone would be ambiguous.
    t.op("activate", static_cast<void (Ragdoll::*)()>(&Ragdoll::activate));
    t.check(&Ragdoll::validate);
}

std::string Ragdoll::validate() const {
    if (!std::isfinite(partMass) || partMass <= 0.0f || partMass > 1e6f)
        return "Ragdoll on " + transform().path() + ": partMass must be above 0 and at most 1e6 kg, not " +
               std::to_string(partMass);
    return {};
}

}  // namespace mp
