// Scenario expectations about the display's progress ring and the analytics events:
//   expect fill <Type>.<field> <value>    the fill amount of the Image on the referenced object
//   expect analytics "<event>"            this run's analytics SDK took an event of that canonical form
//   expect position <path> <x> <y> <z> <d>  the object at that path stands within d of (x, y, z), in world space
//   expect volume music|effects <percent>   the player's volume the mixer applies to that bus now
#include <cmath>
#include <cstdio>

#include "app/ScenarioCommandTable.h"
#include "app/ScenarioContext.h"
#include "app/ScenarioTargets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Value.h"
#include "sdk/analytics/AnalyticsEvent.h"
#include "sdk/analytics/AnalyticsReport.h"
#include "sdk/analytics/AnalyticsSdk.h"

namespace mp {

namespace {

std::string checkFill(const ScenarioLine& line) {
    ScenarioMember m;
    std::string why = resolveField(line.arg(0), m);
    if (!why.empty()) return why;
    if (m.field->kind != FieldKind::Object && m.field->kind != FieldKind::Component)
        return line.arg(0) + " does not reference an object";
    if (!parseScalar(FieldKind::Float, line.arg(1))) return "'" + line.arg(1) + "' is not a number";
    return {};
}

std::string runFill(ScenarioContext& ctx, const ScenarioLine& line) {
    ScenarioMember m;
    resolveField(line.arg(0), m);
    Value v;
    std::string why = readField(ctx.engine(), m, v);
    if (!why.empty()) return why;
    GameObject* go = objectOfReference(v);
    if (!go) return line.arg(0) + " is null";
    // Reached by name, so the runner needs no link to the UI.
    Component* image = go->getComponentByTypeName("Image");
    if (!image) return go->transform().path() + " has no Image component";
    const FieldInfo* f = typeInfoOf(*image)->field("fillAmount");
    if (!f) return "the Image type has no fillAmount field";
    const float got = std::get<float>(f->get(image));
    const float want = std::get<float>(*parseScalar(FieldKind::Float, line.arg(1)));
    if (std::fabs(got - want) <= 0.001f) return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "the fill amount is %g", got);
    return buf;
}

// --- expect position <path>|<Type>.<field> <x> <y> <z> <d> ---------------------------------
std::string checkPosition(const ScenarioLine& line) {
    const std::string& what = line.arg(0);
    if (std::string why = checkObjectNamed(what); !why.empty())
        return "'" + what + "' is not an object path (/Root/Child) or an object field (Type.field): " + why;
    for (size_t i = 1; i < 5; ++i)
        if (!parseScalar(FieldKind::Float, line.arg(i))) return "'" + line.arg(i) + "' is not a number";
    if (std::get<float>(*parseScalar(FieldKind::Float, line.arg(4))) < 0.0f)
        return "the tolerance '" + line.arg(4) + "' is below 0";
    return {};
}

std::string runPosition(ScenarioContext& ctx, const ScenarioLine& line) {
    GameObject* go = nullptr;
    Component* comp = nullptr;
    if (std::string why = objectNamed(ctx.engine(), line.arg(0), go, comp); !why.empty()) return why;
    glm::vec3 want;
    for (int i = 0; i < 3; ++i) want[i] = std::get<float>(*parseScalar(FieldKind::Float, line.arg(1 + i)));
    const float tolerance = std::get<float>(*parseScalar(FieldKind::Float, line.arg(4)));
    const glm::vec3 at = go->transform().position();
    const float off = glm::length(at - want);
    if (off <= tolerance) return {};
    char buf[128];
    std::snprintf(buf, sizeof buf, "it is at %.3f %.3f %.3f, %.3f away", at.x, at.y, at.z, off);
    return buf;
}

std::string checkAnalytics(const ScenarioLine& line) { return AnalyticsEvent::whyNotCanonical(line.arg(0)); }

std::string runAnalytics(ScenarioContext& ctx, const ScenarioLine& line) {
    return AnalyticsReport::expect(ctx.engine().service<AnalyticsSdk>(), line.arg(0));
}

// --- expect volume music|effects <percent> ---------------------------------------------------
std::string checkVolume(const ScenarioLine& line) {
    if (line.arg(0) != "music" && line.arg(0) != "effects") return "'" + line.arg(0) + "' is no bus (music, effects)";
    const auto v = parseScalar(FieldKind::Int, line.arg(1));
    if (!v || std::get<int>(*v) < 0 || std::get<int>(*v) > 100) return "'" + line.arg(1) + "' is no percentage (0..100)";
    return {};
}

std::string runVolume(ScenarioContext& ctx, const ScenarioLine& line) {
    const AudioSystem* audio = ctx.engine().service<AudioSystem>();
    if (!audio) return "this run has no audio system";
    const bool music = line.arg(0) == "music";
    const int got = int(std::lround((music ? audio->musicVolume() : audio->effectsVolume()) * 100.0f));
    const int want = std::get<int>(*parseScalar(FieldKind::Int, line.arg(1)));
    if (got == want) return {};
    return "the " + line.arg(0) + " volume is " + std::to_string(got);
}

}  // namespace

void addMoreExpectCommands(ScenarioCommandTable& table) {
    table.add({"expect fill", 2, 2, checkFill, runFill});
    table.add({"expect analytics", 1, 1, checkAnalytics, runAnalytics});
    table.add({"expect position", 5, 5, checkPosition, runPosition});
    table.add({"expect volume", 2, 2, checkVolume, runVolume});
}

}  // namespace mp
