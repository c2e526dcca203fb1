#pragma once
// The analytics facade: turns the game's events (level start, completion, failure, game exit,
// rewarded-advert outcomes) into calls of the analytics SDK under fixed names. Static, no state;
// the engine passed in is where the SDK service is found.
#include <string>

namespace mp {

class Engine;
class StaticBuilder;

class Analytics {
public:
    Analytics() = delete;

    // Starts the analytics SDK; the argument has no effect.
    static void initialize(Engine& engine, bool val);
    // A design event "<eventCategory>:<eventName>:<value>" (a whole value has no fraction: 4, not 4.0).
    static void LogEvent(Engine& engine, const std::string& eventCategory, const std::string& eventName, float value);
    static void LogLevelStart(Engine& engine, int levelNo);
    static void LogLevelComplete(Engine& engine, int levelNo);
    static void LogLevelFail(Engine& engine, int levelNo);
    static void rewardedVideoFailed(Engine& engine, const std::string& scene, int value);
    static void rewardGivenToUser(Engine& engine, const std::string& scene, int value);
    // Ends the analytics session.
    static void GameOver(Engine& engine);

    // The value as LogEvent writes it: shortest decimal form, no fraction for whole numbers.
    static std::string formatValue(float value);

    // The operations of one argument or none by name, for scripts (call Analytics.LogLevelStart 3).
    static void bind(StaticBuilder& b);
};

}  // namespace mp
