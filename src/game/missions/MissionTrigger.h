#pragma once
// A place that starts a level's scripted steps when the right body drives or walks into it: the
// garbage truck's collection, a site's machinery. It can stop the body that entered (its rigid body
// made kinematic, as the mission objects stop the car), switch objects on and off, and fires the
// operations bound to it in the scene, once.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class MissionTrigger : public Component {
public:
    std::string otherTag = "Player";  // the tag of the body that sets it off
    bool freezeBody = false;          // stop the entering body where it is
    std::vector<ObjectRef> activate;
    std::vector<ObjectRef> deactivate;
    ActionList onEnter;

    void onTriggerEnter(Collider& other) override;

    static void bind(TypeBuilder<MissionTrigger>& t);

private:
    bool enterCheck = false;
};

}  // namespace mp
