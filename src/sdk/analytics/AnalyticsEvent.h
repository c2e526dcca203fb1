#pragma once
// One analytics event as the SDK records it, with the text form that scenarios, the dump and the
// expectations compare ("progression start LevelStart Level 3").
#include <string>

namespace mp {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class AdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };

const char* progressionStatusName(ProgressionStatus s);  // "start", "complete", "fail"
const char* adActionName(AdAction a);                    // "clicked", "show", "failedshow", ...
const char* adTypeName(AdType t);                        // "video", "rewardedvideo", ...

struct AnalyticsEvent {
    enum class Kind { Design, Progression, Ad, Session };

    Kind kind = Kind::Design;
    // design: the identifier in name1. progression: status, two names, score. ad: the action in
    // status, the type in name1, the SDK name in name2, the placement in name3. session: "end".
    std::string status;
    std::string name1, name2, name3;
    int score = 0;

    std::string session;     // the session the event belongs to
    std::string time;        // UTC, "2026-12-22T19:54:38.123Z"
    bool initialised = false;  // whether the SDK had been initialised when the event came in

    static const char* kindName(Kind k);  // "design", "progression", "ad", "session"
    // design <id> | progression start|complete|fail <p1> <p2> <score> |
    // ad <action> <type> <sdk> <placement> | session end
    std::string canonical() const;
    // Empty when `text` is in one of those forms (what an expectation may name), else what is wrong.
    static std::string whyNotCanonical(const std::string& text);
};

}  // namespace mp
