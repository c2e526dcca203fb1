#pragma once
// The look of one slot of a mesh renderer: a base colour and an emissive colour that glows
// regardless of light. Written in scene files as text: "#3060d0" or "#ffcc00 emissive #ffaa00 1.5".
#include <glm/glm.hpp>
#include <string>

namespace mp {

struct Material {
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};  // sRGB, alpha 1 is opaque
    glm::vec3 emissive{0.0f};                  // sRGB, already multiplied by its strength

    bool operator==(const Material& o) const { return color == o.color && emissive == o.emissive; }

    static Material fromColor(const glm::vec4& c) { return Material{c, glm::vec3(0.0f)}; }
    // Parses "<colour> [emissive <colour> [<strength>]]"; a colour is "#rrggbb", "#rrggbbaa" or one of
    // the palette names (white, black, grey, red, green, blue, yellow, orange, ...). On failure returns
    // false with the reason in `error`.
    static bool parse(const std::string& text, Material& out, std::string& error);
    // The text form; parse() reads it back to the same material, to 8 bits a channel.
    std::string toText() const;
};

}  // namespace mp
