/*
 * Keeps a sound's handlers in one list per event and calls them in the order in which they were
 * added. The dispatchers walk the lists directly, so a handler must not add or remove entries of
 * the list that is calling it.
 */
#include "VoiceEventHandlers.h"

#include <algorithm>

void VoiceEventHandlers::AddBufferEndHandler(VoiceEventHandler handler) { bufferEnd_.push_back(handler); }

void VoiceEventHandlers::RemoveBufferEndHandler(VoiceEventHandler handler) {
    // Only one entry goes per call: a handler added twice needs two removals. An unknown handler
    // changes nothing.
    auto found = std::find(bufferEnd_.begin(), bufferEnd_.end(), handler);
    if (found != bufferEnd_.end()) bufferEnd_.erase(found);
}

size_t VoiceEventHandlers::BufferEndHandlerCount() const { return bufferEnd_.size(); }

void VoiceEventHandlers::DispatchStreamEnd() const {
    for (VoiceNotifyHandler handler : streamEnd_) handler();
}

void VoiceEventHandlers::DispatchProcessingPassEnd() const {
    for (VoiceNotifyHandler handler : processingPassEnd_) handler();
}

void VoiceEventHandlers::DispatchProcessingPassStart() const {
    for (VoiceNotifyHandler handler : processingPassStart_) handler();
}

// The context is passed on unchanged, and an empty list makes the event a no-op.
void VoiceEventHandlers::DispatchBufferEnd(void* context) const {
    for (VoiceEventHandler handler : bufferEnd_) handler(context);
}

void VoiceEventHandlers::DispatchBufferStart(void* context) const {
    for (VoiceEventHandler handler : bufferStart_) handler(context);
}

void VoiceEventHandlers::DispatchLoopEnd(void* context) const {
    for (VoiceEventHandler handler : loopEnd_) handler(context);
}

void VoiceEventHandlers::DispatchVoiceError(void* context, HRESULT error) const {
    for (VoiceErrorHandler handler : voiceError_) handler(context, error);
}
