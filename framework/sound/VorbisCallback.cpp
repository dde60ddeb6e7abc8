#include "VorbisCallback.h"

#include "VorbisSound.h"

VorbisCallback::VorbisCallback() : owner_(nullptr) {}

void VorbisCallback::SetOwner(VorbisSound* owner) { owner_ = owner; }

// The byte count the pass asks for is not used by anyone.
void VorbisCallback::OnVoiceProcessingPassStart(UINT32) {
    if (owner_ != nullptr) owner_->EventHandlers().DispatchProcessingPassStart();
}

void VorbisCallback::OnVoiceProcessingPassEnd() {
    if (owner_ != nullptr) owner_->EventHandlers().DispatchProcessingPassEnd();
}

void VorbisCallback::OnStreamEnd() {
    if (owner_ != nullptr) owner_->EventHandlers().DispatchStreamEnd();
}

void VorbisCallback::OnBufferStart(void* context) {
    if (owner_ != nullptr) owner_->EventHandlers().DispatchBufferStart(context);
}

void VorbisCallback::OnBufferEnd(void* context) {
    if (owner_ != nullptr) owner_->EventHandlers().DispatchBufferEnd(context);
}

void VorbisCallback::OnLoopEnd(void* context) {
    if (owner_ != nullptr) owner_->EventHandlers().DispatchLoopEnd(context);
}

void VorbisCallback::OnVoiceError(void* context, HRESULT error) {
    if (owner_ != nullptr) owner_->EventHandlers().DispatchVoiceError(context, error);
}
