/*
 * Turns lines of clip text into states, keys and transitions, and samples the keys at a given
 * time. Line order matters for keys, since a key goes to the state added last. insertKey keeps a
 * channel sorted by time, and both sampleKeys and finish() rely on that order. Once the lines are
 * read, parse() drops transitions that name absent states and lets finish() fill in the lengths
 * left at 0.
 */
#include "engine/anim/AnimClip.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Transform.h"

namespace mp {

namespace {

// With no keys it returns false and leaves `out` alone, so a caller can preset a fallback there.
// Times outside the keys hold the nearest end key. With keys at 0 and 2, t = 0.5 mixes a quarter
// of the way.
template <class V, class Mix>
bool sampleKeys(const std::vector<AnimClip::Key<V>>& keys, float t, V& out, Mix mix) {
    if (keys.empty()) return false;
    if (t <= keys.front().time) {
        out = keys.front().value;
        return true;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t < keys[i].time) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            const float span = b.time - a.time;
            // Keys less than a microsecond apart give the later value, which avoids dividing by
            // almost nothing.
            out = mix(a.value, b.value, span > 1e-6f ? (t - a.time) / span : 1.0f);
            return true;
        }
    }
    out = keys.back().value;
    return true;
}

// Inserts before the first key that is not earlier, which keeps the list sorted whatever order the
// lines come in. A second value for the same time replaces the first.
template <class V>
void insertKey(std::vector<AnimClip::Key<V>>& keys, float time, const V& v) {
    auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.time >= time; });
    if (it != keys.end() && std::abs(it->time - time) < 1e-6f)
        it->value = v;
    else
        keys.insert(it, {time, v});
}

// Accepts a word only if the whole of it is a finite number. For "2s" stof gives 2 but uses one
// character of two, so it is refused; "inf" and "nan" fail the finite test. `out` may be
// overwritten even when this returns false.
bool parseFloat(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

bool parseVec3(const std::string& s, glm::vec3& out) {
    std::stringstream ss(s);
    std::string part;
    int n = 0;
    while (std::getline(ss, part, ',')) {
        // The n == 3 test comes first so that a fourth number fails before out[3] is touched.
        if (n == 3 || !parseFloat(part, out[n])) return false;
        ++n;
    }
    return n == 3;
}

}  // namespace

bool AnimClip::Track::samplePosition(float t, glm::vec3& out) const {
    return sampleKeys(position, t, out, [](auto a, auto b, float f) { return glm::mix(a, b, f); });
}
bool AnimClip::Track::sampleRotation(float t, glm::quat& out) const {
    return sampleKeys(rotation, t, out, [](auto a, auto b, float f) { return glm::slerp(a, b, f); });
}
bool AnimClip::Track::sampleScale(float t, glm::vec3& out) const {
    return sampleKeys(scale, t, out, [](auto a, auto b, float f) { return glm::mix(a, b, f); });
}

// The reference points into `tracks`, so adding another track can invalidate it; use it before the
// next call.
AnimClip::Track& AnimClip::State::track(const std::string& part) {
    for (auto& t : tracks)
        if (t.part == part) return t;
    tracks.push_back({});
    tracks.back().part = part;
    return tracks.back();
}

AnimClip::State* AnimClip::find(const std::string& name) {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}
const AnimClip::State* AnimClip::find(const std::string& name) const {
    return const_cast<AnimClip*>(this)->find(name);
}

// Only lengths still at 0 are filled, so a later call does not stretch a state that gained keys
// meanwhile. Keys ending at 1 in one channel and 1.3 in another give 1.3.
void AnimClip::finish() {
    for (auto& s : states) {
        if (s.length > 0.0f) continue;
        for (auto& t : s.tracks) {
            if (!t.position.empty()) s.length = std::max(s.length, t.position.back().time);
            if (!t.rotation.empty()) s.length = std::max(s.length, t.rotation.back().time);
            if (!t.scale.empty()) s.length = std::max(s.length, t.scale.back().time);
        }
    }
}

