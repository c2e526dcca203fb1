/*
 * The path is turned into a polyline with the running distance at each sample, and the object is
 * placed on it by distance, which keeps its speed even however unevenly the points are spaced.
 * rebuild() makes the samples, pointAt() and directionAt() read them, and update() advances
 * distance_ and calls place(). A length_ of zero means there is no usable path, and movement then
 * does nothing.
 */
#include "packages/motion/SplineMover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace mp {

namespace {

// Points per span of the curve: dense enough that speed along the polyline reads as constant.
constexpr int kSamplesPerSpan = 16;

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the tangents there, so
// every path point is passed through exactly.
glm::vec3 catmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

}  // namespace

void SplineMover::rebuild() {
    // Set even when the path turns out too short, so start() and setDistance() do not try again; a
    // path mended later needs its own rebuild() call.
    built_ = true;
    std::vector<glm::vec3> pts = points;
    // `points` wins over pathRoot. The children's positions are copied here, so moving them later
    // changes nothing until the next rebuild.
    if (pts.empty() && pathRoot) {
        Transform& root = pathRoot->transform();
        for (int i = 0; i < root.childCount(); ++i) pts.push_back(root.child(i).position());
    }
    samples_.clear();
    cumulative_.clear();
    length_ = 0.0f;
    const int n = static_cast<int>(pts.size());
    if (n < 2) {
        engine().log().warning("SplineMover on " + transform().path() +
                               ": the path needs at least two points; the object stays where it is");
        return;
    }
    // Four points make three spans when open and four when closed. Smoothed, that is 3 * 16 + 1 =
    // 49 samples or 4 * 16 + 1 = 65.
    const int spans = closed ? n : n - 1;
    auto at = [&](int i) -> const glm::vec3& {
        // The double modulo handles the index -1 that the first span asks for: with n = 4 it
        // becomes 3, the last point. An open path repeats its end point instead.
        if (closed) return pts[((i % n) + n) % n];
        return pts[std::clamp(i, 0, n - 1)];
    };
    for (int s = 0; s < spans; ++s) {
        if (!smooth) {
            samples_.push_back(at(s));
            continue;
        }
        for (int k = 0; k < kSamplesPerSpan; ++k)
            samples_.push_back(catmullRom(at(s - 1), at(s), at(s + 1), at(s + 2), float(k) / kSamplesPerSpan));
    }
    // Each span adds its start but not its end, so the final point has to be added once here.
    samples_.push_back(closed ? pts[0] : pts[n - 1]);
    cumulative_.resize(samples_.size());
    cumulative_[0] = 0.0f;
    for (size_t i = 1; i < samples_.size(); ++i)
        cumulative_[i] = cumulative_[i - 1] + glm::length(samples_[i] - samples_[i - 1]);
    length_ = cumulative_.back();
}

float SplineMover::wrap(float d) const {
    if (length_ <= 0.0f || !std::isfinite(d)) return 0.0f;
    if (closed) {
        // fmod keeps the sign of d: on a loop of 10 m, -3 stays -3 and is lifted to 7, while 23
        // becomes 3.
        d = std::fmod(d, length_);
        return d < 0.0f ? d + length_ : d;
    }
    return std::clamp(d, 0.0f, length_);
}

glm::vec3 SplineMover::pointAt(float d) const {
    if (samples_.empty()) return transform().position();
    if (samples_.size() == 1 || length_ <= 0.0f) return samples_.front();
    d = wrap(d);
    // Finds the first sample beyond d. With distances 0, 2, 5 and d = 3 that is index 2, and f =
    // (3 - 2) / 3, a third of the way along. At d = 5 the search runs off the end and the clamp
    // brings it back to the last segment.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    size_t i = std::clamp<size_t>(static_cast<size_t>(it - cumulative_.begin()), 1, samples_.size() - 1);
    const float seg = cumulative_[i] - cumulative_[i - 1];
    // Two points in the same place make a segment of no length, which must not be divided by.
    const float f = seg > 1e-6f ? (d - cumulative_[i - 1]) / seg : 0.0f;
    return glm::mix(samples_[i - 1], samples_[i], f);
}

