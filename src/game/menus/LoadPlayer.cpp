/*
 * Gives the player the look of the chosen character, either by showing one object of a list or by
 * putting one material in a slot of the mesh renderer. start picks the way from isMaterial, and
 * both ways get their list entry from chosenIndex, which reads GameConstants::activeCharacter.
 */
#include "game/menus/LoadPlayer.h"

#include "engine/render/MeshRenderer.h"
#include "game/menus/MenuSteps.h"
#include "game/state/GameConstants.h"

namespace mp {

void LoadPlayer::bind(TypeBuilder<LoadPlayer>& t) {
    t.field("isMaterial", &LoadPlayer::isMaterial);
    t.field("isSkinMesh", &LoadPlayer::isSkinMesh);
    t.field("MaterialLayerNumber", &LoadPlayer::MaterialLayerNumber);
    t.field("materialToRender", &LoadPlayer::materialToRender);
    t.field("objectsToRender", &LoadPlayer::objectsToRender);
    t.op("loadObject", &LoadPlayer::loadObject);
    t.op("loadMaterial", &LoadPlayer::loadMaterial);
    t.check(&LoadPlayer::validate);
}

std::string LoadPlayer::validate() const {
    if (isMaterial && materialToRender.empty()) return "LoadPlayer.materialToRender: empty, but isMaterial is set";
    if (!isMaterial && objectsToRender.empty()) return "LoadPlayer.objectsToRender: empty, but isMaterial is not set";
    if (MaterialLayerNumber < 0 || MaterialLayerNumber >= kMaxMaterialSlots)
        return "LoadPlayer.MaterialLayerNumber: " + std::to_string(MaterialLayerNumber) + " is no slot (0 to " +
               std::to_string(kMaxMaterialSlots - 1) + ")";
    // Parses the whole list, even when isMaterial is off, so the message can name the bad entry;
    // loadMaterial parses only the chosen one.
    for (size_t i = 0; i < materialToRender.size(); ++i) {
        Material m;
        std::string error;
        if (!Material::parse(materialToRender[i], m, error))
            return "LoadPlayer.materialToRender[" + std::to_string(i) + "]: " + error;
    }
    return {};
}

void LoadPlayer::start() {
    engine().log().info("Start:character: " + std::to_string(GameConstants::activeCharacter));
    if (isMaterial) loadMaterial();
    else loadObject();
}

// Turns the 1-based choice into an index: 3 in a list of four gives 2. The test for at least 1
// comes before the cast, which would turn a negative number into a huge one. An empty list also
// gives 0, so callers must rule that out before indexing.
size_t LoadPlayer::chosenIndex(size_t size, const char* list) {
    const int n = GameConstants::activeCharacter;
    if (n >= 1 && static_cast<size_t>(n) <= size) return static_cast<size_t>(n - 1);
    // A player with nothing to show cannot play: the first entry stands in.
    engine().log().error("LoadPlayer on " + transform().path() + ": activeCharacter " + std::to_string(n) +
                         " has no entry in " + list + " (" + std::to_string(size) +
                         " entries); showing the first");
    return 0;
}

void LoadPlayer::loadObject() {
    // Hiding comes before showing, so the visibility set in the scene does not matter, and an
    // object listed twice still ends up shown if chosen.
    for (const ObjectRef& o : objectsToRender) menu::show(o, false);
    if (objectsToRender.empty()) {
        engine().log().error("LoadPlayer on " + transform().path() + ": objectsToRender is empty");
        return;
    }
    menu::show(objectsToRender[chosenIndex(objectsToRender.size(), "objectsToRender")], true);
}

void LoadPlayer::loadMaterial() {
    auto* renderer = gameObject().getComponent<MeshRenderer>();
    if (!renderer || materialToRender.empty() || MaterialLayerNumber < 0 || MaterialLayerNumber >= kMaxMaterialSlots) {
        engine().log().error("LoadPlayer on " + transform().path() +
                             ": needs a MeshRenderer on its object, a materialToRender list and a slot from 0 to " +
                             std::to_string(kMaxMaterialSlots - 1));
        return;
    }
    Material chosen;
    const std::string& text = materialToRender[chosenIndex(materialToRender.size(), "materialToRender")];
    std::string error;
    // A text that does not parse leaves the renderer's materials as they were.
    if (!Material::parse(text, chosen, error)) {
        engine().log().error("LoadPlayer on " + transform().path() + ": material \"" + text + "\": " + error);
        return;
    }
    // The whole list is taken, changed in one slot and handed back, so the other slots keep their
    // materials.
    mats = renderer->materials();
    const size_t slot = static_cast<size_t>(MaterialLayerNumber);
    // A slot past the end lengthens the list, filling the gap with the last material. With 2
    // materials and slot 3 the list grows to 4: entry 2 repeats entry 1, and entry 3 takes the
    // choice. An empty list is filled with default materials.
    if (slot >= mats.size()) mats.resize(slot + 1, mats.empty() ? Material{} : mats.back());
    mats[slot] = chosen;
    renderer->setMaterials(mats);
}

}  // namespace mp
