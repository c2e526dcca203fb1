/*
 * Builds each built-in shape from flat triangles. A shape method makes an empty mesh, wraps it in
 * a Builder with a point inside the shape, sends its corners through that, and ends with finish(),
 * which names the mesh and takes its bounds. The Builder only refers to the mesh, so sub-meshes
 * are begun on the mesh directly while triangles go through the Builder. Shapes that begin none
 * get a single one from their first triangle.
 */
#include "engine/render/MeshFactory.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace mp {

namespace {

constexpr float kPi = 3.14159265358979f;

// Every built-in shape is convex, so each triangle is turned to face away from a point inside it;
// the builders below then need not care about winding.
class Builder {
public:
    Builder(Mesh& m, glm::vec3 inside) : m_(m), inside_(inside) {}
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        // The normal is compared with the direction from the inside point to the triangle's
        // middle; if they oppose, swapping two corners turns the face round. A point lying in the
        // triangle's own plane gives 0 and decides nothing, so `inside` must be off every face.
        glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, (a + b + c) / 3.0f - inside_) < 0.0f) std::swap(b, c);
        m_.triangle(a, b, c);
    }
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        tri(a, b, c);
        tri(a, c, d);
    }

private:
    Mesh& m_;
    glm::vec3 inside_;
};

glm::vec3 ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// Call it after the last triangle, since the bounds cover only the vertices stored by then.
Mesh finish(Mesh m, const char* name) {
    m.name = name;
    m.computeBounds();
    return m;
}

// Rings of a sphere-like shape (sphere, capsule): the latitude rows from the top down.
void latitudeBand(Builder& b, int slices, float r0, float y0, float r1, float y1) {
    for (int i = 0; i < slices; ++i) {
        float a0 = 2 * kPi * i / slices, a1 = 2 * kPi * (i + 1) / slices;
        glm::vec3 p00 = ring(a0, r0, y0), p01 = ring(a1, r0, y0);
        glm::vec3 p10 = ring(a0, r1, y1), p11 = ring(a1, r1, y1);
        // At a pole one ring shrinks to a point, so one triangle per slice is enough. The test is
        // not for exactly 0 because the sine of a rounded pi is only close to it.
        if (r0 < 1e-6f) b.tri(p00, p10, p11);
        else if (r1 < 1e-6f) b.tri(p00, p01, p10);
        else b.quad(p00, p01, p11, p10);
    }
}

// The six faces of the unit cube, each a square of half-size `inset` (below 0.5 it leaves room
// for a bevel around it).
void cubeFaces(Builder& b, float inset) {
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-0.5f, 0.5f}) {
            // The two other axes, in turn: for axis 0 the square spans 1 and 2, for axis 2 it
            // spans 0 and 1. The corners go round the square, as quad() splits it along the first
            // and third.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            glm::vec3 c[4];
            const float uv[4][2] = {{-inset, -inset}, {inset, -inset}, {inset, inset}, {-inset, inset}};
            for (int k = 0; k < 4; ++k) {
                c[k][axis] = s;
                c[k][u] = uv[k][0];
                c[k][v] = uv[k][1];
            }
            b.quad(c[0], c[1], c[2], c[3]);
        }
}

}  // namespace

const std::vector<std::string>& MeshFactory::names() {
    // isKnown() goes by this list but build() by its own chain of names, so a new shape belongs in
    // both; listed only here, it would pass as known and build empty.
    static const std::vector<std::string> n = {"box", "roundedBox", "cylinder", "sphere", "capsule", "plane", "wedge"};
    return n;
}

bool MeshFactory::isKnown(const std::string& name) {
    for (auto& n : names())
        if (n == name) return true;
    return false;
}

Mesh MeshFactory::build(const std::string& name) {
    if (name == "box") return box();
    if (name == "roundedBox") return roundedBox();
    if (name == "cylinder") return cylinder();
    if (name == "sphere") return sphere();
    if (name == "capsule") return capsule();
    if (name == "plane") return plane();
    if (name == "wedge") return wedge();
    Mesh empty;
    empty.name = name;
    return empty;
}

Mesh MeshFactory::box() {
    Mesh m;
    Builder b(m, glm::vec3(0.0f));
    cubeFaces(b, 0.5f);
    return finish(std::move(m), "box");
}

