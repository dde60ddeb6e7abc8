#pragma once
// One mesh of a loaded model, prepared for drawing: its materials with their
// shared textures, the adjacency, and for a skinned mesh the skin
// information, bone offsets, the unskinned source copy, the two drawn copies
// and the attribute table they share.
#include "graphics/D3DSafeTexture.h"
#include "graphics/standins/SoftwareSkin.h"

#include <windows.h>
#include <d3dx9.h>
#include <vector>

// Replaces *field with a copy of name; NULL leaves it unchanged.
void CopyHierarchyName(const char* name, char** field);

class HierarchyMeshContainer : public D3DXMESHCONTAINER {
public:
    HierarchyMeshContainer();
    ~HierarchyMeshContainer();
    HierarchyMeshContainer(const HierarchyMeshContainer&) = delete;
    HierarchyMeshContainer& operator=(const HierarchyMeshContainer&) = delete;

    void SetName(const char* name);

    D3DSafeTexture* Textures;
    ID3DXMesh* SourceMesh;
    D3DXATTRIBUTERANGE* AttributeTable;
    DWORD AttributeGroupCount;
    D3DXMATRIX** BoneMatrixPointers;
    D3DXMATRIX* BoneOffsets;
    DWORD SrcBlend;
    DWORD DestBlend;
    D3DXVECTOR3 BoundingCentre;
    float BoundingRadius;
    // Influence table for skinning on the processor, made on first use.
    SoftwareSkin* Skin;
    // The other drawn copy of a skinned mesh. Each skinning writes the copy
    // that was not drawn last and makes it MeshData's: the device may still
    // be reading the one it drew, and locking that would wait for it.
    ID3DXMesh* SpareMesh;
    // The source mesh's vertices on the processor, read by every skinning
    // instead of locking the source mesh.
    std::vector<BYTE> SourceVertices;
};
