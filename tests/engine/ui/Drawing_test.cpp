// The UI drawn for real into an offscreen GL context (no display needed), read back by pixel.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <stb_image_write.h>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/UiShapeBatch.h"

using namespace mp;
using mp::test::UiFixture;

namespace {

class OffscreenGL {
public:
    OffscreenGL(int w, int h) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window_ = SDL_CreateWindow("ui", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) ctx_ = SDL_GL_CreateContext(window_);
        if (ctx_) SDL_GL_MakeCurrent(window_, ctx_);
    }
    ~OffscreenGL() {
        if (ctx_) SDL_GL_DeleteContext(ctx_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return ctx_ != nullptr; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext ctx_ = nullptr;
};

struct Rgb {
    int r, g, b;
};

// Pixel at window coordinates (origin top-left).
Rgb pixel(int x, int y, int h) {
    unsigned char p[4] = {};
    glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

bool near(Rgb a, Rgb b) { return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40; }

TEST(UiDrawing, FillsShapesTextAndPressedLookReachTheScreen) {
    constexpr int W = 640, H = 360;
    OffscreenGL gl(W, H);
    if (!gl.ok()) GTEST_SKIP() << "no offscreen GL here: " << SDL_GetError();
    UiFixture f;
    f.ui.setScreenSize(W, H);
    ASSERT_TRUE(f.ui.initDrawing(f.engine, MP_SOURCE_DIR "/assets"));

    f.panel(f.canvas, "Back").getComponent<Image>()->color = {0, 0, 1, 1};
    Image& half = *f.panel(f.canvas, "Bar").getComponent<Image>();
    half.color = {1, 0, 0, 1};
    half.fillMethod = "horizontal";
    half.setFillAmount(0.5f);

    // A ring a quarter and a bit full, in the middle: drawn at the right, not at the left.
    GameObject& ringGo = f.element(f.canvas, "Ring", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto& ring = ringGo.addComponent<Image>();
    ring.sprite = "ring";
    ring.color = {0, 1, 0, 1};
    ring.fillMethod = "radial";
    ring.setFillAmount(0.3f);

    GameObject& labelGo = f.element(f.canvas, "Label", {0, 1}, {0, 1}, {20, -20}, {400, 60});
    labelGo.getComponent<RectTransform>()->pivot = {0, 1, 0};
    auto& label = labelGo.addComponent<Text>();
    label.text = "MISSION COMPLETE";
    label.fontSize = 48;
    label.color = {1, 1, 1, 1};
    label.alignment = "upper left";

    Button& b = f.button(f.canvas, "Go", 0, {0, -120});  // white, below the ring
    GameObject& missing = f.element(f.canvas, "Broken", {1, 0}, {1, 0}, {-40, 40}, {40, 40});
    missing.addComponent<Image>().sprite = "ui/no-such-sprite.png";

    auto drawFrame = [&] {
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        f.frames(1);
        glFinish();
    };
    drawFrame();

    const float s = f.canvas.getComponent<Canvas>()->scaleFactor();  // 0.5 at 640x360
    EXPECT_TRUE(near(pixel(W / 4, H - 20, H), {255, 0, 0})) << "left half filled red";
    EXPECT_TRUE(near(pixel(3 * W / 4, H - 20, H), {0, 0, 255})) << "right half shows the blue beneath";
    const int ringR = int(100 * s);
    EXPECT_TRUE(near(pixel(W / 2 + ringR - 3, H / 2, H), {0, 255, 0})) << "ring drawn at three o'clock";
    EXPECT_FALSE(near(pixel(W / 2 - ringR + 3, H / 2, H), {0, 255, 0})) << "ring not drawn at nine o'clock";

    int bright = 0;
    for (int y = 12; y < 40; ++y)
        for (int x = 12; x < 200; ++x) bright += pixel(x, y, H).r > 200 && pixel(x, y, H).b > 200;
    EXPECT_GT(bright, 50) << "the label's glyphs are drawn";

    const glm::ivec2 bc = glm::ivec2(b.gameObject().getComponent<Image>()->screenRect().centre());
    EXPECT_TRUE(near(pixel(bc.x, bc.y, H), {255, 255, 255}));
    f.input.mouseMove(glm::vec2(bc), {0, 0});
    f.input.mouseButtonEvent(0, true);
    drawFrame();
    EXPECT_TRUE(near(pixel(bc.x, bc.y, H), {199, 199, 199})) << "pressed look darkens the button";

    EXPECT_TRUE(f.engine.log().hasPart("UI: cannot load sprite " MP_SOURCE_DIR "/assets/ui/no-such-sprite.png"));
    EXPECT_EQ(f.engine.log().countPart("no-such-sprite"), 1u) << "a missing sprite is reported once, not every frame";
    if (const char* dump = std::getenv("MP_UI_DUMP")) {
        std::vector<unsigned char> rgba(W * H * 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<unsigned char> flipped(rgba.size());
        for (int y = 0; y < H; ++y) std::copy_n(&rgba[(H - 1 - y) * W * 4], W * 4, &flipped[y * W * 4]);
        stbi_write_png(dump, W, H, 4, flipped.data(), W * 4);
    }
    f.ui.shutdownDrawing();
}

// Shapes and text share one batch but paint differently (flat, blended, darkened, textured): the
// graphics' order must still decide what covers what, and a see-through shape must still blend with
// what is under it.
TEST(UiDrawing, ShapesKeepTheirPlaceAmongTextAndSeeThroughOnesBlend) {
    constexpr int W = 640, H = 360;
    OffscreenGL gl(W, H);
    if (!gl.ok()) GTEST_SKIP() << "no offscreen GL here: " << SDL_GetError();
    UiFixture f;
    f.ui.setScreenSize(W, H);
    ASSERT_TRUE(f.ui.initDrawing(f.engine, MP_SOURCE_DIR "/assets"));
    f.panel(f.canvas, "White").getComponent<Image>()->color = {1, 1, 1, 1};
    GameObject& labelGo = f.element(f.canvas, "Label", {0, 1}, {0, 1}, {20, -20}, {1200, 120});
    labelGo.getComponent<RectTransform>()->pivot = {0, 1, 0};
    auto& label = labelGo.addComponent<Text>();
    label.text = "MMMMMMMMMMMM";
    label.fontSize = 96;
    label.color = {1, 0, 0, 1};
    label.alignment = "upper left";
    // Over the right half of the screen, after the text: an opaque green box, then a half-clear
    // black dim over the lower half of everything.
    f.element(f.canvas, "Cover", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}).addComponent<Image>().color = {0, 1, 0, 1};
    f.element(f.canvas, "Dim", {0, 0}, {1, 0.5f}, {0, 0}, {0, 0}).addComponent<Image>().color = {0, 0, 0, 0.5f};
    glViewport(0, 0, W, H);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    f.frames(1);
    glFinish();

    int redLeft = 0, redRight = 0;
    for (int y = 12; y < 60; ++y)
        for (int x = 10; x < W - 10; ++x) {
            const Rgb p = pixel(x, y, H);
            if (p.r > 200 && p.g < 80) (x < W / 2 ? redLeft : redRight)++;
        }
    EXPECT_GT(redLeft, 100) << "the text shows over the white drawn before it";
    EXPECT_EQ(redRight, 0) << "the green box drawn after the text covers it";
    const struct {
        const char* where;
        int x, y;
        Rgb want;
    } cases[] = {
        {"white, top left", 20, H / 2 - 20, {255, 255, 255}},
        {"green, top right", W - 20, H / 2 - 20, {0, 255, 0}},
        {"white under the dim", 20, H - 20, {128, 128, 128}},
        {"green under the dim", W - 20, H - 20, {0, 128, 0}},
    };
    for (const auto& c : cases) {
        const Rgb p = pixel(c.x, c.y, H);
        EXPECT_LE(std::abs(p.r - c.want.r) + std::abs(p.g - c.want.g) + std::abs(p.b - c.want.b), 6)
            << c.where << ": " << p.r << "," << p.g << "," << p.b;
    }
    f.ui.shutdownDrawing();
}

// Each graphic's triangles are kept between frames: whatever changes what it looks like (its text,
// colour, pressed tint, fill, place) must show in the next frame, and a hidden one must go.
TEST(UiDrawing, KeptTrianglesFollowEveryChange) {
    constexpr int W = 640, H = 360;
    OffscreenGL gl(W, H);
    if (!gl.ok()) GTEST_SKIP() << "no offscreen GL here: " << SDL_GetError();
    UiFixture f;
    f.ui.setScreenSize(W, H);
    ASSERT_TRUE(f.ui.initDrawing(f.engine, MP_SOURCE_DIR "/assets"));
    GameObject& boxGo = f.element(f.canvas, "Box", {0, 0}, {0, 0}, {100, 100}, {100, 100});
    Image& box = boxGo.addComponent<Image>();
    box.color = {1, 0, 0, 1};
    GameObject& labelGo = f.element(f.canvas, "Label", {1, 1}, {1, 1}, {-200, -60}, {400, 120});
    Text& label = labelGo.addComponent<Text>();
    label.text = "";
    label.fontSize = 96;
    label.color = {1, 1, 1, 1};
    auto frame = [&] {
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        f.frames(1);
        glFinish();
    };
    auto lit = [&] {  // bright pixels of the label
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = W - 200; x < W; ++x) n += pixel(x, y, H).g > 200;
        return n;
    };
    frame();
    const glm::ivec2 boxAt = glm::ivec2(box.screenRect().centre());
    frame();
    EXPECT_EQ(f.ui.drawStats().rebuilt, 0) << "nothing changed: the last frame's triangles serve again";
    EXPECT_TRUE(near(pixel(boxAt.x, boxAt.y, H), {255, 0, 0}));
    EXPECT_EQ(lit(), 0);

    const struct {
        const char* change;
        std::function<void()> apply;
        std::function<bool()> shows;
    } steps[] = {
        {"text written", [&] { label.text = "MM"; }, [&] { return lit() > 100; }},
        {"colour", [&] { box.color = {0, 0, 1, 1}; }, [&] { return near(pixel(boxAt.x, boxAt.y, H), {0, 0, 255}); }},
        {"fill", [&] { box.fillMethod = "horizontal"; box.setFillAmount(0.25f); },
         [&] { return near(pixel(boxAt.x, boxAt.y, H), {0, 0, 0}); }},
        {"moved 100 px right (half scale)",
         [&] {
             box.fillMethod = "none";
             boxGo.getComponent<RectTransform>()->anchoredPosition = {300, 100, 0};
         },
         [&] { return near(pixel(boxAt.x, boxAt.y, H), {0, 0, 0}) && near(pixel(boxAt.x + 100, boxAt.y, H), {0, 0, 255}); }},
        {"text emptied", [&] { label.text = ""; }, [&] { return lit() == 0; }},
        {"hidden", [&] { boxGo.setActive(false); },
         [&] { return near(pixel(boxAt.x + 100, boxAt.y, H), {0, 0, 0}); }},
        {"shown again", [&] { boxGo.setActive(true); },
         [&] { return near(pixel(boxAt.x + 100, boxAt.y, H), {0, 0, 255}); }},
    };
    for (const auto& s : steps) {
        s.apply();
        frame();
        EXPECT_TRUE(s.shows()) << s.change;
    }
    // A box that only moves keeps its triangles, shifted; the label written again to the same
    // text is not made again either, and one given another text is.
    label.text = "MM";
    frame();
    const glm::ivec2 was = glm::ivec2(box.screenRect().centre());
    boxGo.getComponent<RectTransform>()->anchoredPosition = {420, 140, 0};
    label.text = std::string("M") + "M";
    frame();
    EXPECT_EQ(f.ui.drawStats().rebuilt, 0);
    EXPECT_EQ(f.ui.drawStats().moved, 1);
    const glm::ivec2 now = glm::ivec2(box.screenRect().centre());
    EXPECT_TRUE(near(pixel(now.x, now.y, H), {0, 0, 255})) << "the moved box shows at its new place";
    EXPECT_TRUE(near(pixel(was.x, was.y, H), {0, 0, 0})) << "and not at its old one";
    label.text = "WM";
    frame();
    EXPECT_EQ(f.ui.drawStats().rebuilt, 1);
    f.ui.shutdownDrawing();
}

// Buttons with their labels on them: shapes and text alternate in the painter's order, but no
// button overlaps another's label, so the frame takes one call for the buttons and one for the
// labels, and every label still shows on its button.
TEST(UiDrawing, LabelledButtonsTakeTwoDrawCalls) {
    constexpr int W = 640, H = 360;
    OffscreenGL gl(W, H);
    if (!gl.ok()) GTEST_SKIP() << "no offscreen GL here: " << SDL_GetError();
    UiFixture f;
    f.ui.setScreenSize(W, H);
    ASSERT_TRUE(f.ui.initDrawing(f.engine, MP_SOURCE_DIR "/assets"));
    for (int i = 0; i < 4; ++i) {
        GameObject& go = f.element(f.canvas, "B" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f},
                                   {-450.0f + 300.0f * float(i), 0}, {260, 120});
        auto& img = go.addComponent<Image>();
        img.sprite = "rounded";
        img.color = {0, 0, 1, 1};
        GameObject& labelGo = f.element(go, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto& label = labelGo.addComponent<Text>();
        label.text = "MMM";
        label.fontSize = 64;
        label.color = {1, 1, 1, 1};
    }
    glViewport(0, 0, W, H);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    f.frames(1);
    glFinish();
    EXPECT_EQ(f.ui.drawStats().drawCalls, 2);
    for (int i = 0; i < 4; ++i) {
        const int cx = W / 2 + int((-450.0f + 300.0f * float(i)) * 0.5f);
        int white = 0, blue = 0;
        for (int y = H / 2 - 25; y < H / 2 + 25; ++y)
            for (int x = cx - 60; x < cx + 60; ++x) {
                const Rgb p = pixel(x, y, H);
                white += p.r > 200 && p.b > 200;
                blue += p.r < 40 && p.b > 200;
            }
        EXPECT_GT(white, 100) << "label " << i;
        EXPECT_GT(blue, 100) << "button " << i;
    }
    f.ui.shutdownDrawing();
}

// A dim leaves out the box an opaque panel drawn after it paints over; everywhere else, the rounded
// corners beside the panel included, the screen is still dimmed.
TEST(UiDrawing, ADimLeavesOutWhatAPanelPaintsOverIt) {
    constexpr int W = 640, H = 360;
    OffscreenGL gl(W, H);
    if (!gl.ok()) GTEST_SKIP() << "no offscreen GL here: " << SDL_GetError();
    UiFixture f;
    f.ui.setScreenSize(W, H);
    ASSERT_TRUE(f.ui.initDrawing(f.engine, MP_SOURCE_DIR "/assets"));
    f.panel(f.canvas, "White").getComponent<Image>()->color = {1, 1, 1, 1};
    f.panel(f.canvas, "Dim").getComponent<Image>()->color = {0, 0, 0, 0.5f};
    auto& panel = f.element(f.canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300}).addComponent<Image>();
    panel.sprite = "rounded";
    panel.color = {0, 0, 1, 1};
    glViewport(0, 0, W, H);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    f.frames(1);
    glFinish();
    const UiRect r = panel.screenRect();  // 200 x 150 pixels, corners of radius 37.5
    const struct {
        const char* where;
        int x, y;
        Rgb want;
    } cases[] = {
        {"the panel's middle", W / 2, H / 2, {0, 0, 255}},
        {"inside its top edge", W / 2, int(r.y) + 2, {0, 0, 255}},
        {"inside its left edge", int(r.x) + 2, H / 2, {0, 0, 255}},
        {"above it", W / 2, int(r.y) - 3, {128, 128, 128}},
        {"left of it", int(r.x) - 3, H / 2, {128, 128, 128}},
        {"beside its rounded corner", int(r.x) + 3, int(r.y) + 3, {128, 128, 128}},
        {"the screen's corner", 5, 5, {128, 128, 128}},
    };
    for (const auto& c : cases) {
        const Rgb p = pixel(c.x, c.y, H);
        EXPECT_LE(std::abs(p.r - c.want.r) + std::abs(p.g - c.want.g) + std::abs(p.b - c.want.b), 6)
            << c.where << ": " << p.r << "," << p.g << "," << p.b;
    }
    f.ui.shutdownDrawing();
}

// A see-through box laid exactly over an opaque one of its shape (a locked tile's shade) is drawn
// into the colours under it, its label's too: the same picture with the shade's pixels not written.
// One not exactly over its tile, or over something poking out of its rounded corner, is drawn as it is.
TEST(UiDrawing, AShadeOverATileIsFoldedIntoItsColours) {
    constexpr int W = 640, H = 360;
    OffscreenGL gl(W, H);
    if (!gl.ok()) GTEST_SKIP() << "no offscreen GL here: " << SDL_GetError();
    const struct {
        const char* what;
        glm::vec2 shadeOffset;
        bool cornerBox;
        bool folded;
    } cases[] = {
        {"exactly over a rounded tile", {0, 0}, false, true},
        {"off its tile by 20 units", {20, 0}, false, false},
        {"over a box in the tile's rounded corner", {0, 0}, true, false},
    };
    for (const auto& c : cases) {
        UiFixture f;
        f.ui.setScreenSize(W, H);
        ASSERT_TRUE(f.ui.initDrawing(f.engine, MP_SOURCE_DIR "/assets"));
        GameObject& tileGo = f.element(f.canvas, "Tile", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 320});
        auto& tile = tileGo.addComponent<Image>();
        tile.sprite = "rounded";
        tile.color = {1, 0, 0, 1};
        if (c.cornerBox) {
            auto& box = f.element(tileGo, "Corner", {0, 1}, {0, 1}, {0, 0}, {40, 40});
            box.getComponent<RectTransform>()->pivot = {0, 1, 0};
            box.addComponent<Image>().color = {1, 0, 0, 1};
        }
        auto& label = f.element(tileGo, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 120}).addComponent<Text>();
        label.text = "MM";
        label.fontSize = 96;
        label.color = {1, 1, 1, 1};
        auto& shade = f.element(tileGo, "Shade", {0, 0}, {1, 1}, c.shadeOffset, {0, 0}).addComponent<Image>();
        shade.sprite = "rounded";
        shade.color = {0, 0, 0.5f, 0.5f};
        for (int i = 0; i < 2; ++i) {  // the label's glyphs are known from the first frame on
            glViewport(0, 0, W, H);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            f.frames(1);
            glFinish();
        }
        EXPECT_EQ(f.ui.drawStats().graphics, (c.folded ? 2 : 3) + (c.cornerBox ? 1 : 0)) << c.what;
        // Under the shade: the tile (red) and the label's glyphs (white), each half blended with it.
        const UiRect r = tile.screenRect();
        const Rgb under = pixel(int(r.x + r.w * 0.5f) + (c.folded ? 0 : 10), int(r.y) + 12, H);
        EXPECT_LE(std::abs(under.r - 128) + under.g + std::abs(under.b - 64), 6)
            << c.what << ": " << under.r << "," << under.g << "," << under.b;
        int glyph = 0;
        for (int y = H / 2 - 30; y < H / 2 + 30; ++y)
            for (int x = W / 2 - 60; x < W / 2 + 60; ++x) {
                const Rgb p = pixel(x, y, H);
                glyph += std::abs(p.r - 128) < 8 && std::abs(p.g - 128) < 8 && std::abs(p.b - 191) < 8;
            }
        EXPECT_GT(glyph, 200) << c.what << ": the label is shaded too";
        f.ui.shutdownDrawing();
    }
}

