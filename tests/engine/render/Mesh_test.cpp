/*
 * Checks the triangles that MeshFactory builds and the text form that Material reads and writes,
 * without an engine or a GL context. The mesh checks go through MeshFactory::names(), so a shape
 * added there is tested too, and needs its own inside point or extent here if the defaults do not
 * fit it. The material checks run a table of accepted and refused texts through parse, then send
 * accepted ones through parse, toText and parse again.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"

namespace mp {
namespace {

// Every built-in shape is convex: each face must look away from the inside, or back-face culling
// would hide it, and it must stay within its documented size.
TEST(MeshFactory, EveryBuiltInMeshIsClosedOutwardAndUnitSized) {
    for (const std::string& name : MeshFactory::names()) {
        SCOPED_TRACE(name);
        Mesh m = MeshFactory::build(name);
        ASSERT_FALSE(m.vertices.empty());
        ASSERT_FALSE(m.subMeshes.empty());
        int total = 0;
        for (auto& s : m.subMeshes) {
            EXPECT_EQ(s.count % 3, 0);
            // The parts must follow one another in the index list with no gap or overlap: each
            // starts where the last one ended, and the final total is the whole list.
            EXPECT_EQ(s.first, total);
            total += s.count;
        }
        EXPECT_EQ(total, static_cast<int>(m.indices.size()));
        // A face whose plane holds this point gives a dot of 0 and fails the strict test below, so
        // the flat plane is judged from beneath and the wedge from a point off its centre.
        glm::vec3 inside = name == "plane" ? glm::vec3(0, -1, 0) : name == "wedge" ? glm::vec3(0, -0.25f, 0.25f) : glm::vec3(0);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex &va = m.vertices[m.indices[i]], &vb = m.vertices[m.indices[i + 1]],
                             &vc = m.vertices[m.indices[i + 2]];
            glm::vec3 a = va.position, b = vb.position, c = vc.position;
            glm::vec3 n = va.normal;
            EXPECT_GT(glm::dot(vb.normal, n), 0.9999f);  // flat: one normal per face
            EXPECT_GT(glm::dot(vc.normal, n), 0.9999f);
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
            EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - inside), 0.0f) << "triangle " << i / 3 << " faces inwards";
            // A triangle of no area fails here as well, since its cross product is zero.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << "winding and normal disagree";
        }
        glm::vec3 extent = m.boundsMax - m.boundsMin;
        glm::vec3 expected = name == "capsule" ? glm::vec3(1, 2, 1) : name == "plane" ? glm::vec3(1, 0, 1) : glm::vec3(1);
        EXPECT_NEAR(extent.x, expected.x, 1e-3f);
        EXPECT_NEAR(extent.y, expected.y, 1e-3f);
        EXPECT_NEAR(extent.z, expected.z, 1e-3f);
    }
}

TEST(MeshFactory, CylinderHasSideAndCapSlotsAndUnknownNamesAreEmpty) {
    EXPECT_EQ(MeshFactory::cylinder().subMeshes.size(), 2u);
    // 6 faces of 4 corners make 24 vertices, and 6 faces of 2 triangles make 36 indices. Faces
    // cannot share corners, because each vertex carries one normal.
    EXPECT_EQ(MeshFactory::box().vertices.size(), 24u);  // a face's two triangles share their corners
    EXPECT_EQ(MeshFactory::box().indices.size(), 36u);
    EXPECT_FALSE(MeshFactory::isKnown("teapot"));
    EXPECT_TRUE(MeshFactory::build("teapot").vertices.empty());
    EXPECT_TRUE(MeshFactory::isKnown("roundedBox"));
}

TEST(Material, ParsesTheTextForms) {
    struct Case {
        const char* text;
        bool ok;
        glm::vec4 color;
        glm::vec3 emissive;
    };
    // The last number multiplies the emissive colour, so "#ff0000 2" gives {2, 0, 0}, above 1.
    // Refused rows leave the colours empty because they are not compared.
    const Case cases[] = {
        {"#ff0000", true, {1, 0, 0, 1}, {0, 0, 0}},
        {"#00FF0080", true, {0, 1, 0, 128 / 255.0f}, {0, 0, 0}},
        {"#000000 emissive #ffffff", true, {0, 0, 0, 1}, {1, 1, 1}},
        {"#000000 emissive #ff0000 2", true, {0, 0, 0, 1}, {2, 0, 0}},
        {"  #0000ff  ", true, {0, 0, 1, 1}, {0, 0, 0}},
        {"\t#000000\n emissive\r\v#ff0000\f 2 ", true, {0, 0, 0, 1}, {2, 0, 0}},
        {"   ", false, {}, {}},
        {"", false, {}, {}},
        {"#ff00", false, {}, {}},
        {"#gg0000", false, {}, {}},
        {"mauve-ish", false, {}, {}},
        {"#ffffff glow #ffffff", false, {}, {}},
        {"#ffffff emissive", false, {}, {}},
        {"#ffffff emissive #ffffff -1", false, {}, {}},
        {"#ffffff emissive #ffffff lots", false, {}, {}},
        {"#ffffff emissive #ffffff nan", false, {}, {}},
        {"#ffffff emissive #ffffff inf", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Material m;
        std::string error;
        ASSERT_EQ(Material::parse(c.text, m, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(m.color[i], c.color[i], 1e-3f);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.emissive[i], c.emissive[i], 1e-3f);
    }
    Material named;
    std::string error;
    EXPECT_TRUE(Material::parse("police emissive yellow 0.5", named, error)) << error;
}

TEST(Material, TextFormReadsBackToTheSameMaterial) {
    // The two written texts are compared with each other, not with the input, so toText may spell
    // a material its own way. One colour step at strength 2.5 is 2.5 / 255, about 0.0098, just
    // inside the 0.01 allowed.
    for (const char* text : {"#3060d0", "#ffcc0080", "#102030 emissive #ffaa00", "#102030 emissive #ff8000 2.5"}) {
        Material a, b;
        std::string error;
        ASSERT_TRUE(Material::parse(text, a, error));
        ASSERT_TRUE(Material::parse(a.toText(), b, error)) << a.toText();
        EXPECT_EQ(a.toText(), b.toText());
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.emissive[i], b.emissive[i], 0.01f);
    }
}

}  // namespace
}  // namespace mp
