/*
 * Parses JSON text into one tree and answers typed lookups from it. Loading replaces the tree, and
 * a failed load leaves an empty object, so lookups still work and yield the caller's defaults. The
 * typed getters share one path walk, then check the kind and range of what it found before
 * converting. Mismatches go to a common reporter that names the key and the origin recorded by the
 * last load.
 */
#include "engine/store/Settings.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"

namespace mp {

namespace {

// The words carry their own article because they are spliced into messages after "is" or "holds".
const char* kindOf(const nlohmann::json& v) {
    if (v.is_string()) return "text";
    if (v.is_boolean()) return "a bool";
    if (v.is_number()) return "a number";
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    return "null";
}

}  // namespace

Settings::Settings(Log& log) : log_(log) {}

bool Settings::load(const std::string& path) {
    std::string text, why;
    if (!TextFile::read(path, text, why)) {
        // Values from an earlier successful load are dropped here too, so old and default settings
        // never mix.
        root_ = nlohmann::json::object();
        origin_ = path;
        loaded_ = false;
        log_.error("settings: " + path + " " + why + "; using defaults");
        return false;
    }
    return loadText(text, path);
}

bool Settings::loadText(const std::string& text, const std::string& origin) {
    // State is reset before parsing, so both failure returns below leave an empty object and
    // loaded_ false.
    origin_ = origin;
    loaded_ = false;
    root_ = nlohmann::json::object();
    nlohmann::json parsed;
    try {
        // Comments are allowed so that a tuning value can say why it is what it is.
        parsed = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        // parse_error for broken text, out_of_range for a number no double holds (1e999)
        log_.error("settings: " + origin + " is not valid JSON (" + e.what() + "); using defaults");
        return false;
    }
    // Valid JSON can still have the wrong top level: "[1, 2]" is reported as holding a list.
    if (!parsed.is_object()) {
        log_.error("settings: " + origin + " holds " + kindOf(parsed) + ", not an object of settings; using defaults");
        return false;
    }
    root_ = std::move(parsed);
    loaded_ = true;
    return true;
}

// Takes one dotted part per pass: "ads.units.0" looks up "ads", then "units", then element 0. A
// JSON null counts as found, so the typed getters report it rather than treat it as absent. The
// pointer refers into root_, so don't keep it across another load.
const nlohmann::json* Settings::find(const std::string& key) const {
    const nlohmann::json* node = &root_;
    size_t start = 0;
    while (node) {
        size_t dot = key.find('.', start);
        std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (node->is_object()) {
            auto it = node->find(part);
            // An array index must be all digits and at most nine of them, so std::stoul can
            // neither throw nor overflow; "-1" or an index past the end finds nothing.
            node = it == node->end() ? nullptr : &*it;
        } else if (node->is_array() && !part.empty() && part.find_first_not_of("0123456789") == std::string::npos &&
                   part.size() < 10 && std::stoul(part) < node->size()) {
            node = &(*node)[std::stoul(part)];
        } else {
            node = nullptr;
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return node;
}

void Settings::wrongKind(const std::string& key, const char* wanted) const {
    const nlohmann::json* v = find(key);
    log_.error("settings: " + key + " in " + origin_ + " is " + (v ? kindOf(*v) : "absent") + ", not " + wanted +
               "; using the default");
}

std::string Settings::getString(const std::string& key, const std::string& defaultValue) const {
    const nlohmann::json* v = find(key);
    if (!v) return defaultValue;
    if (!v->is_string()) {
        wrongKind(key, "text");
        return defaultValue;
    }
    return v->get<std::string>();
}

std::string Settings::requireString(const std::string& key, const std::string& defaultValue) const {
    if (!find(key)) {
        // A file that could not be read has said so once already.
        if (loaded_) log_.error("settings: " + origin_ + " has no " + key + "; using \"" + defaultValue + "\"");
        return defaultValue;
    }
    return getString(key, defaultValue);
}

int Settings::getInt(const std::string& key, int defaultValue) const {
    const nlohmann::json* v = find(key);
    if (!v) return defaultValue;
    if (v->is_number_integer()) {
        // An unsigned value above LLONG_MAX is clamped so that it fails the range check; converted
        // directly, 18446744073709551615 would become -1 and pass.
        long long i = v->is_number_unsigned() && v->get<unsigned long long>() > LLONG_MAX ? LLONG_MAX
                                                                                           : v->get<long long>();
        if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
    } else if (v->is_number_float()) {
        double d = v->get<double>();
        // A float with no fraction is accepted, so 3.0 gives 3, while 3.5 falls through to the
        // error.
        if (std::floor(d) == d && d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
    }
    wrongKind(key, "a 32-bit whole number");
    return defaultValue;
}

float Settings::getFloat(const std::string& key, float defaultValue) const {
    const nlohmann::json* v = find(key);
    if (!v) return defaultValue;
    if (!v->is_number()) {
        wrongKind(key, "a number");
        return defaultValue;
    }
    // Beyond float's range it would arrive as infinity.
    if (!(std::fabs(v->get<double>()) <= std::numeric_limits<float>::max())) {
        wrongKind(key, "a number within float's range");
        return defaultValue;
    }
    return v->get<float>();
}

bool Settings::getBool(const std::string& key, bool defaultValue) const {
    const nlohmann::json* v = find(key);
    if (!v) return defaultValue;
    if (!v->is_boolean()) {
        wrongKind(key, "a bool");
        return defaultValue;
    }
    return v->get<bool>();
}

}  // namespace mp
