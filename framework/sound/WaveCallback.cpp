/*
 * Connects the voice callback to its owner's handler list, or to none for null.
 */
#include "WaveCallback.h"

#include "WaveSound.h"

void WaveCallback::SetOwner(WaveSound* owner) { SetHandlers(owner != nullptr ? &owner->EventHandlers() : nullptr); }
