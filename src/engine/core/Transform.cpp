/*
 * Keeps an object's local pose and derives its world pose through the chain of parents. World
 * matrix and world rotation are cached separately, each with a version number and a record of the
 * values and parent version it was made from. Reads walk up the ancestors and rebuild only from
 * where something changed; world setters convert into the parent's space and write just the local
 * fields, which the next read notices by itself. Reparenting also updates the engine's object
 * lists.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace mp {
namespace {
// -90 becomes 270. Values within 1e-4 of 360 become 0, which also catches a tiny negative that
// rounds to 360 when 360 is added.
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

// Whether a local value is still the one the world matrix was made from. Every ancestor is asked
// this on every call, so the usual answer (the very same bits) comes from one wide compare; only
// when the bits differ does glm's comparison decide, as it always has (it takes -0 for 0).
template <class V>
bool same(const V& now, const V& madeFrom) {
    return std::memcmp(&now, &madeFrom, sizeof(V)) == 0 || now == madeFrom;
}
}  // namespace

glm::quat Transform::fromEuler(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first, so this turns about Z, then X, then Y; toEuler assumes the
    // same order.
    return glm::normalize(qy * qx * qz);
}

// Takes the angles back out of the rotation matrix. X comes from asin and so lies within 90
// degrees of 0, which means a triple may return in another form: (100, 0, 0) comes back as about
// (80, 180, 180), the same rotation.
glm::vec3 Transform::toEuler(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto R = [&](int row, int col) { return m[col][row]; };
    // Rounding can push the element just past 1, where asin would give NaN.
    float sx = std::clamp(-R(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // Looking straight up or down, Y and Z turn about the same line and cannot be told apart,
        // so the whole turn goes to Y.
        y = std::atan2(-R(2, 0), R(0, 0));
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    return {wrap360(deg.x), wrap360(deg.y), wrap360(deg.z)};
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

// Checks one level only: the parent's version says nothing about a parent that is itself out of
// date, so callers must check the ancestors as well.
bool Transform::worldMatrixCurrent() const {
    const std::uint64_t parentVersion = parent_ ? parent_->worldVersion_ : 0;
    return worldVersion_ != 0 && parent_ == madeFromParent_ && parentVersion == madeFromParentVersion_ &&
           same(localPosition, madeFromPosition_) && same(localRotation, madeFromRotation_) &&
           same(localScale, madeFromScale_);
}

const glm::mat4& Transform::worldMatrix() const {
    // Asked for many times a frame, mostly of objects nothing has moved: one loop up the ancestors
    // sees that each is still made from what it holds, and the kept matrix stands.
    for (const Transform* t = this; t->worldMatrixCurrent(); t = t->parent_)
        if (!t->parent_) return world_;
    return makeWorldMatrix();
}

const glm::mat4& Transform::makeWorldMatrix() const {
    // Versions come from one counter, so a new parent can never show the number the old one had.
    static std::uint64_t lastVersion = 0;
    // The parent is brought up to date first, because its version is read below and recorded with
    // the new matrix.
    const glm::mat4* parentWorld = parent_ ? &parent_->worldMatrix() : nullptr;
    if (worldMatrixCurrent()) return world_;
    const std::uint64_t parentVersion = parent_ ? parent_->worldVersion_ : 0;
    world_ = parentWorld ? *parentWorld * localMatrix() : localMatrix();
    madeFromPosition_ = localPosition;
    madeFromRotation_ = localRotation;
    madeFromScale_ = localScale;
    madeFromParent_ = parent_;
    madeFromParentVersion_ = parentVersion;
    worldVersion_ = ++lastVersion;
    return world_;
}

const glm::mat4& Transform::worldToLocal() const {
    const glm::mat4& world = worldMatrix();
    // worldMatrix() above has just settled worldVersion_, so unequal numbers mean the inverse
    // belongs to an older matrix.
    if (inverseVersion_ != worldVersion_) {
        inverseWorld_ = glm::inverse(world);
        inverseVersion_ = worldVersion_;
    }
    return inverseWorld_;
}

glm::vec3 Transform::position() const {
    // An object's own rotation and scale do not move its origin, so the parent's matrix is enough.
    return parent_ ? glm::vec3(parent_->worldMatrix() * glm::vec4(localPosition, 1.0f)) : localPosition;
}

void Transform::setPosition(const glm::vec3& p) {
    localPosition = parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)) : p;
}

// Kept apart from the matrix version, so moving or scaling an object does not force its rotation
// to be made again.
bool Transform::worldRotationCurrent() const {
    // The very same bits, not glm's comparison: a product made from -0 may differ from one made from 0.
    const std::uint64_t parentVersion = parent_ ? parent_->rotationVersion_ : 0;
    return rotationVersion_ != 0 && parent_ == rotationMadeFromParent_ &&
           parentVersion == rotationMadeFromParentVersion_ &&
           std::memcmp(&localRotation, &rotationMadeFrom_, sizeof(glm::quat)) == 0;
}

const glm::quat& Transform::worldRotation() const {
    for (const Transform* t = this; t->worldRotationCurrent(); t = t->parent_)
        if (!t->parent_) return worldRotation_;
    static std::uint64_t lastVersion = 0;
    const glm::quat* parentRotation = parent_ ? &parent_->worldRotation() : nullptr;
    if (worldRotationCurrent()) return worldRotation_;
    worldRotation_ = parentRotation ? *parentRotation * localRotation : localRotation;
    rotationMadeFrom_ = localRotation;
    rotationMadeFromParent_ = parent_;
    rotationMadeFromParentVersion_ = parent_ ? parent_->rotationVersion_ : 0;
    rotationVersion_ = ++lastVersion;
    return worldRotation_;
}

glm::quat Transform::rotation() const { return worldRotation(); }

void Transform::setRotation(const glm::quat& q) {
    // Cancels the parent's turn: under a parent turned 90 degrees about Y, a world turn of 120 is
    // stored as 30.
    localRotation = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const { return toEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(fromEuler(d)); }
glm::vec3 Transform::localEulerAngles() const { return toEuler(localRotation); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { localRotation = fromEuler(d); }

glm::vec3 Transform::lossyScale() const {
    // Multiplies axis by axis and ignores rotation, so it is exact only when turned ancestors do
    // not skew the object.
    return parent_ ? parent_->lossyScale() * localScale : localScale;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    return glm::vec3(worldMatrix() * glm::vec4(p, 1.0f));
}
// Rotation only: neither position nor scale affects a direction.
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocal() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::translate(const glm::vec3& d, Space space) {
    // In Self space the offset is turned but not scaled, so its length is in world units.
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) { rotate(fromEuler(eulerDegrees), space); }

void Transform::rotate(const glm::quat& r, Space space) {
    if (space == Space::Self)
        localRotation = glm::normalize(localRotation * r);
    else
        setRotation(r * rotation());
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-6f) return;
    glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Swings the offset from the point: at (1, 0, 0), 90 degrees about Y around the origin leads
    // to (0, 0, -1).
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // An up vector along the line of sight leaves the roll undefined, so Z stands in for it.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    setRotation(glm::quatLookAtLH(dir, up));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->isChildOf(*this))) return;  // no cycles
    // The world pose must be read before parent_ changes, as all three values depend on it.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    Engine& engine = owner_.engine();
    // Holds the object alive while it is in neither the old list nor the new one.
    std::shared_ptr<GameObject> self = owner_.shared_from_this();
    engine.detachFromParentList(owner_);
    parent_ = parent;
    engine.treeChanged();
    if (parent) {
        parent->children_.push_back(self);
    } else {
        engine.roots_.push_back(self);
    }
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent of scale 2 gives 3. On an axis where the parent's scale is
        // 0 the world value is stored undivided.
        localScale = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                               ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    engine.refreshTree(owner_);
}

// at() throws on an index out of range, including a negative one, which turns into a huge size_t.
Transform& Transform::child(int i) const { return children_.at(static_cast<size_t>(i))->transform(); }

Transform* Transform::find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& c : children_) {
        // Siblings may share a name: for "Body/Arm", a Body without an Arm is passed over and the
        // next Body is tried.
        if (c->destroyed() || c->name != head) continue;
        if (slash == std::string::npos) return &c->transform();
        if (Transform* t = c->transform().find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

// True at any depth below the other transform, false for the transform itself.
bool Transform::isChildOf(const Transform& other) const {
    for (Transform* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

std::string Transform::path() const {
    return (parent_ ? parent_->path() : std::string()) + "/" + owner_.name;
}

}  // namespace mp
