/*
 * Keeps the materials in two forms: the texts bound to the scene field, and the parsed list handed
 * out by materials(). A read compares the texts with those last parsed and parses again only on a
 * difference, while the setters write both forms together. validate() parses into throwaway values
 * and returns the first problem, whereas awake() logs what is wrong and carries on.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/Renderer.h"

namespace mp {

void MeshRenderer::bind(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh);
    t.field("materials", &MeshRenderer::materialTexts_);
    t.check(&MeshRenderer::validate);
}

std::string MeshRenderer::validate() const {
    // The object's path only for a message: a scene's every renderer is checked.
    auto where = [this] { return "MeshRenderer on " + gameObject().transform().path(); };
    if (!MeshFactory::isKnown(mesh)) return where() + ": mesh: unknown mesh '" + mesh + "'";
    for (size_t i = 0; i < materialTexts_.size(); ++i) {
        Material m;
        std::string error;
        if (!Material::parse(materialTexts_[i], m, error))
            return where() + ": materials[" + std::to_string(i) + "]: " + error;
    }
    return {};
}

void MeshRenderer::syncFromTexts() const {
    if (materialTexts_ == parsedTexts_) return;
    // Noted even if a text then fails, so a bad one is logged once per change and not at every
    // read.
    parsedTexts_ = materialTexts_;
    materials_.clear();
    for (size_t i = 0; i < materialTexts_.size(); ++i) {
        Material m;
        std::string error;
        if (!Material::parse(materialTexts_[i], m, error))
            gameObject().engine().log().error("MeshRenderer on " + gameObject().transform().path() +
                                              ": material " + std::to_string(i) + ": " + error);
        // A failed text still takes its slot, as the default grey that parse() left in m, so the
        // slots after it keep their numbers.
        materials_.push_back(m);
    }
}

const std::vector<Material>& MeshRenderer::materials() const {
    syncFromTexts();
    return materials_;
}

void MeshRenderer::setMaterials(const std::vector<Material>& m) {
    materials_ = m;
    materialTexts_.clear();
    for (auto& x : m) materialTexts_.push_back(x.toText());
    // Marks the new texts as read, so materials() returns the exact values set, not ones rounded
    // to 8 bits by the text.
    parsedTexts_ = materialTexts_;
}

Material MeshRenderer::material() const {
    auto& m = materials();
    return m.empty() ? Material{} : m.front();
}

void MeshRenderer::setMaterial(const Material& m) { setMaterial(0, m); }

void MeshRenderer::setMaterial(int slot, const Material& m) {
    if (slot < 0) return;
    // Works on a copy, then stores the whole list so that the texts follow. With only red in slot
    // 0, setting slot 2 to blue gives red, red, blue.
    std::vector<Material> list = materials();
    Material fill = list.empty() ? Material{} : list.back();
    while (static_cast<int>(list.size()) <= slot) list.push_back(fill);
    list[slot] = m;
    setMaterials(list);
}

void MeshRenderer::awake() {
    if (!MeshFactory::isKnown(mesh) && !unknownMeshLogged_) {
        unknownMeshLogged_ = true;
        gameObject().engine().log().error("MeshRenderer on " + gameObject().transform().path() + ": unknown mesh '" +
                                          mesh + "'; nothing is drawn");
    }
    materials();  // reports bad material texts now rather than at the first frame drawn
}

// The renderer draws from its own list: enabled renderers join it, disabled or destroyed ones leave.
void MeshRenderer::onEnable() {
    if (auto* r = engine().service<Renderer>()) r->addToList(*this);
}

void MeshRenderer::onDisable() {
    if (auto* r = engine().service<Renderer>()) r->removeFromList(*this);
}

}  // namespace mp
