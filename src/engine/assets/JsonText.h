#pragma once
// Small readers over JSON values: short descriptions for messages ("a list of 2", "\"Panel\"", "12")
// and lists of numbers read as floats.
#include <cstdio>
#include <string>

#include <glm/vec3.hpp>

#include "engine/assets/JsonDoc.h"

namespace mp {

inline std::string describeJson(JsonRef j) {
    if (!j.valid()) return "nothing";
    switch (j.type()) {
        case JsonRef::Type::Null: return "null";
        case JsonRef::Type::Bool: return j.asBool() ? "true" : "false";
        case JsonRef::Type::String: {
            std::string s = j.str();
            if (s.size() > 40) s = s.substr(0, 37) + "...";
            return "\"" + s + "\"";
        }
        case JsonRef::Type::Array: return "a list of " + std::to_string(j.size());
        case JsonRef::Type::Object: return "an object";
        default: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.10g", j.asDouble());
            return buf;
        }
    }
}

// A list of minSize to maxSize numbers, each within float's range, into out[0..size).
inline bool floatsOf(JsonRef v, size_t minSize, size_t maxSize, float* out) {
    if (!v.isArray() || v.size() < minSize || v.size() > maxSize) return false;
    for (JsonRef e : v)
        if (!e.asFloat(*out++)) return false;
    return true;
}

inline bool vec3Of(JsonRef v, glm::vec3& out) { return floatsOf(v, 3, 3, &out.x); }

}  // namespace mp
