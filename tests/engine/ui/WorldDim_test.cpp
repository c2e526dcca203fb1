// A black dim over the whole window (a paused game's) drawn into the world's colours and the UI's
// under it, instead of blended over every pixel: the same picture, and gone the frame it is hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenGl.h"

namespace mp::test {
namespace {

// Runs a step of its own between the world's drawing and the UI's.
class BetweenWorldAndUi : public Service {
public:
    std::function<void()> step;
    int order() const override { return Renderer::kWorldOrder + 5; }
    void render(Engine&) override {
        if (step) step();
    }
};

struct Picture {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
};

// The largest difference of any channel of any pixel.
int largestDifference(const Picture& a, const Picture& b) {
    int most = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) most = std::max(most, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return most;
}

struct WorldDimFixture : ::testing::Test {
    OffscreenGl gl{640, 360};
    Engine engine{typesOf<uiTestTypes>()};
    Renderer* renderer = nullptr;
    UISystem* ui = nullptr;
    BetweenWorldAndUi* between = nullptr;
    GameObject* dim = nullptr;

    void SetUp() override {
        engine.log().setEcho(std::getenv("MP_ECHO") != nullptr);
        ASSERT_TRUE(gl.ok()) << "no offscreen GL context: " << gl.error;
        renderer = &engine.emplaceService<Renderer>(engine.log(), gl.window, gl.context);
        ASSERT_TRUE(renderer->ok());
        between = &engine.emplaceService<BetweenWorldAndUi>();
        ui = &engine.emplaceService<UISystem>();
        ui->setScreenSize(640, 360);
        ASSERT_TRUE(ui->initDrawing(engine, MP_SOURCE_DIR "/assets"));
        world();
        hud();
    }
    void TearDown() override {
        if (ui) ui->shutdownDrawing();
        if (renderer) renderer->releaseContext();
    }

    // Ground, sky and a box that glows brighter than the image can hold: the image keeps 1 of it, and
    // a dim darkens what it keeps.
    void world() {
        auto box = [&](const char* name, glm::vec3 pos, glm::vec3 scale, Material m) {
            auto& go = engine.createObject(name);
            go.transform().localPosition = pos;
            go.transform().localScale = scale;
            auto& r = go.addComponent<MeshRenderer>();
            r.mesh = "box";
            r.setMaterial(m);
        };
        box("Ground", {0, -0.5f, 40}, {200, 1, 200}, Material::fromColor({0.40f, 0.65f, 0.30f, 1}));
        box("Glow", {7.0f, 1.0f, 10}, {2, 2, 2}, Material{{1.0f, 0.8f, 0.1f, 1}, glm::vec3(1.6f, 1.2f, 0.2f)});
        box("Glass", {-7.0f, 1.0f, 10}, {2, 2, 2}, Material::fromColor({0.2f, 0.4f, 0.9f, 0.5f}));
        auto& cam = engine.createObject("Camera");
        cam.transform().localPosition = {0, 2.0f, 0};
        cam.transform().setLocalEulerAngles({8, 0, 0});
        cam.addComponent<Camera>();
        auto& sun = engine.createObject("Sun");
        sun.transform().setLocalEulerAngles({50, -30, 0});
        sun.addComponent<Light>();
    }

    // See-through and opaque shapes and text under the dim; a panel and its label over it.
    GameObject& element(GameObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pos,
                        glm::vec2 size) {
        return uiElement(engine, parent, name, anchorMin, anchorMax, pos, size);
    }

