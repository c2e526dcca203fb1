// The expect forms of the scenario language: each compares one thing in the running game with the
// script and, when they differ, says what it found instead.
#include <cstdio>

#include "app/ScenarioCommandTable.h"
#include "app/ScenarioContext.h"
#include "app/ScenarioTargets.h"
#include "engine/core/Engine.h"
#include "engine/store/Store.h"

namespace mp {

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }
// Adapts checkObjectNamed to the check signature. It looks at the first argument only, so the text
// of expect text is not checked.
std::string checkObjectArg(const ScenarioLine& line) { return checkObjectNamed(line.arg(0)); }

// --- expect scene <Name> ---------------------------------------------------------------------
std::string runScene(ScenarioContext& ctx, const ScenarioLine& line) {
    const std::string& now = ctx.engine().activeSceneName();
    if (now == line.arg(0)) return {};
    return now.empty() ? "no scene is loaded" : "the scene is " + quoted(now);
}

// A reference compared with what a script may write for an object, as set takes it: a path it may
// shorten (/GamePlay/Level2/Finish) or another reference field (GamePlayManager.mainCam). The
// objects are compared.
bool sameObjectNamed(Engine& engine, const Value& expected, const Value& found) {
    const auto* named = std::get_if<std::string>(&expected);
    // Null is turned away here because it names no object, and text of the wrong form because
    // objectNamed drops the answer of resolveField and would go on with an unresolved member.
    if (!named || *named == "null" || !checkObjectNamed(*named).empty()) return false;
    GameObject* got = objectOfReference(found);
    if (!got) return false;
    GameObject* want = nullptr;
    Component* comp = nullptr;
    // A failed lookup counts as no match and its reason is dropped; runField then reports the
    // value it found.
    return objectNamed(engine, *named, want, comp).empty() && want == got;
}

// --- expect <Type>.<field> <value> -----------------------------------------------------------
std::string checkField(const ScenarioLine& line) {
    ScenarioMember m;
    std::string why = resolveField(line.arg(0), m);
    if (!why.empty()) return why;
    Value v;
    // The value is parsed only to learn whether it can be; runField parses the same text again.
    return parseMemberValue(m, line.arg(1), v);
}
std::string runField(ScenarioContext& ctx, const ScenarioLine& line) {
    ScenarioMember m;
    // The answers of resolveField and parseMemberValue are ignored here because checkField has
    // already refused a line on which either fails. readField depends on the running game, so its
    // answer still counts.
    resolveField(line.arg(0), m);
    Value expected, found;
    parseMemberValue(m, line.arg(1), expected);
    std::string why = readField(ctx.engine(), m, found);
    if (!why.empty()) return why;
    // The plain comparison comes first; the object lookup is tried only when it fails, so a
    // shortened path can still match an object whose full path is longer.
    if (valuesMatch(expected, found) || sameObjectNamed(ctx.engine(), expected, found)) return {};
    std::string text = valueToText(found);
    return "found " + (std::holds_alternative<std::string>(found) ? quoted(text) : text);
}

// --- expect active|inactive <Type>.<field> ---------------------------------------------------
std::string runActivity(ScenarioContext& ctx, const ScenarioLine& line, bool wantActive) {
    GameObject* go = nullptr;
    Component* comp = nullptr;
    std::string why = objectNamed(ctx.engine(), line.arg(0), go, comp);
    if (!why.empty()) return why;
    // This is the object's own switch: one that is on under a parent that is off still counts as
    // active.
    if (go->activeSelf() == wantActive) return {};
    return go->transform().path() + (go->activeSelf() ? " is active" : " is inactive");
}

// --- expect text <Type>.<field> "<text>" -----------------------------------------------------
std::string runText(ScenarioContext& ctx, const ScenarioLine& line) {
    GameObject* go = nullptr;
    Component* comp = nullptr;
    std::string why = objectNamed(ctx.engine(), line.arg(0), go, comp);
    if (!why.empty()) return why;
    // Reached by name so the runner needs no link to the UI: the Text on the referenced object.
    const bool isText = comp && comp->componentType() && comp->componentType()->isA("Text");
    // comp is null when the argument is a path, and may be another component when it is a field or
    // a type name; in both cases the Text is looked for on the object itself.
    Component* text = isText ? comp : go->getComponentByTypeName("Text");
    if (!text) return go->transform().path() + " has no Text component";
    const FieldInfo* f = typeInfoOf(*text)->field("text");
    if (!f) return "the Text type has no text field";
    std::string found = valueToText(f->get(text));
    if (found == line.arg(1)) return {};
    return "the text is " + quoted(found);
}

