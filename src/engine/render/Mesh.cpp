#include "engine/render/Mesh.h"

#include <algorithm>

namespace mp {

void Mesh::beginSubMesh() {
    SubMesh s;
    s.first = static_cast<int>(vertices.size());
    subMeshes.push_back(s);
}

void Mesh::triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    if (subMeshes.empty()) beginSubMesh();
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (len < 1e-9f) return;  // degenerate: nothing to see
    n /= len;
    vertices.push_back({a, n});
    vertices.push_back({b, n});
    vertices.push_back({c, n});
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
    return glm::length(glm::max(glm::abs(boundsMin), glm::abs(boundsMax)));
}

}  // namespace mp
