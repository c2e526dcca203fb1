/*
 * Turns analytics events into one line of plain text and checks whether a line someone typed could
 * be such a text. The name functions map enum values to fixed words. canonical() joins those words
 * with the event's own fields, and whyNotCanonical() splits a line back into words and compares
 * them with the same name functions, so both directions share one vocabulary. Nothing here keeps
 * state.
 */
#include "sdk/analytics/AnalyticsEvent.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace mp {

// The switch has no default, so compilers can warn when a new enumerator lacks a case; "?" covers
// values outside the enum.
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

// Names are the game's and may hold spaces, so only the kind, the words with a fixed set of values
// and the score are held to their form.
std::string AnalyticsEvent::whyNotCanonical(const std::string& text) {
    // Splitting on whitespace breaks a name with spaces into several words, so the checks below
    // ask for a minimum word count, not an exact one.
    std::vector<std::string> w;
    std::istringstream in(text);
    for (std::string word; in >> word;) w.push_back(word);
    auto oneOf = [](const std::string& word, auto name, int count) {
        // Tries the values 0 to count - 1, so it relies on enumerators numbered from 0 without
        // gaps. The counts passed below must grow with the enums; one too high would accept the
        // word "?".
        for (int i = 0; i < count; ++i)
            if (word == name(i)) return true;
        return false;
    };
    const std::string kind = w.empty() ? std::string() : w[0];
    if (kind == "design") return w.size() >= 2 ? "" : "a design event is: design <id>";
    if (kind == "progression") {
        const std::string form = "a progression event is: progression start|complete|fail <p1> <p2> <score>";
        if (w.size() < 5) return form;
        if (!oneOf(w[1], [](int i) { return progressionStatusName(ProgressionStatus(i)); }, 3))
            return "'" + w[1] + "' is not start, complete or fail; " + form;
        char* end = nullptr;
        // The score is the last word wherever that falls: "progression fail Boss Room Level 3" has
        // six words and still yields "3".
        const std::string& score = w.back();
        std::strtol(score.c_str(), &end, 10);
        // The first test catches a word with no leading number ("abc"), the second one with
        // something after it ("3x"); "-2" passes.
        if (end == score.c_str() || *end) return "'" + score + "' is not a whole-number score; " + form;
        return {};
    }
    if (kind == "ad") {
        const std::string form = "an ad event is: ad <action> <type> <sdk> <placement>";
        if (w.size() < 5) return form;
        if (!oneOf(w[1], [](int i) { return adActionName(AdAction(i)); }, 6))
            return "'" + w[1] + "' is no ad action (clicked, show, failedshow, rewardreceived, request, loaded)";
        if (!oneOf(w[2], [](int i) { return adTypeName(AdType(i)); }, 6))
            return "'" + w[2] + "' is no ad type (video, rewardedvideo, playable, interstitial, offerwall, banner)";
        return {};
    }
    if (kind == "session") return w.size() == 2 && w[1] == "end" ? "" : "a session event is: session end";
    return "'" + kind + "' is no kind of event (design, progression, ad, session)";
}

std::string AnalyticsEvent::canonical() const {
    std::string out = kindName(kind);
    // Field order here must agree with what whyNotCanonical() accepts and with how AnalyticsSdk
    // fills the fields.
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
