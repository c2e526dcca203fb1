#pragma once
// Lets an Animator's keyframes move a UI element: the pose the animator gives this object (its local
// scale) resizes the element's rectangle around its pivot, and, with fadeAlpha, the scale's z sets
// how opaque its graphics are. The fade and the objective box's scale-up are animated this way.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class UiPoseView : public Component {
public:
    bool scaleSize = true;   // x and y of the local scale multiply the authored size
    bool fadeAlpha = false;  // z of the local scale (0..1) multiplies the authored alpha

    void start() override;
    void update() override;

    static void bind(TypeBuilder<UiPoseView>& t);

private:
    void capture();
    bool captured_ = false;
    glm::vec3 baseSize_{0.0f};
    std::vector<float> baseAlpha_;
};

}  // namespace mp
