#pragma once
// Draws one of the built-in meshes at its object's transform, one material per sub-mesh.
// Scene fields: "mesh" (a MeshFactory name) and "materials" (a list of material texts).
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"

namespace mp {

class MeshRenderer : public Component {
public:
    static void bind(TypeBuilder<MeshRenderer>& t);

    std::string mesh = "box";
    // The scene-load check: a known mesh and material texts that parse.
    std::string validate() const;

    // The material list: slot i colours sub-mesh i; a mesh with more sub-meshes than slots repeats
    // the last slot; an empty list draws the default grey.
    const std::vector<Material>& materials() const;
    void setMaterials(const std::vector<Material>& m);
    // Slot 0, the common case of a one-part mesh.
    Material material() const;
    void setMaterial(const Material& m);
    // Replaces one slot only; the list grows with copies of the last slot when needed.
    void setMaterial(int slot, const Material& m);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class Renderer;
    friend class RenderGrid;
    int renderSlot_ = -1;                 // where the renderer's list holds this one; -1: not in it
    mutable const void* gpuMesh_ = nullptr;  // the renderer's mesh for `mesh`, looked up once
    mutable unsigned gpuMeshGeneration_ = 0;
    mutable std::string gpuMeshName_;
    // The world bounding sphere the renderer made at the transform's world version boundsVersion_.
    std::uint64_t boundsVersion_ = 0;
    const void* boundsMesh_ = nullptr;
    glm::vec3 boundsCenter_{0.0f};
    float boundsRadius_ = 0.0f;
    glm::vec3 boundsHalfSize_{0.0f};  // the world box round boundsCenter_
    // Where the renderer's grid holds this one: a cell (-1: its moving list) and the slot in it
    // (-1: not held); frames in a row it was found not to have moved.
    int gridCell_ = -1;
    int gridSlot_ = -1;
    int quietFrames_ = 0;
    int unlooked_ = 0;      // frames since the grid last looked at it, while moving
    int unlookedLeft_ = 0;  // frames it is still passed over, while moving
    // The scene file writes text forms; they are parsed whenever they differ from the last ones read.
    std::vector<std::string> materialTexts_;
    mutable std::vector<std::string> parsedTexts_;
    mutable std::vector<Material> materials_;
    mutable bool unknownMeshLogged_ = false;
    void syncFromTexts() const;
};

}  // namespace mp