bool AnimClip::parse(const std::vector<std::string>& lines, std::string& error) {
    for (size_t n = 0; n < lines.size(); ++n) {
        std::stringstream ss(lines[n]);
        std::vector<std::string> w;
        // Words split at whitespace, so a vector must be written without spaces: "0, 1, 0" would
        // arrive as three words.
        for (std::string tok; ss >> tok;) w.push_back(tok);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(n + 1) + " \"" + lines[n] + "\": " + why;
            return false;
        };
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "state") {
            if (w.size() < 2) return fail("a state needs a name");
            // The search covers the whole clip, including states from earlier parse() calls.
            if (find(w[1])) return fail("state " + w[1] + " is defined twice");
            State s;
            s.name = w[1];
            for (size_t i = 2; i < w.size(); ++i) {
                if (w[i] == "loop") s.loop = true;
                else if (w[i] == "length" && i + 1 < w.size() && parseFloat(w[i + 1], s.length) && s.length >= 0) ++i;
                else return fail("expected 'loop' or 'length <seconds>' at '" + w[i] + "'");
            }
            states.push_back(std::move(s));
        } else if (w[0] == "key") {
            if (states.empty()) return fail("a key must follow a state");
            float time = 0.0f;
            if (w.size() < 3 || !parseFloat(w[1], time) || time < 0.0f) return fail("expected 'key <time> <part> ...'");
            Track& tr = states.back().track(w[2]);
            if (w.size() == 3) return fail("a key needs pos, rot or scale");
            // Channels and values come in pairs: "key 1 Body pos 0,1,0 rot 0,0,2" has its channels
            // at words 3 and 5.
            for (size_t i = 3; i < w.size(); i += 2) {
                glm::vec3 v;
                if (i + 1 >= w.size() || !parseVec3(w[i + 1], v)) return fail("expected '" + w[i] + " x,y,z'");
                if (w[i] == "pos") insertKey(tr.position, time, v);
                else if (w[i] == "rot") insertKey(tr.rotation, time, Transform::fromEuler(v));
                else if (w[i] == "scale") insertKey(tr.scale, time, v);
                else return fail("unknown channel '" + w[i] + "' (pos, rot, scale)");
            }
        } else if (w[0] == "go") {
            if (w.size() < 3) return fail("expected 'go <from|*> <to> ...'");
            Transition t;
            t.from = w[1];
            t.to = w[2];
            for (size_t i = 3; i < w.size(); ++i) {
                // "when" uses two further words. In "go * Fold when boa true blend 0.2" it sits at
                // 3, i moves to 5, and the loop's own step reaches "blend" at 6.
                if (w[i] == "when" && i + 2 < w.size() && (w[i + 2] == "true" || w[i + 2] == "false")) {
                    t.conditions.push_back({w[i + 1], w[i + 2] == "true"});
                    i += 2;
                } else if (w[i] == "atEnd") {
                    t.atEnd = true;
                } else if (w[i] == "blend" && i + 1 < w.size() && parseFloat(w[i + 1], t.blend) && t.blend >= 0) {
                    ++i;
                } else {
                    return fail("expected 'when <param> true|false', 'atEnd' or 'blend <seconds>' at '" + w[i] + "'");
                }
            }
            // With neither, the transition would fire on the first check after its `from` state
            // was entered.
            if (t.conditions.empty() && !t.atEnd) return fail("a transition needs a 'when' or 'atEnd'");
            transitions.push_back(std::move(t));
        } else {
            return fail("unknown word '" + w[0] + "' (state, key, go)");
        }
    }
    // Every transition to or from nowhere goes, not just the first: a kept one would send the
    // animator into a state it cannot play. The first is named.
    std::string missing;
    // This waits until the lines are all read, so a "go" line may stand before the states it
    // names.
    std::erase_if(transitions, [&](const Transition& t) {
        const bool gone = (t.from != "*" && !find(t.from)) || !find(t.to);
        if (gone && missing.empty())
            missing = "transition " + t.from + " -> " + t.to + " names a state that does not exist";
        return gone;
    });
    // Runs even when transitions were dropped, because the states themselves remain playable.
    finish();
    if (missing.empty()) return true;
    error = missing;
    return false;
}

}  // namespace mp
