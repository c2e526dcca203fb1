#pragma once
// Geometry built in code: flat-shaded indexed triangles (each vertex carries its face's normal; the
// corners a face's triangles share are stored once), split into sub-meshes that take one material
// slot each.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace mp {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct SubMesh {
    int first = 0;  // first index
    int count = 0;  // indices, a multiple of 3
};

struct Mesh {
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};

    // Adds a triangle (clockwise seen from the front, as in a left-handed world) to the last sub-mesh.
    void triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
    void beginSubMesh();
    void computeBounds();
    float boundingRadius() const;  // from the origin

private:
    std::uint32_t vertex(const glm::vec3& p, const glm::vec3& n);
    // Corners already stored, by position and normal rounded to 1e-4, so a quad's two triangles share.
    std::map<std::tuple<long, long, long, long, long, long>, std::uint32_t> welded_;
};

}  // namespace mp
