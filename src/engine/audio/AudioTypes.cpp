/*
 * Makes the listener and source components known to the type registry under the names given here.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

void registerAudioTypes(TypeRegistry& types) {
    types.component<AudioListener>("AudioListener");
    types.component<AudioSource>("AudioSource");
}

}  // namespace mp
