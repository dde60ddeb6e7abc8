#include "WaveCallback.h"

#include "WaveSound.h"

WaveCallback::WaveCallback() : owner_(nullptr) {}

void WaveCallback::SetOwner(WaveSound* owner) { owner_ = owner; }

// The byte count the pass asks for is not used by anyone.
void WaveCallback::OnVoiceProcessingPassStart(UINT32) {
    if (owner_ != nullptr) owner_->EventHandlers().DispatchProcessingPassStart();
}

void WaveCallback::OnVoiceProcessingPassEnd() {
    if (owner_ != nullptr) owner_->EventHandlers().DispatchProcessingPassEnd();
}

void WaveCallback::OnStreamEnd() {
    if (owner_ != nullptr) owner_->EventHandlers().DispatchStreamEnd();
}

void WaveCallback::OnBufferStart(void* context) {
    if (owner_ != nullptr) owner_->EventHandlers().DispatchBufferStart(context);
}

void WaveCallback::OnBufferEnd(void* context) {
    if (owner_ != nullptr) owner_->EventHandlers().DispatchBufferEnd(context);
}

void WaveCallback::OnLoopEnd(void* context) {
    if (owner_ != nullptr) owner_->EventHandlers().DispatchLoopEnd(context);
}

void WaveCallback::OnVoiceError(void* context, HRESULT error) {
    if (owner_ != nullptr) owner_->EventHandlers().DispatchVoiceError(context, error);
}
