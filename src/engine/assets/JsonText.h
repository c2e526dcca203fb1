#pragma once
// Short descriptions of JSON values for messages ("a list of 2", "\"Panel\"", "12").
#include <nlohmann/json.hpp>
#include <string>

namespace mp {

inline std::string describeJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::string: {
            std::string s = j.get<std::string>();
            if (s.size() > 40) s = s.substr(0, 37) + "...";
            return "\"" + s + "\"";
        }
        case nlohmann::json::value_t::array: return "a list of " + std::to_string(j.size());
        case nlohmann::json::value_t::object: return "an object";
        default: return j.dump();
    }
}

}  // namespace mp
