/*
 * Connects the voice callback to its owner's handler list, or to none for null.
 */
#include "VorbisCallback.h"

#include "VorbisSound.h"

void VorbisCallback::SetOwner(VorbisSound* owner) { SetHandlers(owner != nullptr ? &owner->EventHandlers() : nullptr); }
