/*
 * Enters the audio component as a plain type and the clip as an asset type with its extra strings.
 */
#include "engine/services/ServiceTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/services/AudioClip.h"
#include "engine/services/AudioSource.h"

namespace engine {

void RegisterServiceTypes(TypeRegistry& types) {
  types.Register<AudioSource>("AudioSource");
  types.RegisterAsset<AudioClip>("AudioClip", "audio", "Audio clip");
}

}  // namespace engine
