// The UI's triangles on the CPU: shapes cut into few large triangles still cover exactly their
// outline, and runs follow how each triangle is painted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/ui/UiShapeBatch.h"

using namespace mp;
using Paint = UiShapeBatch::Paint;

namespace {

double area(const UiShapeBatch& b) {
    double sum = 0.0;
    const auto& v = b.vertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        sum += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) * 0.5;
    return sum;
}

// Each triangle's corners lie on or inside the outline; with the areas adding up to the outline's,
// no two triangles overlap and nothing is left uncovered.
TEST(UiShapeBatch, ShapesCoverTheirOutlineOnceWithFewTriangles) {
    constexpr double kPi = 3.14159265358979;
    const glm::vec4 white(1.0f);
    struct Case {
        const char* what;
        void (*make)(UiShapeBatch&, glm::vec4);
        double expectedArea, tolerance;
        size_t maxTriangles;
    } cases[] = {
        {"circle of radius 85", [](UiShapeBatch& b, glm::vec4 c) { b.circle({100, 100}, 85, c); }, kPi * 85 * 85, 0.01, 40},
        {"circle of radius 4", [](UiShapeBatch& b, glm::vec4 c) { b.circle({10, 10}, 4, c); }, kPi * 16, 0.2, 6},
        {"rounded box 560x400", [](UiShapeBatch& b, glm::vec4 c) { b.roundedRect({0, 0}, {560, 400}, 100, c); },
         560.0 * 400 - (4 - kPi) * 100 * 100, 0.01, 40},
        {"box", [](UiShapeBatch& b, glm::vec4 c) { b.rect({10, 20}, {110, 70}, c); }, 100.0 * 50, 1e-6, 2},
        {"ring", [](UiShapeBatch& b, glm::vec4 c) { b.arc({0, 0}, 100, 20, 0, 2 * 3.14159265f, c); },
         kPi * (110.0 * 110 - 90.0 * 90), 0.01, 140},
    };
    for (const auto& c : cases) {
        UiShapeBatch b;
        c.make(b, white);
        EXPECT_NEAR(area(b), c.expectedArea, c.expectedArea * c.tolerance) << c.what;
        EXPECT_LE(b.vertices().size() / 3, c.maxTriangles) << c.what;
        EXPECT_EQ(b.runs().size(), 1u) << c.what << ": one colour, one run";
    }
    // The balanced cut: no point is shared by most triangles, as a fan's centre is by all of them
    // (the rasteriser would walk the same thin edges round it over and over).
    UiShapeBatch b;
    b.circle({0, 0}, 85, white);
    std::map<std::pair<float, float>, int> uses;
    int most = 0;
    for (const auto& v : b.vertices()) most = std::max(most, ++uses[{v.x, v.y}]);
    EXPECT_LE(most, 10) << "of " << b.vertices().size() / 3 << " triangles";
}

TEST(UiShapeBatch, RunsFollowPaintAndClipCutsAtTheFill) {
    const struct {
        glm::vec4 color;
        Paint paint;
    } paints[] = {
        {{0.2f, 0.5f, 1.0f, 1.0f}, Paint::Opaque},
        {{0.2f, 0.5f, 1.0f, 0.5f}, Paint::Blended},
        {{0.0f, 0.0f, 0.0f, 0.62f}, Paint::Darken},
        {{0.0f, 0.0f, 0.0f, 1.0f}, Paint::Opaque},
    };
    for (const auto& p : paints) EXPECT_EQ(UiShapeBatch::paintFor(p.color), p.paint);

    UiShapeBatch b;
    b.rect({0, 0}, {10, 10}, {1, 0, 0, 1});
    b.rect({0, 0}, {10, 10}, {0, 1, 0, 1});                       // joins the opaque run
    b.texturedQuad({0, 0}, {4, 4}, {0, 0}, {1, 1}, {1, 1, 1, 1}, 7);  // a glyph
    b.texturedQuad({4, 0}, {8, 4}, {0, 0}, {1, 1}, {1, 1, 1, 1}, 7);  // the next glyph joins it
    b.texturedQuad({0, 0}, {4, 4}, {0, 0}, {1, 1}, {1, 1, 1, 1}, 9);  // another texture
    b.rect({0, 0}, {10, 10}, {0, 0, 0, 0.5f});
    b.rect({0, 0}, {10, 10}, {0, 0, 0, 0.0f});  // invisible: nothing
    ASSERT_EQ(b.runs().size(), 4u);
    EXPECT_EQ(b.runs()[0].count, 12u);
    EXPECT_EQ(b.runs()[1].count, 12u);
    EXPECT_EQ(b.runs()[2].texture, 9u);
    EXPECT_EQ(b.runs()[3].paint, Paint::Darken);

    // Appending joins the seam where both sides paint alike.
    UiShapeBatch dim, frame;
    dim.rect({0, 0}, {640, 360}, {0, 0, 0, 0.3f});
    frame.append(b);
    frame.append(dim);
    frame.append(b);
    EXPECT_EQ(frame.runs().size(), 8u);
    EXPECT_EQ(frame.runs()[3].count, 12u);
    EXPECT_EQ(frame.vertices().size(), 2 * b.vertices().size() + dim.vertices().size());

    // Small shapes are all blended, so opaque and dark ones share a run with see-through ones.
    UiShapeBatch small;
    small.ownRuns(false);
    small.rect({0, 0}, {10, 10}, {0.2f, 0.5f, 1.0f, 1.0f});
    small.rect({0, 0}, {10, 10}, {0, 0, 0, 0.5f});
    small.rect({0, 0}, {10, 10}, {1, 1, 1, 0.5f});
    ASSERT_EQ(small.runs().size(), 1u);
    EXPECT_EQ(small.runs()[0].paint, Paint::Blended);

    // A horizontal fill: the box cut at x = 25 keeps its left quarter, texture coordinates cut alike.
    UiShapeBatch fill;
    fill.clipRight(25.0f);
    fill.texturedQuad({0, 0}, {100, 10}, {0, 0}, {1, 1}, {1, 1, 1, 1}, 3);
    EXPECT_NEAR(area(fill), 250.0, 1e-3);
    for (const auto& v : fill.vertices()) {
        EXPECT_LE(v.x, 25.0f);
        EXPECT_NEAR(v.u, v.x / 100.0f, 1e-5f);
    }
}

}  // namespace
