#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "OffscreenGl.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/FxaaPass.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"

namespace mp::test {
namespace {

Material colour(float r, float g, float b) { return Material::fromColor({r, g, b, 1.0f}); }

GameObject& shape(Engine& e, const std::string& name, const std::string& mesh, glm::vec3 pos, glm::vec3 scale,
                  Material m) {
    auto& go = e.createObject(name);
    go.transform().localPosition = pos;
    go.transform().localScale = scale;
    auto& r = go.addComponent<MeshRenderer>();
    r.mesh = mesh;
    r.setMaterial(m);
    return go;
}

// Grass, a grey road running away from the viewer, a red car on it and a camera behind the car.
Camera& street(Engine& e) {
    shape(e, "Grass", "box", {0, -0.5f, 40}, {200, 1, 200}, colour(0.40f, 0.65f, 0.30f));
    shape(e, "Road", "box", {0, 0.01f, 40}, {8, 0.02f, 200}, colour(0.25f, 0.26f, 0.28f));
    auto& car = shape(e, "Car", "roundedBox", {0, 0.6f, 8}, {1.8f, 0.9f, 3.6f}, colour(0.85f, 0.12f, 0.10f));
    auto& shadow = car.addComponent<BlobShadow>();
    shadow.width = 1.8f;
    shadow.length = 3.6f;
    auto& cam = e.createObject("Camera");
    cam.transform().localPosition = {0, 3.0f, 0};
    cam.transform().setLocalEulerAngles({12, 0, 0});
    auto& sun = e.createObject("Sun");
    sun.transform().setLocalEulerAngles({50, -30, 0});
    sun.addComponent<Light>();
    return cam.addComponent<Camera>();
}

// MP_KEEP_SHOTS=DIR keeps a PNG of what a test saw, to look at.
void keep(Renderer& r, const std::string& name) {
    if (const char* dir = std::getenv("MP_KEEP_SHOTS")) r.screenshot(std::string(dir) + "/" + name + ".png");
}

bool reddish(glm::ivec3 c) { return c.r > 120 && c.r > c.g * 2 && c.r > c.b * 2; }
bool greyish(glm::ivec3 c) {
    return c.r > 30 && c.r < 140 && std::abs(c.r - c.g) < 20 && std::abs(c.g - c.b) < 25;
}
bool skyish(glm::ivec3 c) { return c.b > 150 && c.b > c.r + 20; }

TEST_F(RenderFixture, StreetShowsSkyRoadAndCarWhereTheCameraLooks) {
    Camera& cam = street(engine);
    frame();
    keep(*renderer, "street");
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->readPixels(px, w, h));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 360);
    EXPECT_TRUE(skyish(pixel(px, w, w / 2, 10))) << "top centre should be sky";
    EXPECT_TRUE(skyish(pixel(px, w, 20, 20)));
    // Where the car's centre lands on screen must be the car's red.
    glm::vec3 carOnScreen = cam.worldToScreenPoint({0, 0.6f, 8}, w, h);
    ASSERT_GT(carOnScreen.z, 0.0f);
    EXPECT_TRUE(reddish(pixel(px, w, int(carOnScreen.x), int(carOnScreen.y))));
    // The road in front of the car, clear of its shadow.
    glm::vec3 roadOnScreen = cam.worldToScreenPoint({0, 0.02f, 4.0f}, w, h);
    EXPECT_TRUE(greyish(pixel(px, w, int(roadOnScreen.x), int(roadOnScreen.y))));
    EXPECT_EQ(renderer->stats().shadows, 1);
    EXPECT_GE(renderer->stats().objects, 3);
}

TEST_F(RenderFixture, BlobShadowDarkensTheGroundUnderTheCarAndFadesWithHeight) {
    Camera& cam = street(engine);
    GameObject* car = engine.findByPath("/Car");
    ASSERT_NE(car, nullptr);
    car->transform().localPosition = {0, 0.6f, 8};
    // Look straight down so the road beside the car is in view.
    cam.transform().localPosition = {0, 14, 8};
    cam.transform().setLocalEulerAngles({90, 0, 0});
    frame();
    keep(*renderer, "shadow");
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->readPixels(px, w, h));
    glm::vec3 beside = cam.worldToScreenPoint({1.15f, 0.02f, 8.0f}, w, h);
    glm::vec3 far = cam.worldToScreenPoint({3.6f, 0.02f, 4.0f}, w, h);
    int shaded = pixel(px, w, int(beside.x), int(beside.y)).r;
    int open = pixel(px, w, int(far.x), int(far.y)).r;
    EXPECT_LT(shaded + 8, open) << "the ground next to the car should be darker";

    car->transform().localPosition = {0, 20, 8};  // far above: no shade left
    frame();
    EXPECT_EQ(renderer->stats().shadows, 0);
}

