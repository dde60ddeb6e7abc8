/*
 * Gives a loaded mesh container a defined empty state and, at destruction, gives back whatever was
 * attached to it since. Arrays are freed with delete[], so whoever fills them must allocate them
 * with new[], while COM objects lose one reference each.
 */
#include "graphics/HierarchyMeshContainer.h"

#include "graphics/DirectX9.h"

#include <cstring>

void CopyHierarchyName(const char* name, char** field) {
    if (!name) return;
    const std::size_t length = std::strlen(name);
    // The terminator is counted in, so "arm" takes 4 bytes. The old buffer is freed only after the
    // copy, so name may point into it.
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    delete[] *field;
    *field = copy;
}

HierarchyMeshContainer::HierarchyMeshContainer()
    : Textures(nullptr),
      SourceMesh(nullptr),
      AttributeTable(nullptr),
      AttributeGroupCount(0),
      BoneMatrixPointers(nullptr),
      BoneOffsets(nullptr),
      SrcBlend(D3DBLEND_SRCALPHA),
      DestBlend(D3DBLEND_INVSRCALPHA),
      BoundingCentre(0.0f, 0.0f, 0.0f),
      BoundingRadius(0.0f),
      Skin(nullptr),
      SpareMesh(nullptr) {
    Name = nullptr;
    MeshData.Type = static_cast<D3DXMESHDATATYPE>(0);
    MeshData.pMesh = nullptr;
    pMaterials = nullptr;
    pEffects = nullptr;
    NumMaterials = 0;
    pAdjacency = nullptr;
    pSkinInfo = nullptr;
    pNextMeshContainer = nullptr;
}

HierarchyMeshContainer::~HierarchyMeshContainer() {
    delete[] Name;
    if (MeshData.pMesh) MeshData.pMesh->Release();
    delete[] pMaterials;
    delete[] pEffects;
    delete[] pAdjacency;
    if (pSkinInfo) pSkinInfo->Release();
    if (Textures) {
        // NumMaterials is also the length of Textures, so the two must be set together.
        for (DWORD i = 0; i < NumMaterials; ++i) TheDirectX9.ReleaseTexture(&Textures[i]);
    }
    delete[] Textures;
    if (SourceMesh) SourceMesh->Release();
    if (SpareMesh) SpareMesh->Release();
    delete[] AttributeTable;
    delete[] BoneMatrixPointers;
    delete[] BoneOffsets;
    delete Skin;
}

void HierarchyMeshContainer::SetName(const char* name) { CopyHierarchyName(name, &Name); }
