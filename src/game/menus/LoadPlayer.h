#pragma once
// Turns the shared selection index into what the player sees: either shows entry
// activeCharacter (1-based) of a list of objects, or puts entry activeCharacter of a list of
// materials into one slot of its own object's renderer. Acts once, when its scene starts.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"

namespace mp {

class LoadPlayer : public Component {
public:
    bool isMaterial = false;
    // Skinned and plain meshes share one renderer type here; the flag is kept for the scenes.
    bool isSkinMesh = false;
    int MaterialLayerNumber = 0;
    // A slot past the renderer's own materials is made by copying its last one; a renderer holds
    // this many at the most, so a slot number cannot grow a list without end.
    static constexpr int kMaxMaterialSlots = 16;
    std::vector<std::string> materialToRender;  // material texts, one per selection value
    std::vector<ObjectRef> objectsToRender;     // one per selection value

    void loadObject();
    void loadMaterial();

    void start() override;
    // The scene-load check: the list in use is not empty and every material text parses.
    std::string validate() const;

    static void bind(TypeBuilder<LoadPlayer>& t);

private:
    // activeCharacter - 1 when it names an entry of a list of `size`; else an error line and 0.
    size_t chosenIndex(size_t size, const char* list);
    std::vector<Material> mats;
};

}  // namespace mp
