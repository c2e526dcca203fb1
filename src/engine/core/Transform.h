#pragma once
// Position, rotation and scale of an object relative to its parent, and the parent-child tree.
// Coordinates: X right, Y up, Z forward (left-handed); Euler angles are degrees applied Z, then X, then Y.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

namespace mp {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;  // world, each in [0, 360)
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;  // each in [0, 360)
    void setLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorld() const { return worldMatrix(); }
    // The inverse of the world matrix, kept with it (setting a child's world position asks for it).
    const glm::mat4& worldToLocal() const;
    // The world matrix, kept until this object's local values or an ancestor's change: the fields
    // above are written directly, so each call checks them (and the parent's version) against the
    // ones the matrix was made from, and only then multiplies anything out again.
    const glm::mat4& worldMatrix() const;
    // A number that changes whenever the world matrix does, through any ancestor too; equal numbers
    // from two calls mean an unchanged matrix. Numbers are never reused, by any transform.
    std::uint64_t worldVersion() const {
        worldMatrix();
        return worldVersion_;
    }
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 transformDirection(const glm::vec3& d) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const;

    void translate(const glm::vec3& d, Space space = Space::Self);
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    // The same by a turn already made a quaternion (fromEuler).
    void rotate(const glm::quat& turn, Space space = Space::Self);
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    Transform* parent() const { return parent_; }
    // Moves this object under `parent` (null: to the scene's top level). With worldPositionStays the
    // world pose is kept; otherwise the local values are kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& child(int i) const;
    // A descendant by a relative path of names ("Body/Arm").
    Transform* find(const std::string& path) const;
    bool isChildOf(const Transform& other) const;
    // "/Root/Child/Leaf"
    std::string path() const;

    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }

    // Unity-style Euler conversions, exposed for cameras and tests.
    static glm::quat fromEuler(const glm::vec3& degrees);
    static glm::vec3 toEuler(const glm::quat& q);

private:
    friend class GameObject;
    friend class Engine;
    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    // What worldMatrix() was last made from, and whether it still is (this object's part only).
    bool worldMatrixCurrent() const;
    const glm::mat4& makeWorldMatrix() const;
    mutable glm::mat4 world_{1.0f};
    mutable glm::vec3 madeFromPosition_{0.0f};
    mutable glm::quat madeFromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 madeFromScale_{1.0f};
    mutable const Transform* madeFromParent_ = nullptr;
    mutable std::uint64_t madeFromParentVersion_ = 0;
    mutable std::uint64_t worldVersion_ = 0;  // 0: never made
    mutable glm::mat4 inverseWorld_{1.0f};
    mutable std::uint64_t inverseVersion_ = 0;  // the worldVersion_ inverseWorld_ was made from
    // The world rotation, kept as the world matrix is: the parent's times the local rotation, made
    // again only when the local rotation's bits, the parent or the parent's world rotation change.
    const glm::quat& worldRotation() const;
    bool worldRotationCurrent() const;
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::quat rotationMadeFrom_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable const Transform* rotationMadeFromParent_ = nullptr;
    mutable std::uint64_t rotationMadeFromParentVersion_ = 0;
    mutable std::uint64_t rotationVersion_ = 0;  // 0: never made
};

}  // namespace mp