// A shadow's raycast for the ground is made again only when its object has moved (or has stood
// for 30 frames); one standing still costs none.
TEST_F(RenderFixture, BlobShadowProbesTheGroundAgainOnlyWhenItsObjectMoves) {
    street(engine);
    int probes = 0;
    renderer->groundProbe = [&](const glm::vec3&, float& y) {
        ++probes;
        y = 0.0f;
        return true;
    };
    GameObject* car = engine.findByPath("/Car");
    ASSERT_NE(car, nullptr);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(probes, 1) << "standing still";
    car->transform().localPosition.x += 1.0f;
    frame();
    EXPECT_EQ(probes, 2) << "moved a metre";
    car->transform().localPosition.y += 0.1f;
    frame();
    EXPECT_EQ(probes, 2) << "risen a little: the same ground below";
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(probes, 3) << "looked again after standing 30 frames";
    EXPECT_EQ(renderer->stats().shadows, 1);
}

TEST_F(RenderFixture, HighestDepthEnabledCameraDrawsTheWorld) {
    Camera& low = street(engine);
    // A second camera of higher depth looking straight up sees only sky.
    auto& up = engine.createObject("SkyCam");
    up.transform().localPosition = {0, 2, 0};
    up.transform().setLocalEulerAngles({-90, 0, 0});
    Camera& high = up.addComponent<Camera>();
    high.depth = 5;
    low.depth = 1;
    auto carPixel = [&] {
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer->readPixels(px, w, h));
        glm::vec3 p = low.worldToScreenPoint({0, 0.6f, 8}, w, h);
        return pixel(px, w, int(p.x), int(p.y));
    };
    frame();
    EXPECT_EQ(Camera::current(engine), &high);
    EXPECT_TRUE(skyish(carPixel()));

    high.setEnabled(false);
    frame();
    EXPECT_EQ(Camera::current(engine), &low);
    EXPECT_TRUE(reddish(carPixel()));

    high.setEnabled(true);
    up.setActive(false);
    frame();
    EXPECT_EQ(Camera::current(engine), &low);
}

TEST_F(RenderFixture, ObjectsOutOfViewOrSmallerThanAPixelAreCulled) {
    street(engine);
    frame();
    int drawn = renderer->stats().objects;
    for (int i = 0; i < 50; ++i) shape(engine, "Behind", "box", {0, 1, -20.0f - i}, {1, 1, 1}, colour(1, 1, 1));
    shape(engine, "Speck", "box", {0, 3, 900}, {0.2f, 0.2f, 0.2f}, colour(1, 1, 1));
    shape(engine, "FarTower", "box", {0, 3, 900}, {20, 20, 20}, colour(1, 1, 1));
    frame();
    EXPECT_EQ(renderer->stats().culled, 51);
    EXPECT_EQ(renderer->stats().objects, drawn + 1);
}

// Still things are filed into the renderer's grid after a while; one moved by writing its
// transform is drawn where it went in the very next frame.
TEST_F(RenderFixture, AFiledObjectMovedByItsFieldsIsDrawnWhereItWentNextFrame) {
    Camera& cam = street(engine);
    for (int i = 0; i < RenderGrid::kSettleFrames + 2; ++i) frame();
    EXPECT_GE(renderer->grid().filed(), 1u);
    auto* car = engine.findByPath("/Car");
    ASSERT_NE(car, nullptr);
    const glm::vec3 from{0, 0.6f, 8}, to{3.0f, 0.6f, 8};
    car->transform().localPosition = to;
    frame();
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->readPixels(px, w, h));
    const glm::vec3 old = cam.worldToScreenPoint(from, w, h), now = cam.worldToScreenPoint(to, w, h);
    EXPECT_FALSE(reddish(pixel(px, w, int(old.x), int(old.y)))) << "nothing left where it stood";
    EXPECT_TRUE(reddish(pixel(px, w, int(now.x), int(now.y))));
}

