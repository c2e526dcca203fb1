// Scenario commands that change the device around the game: the stored integers and the network.
#include "app/ScenarioCommandTable.h"
#include "app/ScenarioContext.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/Value.h"
#include "engine/store/Store.h"

namespace mp {

namespace {

std::string checkPrefValue(const ScenarioLine& line) {
    if (line.arg(1) == "absent") return {};
    if (!parseScalar(FieldKind::Int, line.arg(1))) return "'" + line.arg(1) + "' is not a 32-bit integer or absent";
    return {};
}

// --- pref <key> <int> | pref <key> absent ----------------------------------------------------
std::string runPref(ScenarioContext& ctx, const ScenarioLine& line) {
    Store* store = ctx.engine().service<Store>();
    if (!store) return "the game has no store";
    if (line.arg(1) == "absent") store->deleteKey(line.arg(0));
    else store->setInt(line.arg(0), std::get<int>(*parseScalar(FieldKind::Int, line.arg(1))));
    // An unwritable store keeps its values in memory; the game goes on, and so does the script.
    store->flush();
    return {};
}

// --- network online|offline ------------------------------------------------------------------
std::string checkNetwork(const ScenarioLine& line) {
    if (line.arg(0) != "online" && line.arg(0) != "offline") return "'" + line.arg(0) + "' is not online or offline";
    return {};
}
std::string runNetwork(ScenarioContext& ctx, const ScenarioLine& line) {
    Platform* platform = ctx.engine().service<Platform>();
    if (!platform) return "the game has no platform service";
    platform->setOffline(line.arg(0) == "offline");
    return {};
}

}  // namespace

void addDeviceCommands(ScenarioCommandTable& table) {
    table.add({"pref", 2, 2, checkPrefValue, runPref});
    table.add({"network", 1, 1, checkNetwork, runNetwork});
}

}  // namespace mp
