// The physics sandbox drawn offscreen: the sky, the road and the police car each show where the
// camera should see them, in their own colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/GameSession.h"
#include "app/WindowRunner.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "support/SourceTreeOptions.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

struct Shot {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    glm::vec3 at(glm::vec2 p) const {
        int x = std::clamp(int(p.x), 0, w - 1), y = std::clamp(int(p.y), 0, h - 1);
        const unsigned char* c = &rgba[(size_t(y) * w + x) * 4];
        return glm::vec3(c[0], c[1], c[2]) / 255.0f;
    }
};

// Light and fog change how bright a surface is, not what colour it is: compare the direction of
// the colours (their chromaticity) and require a plausible brightness.
bool sameColour(glm::vec3 seen, glm::vec3 material, float tolerance = 0.06f) {
    float s = seen.r + seen.g + seen.b, m = material.r + material.g + material.b;
    if (s < 0.05f || m < 0.05f) return s < 0.2f && m < 0.2f;
    return glm::length(seen / s - material / m) < tolerance && s > m * 0.35f && s < m * 2.2f;
}

struct SandboxShot : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("mp-sandbox-shot-" + std::to_string(getpid()));
    std::unique_ptr<GameSession> session;
    std::unique_ptr<WindowRunner> window;

    void SetUp() override {
        if (!fs::exists(fs::path(MP_SOURCE_DIR) / "assets/scenes/PhysicsSandbox.json"))
            GTEST_SKIP() << "assets/scenes/PhysicsSandbox.json is not there";
        Options o = test::sourceTreeOptions((dir / "data").string());
        o.offscreen = true;
        session = std::make_unique<GameSession>(o);
        session->engine().log().setEcho(std::getenv("MP_ECHO") != nullptr);
        session->open();
        window = std::make_unique<WindowRunner>(*session);
        ASSERT_TRUE(window->open()) << "no offscreen GL context";
        ASSERT_TRUE(session->startScene("PhysicsSandbox"));
    }
    void TearDown() override {
        window.reset();
        session.reset();
        fs::remove_all(dir);
    }
};

TEST_F(SandboxShot, SkyRoadAndPoliceCarAreWhereTheCameraSeesThem) {
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(window->step(1.0f / 60.0f));
    Engine& engine = session->engine();
    Renderer* renderer = window->renderer();
    ASSERT_NE(renderer, nullptr);
    if (const char* keep = std::getenv("MP_KEEP_SHOTS")) renderer->screenshot(std::string(keep) + "/sandbox.png");
    Shot shot;
    ASSERT_TRUE(renderer->readPixels(shot.rgba, shot.w, shot.h));
    ASSERT_EQ(shot.w, 1280);
    ASSERT_EQ(shot.h, 720);
    Camera* cam = Camera::current(engine);
    ASSERT_NE(cam, nullptr);
    auto screen = [&](glm::vec3 world) {
        glm::vec3 p = cam->worldToScreenPoint(world, shot.w, shot.h);
        EXPECT_GT(p.z, 0.0f);
        return glm::vec2(p);
    };

    // Sky: the top rows, blue above the horizon.
    for (int x : {40, 640, 1240}) {
        glm::vec3 c = shot.at({float(x), 8.0f});
        EXPECT_GT(c.b, c.r + 0.1f) << "sky at x=" << x;
        EXPECT_GT(c.b, 0.6f) << "sky at x=" << x;
    }

    // Road: the top of the south road, halfway between its centre line and its edge.
    GameObject* road = engine.findByPath("/Road/RoadSouth");
    ASSERT_NE(road, nullptr);
    glm::vec3 roadColour = glm::vec3(road->getComponent<MeshRenderer>()->material().color);
    glm::vec3 roadTop = road->transform().transformPoint({0.3f, 0.5f, 0.25f});
    EXPECT_TRUE(sameColour(shot.at(screen(roadTop)), roadColour));

    // The police car: its body, wherever the car has settled, in the body's own paint.
    GameObject* car = engine.findByPath("/PoliceCar");
    ASSERT_NE(car, nullptr);
    MeshRenderer* body = nullptr;
    std::vector<MeshRenderer*> parts;
    car->getComponentsInChildren(parts);
    for (MeshRenderer* r : parts)
        if (!body || r->transform().lossyScale().x * r->transform().lossyScale().z >
                         body->transform().lossyScale().x * body->transform().lossyScale().z)
            body = r;  // the widest part is the body
    ASSERT_NE(body, nullptr);
    glm::vec3 paint = glm::vec3(body->material().color);
    glm::vec3 top = body->transform().transformPoint({0.0f, 0.5f, -0.3f});
    glm::vec3 seen = shot.at(screen(top));
    EXPECT_TRUE(sameColour(seen, paint)) << "car top seen " << seen.r << "," << seen.g << "," << seen.b << " paint "
                                         << paint.r << "," << paint.g << "," << paint.b;
    EXPECT_FALSE(sameColour(seen, roadColour));
}

}  // namespace
}  // namespace mp
