/*
 * Hands the registry each of these component types with the name it is registered under, keeping
 * no state here.
 */
#include "engine/render/RenderTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/LampGlow.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"

namespace mp {

void registerRenderTypes(TypeRegistry& types) {
    // The string is independent of the class: renaming the type alone leaves its registered name
    // as it was.
    types.component<BlobShadow>("BlobShadow");
    types.component<Camera>("Camera");
    types.component<LampGlow>("LampGlow");
    types.component<Light>("Light");
    types.component<MeshRenderer>("MeshRenderer");
    types.component<ParticleEmitter>("ParticleEmitter");
    types.component<RenderSettings>("RenderSettings");
}

}  // namespace mp
