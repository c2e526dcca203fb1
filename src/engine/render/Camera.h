#pragma once
// A viewpoint: the world is drawn by the enabled camera on an active object with the highest depth.
// It looks along its transform's forward (+Z) with +Y up.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Engine;

class Camera : public Component {
public:
    static void bind(TypeBuilder<Camera>& t);

    // The renderer keeps a list of the enabled ones.
    void onEnable() override;
    void onDisable() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;

    // The clip planes as the projection uses them (kept sane whatever the fields say).
    float nearPlane() const;
    float farPlane() const;
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
    // Window pixels (origin top-left) and the distance in front of the camera (negative: behind).
    glm::vec3 worldToScreenPoint(const glm::vec3& world, int width, int height) const;

    // The camera that draws the world now, or null.
    static Camera* current(const Engine& engine);
};

}  // namespace mp
