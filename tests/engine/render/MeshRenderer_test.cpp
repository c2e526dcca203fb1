#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "support/TestTypes.h"

namespace mp {
namespace {

Material col(float r, float g, float b) { return Material::fromColor({r, g, b, 1}); }

struct MeshRendererTest : ::testing::Test {
    Engine engine{test::typesOf<registerRenderTypes>()};
    MeshRenderer* r = nullptr;
    void SetUp() override {
        engine.log().setEcho(false);
        r = &engine.createObject("Car").addComponent<MeshRenderer>();
    }
};

// The game swaps a renderer's material for a warning one and later puts the old one back, and it
// replaces a single slot of a list; neither may disturb the other slots.
TEST_F(MeshRendererTest, SwapRestoreAndSingleSlotReplacement) {
    r->setMaterials({col(1, 0, 0), col(0, 1, 0), col(0, 0, 1)});
    Material own = r->material();
    r->setMaterial(col(1, 1, 0));
    EXPECT_EQ(r->materials()[0], col(1, 1, 0));
    r->setMaterial(own);
    EXPECT_EQ(r->materials()[0], col(1, 0, 0));

    std::vector<Material> mats = r->materials();
    mats[1] = col(0.5f, 0.5f, 0.5f);
    r->setMaterials(mats);
    ASSERT_EQ(r->materials().size(), 3u);
    EXPECT_EQ(r->materials()[0], col(1, 0, 0));
    EXPECT_EQ(r->materials()[1], col(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(r->materials()[2], col(0, 0, 1));

    r->setMaterial(4, col(1, 1, 1));  // beyond the list: the gap repeats the last slot
    ASSERT_EQ(r->materials().size(), 5u);
    EXPECT_EQ(r->materials()[3], col(0, 0, 1));
    EXPECT_EQ(r->materials()[4], col(1, 1, 1));
}

TEST_F(MeshRendererTest, MaterialsReachedByNameAsTextAndBadTextIsLoggedWithThePath) {
    const TypeInfo* type = TypeRegistry::of(engine).find("MeshRenderer");
    ASSERT_NE(type, nullptr);
    const FieldInfo* f = type->field("materials");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->kind, FieldKind::StringList);
    ASSERT_TRUE(f->set(r, std::vector<std::string>{"#ff0000", "#00ff00 emissive #00ff00"}));
    ASSERT_EQ(r->materials().size(), 2u);
    EXPECT_EQ(r->materials()[1].emissive, glm::vec3(0, 1, 0));

    r->setMaterial(1, col(0, 0, 1));  // a change made in code is what reading by name shows
    auto texts = std::get<std::vector<std::string>>(f->get(r));
    EXPECT_EQ(texts[1], "#0000ff");

    ASSERT_TRUE(f->set(r, std::vector<std::string>{"#nothex"}));
    ASSERT_EQ(r->materials().size(), 1u);
    EXPECT_EQ(r->materials()[0], Material{});  // the default grey stands in
    EXPECT_TRUE(engine.log().hasPart("MeshRenderer on /Car: material 0:"));
}

TEST_F(MeshRendererTest, UnknownMeshNameIsReportedWhenTheComponentWakes) {
    auto& go = engine.createObject("Odd");
    go.setActive(false);
    go.addComponent<MeshRenderer>().mesh = "teapot";
    go.setActive(true);
    EXPECT_TRUE(engine.log().hasPart("MeshRenderer on /Odd: unknown mesh 'teapot'"));
}

TEST(CameraTest, ProjectsWorldPointsToWindowPixels) {
    Engine engine(test::typesOf<registerRenderTypes>());
    auto& go = engine.createObject("Cam");
    Camera& cam = go.addComponent<Camera>();
    glm::vec3 centre = cam.worldToScreenPoint({0, 0, 10}, 1280, 720);
    EXPECT_NEAR(centre.x, 640, 0.01f);
    EXPECT_NEAR(centre.y, 360, 0.01f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    glm::vec3 rightUp = cam.worldToScreenPoint({1, 1, 10}, 1280, 720);
    EXPECT_GT(rightUp.x, 640);  // +X is to the right
    EXPECT_LT(rightUp.y, 360);  // +Y is up, and screen rows grow downwards
    go.transform().setLocalEulerAngles({0, 90, 0});  // now looking along +X
    EXPECT_NEAR(cam.worldToScreenPoint({10, 0, 0}, 1280, 720).x, 640, 0.01f);
    EXPECT_LT(cam.worldToScreenPoint({0, 0, 10}, 1280, 720).z, 1e-3f);
}

}  // namespace
}  // namespace mp