Mesh MeshFactory::roundedBox(float bevel) {
    Mesh m;
    Builder b(m, glm::vec3(0.0f));
    // The faces stay at h and shrink to i: a bevel of 0.12 gives i = 0.38. Keep the bevel from 0
    // to 0.5; at 0 the strips and corners have no area and Mesh::triangle() drops them, leaving a
    // plain box.
    const float h = 0.5f, i = 0.5f - bevel;
    cubeFaces(b, i);
    // Edge strips between two faces, along the third axis.
    for (int along = 0; along < 3; ++along) {
        // Each strip joins the border of the face on p to that of the face on q, from (0.5, 0.38)
        // to (0.38, 0.5) at the default bevel. Three axes times four sign pairs make the twelve
        // edges.
        int p = (along + 1) % 3, q = (along + 2) % 3;
        for (float sp : {-1.0f, 1.0f})
            for (float sq : {-1.0f, 1.0f}) {
                glm::vec3 a, bb, c, d;
                a[along] = -i, a[p] = sp * h, a[q] = sq * i;
                bb[along] = i, bb[p] = sp * h, bb[q] = sq * i;
                c[along] = i, c[p] = sp * i, c[q] = sq * h;
                d[along] = -i, d[p] = sp * i, d[q] = sq * h;
                b.quad(a, bb, c, d);
            }
    }
    // Corner triangles.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                b.tri({sx * h, sy * i, sz * i}, {sx * i, sy * h, sz * i}, {sx * i, sy * i, sz * h});
    return finish(std::move(m), "roundedBox");
}

Mesh MeshFactory::cylinder(int sides) {
    Mesh m;
    Builder b(m, glm::vec3(0.0f));
    const float r = 0.5f, h = 0.5f;
    m.beginSubMesh();
    for (int k = 0; k < sides; ++k) {
        float a0 = 2 * kPi * k / sides, a1 = 2 * kPi * (k + 1) / sides;
        b.quad(ring(a0, r, -h), ring(a1, r, -h), ring(a1, r, h), ring(a0, r, h));
    }
    // From here triangles count towards the caps, so the side must be complete: with 12 sides it
    // holds 12 * 6 = 72 indices and this sub-mesh starts at 72.
    m.beginSubMesh();
    for (int k = 0; k < sides; ++k) {
        float a0 = 2 * kPi * k / sides, a1 = 2 * kPi * (k + 1) / sides;
        b.tri({0, h, 0}, ring(a0, r, h), ring(a1, r, h));
        b.tri({0, -h, 0}, ring(a0, r, -h), ring(a1, r, -h));
    }
    return finish(std::move(m), "cylinder");
}

Mesh MeshFactory::sphere(int slices, int stacks) {
    Mesh m;
    Builder b(m, glm::vec3(0.0f));
    const float r = 0.5f;
    for (int s = 0; s < stacks; ++s) {
        // The angle runs from the top pole to the bottom one, so each band's lower ring is the
        // next band's upper ring.
        float t0 = kPi * s / stacks, t1 = kPi * (s + 1) / stacks;
        latitudeBand(b, slices, r * std::sin(t0), r * std::cos(t0), r * std::sin(t1), r * std::cos(t1));
    }
    return finish(std::move(m), "sphere");
}

Mesh MeshFactory::capsule(int slices, int stacks) {
    Mesh m;
    Builder b(m, glm::vec3(0.0f));
    const float r = 0.5f, half = 0.5f;  // the straight part spans y in [-0.5, 0.5]
    for (int s = 0; s < stacks; ++s) {  // top cap
        float t0 = 0.5f * kPi * s / stacks, t1 = 0.5f * kPi * (s + 1) / stacks;
        latitudeBand(b, slices, r * std::sin(t0), half + r * std::cos(t0), r * std::sin(t1), half + r * std::cos(t1));
    }
    latitudeBand(b, slices, r, half, r, -half);
    for (int s = 0; s < stacks; ++s) {  // bottom cap
        float t0 = 0.5f * kPi * s / stacks, t1 = 0.5f * kPi * (s + 1) / stacks;
        // Sine and cosine trade places against the top cap: the radius shrinks from 0.5 to 0 while
        // y goes from -0.5 down to -1.
        latitudeBand(b, slices, r * std::cos(t0), -half - r * std::sin(t0), r * std::cos(t1),
                     -half - r * std::sin(t1));
    }
    return finish(std::move(m), "capsule");
}

Mesh MeshFactory::plane() {
    Mesh m;
    // A flat shape has no inside, so a point below stands in for one and turns both triangles
    // upwards. The origin would not do, as it lies in the plane.
    Builder b(m, glm::vec3(0, -1, 0));
    b.quad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f});
    return finish(std::move(m), "plane");
}

Mesh MeshFactory::wedge() {
    Mesh m;
    // The slope is the plane y = z, which passes through the origin, so the inside point is moved
    // below it, towards the high end.
    Builder b(m, glm::vec3(0.0f, -0.25f, 0.25f));
    const float h = 0.5f;
    b.quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // bottom
    b.quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // high end
    b.quad({-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h});    // slope
    b.tri({-h, -h, -h}, {-h, -h, h}, {-h, h, h});                 // sides
    b.tri({h, -h, -h}, {h, -h, h}, {h, h, h});
    return finish(std::move(m), "wedge");
}

}  // namespace mp
