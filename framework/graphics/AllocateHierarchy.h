#pragma once
// The allocator the X-file loader calls back: it makes and frees the
// program's frame and mesh-container records and prepares each mesh for
// drawing. A failure inside a callback (a texture that cannot be loaded) is
// never thrown through the loader: the callback fails, and the owner throws
// the kept message once the loader has returned.
#include <windows.h>
#include <d3dx9.h>
#include <set>
#include <string>

class D3DXObject;

class AllocateHierarchy : public ID3DXAllocateHierarchy {
public:
    explicit AllocateHierarchy(D3DXObject* owner);
    virtual ~AllocateHierarchy() = default;

    STDMETHOD(CreateFrame)(const char* name, D3DXFRAME** newFrame) override;
    STDMETHOD(CreateMeshContainer)(const char* name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                   const D3DXEFFECTINSTANCE* effects, DWORD materialCount, const DWORD* adjacency,
                                   ID3DXSkinInfo* skinInfo, D3DXMESHCONTAINER** newContainer) override;
    STDMETHOD(DestroyFrame)(D3DXFRAME* frame) override;
    STDMETHOD(DestroyMeshContainer)(D3DXMESHCONTAINER* container) override;

    // The message of a failure met inside a callback; empty when none.
    const std::wstring& Failure() const { return failure_; }
    // Frees every record made and not yet destroyed (after a failed load,
    // whatever the loader left behind).
    void DestroyLeftovers();

    D3DXObject* Owner;

private:
    HRESULT PrepareMaterials(const D3DXMATERIAL* materials, DWORD materialCount, class HierarchyMeshContainer* c);

    std::wstring failure_;
    std::set<D3DXFRAME*> frames_;
    std::set<D3DXMESHCONTAINER*> containers_;
};
