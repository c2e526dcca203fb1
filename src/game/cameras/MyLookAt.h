#pragma once
// A direction arrow: turns towards the current destination, shows how far it is as
// "Targets: N M", and hides itself once the player is there. Destination points aim it at themselves.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Text;

class MyLookAt : public Component {
public:
    ObjectRef target;
    Ref<Text> distTxt;

    float lastDistance() const { return distance; }
    // "Targets: 12 M": whole units, halves to the even neighbour.
    static std::string label(float distance);

    void lateUpdate() override;

    static void bind(TypeBuilder<MyLookAt>& t);

private:
    float distance = 0.0f;
};

}  // namespace mp
