#pragma once
// One mesh of a loaded model, prepared for drawing: its materials with their
// shared textures, the adjacency, and for a skinned mesh the skin
// information, bone offsets, the unskinned source copy and the attribute
// table of the drawn copy.
#include "graphics/D3DSafeTexture.h"
#include "graphics/standins/SoftwareSkin.h"

#include <windows.h>
#include <d3dx9.h>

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
};
