#pragma once
// A full-screen test advert drawn over the game, as either ad network shows it: a clearly labelled
// panel with a close button; a rewarded one counts down (real time) and grants its reward only when
// the countdown has run out. While one is open the app is suspended (Time::suspended): no game time
// passes, sound pauses and the keys do not reach the game. Only one is open at a time.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace mp {

class Engine;
class Text;

class FullScreenAdView : public Component {
public:
    struct Details {
        std::string network;  // "primary", "secondary"
        std::string format;   // "interstitial", "rewarded", "appopen"
        std::string unitId;
        float rewardSeconds = -1.0f;  // < 0: no reward to earn
    };

    // Opens the advert at once and suspends the app. onReward runs once when the countdown ends;
    // onClosed once when the advert closes.
    static FullScreenAdView& open(Engine& engine, const Details& details, std::function<void()> onReward,
                                  std::function<void()> onClosed);
    // The advert open now, or null.
    static FullScreenAdView* current(Engine& engine);

    // The player closes it (a rewarded one before its end earns nothing).
    void close();
    // The player taps the advert itself (not its close button): the network hears of the click
    // through onClicked, and the advert stays open.
    void click();
    void setOnClicked(std::function<void()> onClicked) { onClicked_ = std::move(onClicked); }
    int clicks() const { return clicks_; }
    // The rest of the countdown passes at once (the reward is earned); the advert stays open.
    void watchToEnd();

    const Details& details() const { return details_; }
    bool rewarded() const { return details_.rewardSeconds >= 0.0f; }
    bool rewardEarned() const { return earned_; }
    float secondsLeft() const { return left_; }
    bool closed() const { return closed_; }

    void update() override;
    void onDestroy() override;

private:
    void earn();
    void showCountdown();

    Details details_;
    std::function<void()> onReward_, onClosed_, onClicked_;
    int clicks_ = 0;
    Text* countdown_ = nullptr;
    float left_ = 0.0f;
    bool earned_ = false;
    bool closed_ = false;
};

}  // namespace mp
