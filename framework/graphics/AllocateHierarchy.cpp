/*
 * Builds the frame and mesh-container records for the X-file loader and frees them again.
 * CreateMeshContainer takes over the mesh, adds normals where they are missing, fills materials,
 * textures and adjacency, and then either hands a skinned mesh to the owner or optimizes a plain
 * one in place. Records are entered in frames_ or containers_ when made and removed when
 * destroyed, so DestroyLeftovers can free exactly those still alive.
 */
#include "graphics/AllocateHierarchy.h"

#include "graphics/D3DXObject.h"
#include "graphics/DirectX9.h"
#include "graphics/HierarchyFrame.h"
#include "graphics/HierarchyMeshContainer.h"
#include "system/TextConvert.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// A mesh without materials: grey, opaque so that alpha testing keeps it.
D3DMATERIAL9 DefaultMaterial() {
    D3DMATERIAL9 m = {};
    m.Diffuse.r = m.Diffuse.g = m.Diffuse.b = 0.5f;
    m.Diffuse.a = 1.0f;
    m.Ambient = m.Diffuse;
    m.Specular = m.Diffuse;
    return m;
}

}  // namespace

AllocateHierarchy::AllocateHierarchy(D3DXObject* owner) : Owner(owner) {}

STDMETHODIMP AllocateHierarchy::CreateFrame(const char* name, D3DXFRAME** newFrame) {
    *newFrame = nullptr;
    HierarchyFrame* frame = new (std::nothrow) HierarchyFrame();
    if (!frame) return E_OUTOFMEMORY;
    frame->SetName(name);
    frames_.insert(frame);
    *newFrame = frame;
    return S_OK;
}

HRESULT AllocateHierarchy::PrepareMaterials(const D3DXMATERIAL* materials, DWORD materialCount,
                                            HierarchyMeshContainer* c) {
    if (materialCount == 0) {
        // Index 0 exists even without materials, because CreateMeshContainer allocates at least
        // one entry.
        c->pMaterials[0].MatD3D = DefaultMaterial();
        c->pMaterials[0].pTextureFilename = nullptr;
        return S_OK;
    }
    std::copy(materials, materials + materialCount, c->pMaterials);
    for (DWORD i = 0; i < materialCount; ++i) {
        D3DXMATERIAL& m = c->pMaterials[i];
        // The ambient colour is overwritten with the diffuse one, so ambient light tints the mesh
        // like direct light does.
        m.MatD3D.Ambient = m.MatD3D.Diffuse;
        if (m.pTextureFilename && m.pTextureFilename[0]) {
            std::wstring path;
            ConvertToWideString(m.pTextureFilename, path);
            try {
                TheDirectX9.CreateTexture(path.c_str(), &c->Textures[i]);
            } catch (const wchar_t* message) {
                // Thrown through the loader it would skip the loader's own
                // clean-up; the owner reports it after the loader returns.
                failure_ = message;
                return E_FAIL;
            }
        }
        // The copied pointer refers to the caller's string, so it is cleared once the texture is
        // loaded and the container keeps no link to that memory.
        m.pTextureFilename = nullptr;
    }
    return S_OK;
}

