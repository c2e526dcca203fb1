/*
 * Collects triangles into shared vertex and index arrays: triangle() finds the face normal, has
 * vertex() reuse or store each corner, and adds the indices to the last sub-mesh. Bounds are not
 * kept up to date on the way, so computeBounds() must follow the last triangle.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace mp {

void Mesh::beginSubMesh() {
    SubMesh s;
    s.first = static_cast<int>(indices.size());
    subMeshes.push_back(s);
}

std::uint32_t Mesh::vertex(const glm::vec3& p, const glm::vec3& n) {
    auto q = [](float f) { return std::lround(f * 1e4f); };
    auto key = std::make_tuple(q(p.x), q(p.y), q(p.z), q(n.x), q(n.y), q(n.z));
    auto it = welded_.find(key);
    if (it != welded_.end()) return it->second;
    auto index = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({p, n});
    welded_.emplace(key, index);
    return index;
}

void Mesh::triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // A mesh of one part need not call beginSubMesh() itself.
    if (subMeshes.empty()) beginSubMesh();
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (len < 1e-9f) return;  // degenerate: nothing to see
    n /= len;
    indices.push_back(vertex(a, n));
    indices.push_back(vertex(b, n));
    indices.push_back(vertex(c, n));
    subMeshes.back().count += 3;
}

void Mesh::quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
    triangle(a, b, c);
    triangle(a, c, d);
}

void Mesh::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    boundsMin = boundsMax = vertices[0].position;
    for (auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

float Mesh::boundingRadius() const {
    // Takes the larger reach on each axis, so no vertex lies farther out: a box from -0.5 to 0.5
    // gives sqrt(0.75), about 0.87.
    return glm::length(glm::max(glm::abs(boundsMin), glm::abs(boundsMax)));
}

}  // namespace mp
