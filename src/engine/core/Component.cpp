/*
 * Forwards a component's calls to its owner object and that object's engine, so all but typeName
 * and isActiveAndEnabled need owner_ to be set.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace mp {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

std::string Component::typeName() const { return type_ ? type_->typeName() : std::string("?"); }

void Component::setEnabled(bool e) {
    // An unchanged value must not reach refresh, and a destroyed component keeps its last state.
    if (enabled_ == e || destroyed_) return;
    enabled_ = e;
    engine().refresh(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::invoke(const std::string& operation, float seconds) { engine().invoke(*this, operation, seconds); }

void Component::startRoutine(Routine routine) { engine().startRoutine(*this, std::move(routine)); }

}  // namespace mp
