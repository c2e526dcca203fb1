/*
 * Draws a map that turns with the player, using a fixed pool of dots. `start` samples the street
 * lines into world points once and creates every dot. `lateUpdate` then picks the form to follow,
 * converts world positions into map positions relative to it, and gives dots to whatever falls
 * inside the radius. Dots left over are switched off, so no objects are created or destroyed
 * during play.
 */
#include "game/gameplay/MiniMap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/cameras/MyLookAt.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/state/GameConstants.h"

namespace mp {

namespace {
// Pool sizes, and so also the most dots shown at once. Street points in reach beyond the 220th are
// not drawn.
constexpr int kStreetDots = 220;
constexpr int kTrafficDots = 16;

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
}  // namespace

void MiniMap::bind(TypeBuilder<MiniMap>& t) {
    t.field("gpm", &MiniMap::gpm, true);
    t.field("range", &MiniMap::range);
    t.field("streetStep", &MiniMap::streetStep);
}

// Anchors and pivot sit at the centre, so an anchored position of (0, 0) is the middle of the map,
// which is what `lateUpdate` counts from.
MiniMap::Dot MiniMap::make(const char* name, const glm::vec4& color, float size, const char* sprite) {
    GameObject& go = engine().createObject(name, &gameObject());
    auto& rt = go.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec3(0.5f, 0.5f, 0.0f);
    rt.sizeDelta = glm::vec3(size, size, 0.0f);
    auto& img = go.addComponent<Image>();
    img.color = color;
    img.sprite = sprite;
    img.raycastTarget = false;
    return Dot{&img, &rt};
}

// A hidden dot keeps its last position, so callers may pass any position with `shown` false.
void MiniMap::place(Dot& d, const glm::vec2& at, bool shown) {
    if (!d.image) return;
    d.image->setEnabled(shown);
    if (shown) d.rect->anchoredPosition = glm::vec3(at, 0.0f);
}

void MiniMap::start() {
    // Half the shorter side less a margin of 6: a 172 by 172 rectangle gives 80. Without a
    // RectTransform the default radius stays.
    if (auto* rt = gameObject().getComponent<RectTransform>()) radius_ = 0.5f * std::min(rt->sizeDelta.x, rt->sizeDelta.y) - 6.0f;
    // The streets: dots along the lane lines of the city, taken once.
    for (MeshRenderer* r : engine().findObjectsOfType<MeshRenderer>()) {
        const std::string& n = r->gameObject().name;
        if (!startsWith(n, "LineNS") && !startsWith(n, "LineEW")) continue;
        const Transform& t = r->transform();
        const glm::vec3 c = t.position();
        const glm::vec3 s = t.lossyScale();
        // The longer horizontal scale is taken as the line's length and direction. Points run from
        // one end to the other: length 21 with step 7 gives -10.5, -3.5, 3.5 and 10.5. The step is
        // at least 1, because a step of zero would never end the loop.
        const bool alongZ = s.z >= s.x;
        const float length = alongZ ? s.z : s.x;
        const glm::vec3 dir = alongZ ? t.forward() : t.right();
        for (float d = -0.5f * length; d <= 0.5f * length; d += std::max(1.0f, streetStep)) {
            const glm::vec3 p = c + dir * d;
            streets_.push_back({p.x, p.z});
        }
    }
    for (int i = 0; i < kStreetDots; ++i) streetDots_.push_back(make("Street", {0.75f, 0.78f, 0.85f, 0.55f}, 6.0f, ""));
    for (int i = 0; i < kTrafficDots; ++i) trafficDots_.push_back(make("Traffic", {0.95f, 0.35f, 0.3f, 0.95f}, 9.0f, "circle"));
    destination_ = make("Destination", {1.0f, 0.78f, 0.1f, 1.0f}, 14.0f, "circle");
    player_ = make("Player", {0.3f, 0.65f, 1.0f, 1.0f}, 18.0f, "arrow-up");
    // `lateUpdate` indexes the pools up to their full sizes, so it must not run past its first
    // check until they are filled.
    built_ = true;
}

void MiniMap::lateUpdate() {
    GamePlayManager* m = gpm.get();
    if (!built_ || !m) return;
    // The map's own disc hidden (the HUD during a cut-scene): its dots go with it.
    if (const Image* disc = gameObject().getComponent<Image>(); disc && !disc->enabled()) {
        // Switched off here and left off by the early return, since the code below would enable
        // them again this frame.
        for (Dot& d : streetDots_) place(d, {}, false);
        for (Dot& d : trafficDots_) place(d, {}, false);
        place(destination_, {}, false);
        place(player_, {}, false);
        streetsShown_ = trafficShown_ = 0;
        destinationShown_ = false;
        return;
    }
    GameObject* me = GameConstants::isRoboActive ? m->player.get() : m->robot.get();
    // If the form the flag names is not active, the vehicle is followed when active, otherwise the
    // robot, even an inactive one.
    if (!me || !me->activeInHierarchy()) me = m->player.get() && m->player->activeInHierarchy() ? m->player.get() : m->robot.get();
    if (!me) return;
    const Transform& t = me->transform();
    const glm::vec3 origin = t.position();
    glm::vec3 f = t.forward();
    f.y = 0.0f;
    // Flattened and brought back to length 1, so a slope does not shrink the map. Looking straight
    // up or down leaves no heading, and world z is used.
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec3(0, 0, 1);
    const glm::vec3 r{f.z, 0.0f, -f.x};  // to the right of ahead in a left-handed world, seen from above
    // Canvas units per metre, with `range` held to at least 1 against division by zero. Radius 80
    // and range 70 give about 1.14, so a point 35 m straight ahead lands at (0, 40).
    const float k = radius_ / std::max(1.0f, range);
    auto toMap = [&](float x, float z) {
        const glm::vec3 d{x - origin.x, 0.0f, z - origin.z};
        return glm::vec2(glm::dot(d, r), glm::dot(d, f)) * k;
    };

    streetsShown_ = 0;
    for (const glm::vec2& s : streets_) {
        // Dots are handed out from the front of the pool without gaps, so the count is also the
        // index of the first one to switch off.
        if (streetsShown_ >= kStreetDots) break;
        const glm::vec2 p = toMap(s.x, s.y);
        if (glm::length(p) > radius_) continue;
        place(streetDots_[size_t(streetsShown_++)], p, true);
    }
    for (int i = streetsShown_; i < kStreetDots; ++i) place(streetDots_[size_t(i)], {}, false);

    trafficShown_ = 0;
    for (GameObject* car : engine().findGameObjectsWithTag("Enemy")) {
        // The first 16 cars found within reach get the dots, which need not be the nearest 16.
        if (trafficShown_ >= kTrafficDots) break;
        const glm::vec3 p = car->transform().position();
        const glm::vec2 at = toMap(p.x, p.z);
        if (glm::length(at) > radius_) continue;
        place(trafficDots_[size_t(trafficShown_++)], at, true);
    }
    for (int i = trafficShown_; i < kTrafficDots; ++i) place(trafficDots_[size_t(i)], {}, false);

    // Where the direction arrow points; beyond the map's reach it waits on the rim, in its direction.
    destinationShown_ = false;
    GameObject* arrow = m->arrow.get();
    MyLookAt* look = arrow ? arrow->getComponent<MyLookAt>() : nullptr;
    if (GameObject* target = look ? look->target.get() : nullptr) {
        const glm::vec3 p = target->transform().position();
        glm::vec2 at = toMap(p.x, p.z);
        // Keeps the direction and shortens the distance: (0, 160) with radius 80 becomes (0, 80).
        if (glm::length(at) > radius_) at = glm::normalize(at) * radius_;
        // A target alone is not enough: while the arrow is inactive the marker stays hidden.
        destinationShown_ = arrow->activeInHierarchy();
        place(destination_, at, destinationShown_);
    } else {
        place(destination_, {}, false);
    }
    place(player_, {0.0f, 0.0f}, true);
}

}  // namespace mp
