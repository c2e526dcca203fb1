#pragma once
// The start-up scene's world comes in behind its see-through loading screen once the first frame
// has been shown. The first frame then draws the 2D layer alone: the software rasteriser builds the
// world's programs (some 100 ms on two cores) in the second frame, while the cover is still
// opaque, not before anything is on screen. From the third frame the cover eases from that opaque
// colour to its own over fadeSeconds of real time, and the world shows through as it always did.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class WorldReveal : public Component {
public:
    ObjectRef camera;  // holds the Camera kept off for the first frame
    ObjectRef cover;   // holds the see-through Image over the world
    // The cover while the world is hidden: opaque, near the mean of what the screen shows once the
    // world is in, so the fade only brings out the world's light and shade.
    glm::vec4 hiddenColor{0.0f, 0.0f, 0.0f, 1.0f};
    float fadeSeconds = 0.4f;

    void awake() override;
    void update() override;

    static void bind(TypeBuilder<WorldReveal>& t);

private:
    int frames_ = 0;
    float faded_ = 0.0f;  // s of the fade so far
    glm::vec4 shownColor_{0.0f};
    bool hidden_ = false;
};

}  // namespace mp