// The renderer draws from its own lists: each change of activity, enabled flag or life shows in the
// next frame, and what was enabled before the renderer existed is drawn from its first frame.
TEST_F(RenderFixture, RendererListsFollowEnableDisableAndDestroy) {
    street(engine);
    frame();
    const int drawn = renderer->stats().objects;
    ASSERT_EQ(renderer->listedRenderers(), 3u);
    auto& box = shape(engine, "Box", "box", {2, 1, 10}, {1, 1, 1}, colour(1, 1, 1));
    auto* car = engine.findByPath("/Car");
    ASSERT_NE(car, nullptr);
    struct Step {
        const char* what;
        std::function<void()> act;
        int objects, shadows;
    };
    const Step steps[] = {
        {"a new box", [] {}, drawn + 1, 1},
        {"the box's object inactive", [&] { box.setActive(false); }, drawn, 1},
        {"active again", [&] { box.setActive(true); }, drawn + 1, 1},
        {"its renderer disabled", [&] { box.getComponent<MeshRenderer>()->setEnabled(false); }, drawn, 1},
        {"enabled again", [&] { box.getComponent<MeshRenderer>()->setEnabled(true); }, drawn + 1, 1},
        {"the car's shadow disabled", [&] { car->getComponent<BlobShadow>()->setEnabled(false); }, drawn + 1, 0},
        {"the car destroyed", [&] { engine.destroy(*car); }, drawn, 0},
        {"the box destroyed", [&] { engine.destroy(box); }, drawn - 1, 0},
    };
    for (const Step& s : steps) {
        s.act();
        frame();
        EXPECT_EQ(renderer->stats().objects, s.objects) << s.what;
        EXPECT_EQ(renderer->stats().shadows, s.shadows) << s.what;
    }
    EXPECT_EQ(renderer->listedRenderers(), 2u);
    EXPECT_EQ(renderer->listedShadows(), 0u);

    // A second engine whose renderer comes after its scene.
    Engine late(test::typesOf<registerRenderTypes>());
    late.log().setEcho(false);
    street(late);
    auto& r2 = late.emplaceService<Renderer>(late.log(), gl.window, gl.context);
    late.frame(1.0f / 60.0f);
    EXPECT_EQ(r2.listedRenderers(), 3u);
    EXPECT_EQ(r2.stats().shadows, 1);
    EXPECT_GE(r2.stats().objects, 3);
    r2.releaseContext();
}

// Below a render scale of 1 the world is drawn smaller and stretched over the whole window: the
// picture keeps its size and everything stays where the camera puts it.
TEST_F(RenderFixture, RenderScaleDrawsTheWorldSmallerAndStretchesItOverTheWindow) {
    Camera& cam = street(engine);
    renderer->setRenderScale(0.5f);
    frame();
    keep(*renderer, "street-half-scale");
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->readPixels(px, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    EXPECT_TRUE(skyish(pixel(px, w, w / 2, 10)));
    glm::vec3 car = cam.worldToScreenPoint({0, 0.6f, 8}, w, h);
    EXPECT_TRUE(reddish(pixel(px, w, int(car.x), int(car.y))));
    EXPECT_TRUE(skyish(pixel(px, w, w - 5, 5))) << "the far corner is filled too";

    renderer->setRenderScale(0.1f);
    EXPECT_EQ(renderer->renderScale(), Renderer::kMinRenderScale);
    renderer->setRenderScale(3.0f);
    EXPECT_EQ(renderer->renderScale(), 1.0f);
}

// The effects over the world (particles, lamp glows) and the edge pass are drawn into the world's
// own image before it is copied over the window (which has no depth buffer): tested against the
// world's depth, at full and at half scale, so a glow behind the car stays hidden and one in the
// open shows, with the edge pass off, the edge filter and FXAA.
TEST_F(RenderFixture, EffectsShareTheWorldsDepthBeforeTheCopyOverTheWindow) {
    Camera& cam = street(engine);
    auto& particles = engine.emplaceService<ParticleSystem>();
    auto& fxaa = engine.emplaceService<FxaaPass>();
    const glm::vec3 open{2.5f, 1.5f, 6.0f}, behindCar{0.0f, 0.3f, 11.0f};
    for (float scale : {1.0f, 0.5f})
        for (int smoothing : {0, 1, 2}) {
            renderer->setRenderScale(scale);
            fxaa.enabled = smoothing > 0;
            fxaa.full = smoothing == 2;
            particles.glow(open, 1.0f, {0, 1, 0});
            particles.glow(behindCar, 0.6f, {0, 1, 0});
            frame();
            const std::string what = "scale " + std::to_string(scale) + ", edge pass " + std::to_string(smoothing);
            keep(*renderer, "glows-" + std::to_string(int(scale * 100)) + "-" + std::to_string(smoothing));
            std::vector<unsigned char> px;
            int w = 0, h = 0;
            ASSERT_TRUE(renderer->readPixels(px, w, h));
            const glm::vec3 a = cam.worldToScreenPoint(open, w, h), b = cam.worldToScreenPoint(behindCar, w, h);
            const glm::ivec3 seen = pixel(px, w, int(a.x), int(a.y)), hidden = pixel(px, w, int(b.x), int(b.y));
            EXPECT_GT(seen.g, seen.r + 60) << "the glow in the open shows; " << what;
            EXPECT_TRUE(reddish(hidden)) << "the car hides the glow behind it; " << what << ": " << hidden.r << ","
                                         << hidden.g << "," << hidden.b;
            EXPECT_TRUE(skyish(pixel(px, w, w - 5, 5))) << "the copy fills the window; " << what;
        }
    fxaa.applicationQuit(engine);
    particles.applicationQuit(engine);
}

// The effects' buffers start small and grow when a frame has more quads than they hold: the quads past
// the first buffer's end are drawn as well as those in it.
TEST_F(RenderFixture, ParticleBuffersGrowForABusyFrame) {
    Camera& cam = street(engine);
    auto& particles = engine.emplaceService<ParticleSystem>();
    const glm::vec3 left{-2.0f, 3.6f, 6.0f}, right{2.0f, 3.6f, 6.0f};  // over the sky
    particles.glow(left, 0.5f, {0, 1, 0});
    frame();  // buffers made for a quiet frame
    ParticleBurst still;  // a thousand quads behind the camera, before the glows
    still.position = {0, 3, -20};
    still.count = 1000;
    still.speed = 0.0f;
    still.life = 10.0f;
    particles.emit(still);
    particles.glow(left, 0.5f, {0, 1, 0});
    particles.glow(right, 0.5f, {0, 1, 0});
    frame();
    keep(*renderer, "busy-glows");
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->readPixels(px, w, h));
    for (const glm::vec3& at : {left, right}) {
        const glm::vec3 p = cam.worldToScreenPoint(at, w, h);
        const glm::ivec3 c = pixel(px, w, int(p.x), int(p.y));
        EXPECT_GT(c.g, c.r + 60) << "the glow at x " << at.x << " shows: " << c.r << "," << c.g << "," << c.b;
    }
    particles.applicationQuit(engine);
}

