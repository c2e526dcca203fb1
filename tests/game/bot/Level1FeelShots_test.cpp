// Pictures of how level 1 looks and feels, for a person to look at: the introduction's fade, the
// transformation to the robot and back, the chase camera holding the robber car in view, a ram with
// its sparks and the explosion at the second. Set MP_SHOT_DIR to a folder to take them:
//   MP_SHOT_DIR=/tmp/shots build/tests/test_game_bot --gtest_filter=Level1Feel.Screenshots
#include "Level1Session.h"

#include <cstdio>

#include "app/WindowRunner.h"
#include "engine/render/Renderer.h"
#include "game/bot/BotDriver.h"
#include "game/cameras/SmoothFollowCSharp.h"
#include "game/gameplay/DialogScript.h"

using namespace mp;
using namespace mp::test;

namespace {

struct Level1Feel : Level1Session {
    Level1Feel() : Level1Session(true) {}
};

TEST_F(Level1Feel, Screenshots) {
    const char* out = std::getenv("MP_SHOT_DIR");
    if (!out) GTEST_SKIP() << "set MP_SHOT_DIR to take the pictures";
    WindowRunner window(*session);
    ASSERT_TRUE(window.open());
    step = [&window] { window.step(GameSession::kFrameSeconds); };
    double clock = 0.0;  // seconds of the level
    auto until = [&](double t) {
        seconds(t - clock);
        clock = t;
    };
    auto shot = [&](const std::string& name) {
        const std::string path = std::string(out) + "/" + name + ".png";
        EXPECT_TRUE(window.renderer()->screenshot(path)) << path;
    };
    startLevel1();

    // The introduction: the fade starts at 3 s, darkens over 2.5 s and brightens over 0.9 s.
    const double fade[] = {2.8, 3.6, 4.4, 5.1, 5.6, 6.0, 6.5};
    for (size_t i = 0; i < std::size(fade); ++i) {
        until(fade[i]);
        char name[64];
        std::snprintf(name, sizeof name, "intro-fade-%zu-%.1fs", i + 1, fade[i]);
        shot(name);
    }
    gpm().dialogScript->hideObjBox();
    until(7.5);

    // The transformation both ways, five frames over its 1.3 s each.
    for (const char* way : {"to-robot", "to-car"}) {
        gpm().startTransforming();
        const double start = clock;
        for (int i = 0; i < 5; ++i) {
            until(start + 0.05 + 0.3 * i);
            shot(std::string("transform-") + way + "-" + std::to_string(i + 1));
        }
        until(start + 2.6);  // the fade clears
    }
    ASSERT_TRUE(GameConstants::isRoboActive) << "back in the car";

    // The chase: the driver rams the robber car; each ram shows its sparks a few frames on, and the
    // second brings the explosion.
    auto* robber = gpm().lm->level1Car->getComponent<DestinationPoint>();
    auto* cam = engine().findObjectOfType<SmoothFollowCSharp>();
    ASSERT_NE(robber, nullptr);
    BotDriver& bot = BotDriver::of(engine());
    bot.begin(engine(), 90.0);
    int hits = robber->hitCount;
    bool framedShot = false;
    while (!bot.finished(engine()) && clock < 90.0) {
        frames(1);
        clock += GameSession::kFrameSeconds;
        if (!framedShot && cam && cam->framedObjective()) {
            frames(30);  // the turn eases in
            clock += 0.5;
            shot("chase-framing-the-robber");
            framedShot = true;
        }
        if (robber->hitCount != hits) {
            hits = robber->hitCount;
            frames(3);
            clock += 3 * GameSession::kFrameSeconds;
            shot("ram-" + std::to_string(hits) + "-sparks");
            if (hits == 2) {  // the robber car goes up
                seconds(0.25);
                shot("explosion-0.3s");
                seconds(0.6);
                shot("explosion-0.9s");
                clock += 0.85;
            }
        }
    }
    bot.stop(engine());
    std::printf("level 1: %d rams, framing shot %s\n", hits, framedShot ? "taken" : "not taken");
    window.renderer()->releaseContext();
}

}  // namespace
