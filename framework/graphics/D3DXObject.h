#pragma once
// One model loaded from an X file: its frame hierarchy and mesh containers,
// an animation controller with one track per animation set, the list of
// cross-fades between sets, a world matrix and the animation time. Owners
// call, once a frame: GetWorldMatrix (to place it), AdvanceTime (animated
// models), UpdateAnimationBlend, then Draw or GetFrameMatrix. Skinned meshes
// are deformed on the processor before each draw.
#include "graphics/HierarchyFrame.h"
#include "graphics/HierarchyMeshContainer.h"

#include <windows.h>
#include <d3dx9.h>
#include <string>
#include <vector>

struct AnimBlendEntry {
    AnimBlendEntry();
    AnimBlendEntry(UINT animationSet, float startTime, float blendDuration, float weight);

    UINT AnimationSet;  // also its track
    float StartTime;
    float BlendDuration;
    float Weight;
};

class D3DXObject {
public:
    D3DXObject();
    virtual ~D3DXObject();
    D3DXObject(const D3DXObject&) = delete;
    D3DXObject& operator=(const D3DXObject&) = delete;

    // Throws "Failed D3DXObject::Load ..." (or the texture layer's message).
    void Load(const wchar_t* path);
    void Release();

    bool AdvanceTime(double time);
    void AddAnimationBlend(UINT animationSet, float duration);
    void UpdateAnimationBlend();
    void Draw();

    D3DXMATRIX* GetWorldMatrix() { return &WorldMatrix; }
    double GetTime() const { return Time; }
    void GetFrameNames(std::vector<std::string>& names) const;
    // The world-space matrix of the frame of that name (the last one in walk
    // order when several share it). A name that matches no frame gives the
    // identity, with *found false.
    D3DXMATRIX GetFrameMatrix(const char* name, bool* found = nullptr) const;

    HRESULT GenerateSkinnedMesh(HierarchyMeshContainer* container);

    UINT NumBoneMatricesMax;
    D3DXMATRIX* BoneMatrices;
    HierarchyFrame* FrameRoot;
    ID3DXAnimationController* AnimController;
    D3DXMATRIX WorldMatrix;
    std::vector<AnimBlendEntry> AnimBlends;
    double Time;

protected:
    virtual void DrawMeshContainer(HierarchyMeshContainer* container, HierarchyFrame* frame);

    // Shared by the plain and the toon draw: the palette, world transform
    // identity and the skinned vertices in the drawn copy not drawn last,
    // which becomes MeshData's.
    void SkinContainer(HierarchyMeshContainer* container);
    // Material, stage-0 texture and blend modes of material m; then the
    // subset, unless it names a material the container does not have
    // (those subsets take the last material).
    void SetSubsetStates(HierarchyMeshContainer* container, DWORD material);
    // The subsets a container draws: its attribute groups when skinned,
    // otherwise one per material. Calls f(subset, material).
    template <class F>
    static void ForEachSubset(HierarchyMeshContainer* container, F f);

private:
    bool SetTrackWeight(UINT track, float weight);
    bool SetTrackEnable(UINT track, BOOL enable);
    void UpdateFrameMatrices(HierarchyFrame* frame, const D3DXMATRIX* parent);
    void DrawFrame(HierarchyFrame* frame);
    HRESULT SetupBoneMatrixPointers(HierarchyFrame* frame);
    HRESULT SetupBoneMatrixPointersOnMesh(HierarchyMeshContainer* container);
    void CreateBoundingSphere(HierarchyFrame* frame);
    HRESULT CopySourceVertices(HierarchyMeshContainer* container);
    bool IsVisible();
    bool IsSphereVisible(HierarchyFrame* frame, const D3DXMATRIX& view);
    void FindFrameMatrix(const HierarchyFrame* frame, const char* name, D3DXMATRIX* result, bool* found) const;
    void CollectFrameNames(const HierarchyFrame* frame, std::vector<std::string>& names) const;
    void PrepareAnimation(ID3DXAnimationController* loaded);
    UINT AnimationSetCount() const;
};

template <class F>
void D3DXObject::ForEachSubset(HierarchyMeshContainer* container, F f) {
    if (container->pSkinInfo) {
        for (DWORD g = 0; g < container->AttributeGroupCount; ++g) {
            const DWORD a = container->AttributeTable[g].AttribId;
            f(a, a);
        }
    } else {
        for (DWORD i = 0; i < container->NumMaterials; ++i) f(i, i);
    }
}
