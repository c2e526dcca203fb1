// Scenario commands that act as the player's hands: press a button on screen, and keys.
// Both go through the same input path as a player's mouse and keyboard.
#include "app/ScenarioCommandTable.h"
#include "app/ScenarioContext.h"
#include "app/ScenarioTargets.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace mp {

namespace {

// --- press <Type>.<operation> [arg] ----------------------------------------------------------
std::string checkPress(const ScenarioLine& line) {
    ScenarioMember m;
    std::string why = resolveOperation(line.arg(0), m);
    if (!why.empty()) return why;
    if (m.op->arg == ArgKind::None && line.args.size() > 1) return line.arg(0) + " takes no argument";
    if (m.op->arg != ArgKind::None && line.args.size() > 1 && !parseArg(m.op->arg, line.arg(1)))
        return "'" + line.arg(1) + "' is not a valid " + std::string(argKindName(m.op->arg));
    return {};
}
// The tap is delivered in one frame, which this command runs, so the next line sees its effect.
std::string runPress(ScenarioContext& ctx, const ScenarioLine& line) {
    ScenarioMember m;
    resolveOperation(line.arg(0), m);
    const std::string* arg = line.args.size() > 1 ? &line.arg(1) : nullptr;
    std::string why;
    // With @path, only a button bound to the component on that object.
    const GameObject* on = nullptr;
    if (!m.objectPath.empty() && !(on = findScriptObject(ctx.engine(), m.objectPath, m.typeName, why))) return why;
    if (!pressButton(ctx.engine(), m.typeName, m.memberName, arg, why, on)) return why;
    return ctx.advanceFrames(1);
}

// --- key <Name> down|up|tap ------------------------------------------------------------------
std::string checkKey(const ScenarioLine& line) {
    Key k;
    if (!keyFromName(line.arg(0), k)) return "'" + line.arg(0) + "' is not a key name";
    const std::string& a = line.arg(1);
    if (a != "down" && a != "up" && a != "tap") return "'" + a + "' is not down, up or tap";
    return {};
}
// Like a real key, the change is seen on the next frame, which this command runs.
std::string runKey(ScenarioContext& ctx, const ScenarioLine& line) {
    Input* input = ctx.engine().service<Input>();
    if (!input) return "the game has no input";
    std::string action = line.arg(1);
    Key k;
    if (action == "up" && keyFromName(line.arg(0), k) && !input->keyHeldOrComing(k)) {
        // A release needs a press before it: what the line asks for is the key let go, so it is pressed first.
        ctx.engine().log().info("scenario: key " + line.arg(0) + " up: it was not held, so it is pressed and let go (as tap)");
        action = "tap";
    }
    std::string why;
    if (!keyCommand(*input, line.arg(0), action, why)) return why;
    return ctx.advanceFrames(action == "tap" ? 2 : 1);
}

}  // namespace

void addInputCommands(ScenarioCommandTable& table) {
    table.add({"press", 1, 2, checkPress, runPress});
    table.add({"key", 2, 2, checkKey, runKey});
}

}  // namespace mp
