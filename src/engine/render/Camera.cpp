/*
 * Computes a camera's view and projection, maps world points to pixels with them, and picks the
 * camera that draws. The enable and disable hooks maintain the renderer's list, which current()
 * asks first before it searches the engine.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace mp {

void Camera::onEnable() {
    if (auto* r = engine().service<Renderer>()) r->addToList(*this);
}

void Camera::onDisable() {
    if (auto* r = engine().service<Renderer>()) r->removeFromList(*this);
}

void Camera::bind(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("depth", &Camera::depth);
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The conjugate inverts a unit quaternion, so this undoes the position first and then the
    // rotation; the transform's scale plays no part.
    return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(glm::mat4(1.0f), -t.position());
}

float Camera::nearPlane() const { return std::max(nearClipPlane, 1e-3f); }
// Far stays beyond near: near 10 with far 5 gives 10.01.
float Camera::farPlane() const { return std::max(farClipPlane, nearPlane() * 1.001f); }

glm::mat4 Camera::projectionMatrix(float aspect) const {
    float fov = glm::clamp(fieldOfView, 1.0f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), std::max(aspect, 1e-3f), nearPlane(), farPlane());
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, int width, int height) const {
    glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix(height > 0 ? float(width) / float(height) : 1.0f) * view;
    // Points level with the camera have a w near 0, which can't be divided by.
    if (std::abs(clip.w) < 1e-6f) return {0.0f, 0.0f, view.z};
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * width, (0.5f - ndc.y * 0.5f) * height, view.z};
}

Camera* Camera::current(const Engine& engine) {
    Camera* best = nullptr;
    // The renderer's list of enabled cameras answers without a walk over every component.
    if (const Renderer* r = engine.service<Renderer>(); r && r->listedCamera(best)) return best;
    for (Camera* c : engine.findObjectsOfType<Camera>())
        if (!best || c->depth > best->depth) best = c;
    return best;
}

}  // namespace mp
