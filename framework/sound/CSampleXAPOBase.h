#pragma once
// The effect template over an effect class and its parameter block: keeps the
// three parameter blocks, remembers the input format when processing is
// locked and runs the effect's DoProcess in place on every valid buffer.
#include "CXAPOParametersBase.h"

#include <cstring>

template <class TEffect, class TParams>
class CSampleXAPOBase : public CXAPOParametersBase {
public:
    // Makes an instance with one reference, stored in *instance, and returns
    // the result of its Initialize with the given data.
    static HRESULT CreateInstance(const void* data, UINT32 dataSize, TEffect** instance) {
        if (instance == nullptr) return E_POINTER;
        *instance = new TEffect();
        return (*instance)->Initialize(data, dataSize);
    }

    HRESULT STDMETHODCALLTYPE LockForProcess(UINT32 inputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                                             UINT32 outputCount,
                                             const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) override {
        HRESULT hr = CXAPOParametersBase::LockForProcess(inputCount, inputs, outputCount, outputs);
        if (SUCCEEDED(hr)) std::memcpy(&inputFormat_, inputs[0].pFormat, sizeof inputFormat_);
        return hr;
    }

    // The enabled argument is not looked at: a disabled effect still fades.
    void STDMETHODCALLTYPE Process(UINT32 inputCount, const XAPO_PROCESS_BUFFER_PARAMETERS* inputs,
                                   UINT32 outputCount, XAPO_PROCESS_BUFFER_PARAMETERS* outputs, BOOL) override {
        const TParams* parameters = reinterpret_cast<const TParams*>(BeginProcess());
        if (inputCount >= 1 && inputs != nullptr) {
            const XAPO_PROCESS_BUFFER_PARAMETERS& input = inputs[0];
            if (input.BufferFlags == XAPO_BUFFER_VALID && input.pBuffer != nullptr) {
                DoProcess(*parameters, static_cast<float*>(input.pBuffer), input.ValidFrameCount,
                          inputFormat_.nChannels);
            }
            if (outputCount >= 1 && outputs != nullptr) PassOn(input, outputs[0]);
        }
        EndProcess();
    }

protected:
    CSampleXAPOBase()
        : CXAPOParametersBase(&RegistrationProperties_, reinterpret_cast<BYTE*>(parameterBlocks_), sizeof(TParams),
                              FALSE),
          inputFormat_() {}
    ~CSampleXAPOBase() override {}

    void OnSetParameters(const void* parameters, UINT32) override {
        OnSetParametersTyped(static_cast<const TParams*>(parameters));
    }
    virtual void OnSetParametersTyped(const TParams*) {}
    virtual void DoProcess(const TParams& parameters, float* samples, UINT32 frames, UINT32 channels) = 0;

    const WAVEFORMATEX& InputFormat() const { return inputFormat_; }

    // Filled by the effect's own source file, before the program starts.
    static XAPO_REGISTRATION_PROPERTIES RegistrationProperties_;

private:
    // The output record tells the engine what the pass produced; a buffer
    // given apart from the input (the registration asks for in place) gets
    // a copy.
    void PassOn(const XAPO_PROCESS_BUFFER_PARAMETERS& input, XAPO_PROCESS_BUFFER_PARAMETERS& output) const {
        output.BufferFlags = input.BufferFlags;
        output.ValidFrameCount = input.ValidFrameCount;
        if (output.pBuffer != nullptr && input.pBuffer != nullptr && output.pBuffer != input.pBuffer &&
            input.BufferFlags == XAPO_BUFFER_VALID) {
            std::memcpy(output.pBuffer, input.pBuffer,
                        static_cast<size_t>(input.ValidFrameCount) * inputFormat_.nChannels * sizeof(float));
        }
    }

    TParams parameterBlocks_[3];
    WAVEFORMATEX inputFormat_;
};
