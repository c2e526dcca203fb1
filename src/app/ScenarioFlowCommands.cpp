// Scenario commands that move the game on or act on it: start, wait, frames, call, set.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/GameSession.h"
#include "app/ScenarioCommandTable.h"
#include "app/ScenarioContext.h"
#include "app/ScenarioTargets.h"

namespace mp {

namespace {

// --- start <Scene> ---------------------------------------------------------------------------
std::string checkStart(const ScenarioLine& line) {
    if (line.index != 0) return "'start' may only be the first command";
    return {};
}
std::string runStart(ScenarioContext& ctx, const ScenarioLine& line) {
    // startScene answers only yes or no, so the message sends the reader to the log for the
    // reason.
    if (ctx.session().startScene(line.arg(0))) return {};
    return "scene \"" + line.arg(0) + "\" could not be loaded (see the log)";
}

// --- wait <seconds> | frames <n> -------------------------------------------------------------
std::string checkWait(const ScenarioLine& line) {
    double s;
    // Only the answer matters here; runWait reads the same text with the same function, so it
    // needs no test of its own.
    return readSeconds(line.arg(0), s) ? "" : "'" + line.arg(0) + "' is not a number of seconds (0 or more)";
}
std::string runWait(ScenarioContext& ctx, const ScenarioLine& line) {
    double s = 0;
    readSeconds(line.arg(0), s);
    // Time passes in whole frames, so a wait may run over: at time scale 1, wait 0.01 takes one
    // frame of 1/60 s, and wait 0 takes none.
    return ctx.advanceGameTime(s);
}
std::string checkFrames(const ScenarioLine& line) {
    long n;
    return readCount(line.arg(0), n) ? "" : "'" + line.arg(0) + "' is not a whole number of frames (0 or more)";
}
std::string runFrames(ScenarioContext& ctx, const ScenarioLine& line) {
    long n = 0;
    readCount(line.arg(0), n);
    // Unlike wait, this counts frames and not game time, so it also goes on while the time scale
    // is 0.
    return ctx.advanceFrames(n);
}

// --- call <Type>.<operation> [arg] -----------------------------------------------------------
std::string checkCall(const ScenarioLine& line) {
    ScenarioMember m;
    std::string why = resolveOperation(line.arg(0), m);
    if (!why.empty()) return why;
    // The first argument is the operation itself, so a second one is its argument.
    const bool hasArg = line.args.size() > 1;
    if (m.op->arg == ArgKind::None && hasArg) return line.arg(0) + " takes no argument";
    if (m.op->arg != ArgKind::None) {
        if (!hasArg) return line.arg(0) + " needs a " + argKindName(m.op->arg) + " argument";
        if (!parseArg(m.op->arg, line.arg(1)))
            return "'" + line.arg(1) + "' is not a valid " + std::string(argKindName(m.op->arg));
    }
    return {};
}
std::string runCall(ScenarioContext& ctx, const ScenarioLine& line) {
    ScenarioMember m;
    resolveOperation(line.arg(0), m);
    // Null stands for no argument; otherwise it points into the line, which outlives the call.
    const std::string* arg = line.args.size() > 1 ? &line.arg(1) : nullptr;
    if (m.type->isStatic) return callStaticByName(ctx.engine(), *m.op, arg);  // a facade: no instance
    std::string why;
    // Which component is meant is settled only now, against the live scene, so this can fail
    // though checkCall passed.
    Component* c = targetComponent(ctx.engine(), m, why);
    if (!c) return why;
    return callByName(*c, m.memberName, arg);
}

// --- set <Type>.<field> <value> --------------------------------------------------------------
std::string checkSet(const ScenarioLine& line) {
    ScenarioMember m;
    std::string why = resolveField(line.arg(0), m);
    if (!why.empty()) return why;
    if (m.field->readOnly) return line.arg(0) + " is worked out by the component; a script can read it, not set it";
    // With an index the line sets one entry, so the entry's kind counts: LevelManager.levels[6]
    // takes one reference, LevelManager.levels a comma-separated list.
    const FieldKind kind = m.index >= 0 ? entryKind(m.field->kind) : m.field->kind;
    const bool list = kind == FieldKind::ObjectList || kind == FieldKind::ComponentList;
    // No game is at hand while the file is read, so a reference is checked for its form and not
    // for whether the object exists; runSet looks that up.
    if (kind == FieldKind::Object || kind == FieldKind::Component || list) {
        // One reference, or a list of them separated by commas.
        const std::vector<std::string> names = list ? referenceNames(line.arg(1)) : std::vector<std::string>{line.arg(1)};
        for (const std::string& one : names)
            if (one != "null")
                if (std::string bad = checkObjectNamed(one); !bad.empty())
                    return "'" + one + "' is not an object path (/Root/Child), an object field (Type.field) or null, which a reference takes: " + bad;
        return {};
    }
    Value v;
    return parseMemberValue(m, line.arg(1), v);
}
std::string runSet(ScenarioContext& ctx, const ScenarioLine& line) {
    ScenarioMember m;
    resolveField(line.arg(0), m);
    Value v;
    // A copy, because its kind is changed below for a single entry while the type's own
    // description must stay as it is.
    FieldInfo entry = *m.field;
    if (m.index >= 0) entry.kind = entryKind(m.field->kind);
    std::string why;
    if (entry.kind == FieldKind::Object || entry.kind == FieldKind::Component)
        why = referenceValue(ctx.engine(), entry, line.arg(1), v);
    else if (entry.kind == FieldKind::ObjectList || entry.kind == FieldKind::ComponentList)
        why = referenceListValue(ctx.engine(), entry, line.arg(1), v);
    else
        parseMemberValue(m, line.arg(1), v);
    // Only the two reference branches set why, as an object may be missing from the scene. A plain
    // value has already passed checkSet.
    if (!why.empty()) return why;
    return writeField(ctx.engine(), m, v);
}

}  // namespace

void addFlowCommands(ScenarioCommandTable& table) {
    table.add({"start", 1, 1, checkStart, runStart});
    table.add({"wait", 1, 1, checkWait, runWait});
    table.add({"frames", 1, 1, checkFrames, runFrames});
    // One or two arguments pass the count; checkCall then decides by the operation whether the
    // second is needed or refused.
    table.add({"call", 1, 2, checkCall, runCall});
    table.add({"set", 2, 2, checkSet, runSet});
}

}  // namespace mp
