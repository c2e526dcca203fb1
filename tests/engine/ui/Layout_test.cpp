// Canvas scaling, rect placement and image fill limits.
#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace mp;
using mp::test::UiFixture;

namespace {

struct ScaleCase {
    int w, h;
    float scale;
};

TEST(CanvasScale, FollowsTheWindowButNeverBelowTheReadableMinimum) {
    const ScaleCase cases[] = {{1280, 720, 1.0f}, {2560, 1440, 2.0f}, {640, 360, 0.5f}, {160, 90, 0.5f},
                               {2560, 720, 1.41421f}};
    for (const ScaleCase& c : cases) {
        UiFixture f;
        f.ui.setScreenSize(c.w, c.h);
        GameObject& label = f.element(f.canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 50});
        auto& text = label.addComponent<Text>();
        f.frames(1);
        EXPECT_NEAR(f.canvas.getComponent<Canvas>()->scaleFactor(), c.scale, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(text.canvasScale(), c.scale, 1e-3f);
        EXPECT_GE(text.fontSize * text.canvasScale(), 12.0f) << "text must stay readable at " << c.w << "x" << c.h;
        EXPECT_NEAR(text.screenRect().centre().x, c.w * 0.5f, 1e-3f);
    }
}

TEST(RectTransform, AnchorsPivotAndStretch) {
    UiFixture f;
    f.ui.setScreenSize(2560, 1440);
    // Pinned to the top-right corner, pivot at its own top-right, 20 units in from each edge.
    GameObject& corner = f.element(f.canvas, "Pause", {1, 1}, {1, 1}, {-20, -20}, {100, 50});
    corner.getComponent<RectTransform>()->pivot = {1, 1, 0};
    auto& img = corner.addComponent<Image>();
    // Stretched across the bottom with a 10-unit margin, 60 units tall.
    GameObject& bar = f.element(f.canvas, "Bar", {0, 0}, {1, 0}, {0, 40}, {-20, 60});
    auto& barImg = bar.addComponent<Image>();
    // A child without a RectTransform fills its parent.
    GameObject& inner = f.engine.createObject("Inner", &bar);
    auto& innerImg = inner.addComponent<Image>();
    f.frames(1);

    const UiRect r = img.screenRect();
    EXPECT_FLOAT_EQ(r.x, 2560 - 40 - 200);
    EXPECT_FLOAT_EQ(r.y, 40);
    EXPECT_FLOAT_EQ(r.w, 200);
    EXPECT_FLOAT_EQ(r.h, 100);
    const UiRect b = barImg.screenRect();
    EXPECT_FLOAT_EQ(b.x, 20);
    EXPECT_FLOAT_EQ(b.w, 2560 - 40);
    EXPECT_FLOAT_EQ(b.y + b.h, 1440 - 20);  // pivot at the centre, 40 units up: bottom edge 10 units up
    EXPECT_FLOAT_EQ(b.h, 120);
    EXPECT_FLOAT_EQ(innerImg.screenRect().w, b.w);
}

TEST(RectTransform, InactiveBranchesNeitherDrawNorLayOut) {
    UiFixture f;
    GameObject& panel = f.panel(f.canvas, "Panel");
    f.element(panel, "Child", {0, 0}, {1, 1}, {0, 0}, {0, 0}).addComponent<Image>();
    f.frames(1);
    EXPECT_EQ(f.ui.drawList().size(), 2u);
    panel.setActive(false);
    f.frames(1);
    EXPECT_TRUE(f.ui.drawList().empty());
}

// The walk keeps each object's rect transforms and graphics between frames; one added, destroyed
// or taken away must still be seen on the very next layout.
TEST(RectTransform, GraphicsAddedOrDestroyedAfterALayoutAreSeenAtOnce) {
    UiFixture f;
    GameObject& panel = f.panel(f.canvas, "Panel");
    GameObject& badge = f.element(panel, "Badge", {0, 0}, {0, 0}, {50, 50}, {20, 20});
    f.frames(1);
    EXPECT_EQ(f.ui.drawList().size(), 1u);
    auto& img = badge.addComponent<Image>();
    f.ui.layout(f.engine);
    ASSERT_EQ(f.ui.drawList().size(), 2u);
    EXPECT_EQ(f.ui.drawList().back(), &img);
    EXPECT_FLOAT_EQ(img.screenRect().w, 20.0f);
    f.engine.destroy(img);
    f.ui.layout(f.engine);  // destroyed, though still on its object until the frame ends
    EXPECT_EQ(f.ui.drawList().size(), 1u);
    f.frames(1);
    auto& again = badge.addComponent<Image>();
    f.frames(1);
    ASSERT_EQ(f.ui.drawList().size(), 2u);
    EXPECT_EQ(f.ui.drawList().back(), &again);
}

TEST(ImageFill, StaysBetweenZeroAndOneHoweverItIsWritten) {
    UiFixture f;
    auto& img = f.element(f.canvas, "Ring", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80}).addComponent<Image>();
    const FieldInfo* field = TypeRegistry::of(f.engine).find("Image")->field("fillAmount");
    ASSERT_NE(field, nullptr);
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {1.0f, 1.0f}};
    for (auto [in, out] : cases) {
        ASSERT_TRUE(field->set(&img, Value(in)));
        EXPECT_FLOAT_EQ(std::get<float>(field->get(&img)), out) << in;
        img.setFillAmount(in);
        EXPECT_FLOAT_EQ(img.fillAmount, out) << in;
    }
    img.fillAmount = 7.0f;  // a raw write from code still reads clamped
    EXPECT_FLOAT_EQ(img.fill(), 1.0f);
    ASSERT_TRUE(field->set(&img, Value(0)));  // an int from a scene file
    EXPECT_FLOAT_EQ(img.fillAmount, 0.0f);
}

TEST(TextAlignment, ReadsBothAxesFromOneField) {
    Text t;
    const std::tuple<const char*, int, int> cases[] = {
        {"center", 0, 0}, {"left", -1, 0}, {"upper right", 1, -1}, {"LowerLeft", -1, 1}, {"top", 0, -1}};
    for (auto [a, h, v] : cases) {
        t.alignment = a;
        EXPECT_EQ(t.horizontalAlign(), h) << a;
        EXPECT_EQ(t.verticalAlign(), v) << a;
    }
}

}  // namespace
