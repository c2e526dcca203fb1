#pragma once
// Options for a game session in a test: the source tree's assets and settings, and a data dir of
// the test's own (emptied first unless asked otherwise).
#include <string>

#include "app/Options.h"

namespace mp::test {

inline Options sourceTreeOptions(const std::string& dataDir, bool freshData = true) {
    Options o;
    o.assetsDir = std::string(MP_SOURCE_DIR) + "/assets";
    o.settingsPath = o.assetsDir + "/settings.json";
    o.dataDir = dataDir;
    o.freshData = freshData;
    return o;
}

}  // namespace mp::test
