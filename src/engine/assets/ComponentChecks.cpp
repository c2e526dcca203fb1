#include "engine/assets/ComponentChecks.h"

#include "engine/assets/CompiledScene.h"
#include "engine/assets/ErrorList.h"
#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

namespace {
bool hasCheck(const TypeInfo* t) {
    for (; t; t = t->base())
        if (t->check) return true;
    return false;
}

void walk(const GameObject& go, const std::string& file, ErrorList& errors) {
    for (auto& c : go.components())
        if (const TypeInfo* t = typeInfoOf(*c)) {
            std::string problem = t->runCheck(*c);
            if (!problem.empty()) errors.add(file, "", problem);
        }
    for (auto& child : go.transform().children()) walk(*child, file, errors);
}
}  // namespace

void checkComponents(const TypeRegistry& types, const CompiledScene& scene, const std::string& file, ErrorList& errors) {
    // Most scene files hold no checked type at all; those are not built twice.
    bool any = false;
    for (const auto& node : scene.nodes)
        for (const auto& comp : node.comps) any = any || hasCheck(comp.type);
    if (!any) return;
    Engine scratch(types);
    scratch.log().setEcho(false);
    // The batch is never closed: no awake, no onEnable, nothing of the scene runs here.
    scratch.beginBatch();
    scene.instantiateUnder(scratch, nullptr);
    for (auto& root : scratch.roots()) walk(*root, file, errors);
}

}  // namespace mp
