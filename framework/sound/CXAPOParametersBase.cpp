/*
 * Passes parameter blocks from writers to the processing pass through three blocks whose indices
 * are swapped, not their contents. At any time one index is being read, one is shared and one is
 * the writers' spare. The pass takes the shared block only when kFresh marks it as new, and gives
 * its old block back in the same exchange.
 */
#include "CXAPOParametersBase.h"

#include <cstring>

CXAPOParametersBase::CXAPOParametersBase(const XAPO_REGISTRATION_PROPERTIES* properties, BYTE* parameterBlocks,
                                         UINT32 parameterBlockSize, BOOL producer)
    : CXAPOBase(properties),
      blocks_(parameterBlocks),
      blockSize_(parameterBlockSize),
      producer_(producer),
      reading_(0),
      shared_(1),
      writing_(2) {
    writerLock_.clear();
}

CXAPOParametersBase::~CXAPOParametersBase() {}

HRESULT CXAPOParametersBase::QueryInterface(REFIID iid, void** object) {
    if (object != nullptr && (IsEqualIID(iid, kIidXapoParametersLegacy) || IsEqualIID(iid, kIidXapoParameters))) {
        *object = static_cast<IXAPOParameters*>(this);
        AddRef();
        return S_OK;
    }
    return CXAPOBase::QueryInterface(iid, object);
}

ULONG CXAPOParametersBase::AddRef() { return CXAPOBase::AddRef(); }

// Both interfaces forward to the one counter in CXAPOBase, so a reference taken through either
// keeps the whole object alive.
ULONG CXAPOParametersBase::Release() { return CXAPOBase::Release(); }

void CXAPOParametersBase::SetParameters(const void* parameters, UINT32 size) {
    if (parameters == nullptr || size != blockSize_) return;
    OnSetParameters(parameters, size);
    LockWriters();
    // From the initial indices 0, 1 and 2, the first call fills block 2, stores 6 (2 with kFresh)
    // in shared_ and gets 1 back as the next spare. The next BeginProcess swaps 0 for that 6 and
    // reads block 2. If a second call comes before any pass, the unread block simply becomes the
    // spare again.
    std::memcpy(Block(writing_), parameters, size);
    writing_ = shared_.exchange(writing_ | kFresh) & kIndexMask;
    UnlockWriters();
}

void CXAPOParametersBase::GetParameters(void* parameters, UINT32 size) {
    if (parameters == nullptr || size != blockSize_) return;
    // Writers are held off, so neither the published block nor the one being
    // read changes its contents while it is copied.
    LockWriters();
    UINT32 shared = shared_.load();
    UINT32 newest = (shared & kFresh) ? (shared & kIndexMask) : reading_.load();
    std::memcpy(parameters, Block(newest), size);
    UnlockWriters();
}

void CXAPOParametersBase::OnSetParameters(const void*, UINT32) {}

BYTE* CXAPOParametersBase::BeginProcess() {
    // Without kFresh the pass keeps its present block; swapping anyway would bring back an older
    // one.
    if (shared_.load() & kFresh) reading_ = shared_.exchange(reading_.load()) & kIndexMask;
    return Block(reading_.load());
}

void CXAPOParametersBase::EndProcess() {}

BYTE* CXAPOParametersBase::Block(UINT32 index) const { return blocks_ + static_cast<size_t>(index) * blockSize_; }

void CXAPOParametersBase::LockWriters() {
    while (writerLock_.test_and_set(std::memory_order_acquire)) YieldProcessor();
}

void CXAPOParametersBase::UnlockWriters() { writerLock_.clear(std::memory_order_release); }