// Auto render scale: frames over budget drop it a step (full, three quarters, half); frames far
// enough under budget to fit the step above even at its whole share of pixels take it back up a
// step; frames near the budget leave it where it is.
TEST_F(RenderFixture, AutoRenderScaleFollowsTheFrameBudget) {
    const float kHalf = Renderer::kMinRenderScale;
    const struct {
        const char* what;
        double workMs;
        int frames;
        float scaleAfter;
    } steps[] = {
        {"on budget", 16.0, 200, 1.0f},
        {"three frames of a scene loading", 500.0, 3, 1.0f},
        {"on budget again", 16.0, 200, 1.0f},
        {"over budget for a few frames", 40.0, 5, 1.0f},
        {"over budget a quarter second", 25.0, 15, 0.75f},
        {"under budget, not by enough for full scale's pixels", 10.0, 400, 0.75f},
        {"over budget at three quarters", 25.0, 40, kHalf},
        {"far under budget for a second", 4.0, 60, kHalf},
        {"far under budget for two", 4.0, 100, 0.75f},
        {"two more", 4.0, 130, 1.0f},
    };
    renderer->setAutoRenderScale(true);
    for (const auto& s : steps) {
        for (int i = 0; i < s.frames; ++i) renderer->frameTook(s.workMs, 16.7);
        EXPECT_NEAR(renderer->renderScale(), s.scaleAfter, 1e-4) << s.what;
    }
    renderer->setAutoRenderScale(false);
    for (int i = 0; i < 100; ++i) renderer->frameTook(40.0, 16.7);
    EXPECT_NEAR(renderer->renderScale(), 1.0f, 1e-4) << "a fixed scale stays";
}

TEST_F(RenderFixture, ScreenshotWritesThePngOfTheLastFrame) {
    auto dir = std::filesystem::temp_directory_path() / ("mp-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "street.png").string();

    EXPECT_FALSE(renderer->screenshot(path)) << "nothing drawn yet";
    EXPECT_TRUE(engine.log().hasPart("no frame has been drawn"));

    street(engine);
    frame();
    ASSERT_TRUE(renderer->screenshot(path));
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    glm::ivec3 top{data[(10 * w + w / 2) * 3], data[(10 * w + w / 2) * 3 + 1], data[(10 * w + w / 2) * 3 + 2]};
    EXPECT_TRUE(skyish(top));
    stbi_image_free(data);

    EXPECT_FALSE(renderer->screenshot((dir / "no-such-dir" / "x.png").string()));
    EXPECT_TRUE(engine.log().hasPart("could not be written"));
    std::filesystem::remove_all(dir);
}

TEST_F(RenderFixture, NoCameraDrawsTheHorizonColourAndSaysSoOnce) {
    auto& s = engine.createObject("Settings").addComponent<RenderSettings>();
    s.skyHorizonColor = {1.0f, 0.0f, 0.0f, 1.0f};
    frame();
    frame();
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->readPixels(px, w, h));
    EXPECT_EQ(pixel(px, w, 5, 5), glm::ivec3(255, 0, 0));
    EXPECT_EQ(engine.log().count("Renderer: no enabled camera in the scene; drawing the sky colour only"), 1u);
}