// --- expect pref <key> <int>|absent ----------------------------------------------------------
std::string checkPref(const ScenarioLine& line) {
    if (line.arg(1) == "absent" || parseScalar(FieldKind::Int, line.arg(1))) return {};
    return "'" + line.arg(1) + "' is not a 32-bit integer or absent";
}
std::string runPref(ScenarioContext& ctx, const ScenarioLine& line) {
    Store* store = ctx.engine().service<Store>();
    if (!store) return "the game has no store";
    const std::string& key = line.arg(0);
    // Whether the key exists is asked apart from its value, so an unset key is not mistaken for a
    // stored number: expect pref coins 0 with nothing stored answers "coins is absent".
    const bool has = store->hasKey(key);
    if (line.arg(1) == "absent") return has ? key + " is " + std::to_string(store->getInt(key)) : "";
    if (!has) return key + " is absent";
    // checkPref has parsed this text already and absent was dealt with above, so the optional
    // holds an int.
    const int want = std::get<int>(*parseScalar(FieldKind::Int, line.arg(1)));
    const int got = store->getInt(key);
    return got == want ? "" : key + " is " + std::to_string(got);
}

// --- expect timescale <value> ----------------------------------------------------------------
std::string checkTimescale(const ScenarioLine& line) {
    return parseScalar(FieldKind::Float, line.arg(0)) ? "" : "'" + line.arg(0) + "' is not a number";
}
std::string runTimescale(ScenarioContext& ctx, const ScenarioLine& line) {
    Value want = *parseScalar(FieldKind::Float, line.arg(0));
    const float now = ctx.engine().time().timeScale;
    if (valuesMatch(want, Value{now})) return {};
    char buf[48];
    std::snprintf(buf, sizeof buf, "the time scale is %g", now);
    return buf;
}

// --- expect log "<line>" | log~ "<part>" | nolog "<line>" | nolog~ "<part>" ------------------
std::string runLog(ScenarioContext& ctx, const ScenarioLine& line) {
    // The search starts at logStart(), which leaves out lines written before the script began.
    if (ctx.engine().log().has(line.arg(0), ctx.logStart())) return {};
    return "no such log line";
}
std::string runLogPart(ScenarioContext& ctx, const ScenarioLine& line) {
    if (ctx.engine().log().hasPart(line.arg(0), ctx.logStart())) return {};
    return "no log line contains it";
}
std::string runNoLogPart(ScenarioContext& ctx, const ScenarioLine& line) {
    if (!ctx.engine().log().hasPart(line.arg(0), ctx.logStart())) return {};
    return "a log line contains it";
}
std::string runNoLog(ScenarioContext& ctx, const ScenarioLine& line) {
    // Counted rather than just looked for, so the answer can say how often: 1 gives "it was logged
    // 1 time", 3 gives "it was logged 3 times".
    size_t n = ctx.engine().log().count(line.arg(0), ctx.logStart());
    return n == 0 ? "" : "it was logged " + std::to_string(n) + (n == 1 ? " time" : " times");
}

}  // namespace

void addExpectCommands(ScenarioCommandTable& table) {
    // No check function: a misspelt scene name is not noticed on reading and fails as a mismatch
    // when the line runs.
    table.add({"expect scene", 1, 1, nullptr, runScene});
    // Reached when the first two words name no entry: for expect GamePlayManager.mainCam null,
    // match() finds no "expect GamePlayManager.mainCam", uses one word and leaves two arguments.
    table.add({"expect", 2, 2, checkField, runField});
    table.add({"expect active", 1, 1, checkObjectArg,
               [](ScenarioContext& c, const ScenarioLine& l) { return runActivity(c, l, true); }});
    table.add({"expect inactive", 1, 1, checkObjectArg,
               [](ScenarioContext& c, const ScenarioLine& l) { return runActivity(c, l, false); }});
    table.add({"expect text", 2, 2, checkObjectArg, runText});
    table.add({"expect pref", 2, 2, checkPref, runPref});
    table.add({"expect timescale", 1, 1, checkTimescale, runTimescale});
    table.add({"expect log", 1, 1, nullptr, runLog});
    table.add({"expect log~", 1, 1, nullptr, runLogPart});
    table.add({"expect nolog", 1, 1, nullptr, runNoLog});
    table.add({"expect nolog~", 1, 1, nullptr, runNoLogPart});
}

}  // namespace mp
