#pragma once
// Geometry built in code: flat-shaded triangles (each vertex carries its face's normal), split into
// sub-meshes that take one material slot each.
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace mp {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct SubMesh {
    int first = 0;  // first vertex
    int count = 0;  // vertices, a multiple of 3
};

struct Mesh {
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<SubMesh> subMeshes;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};

    // Adds a triangle (clockwise seen from the front, as in a left-handed world) to the last sub-mesh.
    void triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
    void beginSubMesh();
    void computeBounds();
    float boundingRadius() const;  // from the origin
};

}  // namespace mp