TEST_F(RenderFixture, UnknownMeshIsLoggedAndDrawsNothing) {
    street(engine);
    shape(engine, "Odd", "teapot", {0, 1, 10}, {1, 1, 1}, colour(1, 1, 1));
    frame();
    EXPECT_TRUE(engine.log().hasPart("unknown mesh 'teapot'"));
}

// The sun's glow round the sun is drawn whenever any of it can be on screen, and left out when
// the camera looks away from it (no vertices to shade, no blended program to build for it).
TEST_F(RenderFixture, SunsGlowIsDrawnWheneverAnyOfItCanBeSeen) {
    auto& sun = engine.createObject("Sun");
    sun.transform().setLocalEulerAngles({40, 20, 0});
    sun.addComponent<Light>();
    auto& camObject = engine.createObject("Camera");
    camObject.transform().localPosition = {0, 2, 0};
    Camera& cam = camObject.addComponent<Camera>();
    const glm::vec3 toSun = -sun.transform().forward();
    // Directions across the glow: the sun and rings round it out to the fan's 25 degrees.
    std::vector<glm::vec3> glow{toSun};
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), toSun)), up = glm::cross(toSun, side);
    for (float ring : {8.0f, 16.0f, 24.5f})
        for (int i = 0; i < 48; ++i) {
            const float a = glm::radians(7.5f * float(i)), t = glm::radians(ring);
            glow.push_back(std::cos(t) * toSun + std::sin(t) * (std::cos(a) * side + std::sin(a) * up));
        }
    int drawnViews = 0, leftOut = 0;
    for (float pitch : {-40.0f, -10.0f, 0.0f, 20.0f})
        for (float yaw = 0.0f; yaw < 360.0f; yaw += 15.0f) {
            camObject.transform().setLocalEulerAngles({pitch, yaw, 0});
            frame();
            const int w = renderer->width(), h = renderer->height();
            bool seen = false;
            for (const glm::vec3& d : glow) {
                const glm::vec3 p = cam.worldToScreenPoint(camObject.transform().position() + d * 50.0f, w, h);
                seen = seen || (p.z > 0.0f && p.x >= 0.0f && p.x <= float(w) && p.y >= 0.0f && p.y <= float(h));
            }
            const bool drawn = renderer->stats().drawCalls == 2;  // the dome, then the glow
            EXPECT_TRUE(drawn || !seen) << "pitch " << pitch << ", yaw " << yaw << ": the glow is on screen";
            (drawn ? drawnViews : leftOut)++;
        }
    EXPECT_GT(drawnViews, 0);
    EXPECT_GT(leftOut, 40) << "looking away, the glow should be left out";
}

// The sun's core, added over the dome by the fan, is white at the sun and the dome's own glow a little
// way off it; each shaded by the dim over the world.
TEST_F(RenderFixture, TheSunsCoreIsWhiteOverTheDomesGlow) {
    auto& sun = engine.createObject("Sun");
    sun.transform().setLocalEulerAngles({20, 20, 0});
    sun.addComponent<Light>();
    auto& camObject = engine.createObject("Camera");
    camObject.transform().localPosition = {0, 2, 0};
    Camera& cam = camObject.addComponent<Camera>();
    camObject.transform().setLocalEulerAngles({-20, 200, 0});  // straight at the sun
    frame();
    keep(*renderer, "sun");
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->readPixels(px, w, h));
    const glm::vec3 at = cam.worldToScreenPoint(camObject.transform().position() - sun.transform().forward() * 50.0f, w, h);
    const glm::ivec3 core = pixel(px, w, int(at.x), int(at.y));
    EXPECT_GT(std::min({core.r, core.g, core.b}), 245) << "the sun's core: " << core.r << " " << core.g << " " << core.b;
    const glm::ivec3 off = pixel(px, w, int(at.x) + w / 4, int(at.y));
    EXPECT_LT(off.r, core.r - 40) << "a quarter of the screen off the sun, the dome's blue";
}

}  // namespace
}  // namespace mp::test
