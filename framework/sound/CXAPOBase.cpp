/*
 * Implements the COM and format side of an audio effect; the processing itself is left to a
 * derived class. An instance starts with one reference and deletes itself when the last is
 * released. The two format queries and LockForProcess go through the same CheckFormat, so a format
 * accepted in a query is judged by the same rules when processing is locked. The registration
 * record supplies the buffer count limits and the flags that tie one side's format to the other's.
 */
#include "CXAPOBase.h"

#include <cstring>

const IID kIidXapoLegacy = {0xa90bc001, 0xe897, 0xe897, {0x55, 0xe4, 0x9e, 0x47, 0x00, 0x00, 0x00, 0x00}};
const IID kIidXapoParametersLegacy = {0xa90bc001, 0xe897, 0xe897, {0x55, 0xe4, 0x9e, 0x47, 0x00, 0x00, 0x00, 0x01}};
const IID kIidXapo = {0xa410b984, 0x9839, 0x4819, {0xa0, 0xbe, 0x28, 0x56, 0xae, 0x6b, 0x3a, 0xdb}};
const IID kIidXapoParameters = {0x26d95c66, 0x80f2, 0x499a, {0xad, 0x54, 0x5a, 0xe7, 0xf0, 0x1c, 0x6d, 0x98}};

namespace {

const UINT32 kMinFrameRate = 1000;
const UINT32 kMaxFrameRate = 200000;
const UINT32 kMaxChannels = 64;
const WORD kFloatBits = 32;

bool IsFloatFormat(const WAVEFORMATEX& format) {
    if (format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) return true;
    // The sub-format lies in the 22 bytes that follow the basic structure, so cbSize must be
    // checked before the cast below reads it.
    if (format.wFormatTag != WAVE_FORMAT_EXTENSIBLE || format.cbSize < 22) return false;
    // Every WAVEFORMATEX-based sub-format keeps its format tag in the first
    // field and shares the rest of the identifier.
    const WAVEFORMATEXTENSIBLE& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format);
    return extensible.SubFormat.Data1 == WAVE_FORMAT_IEEE_FLOAT;
}

bool IsProcessable(const WAVEFORMATEX& format) {
    return IsFloatFormat(format) && format.wBitsPerSample == kFloatBits && format.nChannels >= 1 &&
           format.nChannels <= kMaxChannels && format.nSamplesPerSec >= kMinFrameRate &&
           format.nSamplesPerSec <= kMaxFrameRate;
}

// Tells how many bytes CheckFormat may copy from a request: the longer structure only when the tag
// announces it.
size_t FormatSize(const WAVEFORMATEX& format) {
    return format.wFormatTag == WAVE_FORMAT_EXTENSIBLE ? sizeof(WAVEFORMATEXTENSIBLE) : sizeof(WAVEFORMATEX);
}

}  // namespace

CXAPOBase::CXAPOBase(const XAPO_REGISTRATION_PROPERTIES* properties)
    : references_(1), properties_(properties), locked_(false) {}

CXAPOBase::~CXAPOBase() {}

