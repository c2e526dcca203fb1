// The settings file from outside (--settings FILE): any text either loads or is refused with a log
// line, and every getter answers a value or its default, whatever kind the file put there.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "fuzz/FuzzFiles.h"

namespace {

std::vector<std::string> gKeys;

// Every dotted key of the shipped file, so the getters walk what the game really reads.
void collect(const nlohmann::json& j, const std::string& prefix) {
    if (!prefix.empty()) gKeys.push_back(prefix);
    if (j.is_object())
        for (auto& [k, v] : j.items()) collect(v, prefix.empty() ? k : prefix + "." + k);
    else if (j.is_array())
        for (size_t i = 0; i < j.size(); ++i) collect(j[i], prefix + "." + std::to_string(i));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ifstream in(std::string(MP_SOURCE_DIR) + "/assets/settings.json");
    collect(nlohmann::json::parse(in, nullptr, false, true), "");
    for (const char* k : {"", ".", "links..x", "ads.units.99999999999", "ads.units.-1", "a.0.b"}) gKeys.push_back(k);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mp::Log log;
    log.setEcho(false);
    mp::Settings settings(log);
    settings.loadText(mp::fuzz::text(data, size), "fuzz.json");
    for (const std::string& k : gKeys) {
        settings.getString(k, "d");
        settings.getInt(k, 1);
        settings.getFloat(k, 1.0f);
        settings.getBool(k, true);
        settings.requireString(k, "d");
        settings.has(k);
    }
    return 0;
}
