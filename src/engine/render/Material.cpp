/*
 * Turns material text into colours and back. parse() splits the text into words, reads the first
 * as the base colour and, when more follow, a glow colour whose optional strength is multiplied in
 * at once. toText() has to undo that product, so it picks a strength that brings the channels back
 * within the range of hex digits. Colour words, whether hex or palette names, go through
 * parseColor().
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace mp {

namespace {

// A small palette so hand-written scenes can say "red" and get a colour that sits well with the rest.
const std::map<std::string, glm::vec4>& palette() {
    static const std::map<std::string, glm::vec4> p = {
        {"white", {0.95f, 0.95f, 0.93f, 1}},  {"black", {0.08f, 0.08f, 0.09f, 1}},
        {"grey", {0.55f, 0.56f, 0.58f, 1}},   {"gray", {0.55f, 0.56f, 0.58f, 1}},
        {"darkgrey", {0.25f, 0.26f, 0.28f, 1}}, {"asphalt", {0.22f, 0.23f, 0.25f, 1}},
        {"red", {0.86f, 0.20f, 0.18f, 1}},    {"green", {0.36f, 0.70f, 0.32f, 1}},
        {"grass", {0.45f, 0.68f, 0.33f, 1}},  {"blue", {0.20f, 0.42f, 0.85f, 1}},
        {"police", {0.13f, 0.27f, 0.66f, 1}}, {"yellow", {0.97f, 0.80f, 0.20f, 1}},
        {"orange", {0.96f, 0.55f, 0.17f, 1}}, {"brown", {0.50f, 0.34f, 0.22f, 1}},
        {"sand", {0.88f, 0.80f, 0.62f, 1}},   {"cyan", {0.30f, 0.78f, 0.85f, 1}},
        {"purple", {0.55f, 0.33f, 0.75f, 1}}, {"pink", {0.93f, 0.52f, 0.67f, 1}},
        {"glass", {0.55f, 0.75f, 0.88f, 1}},  {"snow", {0.94f, 0.96f, 0.98f, 1}},
    };
    return p;
}

// A word that starts with '#' is read as hex only; the others are looked up in the palette, where
// case matters: "Red" is not found, while hex digits may be upper or lower case. `out` is written
// only on success.
bool parseColor(const std::string& s, glm::vec4& out) {
    if (!s.empty() && s[0] == '#') {
        if (s.size() != 7 && s.size() != 9) return false;
        unsigned v[4] = {0, 0, 0, 255};
        // Seven characters give i = 0 to 2 and leave alpha at 255; nine also give i = 3, the
        // alpha. The pair "3c" becomes 3 * 16 + 12 = 60.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            unsigned byte = 0;
            for (int k = 0; k < 2; ++k) {
                char c = s[1 + i * 2 + k];
                unsigned d;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
                else return false;
                byte = byte * 16 + d;
            }
            v[i] = byte;
        }
        out = glm::vec4(v[0], v[1], v[2], v[3]) / 255.0f;
        return true;
    }
    auto it = palette().find(s);
    if (it == palette().end()) return false;
    out = it->second;
    return true;
}

std::string hex(const glm::vec4& c, bool withAlpha) {
    // Clamped first, so that a channel above 1 still fits two digits, then rounded to the nearest
    // step: 0.5 gives 127.5, which is written as 128, or "80".
    auto b = [](float f) { return static_cast<unsigned>(std::lround(glm::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    char buf[16];
    if (withAlpha) std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", b(c.r), b(c.g), b(c.b), b(c.a));
    else std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(c.r), b(c.g), b(c.b));
    return buf;
}

}  // namespace

bool Material::parse(const std::string& text, Material& out, std::string& error) {
    // Split at the C locale's white space, as a stream would, without making one: every mesh
    // renderer of a scene has its materials read when the scene is checked.
    std::vector<std::string> words;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    for (size_t i = 0; i < text.size();) {
        while (i < text.size() && space(text[i])) ++i;
        const size_t begin = i;
        while (i < text.size() && !space(text[i])) ++i;
        if (i > begin) words.emplace_back(text, begin, i - begin);
    }
    if (words.empty()) {
        error = "empty material";
        return false;
    }
    // Filled apart from `out`, so a failure at a later word leaves the caller's material as it
    // was.
    Material m;
    if (!parseColor(words[0], m.color)) {
        error = "'" + words[0] + "' is not a colour (#rrggbb, #rrggbbaa or a palette name)";
        return false;
    }
    if (words.size() > 1) {
        if (words[1] != "emissive" || words.size() < 3 || words.size() > 4) {
            error = "expected '<colour> [emissive <colour> [<strength>]]' in '" + text + "'";
            return false;
        }
        glm::vec4 e;
        if (!parseColor(words[2], e)) {
            error = "'" + words[2] + "' is not a colour";
            return false;
        }
        float strength = 1.0f;
        if (words.size() == 4) {
            char* end = nullptr;
            strength = std::strtof(words[3].c_str(), &end);
            // "nan" and "inf" read as numbers too, and would reach the shader as such.
            if (!end || *end || !std::isfinite(strength) || strength < 0.0f) {
                error = "'" + words[3] + "' is not an emissive strength";
                return false;
            }
        }
        // A glow has no alpha: one given as "#rrggbbaa" is accepted and its last pair dropped.
        m.emissive = glm::vec3(e) * strength;
    }
    out = m;
    return true;
}

std::string Material::toText() const {
    std::string s = hex(color, color.a < 1.0f);
    if (emissive != glm::vec3(0.0f)) {
        // Hex digits stop at 1, so a brighter glow is divided by its peak: (1.5, 1.0, 0) is
        // written as "#ffaa00 1.5". With a peak of 1 or less the colour is written as it is,
        // without a strength.
        float peak = std::max({emissive.r, emissive.g, emissive.b});
        float strength = peak > 1.0f ? peak : 1.0f;
        s += " emissive " + hex(glm::vec4(emissive / strength, 1.0f), false);
        if (strength != 1.0f) {
            char buf[32];
            std::snprintf(buf, sizeof buf, " %g", strength);
            s += buf;
        }
    }
    return s;
}

}  // namespace mp