// The reference added on success belongs to the caller, who must release it. An unknown identifier
// sets *object to null.
HRESULT CXAPOBase::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIidXapoLegacy) || IsEqualIID(iid, kIidXapo)) {
        *object = static_cast<IXAPO*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CXAPOBase::AddRef() { return ++references_; }

ULONG CXAPOBase::Release() {
    // The count is kept in a local because the object, and references_ with it, is gone after the
    // delete.
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT CXAPOBase::GetRegistrationProperties(XAPO_REGISTRATION_PROPERTIES** properties) {
    if (properties == nullptr) return E_POINTER;
    *properties = static_cast<XAPO_REGISTRATION_PROPERTIES*>(CoTaskMemAlloc(sizeof(XAPO_REGISTRATION_PROPERTIES)));
    if (*properties == nullptr) return E_OUTOFMEMORY;
    std::memcpy(*properties, properties_, sizeof(XAPO_REGISTRATION_PROPERTIES));
    return S_OK;
}

HRESULT CXAPOBase::IsInputFormatSupported(const WAVEFORMATEX* outputFormat, const WAVEFORMATEX* requestedInputFormat,
                                          WAVEFORMATEX** supportedInputFormat) {
    return CheckFormat(outputFormat, requestedInputFormat, supportedInputFormat);
}

HRESULT CXAPOBase::IsOutputFormatSupported(const WAVEFORMATEX* inputFormat,
                                           const WAVEFORMATEX* requestedOutputFormat,
                                           WAVEFORMATEX** supportedOutputFormat) {
    return CheckFormat(inputFormat, requestedOutputFormat, supportedOutputFormat);
}

// Corrects a copy of the request and refuses if the copy then differs from it. With
// XAPO_FLAG_CHANNELS_MUST_MATCH and a 2-channel other side, a mono 16-bit PCM request at 44100 Hz
// becomes 32-bit float with 2 channels; the offer then carries a block of 8 bytes and 352800 bytes
// per second. A null other side skips the matching rules.
HRESULT CXAPOBase::CheckFormat(const WAVEFORMATEX* other, const WAVEFORMATEX* requested,
                               WAVEFORMATEX** supported) const {
    if (requested == nullptr) return E_POINTER;
    const UINT32 flags = properties_->Flags;
    WAVEFORMATEX nearest = *requested;
    if (!IsFloatFormat(*requested)) {
        nearest.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
        nearest.cbSize = 0;
    }
    nearest.wBitsPerSample = kFloatBits;
    if (other != nullptr && (flags & XAPO_FLAG_CHANNELS_MUST_MATCH)) nearest.nChannels = other->nChannels;
    if (other != nullptr && (flags & XAPO_FLAG_FRAMERATE_MUST_MATCH)) nearest.nSamplesPerSec = other->nSamplesPerSec;
    bool matches = std::memcmp(&nearest, requested, sizeof(WAVEFORMATEX)) == 0;
    // An unchanged copy is not enough, since the limits on channels and rate are not corrected
    // above: a float request at 500 Hz equals its copy but falls below kMinFrameRate.
    if (matches && IsProcessable(*requested)) return S_OK;
    if (supported != nullptr) {
        size_t size = FormatSize(*requested);
        *supported = static_cast<WAVEFORMATEX*>(CoTaskMemAlloc(size));
        if (*supported != nullptr) {
            // The whole request goes first so that an extensible format keeps its tail; the
            // corrected basic part then overwrites the start.
            std::memcpy(*supported, requested, size);
            std::memcpy(*supported, &nearest, sizeof(WAVEFORMATEX));
            (*supported)->nBlockAlign = static_cast<WORD>(nearest.nChannels * kFloatBits / 8);
            (*supported)->nAvgBytesPerSec = (*supported)->nBlockAlign * nearest.nSamplesPerSec;
        }
    }
    return XAPO_E_FORMAT_UNSUPPORTED;
}

HRESULT CXAPOBase::Initialize(const void*, UINT32) { return S_OK; }

void CXAPOBase::Reset() {}

bool CXAPOBase::CountsSupported(UINT32 inputCount, UINT32 outputCount) const {
    return inputCount >= properties_->MinInputBufferCount && inputCount <= properties_->MaxInputBufferCount &&
           outputCount >= properties_->MinOutputBufferCount && outputCount <= properties_->MaxOutputBufferCount;
}

// Checks the counts before the arrays, then pairs each input with the output of the same index,
// and the reverse. A buffer without a partner is checked alone. Passing null for the offer keeps
// CheckFormat from allocating anything here.
HRESULT CXAPOBase::LockForProcess(UINT32 inputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                                  UINT32 outputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) {
    if (!CountsSupported(inputCount, outputCount)) return E_INVALIDARG;
    if ((inputCount > 0 && inputs == nullptr) || (outputCount > 0 && outputs == nullptr)) return E_POINTER;
    for (UINT32 i = 0; i < inputCount; ++i) {
        const WAVEFORMATEX* other = i < outputCount ? outputs[i].pFormat : nullptr;
        if (inputs[i].pFormat == nullptr || FAILED(CheckFormat(other, inputs[i].pFormat, nullptr))) {
            return XAPO_E_FORMAT_UNSUPPORTED;
        }
    }
    for (UINT32 i = 0; i < outputCount; ++i) {
        const WAVEFORMATEX* other = i < inputCount ? inputs[i].pFormat : nullptr;
        if (outputs[i].pFormat == nullptr || FAILED(CheckFormat(other, outputs[i].pFormat, nullptr))) {
            return XAPO_E_FORMAT_UNSUPPORTED;
        }
    }
    // Reached only once every format has passed, so a refused call leaves the lock state as it
    // was.
    locked_ = true;
    return S_OK;
}

void CXAPOBase::UnlockForProcess() { locked_ = false; }

// One frame in gives one frame out; an effect that changes the frame count must override this and
// CalcOutputFrames.
UINT32 CXAPOBase::CalcInputFrames(UINT32 outputFrames) { return outputFrames; }

UINT32 CXAPOBase::CalcOutputFrames(UINT32 inputFrames) { return inputFrames; }