glm::vec3 SplineMover::directionAt(float d) const {
    if (length_ <= 0.0f) return transform().forward();
    // A short chord around the point: smooth through the polyline's corners.
    const float h = std::min(0.25f, length_ * 0.25f);
    // On a closed path these may fall outside the length, and pointAt() wraps them across the
    // seam. On an open one they are clamped, so at either end the chord reaches to one side only.
    float a = d - h, b = d + h;
    if (!closed) {
        a = std::clamp(a, 0.0f, length_);
        b = std::clamp(b, 0.0f, length_);
    }
    glm::vec3 v = pointAt(b) - pointAt(a);
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : transform().forward();
}

void SplineMover::setDistance(float d) {
    if (!built_) rebuild();
    distance_ = wrap(d);
    // Nothing else clears this flag, so a mover that has reached its end drives on only after
    // setDistance().
    finished_ = false;
    place();
}

void SplineMover::place() {
    if (length_ <= 0.0f) return;
    Transform& tr = transform();
    const glm::vec3 p = pointAt(distance_);
    tr.setPosition(p);
    if (turnWithPath) {
        // Two reversals cancel: a negative speed on the way back of a ping-pong path faces along
        // increasing distance again.
        const float sign = (speed < 0.0f ? -1.0f : 1.0f) * direction_;
        tr.lookAt(p + directionAt(distance_) * sign);
    }
}

void SplineMover::pause(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        engine().log().warning("SplineMover on " + transform().path() + ": pause(" + std::to_string(seconds) +
                               ") is not a duration; paused until resumed");
        seconds = 0.0f;
    }
    paused_ = true;
    pauseLeft_ = seconds;
}

void SplineMover::resume() {
    paused_ = false;
    pauseLeft_ = 0.0f;
}

void SplineMover::start() {
    if (!built_) rebuild();
    // wrap() needs length_, so the path has to be built first.
    distance_ = wrap(startDistance);
    if (!playOnStart) pause(0.0f);
    place();
}

void SplineMover::update() {
    const float dt = engine().time().deltaTime;
    if (paused_) {
        if (pauseLeft_ > 0.0f) {
            pauseLeft_ -= dt;
            // The frame that ends a pause does not move the object; it drives on from the next
            // update.
            if (pauseLeft_ <= 0.0f) resume();
        }
        return;
    }
    if (finished_ || length_ <= 0.0f || dt <= 0.0f || speed == 0.0f) return;
    if (!std::isfinite(speed)) {
        if (!badSpeedLogged_)
            engine().log().error("SplineMover on " + transform().path() + ": speed is not a number; the object stays put");
        badSpeedLogged_ = true;
        return;
    }
    distance_ += speed * direction_ * dt;
    if (closed) {
        distance_ = wrap(distance_);
    } else if (distance_ > length_ || distance_ < 0.0f) {
        if (pingPong) {
            // Fold the overshoot back so the speed stays steady through the turn.
            distance_ = distance_ > length_ ? 2.0f * length_ - distance_ : -distance_;
            // On a 10 m path, 10.3 folds to 9.7. A step longer than the path, such as one reaching
            // 25, folds to -5 and is held at 0 by this clamp.
            distance_ = std::clamp(distance_, 0.0f, length_);
            direction_ = -direction_;
        } else {
            distance_ = std::clamp(distance_, 0.0f, length_);
            finished_ = true;
        }
    }
    place();
}

void SplineMover::bind(TypeBuilder<SplineMover>& t) {
    t.field("points", &SplineMover::points);
    t.field("pathRoot", &SplineMover::pathRoot);
    t.field("speed", &SplineMover::speed);
    t.field("closed", &SplineMover::closed);
    t.field("pingPong", &SplineMover::pingPong);
    t.field("turnWithPath", &SplineMover::turnWithPath);
    t.field("smooth", &SplineMover::smooth);
    t.field("startDistance", &SplineMover::startDistance);
    t.field("playOnStart", &SplineMover::playOnStart);
    t.op("pause", &SplineMover::pause);
    t.op("resume", &SplineMover::resume);
}

}  // namespace mp