// A fresh context's first frame draws every run one way (textured and blended) and builds the
// flat paints one a frame after it; the picture is the same pixel for pixel all along.
TEST(UiDrawing, FirstFramesDrawOneWayWhileThePaintsAreBuiltAndLookTheSame) {
    constexpr int W = 320, H = 180;
    OffscreenGL gl(W, H);
    if (!gl.ok()) GTEST_SKIP() << "no offscreen GL here: " << SDL_GetError();
    UiShapeBatch batch;
    ASSERT_TRUE(batch.init());
    // A glyph-like texture the way the font atlas is made: coverage in one byte, read as white.
    GLuint glyphs = 0;
    glGenTextures(1, &glyphs);
    glBindTexture(GL_TEXTURE_2D, glyphs);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    const unsigned char coverage[16] = {0, 60, 120, 255, 255, 200, 30, 0, 90, 255, 10, 140, 0, 0, 255, 77};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 4, 4, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    batch.rect({0, 0}, {W, H}, {0.2f, 0.5f, 0.7f, 1.0f});                   // opaque
    batch.roundedRect({20, 20}, {200, 120}, 18, {0.9f, 0.3f, 0.1f, 0.6f});  // blended
    batch.texturedQuad({40, 40}, {170, 150}, {0, 0}, {1, 1}, {1.0f, 0.9f, 0.2f, 1.0f}, glyphs);
    batch.rect({100, 60}, {300, 170}, {0, 0, 0, 0.45f});                    // a dim
    batch.circle({250, 50}, 30, {0.1f, 0.8f, 0.3f, 1.0f});                  // opaque again
    batch.upload();
    auto frame = [&] {
        glViewport(0, 0, W, H);
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        batch.draw({W, H});
        std::vector<unsigned char> px(size_t(W) * H * 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 0;  // the window's alpha is never shown
        return px;
    };
    std::vector<std::vector<unsigned char>> shots;
    for (int i = 0; i < 5; ++i) {
        shots.push_back(frame());
        EXPECT_EQ(batch.warm(), i >= 3) << "after frame " << i + 1;
    }
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(shots[i] == shots[4]) << "frame " << i + 1 << " differs from frame 5";
    glDeleteTextures(1, &glyphs);
    batch.release();
}

}  // namespace
