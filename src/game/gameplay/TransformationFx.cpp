#include "game/gameplay/TransformationFx.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace mp {

namespace {

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Pointers and markers that ride on a form (the direction arrows) are not part of its body.
bool riderBetween(const Transform& part, const Transform& root) {
    for (const Transform* t = &part; t && t != &root; t = t->parent())
        for (Component* c : t->gameObject().getComponents<Component>())
            if (c->typeName() == "MyLookAt") return true;
    return false;
}

// Active below the root, whether or not the root itself is (the form not in use is inactive).
bool shownBelow(const Transform& part, const Transform& root) {
    for (const Transform* t = &part; t && t != &root; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

}  // namespace

void TransformationFx::bind(TypeBuilder<TransformationFx>& t) {
    t.field("duration", &TransformationFx::duration);
    t.field("spread", &TransformationFx::spread);
    t.field("lift", &TransformationFx::lift);
}

std::vector<TransformationFx::Part> TransformationFx::partsOf(GameObject& root, std::vector<MeshRenderer*>* renderers) {
    std::vector<MeshRenderer*> all;
    root.getComponentsInChildren<MeshRenderer>(all, true);
    const glm::mat4 toRoot = glm::inverse(root.transform().localToWorld());
    std::vector<Part> parts;
    for (MeshRenderer* r : all) {
        if (!r->enabled() || !shownBelow(r->transform(), root.transform()) || riderBetween(r->transform(), root.transform()))
            continue;
        Part p;
        glm::vec3 skew;
        glm::vec4 persp;
        glm::decompose(toRoot * r->transform().localToWorld(), p.pose.scale, p.pose.rotation, p.pose.position, skew, persp);
        p.mesh = r->mesh;
        p.materials = r->materials();
        parts.push_back(std::move(p));
        if (renderers) renderers->push_back(r);
    }
    // Big pieces pair with big pieces, so the body becomes the trunk and the wheels the hands and feet.
    std::stable_sort(parts.begin(), parts.end(), [](const Part& x, const Part& y) {
        return x.pose.scale.x * x.pose.scale.y * x.pose.scale.z > y.pose.scale.x * y.pose.scale.y * y.pose.scale.z;
    });
    return parts;
}

void TransformationFx::play(GameObject* from, GameObject* to) {
    if (playing()) finish();
    if (!from || !to) return;
    std::vector<Part> a = partsOf(*from, nullptr);
    std::vector<Part> b = partsOf(*to, nullptr);
    if (a.empty() || b.empty()) {
        engine().log().error("TransformationFx: " + from->transform().path() + " or " + to->transform().path() +
                             " has no mesh parts to fold; the swap is not shown");
        return;
    }
    hidden_.clear();
    // Parts not shown now are hidden too: a flashing lamp switched on mid-fold would otherwise hang
    // in the air, glowing, where the car was.
    std::vector<MeshRenderer*> all;
    from->getComponentsInChildren<MeshRenderer>(all, true);
    for (MeshRenderer* r : all) {
        if (!r->enabled() || riderBetween(r->transform(), from->transform())) continue;
        r->setEnabled(false);
        hidden_.push_back(r->weak_from_this());
    }
    GameObject& root = engine().createObject("TransformationPieces", from);
    root_ = root;
    to_ = to;
    elapsed_ = 0.0f;
    const size_t n = std::max(a.size(), b.size());
    pieces_.clear();
    for (size_t k = 0; k < n; ++k) {
        Piece piece;
        piece.a = a[k * a.size() / n];
        piece.b = b[k * b.size() / n];
        // A few pieces tumble a whole turn on the way, each about its own axis.
        const float s = float(k) * 2.399963f;  // the golden angle spreads the axes round
        piece.spinAxis = glm::normalize(glm::vec3(std::cos(s), 0.6f, std::sin(s)));
        piece.spinTurns = (k % 3 == 1) ? 1.0f : 0.0f;
        GameObject& go = engine().createObject("Piece", &root);
        auto& mr = go.addComponent<MeshRenderer>();
        mr.mesh = piece.a.mesh;
        mr.setMaterials(piece.a.materials);
        piece.object = go;
        pieces_.push_back(std::move(piece));
    }
    if (!whir_.get()) {
        GameObject& w = engine().createObject("TransformationWhir", &gameObject());
        auto& source = w.addComponent<AudioSource>();
        source.clip = "transform";
        source.volume = 0.9f;
        whir_ = &source;
    }
    if (AudioSource* whir = whir_.get()) whir->play();
    pose(0.0f);
}

float TransformationFx::progress() const {
    if (!playing()) return elapsed_ > 0.0f ? 1.0f : 0.0f;
    return duration > 0.0f ? std::clamp(elapsed_ / duration, 0.0f, 1.0f) : 1.0f;
}

void TransformationFx::pose(float t) {
    const float e = smooth(t);
    const float arc = std::sin(3.14159265f * t);
    for (Piece& p : pieces_) {
        GameObject* go = p.object.get();
        if (!go) continue;
        Transform& tr = go->transform();
        glm::vec3 pos = glm::mix(p.a.pose.position, p.b.pose.position, e);
        glm::vec3 out = glm::vec3(pos.x, 0.0f, pos.z);
        if (glm::length(out) > 1e-3f) out = glm::normalize(out);
        tr.localPosition = pos + (out * spread + glm::vec3(0, lift, 0)) * arc;
        glm::quat spin = glm::angleAxis(6.2831853f * p.spinTurns * e, p.spinAxis);
        tr.localRotation = spin * glm::slerp(p.a.pose.rotation, p.b.pose.rotation, e);
        tr.localScale = glm::mix(p.a.pose.scale, p.b.pose.scale, e);
        auto* mr = go->getComponent<MeshRenderer>();
        if (!mr) continue;
        // Colours blend on the way; the shape is the new part's from half time on.
        if (t >= 0.5f && !p.swapped) {
            p.swapped = true;
            mr->mesh = p.b.mesh;
        }
        const auto& ma = p.a.materials;
        const auto& mb = p.b.materials;
        const size_t slots = std::max<size_t>(1, std::max(ma.size(), mb.size()));
        std::vector<Material> mats(slots);
        for (size_t i = 0; i < slots; ++i) {
            Material x = ma.empty() ? Material{} : ma[std::min(i, ma.size() - 1)];
            Material y = mb.empty() ? Material{} : mb[std::min(i, mb.size() - 1)];
            mats[i].color = glm::mix(x.color, y.color, e);
            // A pulse of light at the fold, so the change reads even under the fade.
            mats[i].emissive = glm::mix(x.emissive, y.emissive, e) + glm::vec3(0.25f, 0.35f, 0.6f) * arc * arc;
        }
        mr->setMaterials(mats);
    }
}

void TransformationFx::update() {
    if (!playing()) return;
    elapsed_ += engine().time().deltaTime;
    pose(progress());
}

// After the scheduled operations: the frame the gameplay manager swaps the forms is the frame the
// pieces go, so the new form never stands beside them.
void TransformationFx::lateUpdate() {
    if (!playing()) return;
    GameObject* to = to_.get();
    const bool swapped = to && to->activeInHierarchy();
    if (swapped || !to || elapsed_ >= duration + 0.5f) finish();
}

void TransformationFx::onDisable() {
    if (playing()) finish();
}

void TransformationFx::finish() {
    if (GameObject* r = root_.get()) engine().destroy(*r);
    root_ = ObjectRef();
    to_ = ObjectRef();
    pieces_.clear();
    for (auto& w : hidden_)
        if (auto c = w.lock(); c && !c->destroyed()) c->setEnabled(true);
    hidden_.clear();
    if (elapsed_ <= 0.0f) elapsed_ = 1e-6f;
}

}  // namespace mp
