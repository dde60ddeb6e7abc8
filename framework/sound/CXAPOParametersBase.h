#pragma once
// An XAPO base with a parameter block. The block memory (three blocks of the
// effect's parameter type) belongs to the derived effect. Writers (the
// engine applying SetEffectParameters, and the effect handing a block back
// from inside a pass) fill a spare block and publish it; each processing pass
// starts from the newest published block. Processing never waits on a lock
// held across anything longer than a block copy and never allocates.
#include "CXAPOBase.h"

#include <atomic>

class CXAPOParametersBase : public CXAPOBase, public IXAPOParameters {
public:
    CXAPOParametersBase(const XAPO_REGISTRATION_PROPERTIES* properties, BYTE* parameterBlocks,
                        UINT32 parameterBlockSize, BOOL producer);
    ~CXAPOParametersBase() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // A block of the wrong size is ignored.
    void STDMETHODCALLTYPE SetParameters(const void* parameters, UINT32 size) override;
    // Copies the newest block.
    void STDMETHODCALLTYPE GetParameters(void* parameters, UINT32 size) override;

    // Called with each accepted block before it is published.
    virtual void OnSetParameters(const void* parameters, UINT32 size);

protected:
    // The block a processing pass works from, between these two calls.
    BYTE* BeginProcess();
    void EndProcess();

private:
    static const UINT32 kIndexMask = 0x3;
    static const UINT32 kFresh = 0x4;

    BYTE* Block(UINT32 index) const;
    void LockWriters();
    void UnlockWriters();

    BYTE* blocks_;
    UINT32 blockSize_;
    BOOL producer_;
    std::atomic<UINT32> reading_;   // used by the processing pass
    std::atomic<UINT32> shared_;    // handed over, with kFresh once published
    UINT32 writing_;                // filled by a writer, under the writer lock
    std::atomic_flag writerLock_;
};
