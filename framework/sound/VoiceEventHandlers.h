#pragma once
// The per-event handler lists of a sound, one per voice callback. The
// callback object of a voice calls the dispatch functions on XAudio2's
// thread; the lists change only while the sound has no voice, so the
// dispatchers read them without a lock.
#include <windows.h>
#include <vector>

// Buffer start, buffer end and loop end handlers receive the buffer's
// context, which is always the sound itself.
typedef void (*VoiceEventHandler)(void* context);
typedef void (*VoiceNotifyHandler)();
typedef void (*VoiceErrorHandler)(void* context, HRESULT error);

class VoiceEventHandlers {
public:
    void AddBufferEndHandler(VoiceEventHandler handler);
    // Removes the first equal entry, if any.
    void RemoveBufferEndHandler(VoiceEventHandler handler);
    size_t BufferEndHandlerCount() const;

    void DispatchStreamEnd() const;
    void DispatchProcessingPassEnd() const;
    void DispatchProcessingPassStart() const;
    void DispatchBufferEnd(void* context) const;
    void DispatchBufferStart(void* context) const;
    void DispatchLoopEnd(void* context) const;
    void DispatchVoiceError(void* context, HRESULT error) const;

private:
    std::vector<VoiceNotifyHandler> streamEnd_;
    std::vector<VoiceNotifyHandler> processingPassEnd_;
    std::vector<VoiceNotifyHandler> processingPassStart_;
    std::vector<VoiceEventHandler> bufferEnd_;
    std::vector<VoiceEventHandler> bufferStart_;
    std::vector<VoiceEventHandler> loopEnd_;
    std::vector<VoiceErrorHandler> voiceError_;
};