    void hud() {
        GameObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        auto image = [&](GameObject& go, glm::vec4 color, const char* sprite = "") -> Image& {
            auto& img = go.addComponent<Image>();
            img.color = color;
            img.sprite = sprite;
            return img;
        };
        image(element(canvas, "Box", {0, 1}, {0, 1}, {200, -100}, {300, 120}), {0.1f, 0.2f, 0.3f, 0.55f}, "rounded");
        image(element(canvas, "Ring", {1, 1}, {1, 1}, {-120, -100}, {140, 140}), {1, 1, 1, 0.7f}, "ring");
        image(element(canvas, "Solid", {1, 0}, {1, 0}, {-150, 100}, {200, 100}), {0.8f, 0.2f, 0.2f, 1});
        auto& label = element(canvas, "Label", {0, 1}, {0, 1}, {200, -100}, {300, 120}).addComponent<Text>();
        label.text = "1:23";
        label.fontSize = 60;
        dim = &element(canvas, "Dim", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        image(*dim, {0, 0, 0, 0.62f});
        image(element(*dim, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 300}), {0.06f, 0.09f, 0.17f, 1}, "rounded");
        title = &element(*dim, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {400, 80}).addComponent<Text>();
        title->text = "PAUSED";
        title->fontSize = 56;
        dim->setActive(false);
    }

    Text* title = nullptr;

    Picture frame() {
        engine.frame(1.0f / 60.0f);
        Picture p;
        EXPECT_TRUE(renderer->readPixels(p.rgba, p.w, p.h));
        return p;
    }
};

TEST_F(WorldDimFixture, DimDrawnIntoTheWorldLooksAsDrawnOverItAndLeavesWithIt) {
    const Picture before = frame();
    EXPECT_EQ(renderer->worldShade(), 1.0f);

    dim->setActive(true);
    const Picture drawn = frame();  // the first frame with it: the UI draws it over the world
    EXPECT_EQ(renderer->worldShade(), 1.0f);
    EXPECT_GT(largestDifference(before, drawn), 60) << "the dim darkens the picture";

    const Picture folded = frame();  // from then on the world is drawn darker and the dim not at all
    if (const char* dir = std::getenv("MP_KEEP_SHOTS")) renderer->screenshot(std::string(dir) + "/world-dim.png");
    EXPECT_NEAR(renderer->worldShade(), 1.0f - 158.0f / 255.0f, 1e-6f);
    EXPECT_LT(ui->drawStats().drawCalls, 6);
    // Each layer rounds once where the dim drawn over it rounds twice: a level, two where layers stack.
    EXPECT_LE(largestDifference(drawn, folded), 2);
    EXPECT_FALSE(ui->drawStats().kept);
    // Still from then on: drawn once into a picture kept of it (colours times their cover, in 8 bits)
    // and laid over the world from it.
    const Picture kept = frame();
    EXPECT_TRUE(ui->drawStats().kept);
    EXPECT_LE(largestDifference(drawn, kept), 2);
    EXPECT_EQ(largestDifference(kept, frame()), 0);
    EXPECT_TRUE(ui->drawStats().kept);
    // A change shows at once, drawn, and is kept again the frame after.
    title->text = "PAUSE";
    const Picture changed = frame();
    EXPECT_FALSE(ui->drawStats().kept);
    EXPECT_GT(largestDifference(kept, changed), 60);
    EXPECT_LE(largestDifference(changed, frame()), 2);
    EXPECT_TRUE(ui->drawStats().kept);
    title->text = "PAUSED";
    frame();

    dim->setActive(false);
    const Picture after = frame();
    EXPECT_EQ(renderer->worldShade(), 1.0f) << "a dim hidden by the frame's updates never darkens its world";
    EXPECT_EQ(largestDifference(before, after), 0);
}

TEST_F(WorldDimFixture, WorldDrawnDarkerForADimThatThenWentIsBrightenedBack) {
    const Picture before = frame();
    dim->setActive(true);
    frame();
    frame();
    ASSERT_LT(renderer->worldShade(), 1.0f);
    // Hidden after the world was drawn for it: the UI finds no dim and puts the world's brightness back.
    between->step = [&] { dim->setActive(false); };
    const Picture lifted = frame();
    EXPECT_LT(renderer->worldShade(), 1.0f);
    // The world's image kept its darkened colours in 8 bits, so a level of them comes back as almost three.
    EXPECT_LE(largestDifference(before, lifted), 4);
    between->step = nullptr;
    EXPECT_EQ(largestDifference(before, frame()), 0);
}

}  // namespace
}  // namespace mp::test
