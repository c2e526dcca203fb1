// Screenshots of a game that has no window (a headless scenario): the first one opens an offscreen
// display and draws the game as it stands; later frames keep drawing, so later shots are current.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/GameSession.h"
#include "app/ScenarioScreenshot.h"
#include "app/WindowRunner.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "support/SourceTreeOptions.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

struct Png {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    explicit Png(const fs::path& p) {
        int n = 0;
        unsigned char* d = stbi_load(p.c_str(), &w, &h, &n, 3);
        if (d) rgb.assign(d, d + size_t(w) * h * 3);
        stbi_image_free(d);
    }
    glm::ivec3 at(int x, int y) const {
        const unsigned char* c = &rgb[(size_t(y) * w + x) * 3];
        return {c[0], c[1], c[2]};
    }
};

struct HeadlessShot : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("mp-headless-shot-" + std::to_string(getpid()));
    std::unique_ptr<GameSession> session;

    void SetUp() override {
        Options o = test::sourceTreeOptions((dir / "data").string());
        o.headless = true;
        o.width = 640;
        o.height = 360;
        session = std::make_unique<GameSession>(o);
        session->engine().log().setEcho(std::getenv("MP_ECHO") != nullptr);
        session->open();
        // A scene of our own: a camera looking at a red wall that fills the view.
        Engine& e = session->engine();
        auto& wall = e.createObject("Wall");
        wall.transform().localPosition = {0, 0, 10};
        wall.transform().localScale = {40, 40, 1};
        auto& r = wall.addComponent<MeshRenderer>();
        r.setMaterial(Material::fromColor({0.9f, 0.1f, 0.1f, 1}));
        e.createObject("Cam").addComponent<Camera>();
    }
    void TearDown() override {
        session.reset();
        fs::remove_all(dir);
    }
};

TEST_F(HeadlessShot, FirstShotOpensAnOffscreenDisplayAndLaterShotsSeeLaterFrames) {
    Engine& e = session->engine();
    for (int i = 0; i < 3; ++i) session->frame();
    EXPECT_EQ(e.service<Renderer>(), nullptr) << "headless: no renderer until a screenshot needs one";
    long frameBefore = e.time().frameCount;

    ASSERT_EQ(ScenarioScreenshot::take(*session, (dir / "a.png").string()), "");
    EXPECT_EQ(e.time().frameCount, frameBefore) << "taking a screenshot must not move the game on";
    Png a(dir / "a.png");
    ASSERT_EQ(a.w, 640);
    ASSERT_EQ(a.h, 360);
    glm::ivec3 c = a.at(320, 180);
    EXPECT_GT(c.r, 120);
    EXPECT_LT(c.g, 60);

    // The wall turns blue; the next frame draws it, and the next shot shows it.
    e.findByPath("/Wall")->getComponent<MeshRenderer>()->setMaterial(Material::fromColor({0.1f, 0.2f, 0.9f, 1}));
    session->frame();
    ASSERT_EQ(ScenarioScreenshot::take(*session, (dir / "b.png").string()), "");
    glm::ivec3 b = Png(dir / "b.png").at(320, 180);
    EXPECT_GT(b.b, 120);
    EXPECT_LT(b.r, 80);

    // Changed with no frame between (a script's call between its screenshot lines): told so, each
    // shot draws the game as it stands.
    e.findByPath("/Wall")->getComponent<MeshRenderer>()->setMaterial(Material::fromColor({0.1f, 0.9f, 0.1f, 1}));
    ASSERT_EQ(ScenarioScreenshot::take(*session, (dir / "c.png").string(), true), "");
    e.findByPath("/Wall")->getComponent<MeshRenderer>()->setMaterial(Material::fromColor({0.9f, 0.1f, 0.1f, 1}));
    ASSERT_EQ(ScenarioScreenshot::take(*session, (dir / "d.png").string(), true), "");
    EXPECT_GT(Png(dir / "c.png").at(320, 180).g, 120);
    EXPECT_GT(Png(dir / "d.png").at(320, 180).r, 120);

    EXPECT_NE(ScenarioScreenshot::take(*session, (dir / "missing" / "c.png").string()), "");
}

TEST(WindowResize, ATinyWindowKeepsDrawingAtItsNewSize) {
    fs::path dir = fs::temp_directory_path() / ("mp-resize-" + std::to_string(getpid()));
    Options o = test::sourceTreeOptions((dir / "data").string());
    o.offscreen = true;
    {
        GameSession session(o);
        session.engine().log().setEcho(false);
        session.open();
        session.engine().createObject("Cam").addComponent<Camera>();
        WindowRunner window(session);
        ASSERT_TRUE(window.open());
        ASSERT_TRUE(window.step(1.0f / 60.0f));
        EXPECT_EQ(window.renderer()->width(), 1280);
        SDL_SetWindowSize(window.window().sdlWindow(), 200, 120);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(window.step(1.0f / 60.0f));
        EXPECT_EQ(window.renderer()->width(), 200);
        EXPECT_EQ(window.renderer()->height(), 120);
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        EXPECT_TRUE(window.renderer()->readPixels(px, w, h));
        EXPECT_EQ(w, 200);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mp
