#include "sdk/analytics/AnalyticsEvent.h"

namespace mp {

const char* progressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "?";
}

const char* adActionName(AdAction a) {
    switch (a) {
        case AdAction::Clicked: return "clicked";
        case AdAction::Show: return "show";
        case AdAction::FailedShow: return "failedshow";
        case AdAction::RewardReceived: return "rewardreceived";
        case AdAction::Request: return "request";
        case AdAction::Loaded: return "loaded";
    }
    return "?";
}

const char* adTypeName(AdType t) {
    switch (t) {
        case AdType::Video: return "video";
        case AdType::RewardedVideo: return "rewardedvideo";
        case AdType::Playable: return "playable";
        case AdType::Interstitial: return "interstitial";
        case AdType::OfferWall: return "offerwall";
        case AdType::Banner: return "banner";
    }
    return "?";
}

const char* AnalyticsEvent::kindName(Kind k) {
    switch (k) {
        case Kind::Design: return "design";
        case Kind::Progression: return "progression";
        case Kind::Ad: return "ad";
        case Kind::Session: return "session";
    }
    return "?";
}

std::string AnalyticsEvent::canonical() const {
    std::string out = kindName(kind);
    switch (kind) {
        case Kind::Design:
            return out + " " + name1;
        case Kind::Progression:
            return out + " " + status + " " + name1 + " " + name2 + " " + std::to_string(score);
        case Kind::Ad:
            return out + " " + status + " " + name1 + " " + name2 + " " + name3;
        case Kind::Session:
            return out + " " + status;
    }
    return out;
}

}  // namespace mp
