#include "game/cameras/MyLookAt.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

namespace mp {

void MyLookAt::bind(TypeBuilder<MyLookAt>& t) {
    t.field("target", &MyLookAt::target);
    t.field("distTxt", &MyLookAt::distTxt);
    t.internal("distance", &MyLookAt::distance);
}

std::string MyLookAt::label(float d) {
    // lrint follows the default rounding mode, which is to nearest with ties to even.
    const long n = std::lrint(static_cast<double>(d));
    return "Targets: " + std::to_string(n) + " M";
}

void MyLookAt::lateUpdate() {
    GameObject* t = target.get();
    if (!t) return;  // not aimed yet: nothing to point at
    const glm::vec3 here = transform().position();
    const glm::vec3 there = t->transform().position();
    distance = glm::distance(here, there);
    if (distance <= 1.0f) {
        gameObject().setActive(false);
        return;
    }
    gameObject().setActive(true);
    transform().lookAt(there);
    if (Text* txt = distTxt.get()) txt->text = label(distance);
}

}  // namespace mp
