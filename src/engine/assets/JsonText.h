#pragma once
// Short descriptions of JSON values for messages ("a list of 2", "\"Panel\"", "12").
#include <cstdio>
#include <string>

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

}  // namespace mp
