/*
 * Runs a clip's state clock, writes the resulting local poses to the bound parts and bends the
 * right arm toward a goal. tick() keeps a fixed order: parse and bind if still needed, advance
 * time, check transitions, pose, then IK, which must come last because it bends the arm from the
 * pose just written. Changes of state go through enter(), which restarts the clock and starts or
 * cancels a blend. rebind() clears bound_, so the parts are looked up again on the next tick.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace mp {

void Animator::awake() {
    parseClip();
    resetParameters();
    if (!data_.states.empty() && !data_.find(current_)) enter(data_.states.front().name, 0.0f);
}

void Animator::parseClip() {
    // Set even if the clip turns out bad: parsing appends, so a second pass would meet its own
    // states as duplicates.
    parsed_ = true;
    if (clip.empty()) return;
    std::string error;
    if (!data_.parse(clip, error))
        engine().log().error("Animator on " + transform().path() + ": clip " + error + "; the rest is ignored");
}

bool Animator::loadClip(const std::vector<std::string>& lines) {
    // The component's own clip goes in first, so its first state stays the starting one.
    if (!parsed_) parseClip();
    std::string error;
    const bool ok = data_.parse(lines, error);
    if (!ok) engine().log().error("Animator on " + transform().path() + ": clip " + error + "; the rest is ignored");
    rebind();
    return ok;
}

void Animator::rebind() {
    if (!parsed_) parseClip();
    data_.finish();
    bound_ = false;
    // Values already set are laid over the fresh defaults: a parameter now true stays true, while
    // a newly declared one gets its starting value.
    const auto keep = params_;
    resetParameters();
    for (auto& [name, v] : keep) params_[name] = v;
    if (!data_.states.empty() && !data_.find(current_)) enter(data_.states.front().name, 0.0f);
}

// Also forgets names that were only added through setBool().
void Animator::resetParameters() {
    defaults_ = declared(data_);
    params_ = defaults_;
}

// "boa=true" starts true; any other text after the "=" counts as false.
Animator::Parameters Animator::declared(const AnimClip& states) const {
    Parameters out;
    for (const std::string& p : parameters) {
        const size_t eq = p.find('=');
        if (eq == std::string::npos) out[p] = false;
        else out[p.substr(0, eq)] = p.substr(eq + 1) == "true";
    }
    for (const auto& t : states.transitions)
        for (const auto& c : t.conditions) out.emplace(c.parameter, false);
    return out;
}

// Before the clip is parsed, this reads it into a temporary and leaves data_ untouched. The
// returned map is then unawake_, rebuilt on each such call, so don't hold the reference across
// calls. The parse error is dropped here; parseClip() logs it.
const Animator::Parameters& Animator::readable() const {
    if (parsed_) return params_;
    // Not awake yet (its object has never been active): the parameters it declares, as they start.
    AnimClip states;
    std::string error;
    if (!clip.empty()) states.parse(clip, error);
    unawake_ = declared(states);
    for (const auto& [name, value] : params_) unawake_[name] = value;  // set by a script meanwhile
    return unawake_;
}

// insert() reports true only for a new key, so a problem met on every frame is logged once.
void Animator::warnOnce(const std::string& key, const std::string& text) {
    if (warned_.insert(key).second) engine().log().warning("Animator on " + transform().path() + ": " + text);
}

// Only stores the value; transitions see it when the next tick with time to advance checks them.
void Animator::setBool(const std::string& name, bool value) {
    if (!hasParameter(name)) warnOnce("param:" + name, "no parameter '" + name + "' was declared; it is added");
    params_[name] = value;
}

bool Animator::getBool(const std::string& name) const {
    const Parameters& all = readable();
    auto it = all.find(name);
    return it != all.end() && it->second;
}

bool Animator::hasParameter(const std::string& name) const { return readable().count(name) != 0; }

std::vector<std::string> Animator::parameterNames() const {
    std::vector<std::string> names;
    for (const auto& [name, value] : readable()) names.push_back(name);
    return names;
}

void Animator::setIKPosition(const glm::vec3& goal) {
    if (!std::isfinite(goal.x) || !std::isfinite(goal.y) || !std::isfinite(goal.z)) {
        warnOnce("ik:nan", "a right-hand goal that is not a finite point was ignored");
        return;
    }
    ikGoal_ = goal;
}

// Tests for NaN itself, since std::clamp would let it through.
void Animator::setIKWeight(float weight) {
    ikWeight_ = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

void Animator::play(const std::string& state) {
    if (!data_.find(state)) {
        engine().log().error("Animator on " + transform().path() + ": play(\"" + state + "\"): no such state");
        return;
    }
    // Naming the current state restarts it from 0.
    enter(state, 0.0f);
}

float Animator::normalizedTime() const {
    const AnimClip::State* s = data_.find(current_);
    // An unknown or zero-length state reads as fully played. Three seconds into a two-second loop
    // gives 1.5.
    return s && s->length > 0.0f ? time_ / s->length : 1.0f;
}

bool Animator::stateFinished() const {
    const AnimClip::State* s = data_.find(current_);
    return s && !s->loop && time_ >= s->length;
}

Animator::Part* Animator::findPart(const std::string& path) {
    for (auto& p : parts_)
        if (p.path == path) return &p;
    return nullptr;
}

void Animator::bindParts() {
    bound_ = true;
    // The old list is kept because a rebind can come in mid-animation, when the transforms hold an
    // animated pose that must not become the rest pose.
    std::vector<Part> old = std::move(parts_);
    parts_.clear();
    auto add = [&](const std::string& path, const std::string& usedBy) {
        if (path.empty() || findPart(path)) return;
        Transform* t = path == "." ? &transform() : transform().find(path);
        if (!t) {
            warnOnce("part:" + path, "no part '" + path + "' (" + usedBy + "); it is not animated");
            return;
        }
        Part p;
        p.path = path;
        p.object = t->gameObject();
        // A part bound before keeps the rest pose it had then.
        auto prev = std::find_if(old.begin(), old.end(), [&](const Part& o) { return o.path == path; });
        if (prev != old.end() && prev->object.get() == &t->gameObject()) {
            p.rest = prev->rest;
        } else {
            p.rest = {t->localPosition, t->localRotation, t->localScale};
        }
        // A blend still running across a rebind therefore continues from the rest pose.
        p.from = p.rest;
        parts_.push_back(std::move(p));
    };
    for (const auto& s : data_.states)
        for (const auto& tr : s.tracks) add(tr.part, "state " + s.name);
    // The arm is bound even if no state keys it. runIK() can then find it, and applyPose() puts it
    // back to rest on each tick, so one frame's bend does not add to the next.
    add(rightUpperArm, "rightUpperArm");
    add(rightLowerArm, "rightLowerArm");
    add(rightHand, "rightHand");
}

void Animator::enter(const std::string& state, float blend) {
    if (blend > 0.0f && bound_) {
        // Captures the parts as they stand now, including a half-done blend or an IK bend, so the
        // new blend starts without a jump.
        for (auto& p : parts_)
            if (GameObject* go = p.object.get()) {
                const Transform& t = go->transform();
                p.from = {t.localPosition, t.localRotation, t.localScale};
            }
        blendTime_ = 0.0f;
        blendLength_ = blend;
    } else {
        blendTime_ = blendLength_ = 0.0f;
    }
    current_ = state;
    time_ = 0.0f;
}

// The first transition in list order that holds wins, and at most one is taken per tick.
void Animator::checkTransitions() {
    for (const auto& t : data_.transitions) {
        // Without this, "go * Fold when boa true" would re-enter Fold, and restart it, on each
        // tick while boa is true.
        if (t.to == current_) continue;
        if (t.from != "*" && t.from != current_) continue;
        if (t.atEnd && !stateFinished()) continue;
        bool all = true;
        for (const auto& c : t.conditions) all = all && getBool(c.parameter) == c.value;
        if (!all) continue;
        enter(t.to, t.blend);
        return;
    }
}

Animator::Pose Animator::target(const Part& part, const AnimClip::State* s, float t) const {
    // The samplers leave a channel without keys alone, so a track that keys only position keeps
    // the rest rotation and scale.
    Pose pose = part.rest;
    if (!s) return pose;
    for (const auto& tr : s->tracks) {
        if (tr.part != part.path) continue;
        tr.samplePosition(t, pose.position);
        tr.sampleRotation(t, pose.rotation);
        tr.sampleScale(t, pose.scale);
        break;
    }
    return pose;
}

void Animator::applyPose() {
    // A blend of 0.2 seconds that is 0.05 in gives 0.25, a quarter of the way from the captured
    // pose.
    const float f = inTransition() ? blendTime_ / blendLength_ : 1.0f;
    // The state and its local time are the same for every part.
    const AnimClip::State* s = data_.find(current_);
    float t = time_;
    // time_ itself is not wrapped. At time 5 a two-second loop samples 1, and its motion joins up
    // only where its last key matches its first; a state that does not loop holds its end.
    if (s && s->length > 0.0f) t = s->loop ? std::fmod(time_, s->length) : std::min(time_, s->length);
    for (const auto& p : parts_) {
        GameObject* go = p.object.get();
        if (!go) continue;
        Pose pose = target(p, s, t);
        if (f < 1.0f) {
            pose.position = glm::mix(p.from.position, pose.position, f);
            pose.rotation = glm::slerp(p.from.rotation, pose.rotation, f);
            pose.scale = glm::mix(p.from.scale, pose.scale, f);
        }
        Transform& t = go->transform();
        t.localPosition = pose.position;
        t.localRotation = pose.rotation;
        t.localScale = pose.scale;
    }
}

void Animator::runIK() {
    const auto comps = gameObject().components();
    for (const auto& c : comps) {
        // destroyed() is tested at each step because an earlier callback may have destroyed a
        // later component.
        if (c.get() == this || c->destroyed() || !c->isActiveAndEnabled()) continue;
        engine().guarded(c.get(), "onAnimatorIK", [&] { c->onAnimatorIK(); });
    }
    // Read after the callbacks, so a weight or goal they set takes effect in the same frame.
    if (ikWeight_ <= 0.0f) return;
    if (rightUpperArm.empty() || rightLowerArm.empty() || rightHand.empty()) {
        warnOnce("ik:arm", "a right-hand goal was set but rightUpperArm, rightLowerArm and rightHand are not all named");
        return;
    }
    Part* u = findPart(rightUpperArm);
    Part* l = findPart(rightLowerArm);
    Part* h = findPart(rightHand);
    GameObject* ug = u ? u->object.get() : nullptr;
    GameObject* lg = l ? l->object.get() : nullptr;
    GameObject* hg = h ? h->object.get() : nullptr;
    // A part that could not be found was already warned about in bindParts().
    if (!ug || !lg || !hg) return;
    // The solver turns the upper arm and expects the lower arm and hand to move with it.
    if (!lg->transform().isChildOf(ug->transform()) || !hg->transform().isChildOf(lg->transform())) {
        warnOnce("ik:chain", "the right hand must sit below the lower arm, and it below the upper arm");
        return;
    }
    // The weight moves the goal, not the joint angles: at 0.5 the hand aims halfway between its
    // posed place and the goal.
    const glm::vec3 goal = glm::mix(hg->transform().position(), ikGoal_, ikWeight_);
    TwoBoneIK::solve(ug->transform(), lg->transform(), hg->transform(), goal);
}

void Animator::tick(float seconds) {
    if (!parsed_) parseClip();
    if (!bound_) bindParts();
    if (!data_.states.empty() && !data_.find(current_)) enter(data_.states.front().name, 0.0f);
    // With zero, negative or non-finite time the clock and transitions stand still, yet the pose
    // and IK below still run, so a frozen figure can follow a moving goal.
    if (seconds > 0.0f && std::isfinite(seconds)) {
        time_ += seconds;
        if (blendLength_ > 0.0f) blendTime_ = std::min(blendTime_ + seconds, blendLength_);
        // Comes after the clock moves, so "atEnd" fires in the tick that passes the end. The
        // excess is dropped: 1.25 plus 0.1 in a state of 1.3 enters the next one at 0, not 0.05.
        checkTransitions();
    }
    applyPose();
    runIK();
}

void Animator::lateUpdate() { tick(engine().time().deltaTime * speed); }

void Animator::onDisable() {
    if (keepStateOnDisable) return;
    resetParameters();
    // Sets the state only; the parts keep their last pose until the next tick.
    if (!data_.states.empty()) enter(data_.states.front().name, 0.0f);
}

void Animator::bind(TypeBuilder<Animator>& t) {
    t.field("speed", &Animator::speed);
    t.field("clip", &Animator::clip);
    t.field("parameters", &Animator::parameters);
    t.field("rightUpperArm", &Animator::rightUpperArm);
    t.field("rightLowerArm", &Animator::rightLowerArm);
    t.field("rightHand", &Animator::rightHand);
    t.field("keepStateOnDisable", &Animator::keepStateOnDisable);
    t.op("setTrue", &Animator::setTrue);
    t.op("setFalse", &Animator::setFalse);
    t.op("play", &Animator::play);
}

}  // namespace mp