STDMETHODIMP AllocateHierarchy::CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData,
                                                    const D3DXMATERIAL* materials, const D3DXEFFECTINSTANCE*,
                                                    DWORD materialCount, const DWORD* adjacency,
                                                    ID3DXSkinInfo* skinInfo, D3DXMESHCONTAINER** newContainer) {
    *newContainer = nullptr;
    // Patch and progressive meshes are refused, and so is a mesh whose FVF is 0, which means its
    // vertex layout has no FVF code; the normal test and the clone below work on FVF codes.
    if (!meshData || meshData->Type != D3DXMESHTYPE_MESH || !meshData->pMesh || meshData->pMesh->GetFVF() == 0) {
        return E_FAIL;
    }
    ID3DXMesh* mesh = meshData->pMesh;
    const DWORD faces = mesh->GetNumFaces();
    HierarchyMeshContainer* c = new (std::nothrow) HierarchyMeshContainer();
    if (!c) return E_OUTOFMEMORY;
    // Entered before anything can fail, so that the record is tracked from the start and
    // DestroyMeshContainer can remove it on the error paths.
    containers_.insert(c);
    c->SetName(name);
    c->MeshData.Type = D3DXMESHTYPE_MESH;
    IDirect3DDevice9* device = nullptr;
    // GetDevice adds a reference. From here on errors are carried in hr to the end of the method,
    // where the device is released once for success and failure alike.
    HRESULT hr = mesh->GetDevice(&device);
    if (FAILED(hr)) {
        DestroyMeshContainer(c);
        return E_FAIL;
    }
    if (!(mesh->GetFVF() & D3DFVF_NORMAL)) {
        hr = mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | D3DFVF_NORMAL, device, &c->MeshData.pMesh);
        if (SUCCEEDED(hr)) D3DXComputeNormals(c->MeshData.pMesh, nullptr);
    } else {
        // The clone above comes with a reference of its own; sharing the loader's mesh needs
        // AddRef to own one in the same way.
        c->MeshData.pMesh = mesh;
        mesh->AddRef();
    }
    if (SUCCEEDED(hr)) {
        c->NumMaterials = std::max<DWORD>(materialCount, 1);
        c->pMaterials = new (std::nothrow) D3DXMATERIAL[c->NumMaterials];
        c->Textures = new (std::nothrow) D3DSafeTexture[c->NumMaterials];
        // Adjacency has one entry for each triangle edge, so a mesh of 12 faces needs 36.
        c->pAdjacency = new (std::nothrow) DWORD[faces * 3];
        if (!c->pMaterials || !c->Textures || !c->pAdjacency) hr = E_OUTOFMEMORY;
    }
    if (SUCCEEDED(hr)) {
        // Without adjacency from the loader each edge is marked 0xFFFFFFFF, meaning no neighbour,
        // so the array is always initialized before it is used.
        if (adjacency) std::memcpy(c->pAdjacency, adjacency, faces * 3 * sizeof(DWORD));
        else std::fill(c->pAdjacency, c->pAdjacency + faces * 3, 0xFFFFFFFFu);
        hr = PrepareMaterials(materials, materialCount, c);
    }
    // Some loaders hand every mesh a skin information, with no bones when
    // the file gives no skin: such a mesh is drawn as an unskinned one.
    const bool skinned = skinInfo && skinInfo->GetNumBones() > 0;
    if (SUCCEEDED(hr) && skinned) {
        c->pSkinInfo = skinInfo;
        skinInfo->AddRef();
        // SourceMesh and MeshData.pMesh name the same mesh here, and the extra AddRef gives each
        // pointer its own reference. Source mesh, adjacency and bone offsets must be in place
        // before GenerateSkinnedMesh is called.
        c->SourceMesh = c->MeshData.pMesh;
        c->SourceMesh->AddRef();
        const DWORD bones = skinInfo->GetNumBones();
        c->BoneOffsets = new (std::nothrow) D3DXMATRIX[bones];
        if (!c->BoneOffsets) hr = E_OUTOFMEMORY;
        // The test of hr in the loop condition keeps a failed allocation from being written to.
        for (DWORD b = 0; SUCCEEDED(hr) && b < bones; ++b) c->BoneOffsets[b] = *skinInfo->GetBoneOffsetMatrix(b);
        if (SUCCEEDED(hr)) hr = Owner->GenerateSkinnedMesh(c);
    } else if (SUCCEEDED(hr)) {
        // Sorting by attribute gathers the faces of each material into one run, and the
        // vertex-cache order is applied within those runs. The adjacency filled above is the
        // required input.
        c->MeshData.pMesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE,
                                           c->pAdjacency, nullptr, nullptr, nullptr);
    }
    device->Release();
    if (FAILED(hr)) {
        DestroyMeshContainer(c);
        return hr;
    }
    *newContainer = c;
    return S_OK;
}

STDMETHODIMP AllocateHierarchy::DestroyFrame(D3DXFRAME* frame) {
    if (frame) {
        frames_.erase(frame);
        delete static_cast<HierarchyFrame*>(frame);
    }
    return S_OK;
}

STDMETHODIMP AllocateHierarchy::DestroyMeshContainer(D3DXMESHCONTAINER* container) {
    if (container) {
        containers_.erase(container);
        delete static_cast<HierarchyMeshContainer*>(container);
    }
    return S_OK;
}

void AllocateHierarchy::DestroyLeftovers() {
    // Works on copies of the sets, because each destroy call erases its record and would
    // invalidate an iterator into the set being walked.
    const std::vector<D3DXMESHCONTAINER*> containers(containers_.begin(), containers_.end());
    for (D3DXMESHCONTAINER* c : containers) DestroyMeshContainer(c);
    const std::vector<D3DXFRAME*> frames(frames_.begin(), frames_.end());
    for (D3DXFRAME* f : frames) DestroyFrame(f);
}
