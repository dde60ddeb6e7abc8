#pragma once
// A small XAPO base: COM reference counting and interface lookup, the
// registration record, the format checks that the registration flags imply,
// and the lock/unlock bookkeeping. An effect derives from it (usually through
// CXAPOParametersBase) and supplies Process.
//
// The engine of the June 2008 runtime asks for the XAPO interfaces under the
// identifiers it was built with, which later runtimes replaced; both sets are
// answered, the method tables being the same.
#include <windows.h>
#include <objbase.h>
#include <mmreg.h>
#include <xapo.h>
#include <atomic>

#ifndef XAPO_E_FORMAT_UNSUPPORTED
#define XAPO_E_FORMAT_UNSUPPORTED ((HRESULT)0x88970001)
#endif

// Interface identifiers of the XAPO interfaces, first those of the engines up
// to version 2.7, then those of the later ones.
extern const IID kIidXapoLegacy;
extern const IID kIidXapoParametersLegacy;
extern const IID kIidXapo;
extern const IID kIidXapoParameters;

class CXAPOBase : public IXAPO {
public:
    // The record must outlive the object (it is normally a static).
    explicit CXAPOBase(const XAPO_REGISTRATION_PROPERTIES* properties);
    virtual ~CXAPOBase();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // A copy allocated with CoTaskMemAlloc, which the caller frees.
    HRESULT STDMETHODCALLTYPE GetRegistrationProperties(XAPO_REGISTRATION_PROPERTIES** properties) override;
    HRESULT STDMETHODCALLTYPE IsInputFormatSupported(const WAVEFORMATEX* outputFormat,
                                                     const WAVEFORMATEX* requestedInputFormat,
                                                     WAVEFORMATEX** supportedInputFormat) override;
    HRESULT STDMETHODCALLTYPE IsOutputFormatSupported(const WAVEFORMATEX* inputFormat,
                                                      const WAVEFORMATEX* requestedOutputFormat,
                                                      WAVEFORMATEX** supportedOutputFormat) override;
    HRESULT STDMETHODCALLTYPE Initialize(const void* data, UINT32 dataSize) override;
    void STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE LockForProcess(UINT32 inputCount,
                                             const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                                             UINT32 outputCount,
                                             const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) override;
    void STDMETHODCALLTYPE UnlockForProcess() override;
    UINT32 STDMETHODCALLTYPE CalcInputFrames(UINT32 outputFrames) override;
    UINT32 STDMETHODCALLTYPE CalcOutputFrames(UINT32 inputFrames) override;

    bool IsLocked() const { return locked_; }

protected:
    const XAPO_REGISTRATION_PROPERTIES& RegistrationProperties() const { return *properties_; }

private:
    CXAPOBase(const CXAPOBase&) = delete;
    CXAPOBase& operator=(const CXAPOBase&) = delete;

    // Checks a requested format against the other side under the
    // registration flags; on a refusal offers the nearest supported format.
    HRESULT CheckFormat(const WAVEFORMATEX* other, const WAVEFORMATEX* requested,
                        WAVEFORMATEX** supported) const;
    bool CountsSupported(UINT32 inputCount, UINT32 outputCount) const;

    std::atomic<ULONG> references_;
    const XAPO_REGISTRATION_PROPERTIES* properties_;
    bool locked_;
};
