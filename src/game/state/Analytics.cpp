/*
 * Turns game events into SDK calls, looking the SDK up in the engine for each one, so nothing is
 * kept between calls. Level events go out twice, as a progression event and then, through
 * LogEvent, as a design event whose parts are joined into one string. Where the SDK is absent, the
 * call leaves a log line in place of the event.
 */
#include "game/state/Analytics.h"

#include <charconv>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "sdk/analytics/AnalyticsSdk.h"

namespace mp {

namespace {

// The SDK is created by the game's assembly; a run without one (a bare test engine) says so and goes on.
AnalyticsSdk* sdk(Engine& engine, const std::string& what) {
    AnalyticsSdk* s = engine.service<AnalyticsSdk>();
    // The text in what completes the sentence, so each caller passes a noun phrase. A level event
    // logs two such lines, one for each of its two forms.
    if (!s) engine.log().info("Analytics: no analytics SDK, " + what + " not sent");
    return s;
}

}  // namespace

void Analytics::bind(StaticBuilder& b) {
    b.op("initialize", &Analytics::initialize);
    b.op("LogLevelStart", &Analytics::LogLevelStart);
    b.op("LogLevelComplete", &Analytics::LogLevelComplete);
    b.op("LogLevelFail", &Analytics::LogLevelFail);
    b.op("GameOver", &Analytics::GameOver);
}

std::string Analytics::formatValue(float value) {
    // Whole numbers take the integer path: 4.0 becomes 4, and negative zero becomes 0. The bound
    // keeps the cast well inside the range of long long, and the finite test keeps infinity and
    // NaN away from it.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15f) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        return std::string(buf, r.ptr);
    }
    char buf[64];
    // Without a precision argument to_chars writes the shortest text that reads back as the same
    // float, so 2.5 stays 2.5. It adds no terminating zero, hence the string is built up to r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

void Analytics::initialize(Engine& engine, bool) {
    if (auto* s = sdk(engine, "initialisation")) s->initialize();
}

void Analytics::LogEvent(Engine& engine, const std::string& eventCategory, const std::string& eventName, float value) {
    // Built before the SDK is looked up, so that the log line for a missing SDK can show the whole
    // event.
    std::string id = eventCategory + ":" + eventName + ":" + formatValue(value);
    if (auto* s = sdk(engine, "design event " + id)) s->addDesignEvent(id);
}

void Analytics::LogLevelStart(Engine& engine, int levelNo) {
    if (auto* s = sdk(engine, "level start")) s->addProgressionEvent(ProgressionStatus::Start, "LevelStart", "Level", levelNo);
    LogEvent(engine, "LevelStart", "levelNumber", 1);
}

void Analytics::LogLevelComplete(Engine& engine, int levelNo) {
    if (auto* s = sdk(engine, "level completion"))
        s->addProgressionEvent(ProgressionStatus::Complete, "LevelComplete", "Level", levelNo);
    // For level 7 this sends LevelComplete:levelNumber:7.
    LogEvent(engine, "LevelComplete", "levelNumber", static_cast<float>(levelNo));
}

void Analytics::LogLevelFail(Engine& engine, int levelNo) {
    if (auto* s = sdk(engine, "level failure")) s->addProgressionEvent(ProgressionStatus::Fail, "LevelFail", "Level", levelNo);
    LogEvent(engine, "LevelFail", "levelNumber", static_cast<float>(levelNo));
}

void Analytics::rewardedVideoFailed(Engine& engine, const std::string& scene, int value) {
    if (auto* s = sdk(engine, "rewarded failure"))
        s->addAdEvent(AdAction::FailedShow, AdType::RewardedVideo, scene, std::to_string(value));
}

void Analytics::rewardGivenToUser(Engine& engine, const std::string& scene, int value) {
    if (auto* s = sdk(engine, "rewarded reward"))
        s->addAdEvent(AdAction::RewardReceived, AdType::RewardedVideo, scene, std::to_string(value));
}

void Analytics::GameOver(Engine& engine) {
    if (auto* s = sdk(engine, "session end")) s->endSession();
}

}  // namespace mp
