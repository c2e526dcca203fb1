#include "game/menus/WorldReveal.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"

namespace mp {

namespace {
Camera* cameraOf(const ObjectRef& ref) { return ref ? ref->getComponent<Camera>() : nullptr; }
Image* imageOf(const ObjectRef& ref) { return ref ? ref->getComponent<Image>() : nullptr; }
}  // namespace

void WorldReveal::bind(TypeBuilder<WorldReveal>& t) {
    t.field("camera", &WorldReveal::camera, true);
    t.field("cover", &WorldReveal::cover, true);
    t.field("hiddenColor", &WorldReveal::hiddenColor);
    t.field("fadeSeconds", &WorldReveal::fadeSeconds);
}

void WorldReveal::awake() {
    Camera* cam = cameraOf(camera);
    Image* image = imageOf(cover);
    if (!cam || !image) {
        engine().log().error("WorldReveal: camera needs a Camera and cover an Image; the world is shown at once");
        return;
    }
    cam->setEnabled(false);
    shownColor_ = image->color;
    image->color = hiddenColor;
    hidden_ = true;
}

void WorldReveal::update() {
    if (!hidden_) return;
    ++frames_;
    // The first frame is drawn after this update with the camera still off.
    if (frames_ == 2) {
        if (Camera* cam = cameraOf(camera)) cam->setEnabled(true);
        return;
    }
    if (frames_ < 3) return;
    Image* image = imageOf(cover);
    if (!image) {
        hidden_ = false;
        return;
    }
    // The world's first frames are long ones: a frame counts as at most a thirtieth of a second, so
    // the fade is seen in steps, never jumped.
    faded_ += std::min(engine().time().unscaledDeltaTime, 1.0f / 30.0f);
    const float k = fadeSeconds > 0.0f ? std::clamp(faded_ / fadeSeconds, 0.0f, 1.0f) : 1.0f;
    image->color = glm::mix(hiddenColor, shownColor_, k * k * (3.0f - 2.0f * k));
    if (k >= 1.0f) {
        image->color = shownColor_;
        hidden_ = false;
    }
}

}  // namespace mp
