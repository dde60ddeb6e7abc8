/*
 * Loads a model through D3DX, then animates, culls, skins and draws it by walking its frame tree.
 * Load builds the tree, gives the animation sets tracks of their own, links bones to frames and
 * measures bounding spheres. AdvanceTime moves the tracks and writes local frame matrices;
 * UpdateAnimationBlend turns these into world matrices and sets the fade weights that the next
 * AdvanceTime mixes with. Draw and GetFrameMatrix read the world matrices, so they show the state
 * of the last UpdateAnimationBlend. Skinned containers share one matrix palette, which is refilled
 * for each container just before its vertices are deformed.
 */
#include "graphics/D3DXObject.h"

#include "graphics/AllocateHierarchy.h"
#include "graphics/DirectX9.h"
#include "graphics/FailureMessage.h"
#include "graphics/standins/FileAnimationController.h"

#include <cmath>
#include <cstring>
#include <malloc.h>

namespace {

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Throws the pointer itself, so the message must outlive the unwinding, as a string literal does.
[[noreturn]] void Fail(const wchar_t* message) { throw message; }

// Locks a mesh's vertices for the scope; Data is null when the lock failed.
class VertexLock {
public:
    // The mesh is held without a reference of its own and must outlive the lock.
    VertexLock(ID3DXMesh* mesh, DWORD flags) : mesh_(mesh) {
        if (FAILED(mesh->LockVertexBuffer(flags, &Data))) Data = nullptr;
    }
    ~VertexLock() {
        // Unlocks only what was locked: after a failed lock Data is null and the mesh is left
        // alone.
        if (Data) mesh_->UnlockVertexBuffer();
    }
    // A copy would unlock the same buffer a second time.
    VertexLock(const VertexLock&) = delete;
    VertexLock& operator=(const VertexLock&) = delete;
    void* Data = nullptr;

private:
    ID3DXMesh* mesh_;
};

}  // namespace

// The base of the blend list: set 0 with no fade. Its weight of 0 does not last, because
// UpdateAnimationBlend gives the first entry weight 1 and never reads that entry's duration for a
// fade.
AnimBlendEntry::AnimBlendEntry() : AnimationSet(0), StartTime(0.0f), BlendDuration(1.0f), Weight(0.0f) {}

AnimBlendEntry::AnimBlendEntry(UINT animationSet, float startTime, float blendDuration, float weight)
    : AnimationSet(animationSet), StartTime(startTime), BlendDuration(blendDuration), Weight(weight) {}

D3DXObject::D3DXObject()
    : NumBoneMatricesMax(0), BoneMatrices(nullptr), FrameRoot(nullptr), AnimController(nullptr), Time(0.0) {
    D3DXMatrixIdentity(&WorldMatrix);
}

D3DXObject::~D3DXObject() { Release(); }

void D3DXObject::Load(const wchar_t* path) {
    AllocateHierarchy allocator(this);
    D3DXFRAME* root = nullptr;
    ID3DXAnimationController* loaded = nullptr;
    HRESULT hr = D3DXLoadMeshHierarchyFromXW(path, D3DXMESH_MANAGED, DirectX9::GetDevice(), &allocator, nullptr,
                                             &root, &loaded);
    if (FAILED(hr)) {
        allocator.DestroyLeftovers();
        if (!allocator.Failure().empty()) ThrowFormattedFailure(L"%ls", allocator.Failure().c_str());
        ThrowFormattedFailure(L"Failed D3DXObject::Load D3DXLoadMeshHierarchyFromX[%ls]", path);
    }
    // Stored before the later steps, which may throw: from here on Release can free the tree, and
    // the bone lookup searches it from FrameRoot.
    FrameRoot = static_cast<HierarchyFrame*>(root);
    // A loader without animation controllers: the file's own keys. Animation
    // that is there but cannot be read makes the file a damaged one, as the
    // loaders that read animation themselves refuse it.
    if (!loaded && FAILED(FileAnimationController::Load(path, root, &loaded))) {
        ThrowFormattedFailure(L"Failed D3DXObject::Load D3DXLoadMeshHierarchyFromX[%ls]", path);
    }
    if (loaded) PrepareAnimation(loaded);
    // Skinned meshes need their bones whether or not the file animates.
    if (FAILED(SetupBoneMatrixPointers(FrameRoot))) Fail(L"Failed D3DXObject::Load SetupBoneMatrixPointers");
    // Gives the frames world matrices for the loaded pose, so that GetFrameMatrix has an answer
    // before the first UpdateAnimationBlend.
    UpdateFrameMatrices(FrameRoot, &WorldMatrix);
    CreateBoundingSphere(FrameRoot);
}

// Takes over the reference to the loaded controller and keeps a clone with enough tracks. Track i
// gets set i, which is why a blend entry's set number also serves as its track number.
void D3DXObject::PrepareAnimation(ID3DXAnimationController* loaded) {
    AnimBlends.reserve(16);
    AnimBlends.push_back(AnimBlendEntry());
    const UINT sets = loaded->GetNumAnimationSets();
    // A controller's track count cannot be raised later, hence the clone. With 5 sets and a loaded
    // controller of 2 tracks the clone gets 5; with 1 set it keeps the 2.
    const UINT tracks = std::max(loaded->GetMaxNumTracks(), sets);
    HRESULT hr = loaded->CloneAnimationController(loaded->GetMaxNumAnimationOutputs(),
                                                  loaded->GetMaxNumAnimationSets(), tracks,
                                                  loaded->GetMaxNumEvents(), &AnimController);
    // Released before the result is checked, so that the loaded controller is not leaked when
    // cloning fails.
    loaded->Release();
    if (FAILED(hr)) {
        AnimController = nullptr;
        Fail(L"Failed D3DXObject::Load CloneAnimationController");
    }
    for (UINT i = 1; i < sets; ++i) {
        ID3DXAnimationSet* set = nullptr;
        if (FAILED(AnimController->GetAnimationSet(i, &set))) Fail(L"Failed D3DXObject::Load GetAnimationSet");
        hr = AnimController->SetTrackAnimationSet(i, set);
        // GetAnimationSet added a reference for the caller; the track holds its own.
        set->Release();
        if (FAILED(hr)) Fail(L"Failed D3DXObject::Load SetTrackAnimationSet");
        // Full weight and normal speed from position 0, but disabled: a set stays silent until a
        // blend entry enables its track.
        D3DXTRACK_DESC desc = {D3DXPRIORITY_LOW, 1.0f, 1.0f, 0.0, FALSE};
        if (FAILED(AnimController->SetTrackDesc(i, &desc))) Fail(L"Failed D3DXObject::Load SetTrackDesc");
    }
}

// Can be called repeatedly, and again by the destructor, since each pointer is cleared once its
// object is freed.
void D3DXObject::Release() {
    if (FrameRoot) {
        // D3DXFrameDestroy hands frames and containers back to an allocator of the kind that made
        // them.
        AllocateHierarchy allocator(this);
        D3DXFrameDestroy(FrameRoot, &allocator);
        FrameRoot = nullptr;
    }
    if (BoneMatrices) {
        _aligned_free(BoneMatrices);
        BoneMatrices = nullptr;
    }
    NumBoneMatricesMax = 0;
    if (AnimController) {
        AnimController->Release();
        AnimController = nullptr;
    }
}

UINT D3DXObject::AnimationSetCount() const { return AnimController ? AnimController->GetNumAnimationSets() : 0; }

// Takes the absolute animation time, not a step. Going from 2.0 to 2.5 moves the tracks by 0.5,
// disabled ones included; an earlier time moves them back. Without a controller only the time is
// recorded.
bool D3DXObject::AdvanceTime(double time) {
    if (AnimController) {
        const double delta = time - Time;
        for (UINT i = 0; i < AnimationSetCount(); ++i) {
            D3DXTRACK_DESC desc;
            if (SUCCEEDED(AnimController->GetTrackDesc(i, &desc))) {
                AnimController->SetTrackPosition(i, desc.Position + delta);
            }
        }
        // The positions are already set, so a step of zero only makes the controller evaluate the
        // enabled tracks and write the frames' local matrices.
        AnimController->AdvanceTime(0.0, nullptr);
    }
    Time = time;
    return true;
}

// Restarts the set from its beginning and appends it as the newest fade. The list must stay in
// order of start, because UpdateAnimationBlend lets later entries displace earlier ones. The
// weight of 0 is replaced there.
void D3DXObject::AddAnimationBlend(UINT animationSet, float duration) {
    if (!AnimController) return;
    AnimController->SetTrackPosition(animationSet, 0.0);
    AnimBlends.push_back(AnimBlendEntry(animationSet, static_cast<float>(Time), duration, 0.0f));
}

// Needs a controller; UpdateAnimationBlend returns early without one.
bool D3DXObject::SetTrackWeight(UINT track, float weight) {
    return SUCCEEDED(AnimController->SetTrackWeight(track, weight));
}

bool D3DXObject::SetTrackEnable(UINT track, BOOL enable) {
    return SUCCEEDED(AnimController->SetTrackEnable(track, enable));
}

void D3DXObject::UpdateAnimationBlend() {
    TheDirectX9.SafeSetTransform(D3DTS_WORLD, &WorldMatrix);
    UpdateFrameMatrices(FrameRoot, &WorldMatrix);
    if (!AnimController || AnimBlends.empty()) return;
    // Looks from the newest entry back for a finished fade. Everything older is fully covered by
    // it and is dropped, and it becomes the new base at index 0. With fades A (start 1.0, length
    // 0.5) and B (start 1.4, length 0.5) at time 1.6, B has run 0.2 and stays, A has run 0.6 and
    // becomes the base.
    for (std::size_t i = AnimBlends.size() - 1; i >= 1; --i) {
        if (Time - AnimBlends[i].StartTime > AnimBlends[i].BlendDuration) {
            AnimBlends.erase(AnimBlends.begin(), AnimBlends.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    AnimBlends[0].Weight = 1.0f;
    const float now = static_cast<float>(Time);
    // Fade progress from 0 to 1. In the example above B gets 0.2 / 0.5 = 0.4. A fade exactly at
    // its end is not yet a base, but its weight of 1 already brings the older entries to 0.
    for (std::size_t j = 1; j < AnimBlends.size(); ++j) {
        AnimBlendEntry& e = AnimBlends[j];
        // A fade of no length is complete at once (0 / 0 would give NaN).
        e.Weight = e.BlendDuration > 0.0f ? (now - e.StartTime) / e.BlendDuration : 1.0f;
    }
    // Each newer entry takes its share from the older ones: with B at 0.4 the base A falls from 1
    // to 0.6. The inner loop tests before it decrements, so the unsigned index stops after 0.
    for (std::size_t k = AnimBlends.size() - 1; k >= 1; --k) {
        for (std::size_t m = k; m-- > 0;) AnimBlends[m].Weight *= 1.0f - AnimBlends[k].Weight;
    }
    // Silences the tracks first, so that sets just dropped from the list stop contributing; the
    // entries left are then switched on again.
    for (UINT t = 0; t < AnimationSetCount(); ++t) {
        SetTrackWeight(t, 0.0f);
        SetTrackEnable(t, FALSE);
    }
    for (const AnimBlendEntry& e : AnimBlends) {
        SetTrackWeight(e.AnimationSet, e.Weight);
        SetTrackEnable(e.AnimationSet, TRUE);
    }
}

// Local times parent, in D3DX's row-vector order. Siblings get the same parent matrix, children
// the one just computed, so a frame must be done before its children. A null frame ends the walk.
void D3DXObject::UpdateFrameMatrices(HierarchyFrame* frame, const D3DXMATRIX* parent) {
    for (; frame; frame = static_cast<HierarchyFrame*>(frame->pFrameSibling)) {
        D3DXMatrixMultiply(&frame->CombinedTransformationMatrix, &frame->TransformationMatrix, parent);
        UpdateFrameMatrices(static_cast<HierarchyFrame*>(frame->pFrameFirstChild),
                            &frame->CombinedTransformationMatrix);
    }
}

void D3DXObject::Draw() {
    if (!FrameRoot) return;
    // A copy: the cache's own material changes while the model is drawn.
    const D3DMATERIAL9 saved = *TheDirectX9.GetCurrentMaterial();
    // Culling is for the model as a whole: one visible container is enough to draw them all.
    if (IsVisible()) DrawFrame(FrameRoot);
    TheDirectX9.SafeSetMaterial(&saved);
}

void D3DXObject::DrawFrame(HierarchyFrame* frame) {
    if (!frame) return;
    for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
        DrawMeshContainer(static_cast<HierarchyMeshContainer*>(c), frame);
    }
    // Siblings are drawn before children. Subsets set blend modes, so a change of this order can
    // change how blended parts look.
    DrawFrame(static_cast<HierarchyFrame*>(frame->pFrameSibling));
    DrawFrame(static_cast<HierarchyFrame*>(frame->pFrameFirstChild));
}

void D3DXObject::SkinContainer(HierarchyMeshContainer* c) {
    // A load that failed before the bones were found leaves nothing to skin with.
    if (!c->BoneMatrixPointers || !BoneMatrices) return;
    const DWORD bones = c->pSkinInfo->GetNumBones();
    for (DWORD i = 0; i < bones && i < NumBoneMatricesMax; ++i) {
        // The offset takes a vertex from the mesh's bind pose into the bone's space, the frame's
        // matrix from there to the world.
        D3DXMatrixMultiply(&BoneMatrices[i], &c->BoneOffsets[i], c->BoneMatrixPointers[i]);
    }
    const D3DXMATRIX identity = Identity();
    // The palette already contains WorldMatrix through the frames; any other world transform would
    // be applied on top of it.
    TheDirectX9.SafeSetTransform(D3DTS_WORLD, &identity);
    if (!c->Skin) c->Skin = new SoftwareSkin();
    if (c->SpareMesh) std::swap(c->MeshData.pMesh, c->SpareMesh);
    VertexLock drawn(c->MeshData.pMesh, 0);
    // Skinning starts from the untouched copy of the source vertices, so deformation does not
    // build up from frame to frame.
    if (drawn.Data && !c->SourceVertices.empty()) {
        SoftwareSkin::Update(c->pSkinInfo, c->Skin, BoneMatrices, c->SourceVertices.data(), drawn.Data,
                             c->SourceMesh->GetNumVertices(), c->SourceMesh->GetFVF());
    }
}

HRESULT D3DXObject::CopySourceVertices(HierarchyMeshContainer* c) {
    const VertexLock source(c->SourceMesh, D3DLOCK_READONLY);
    if (!source.Data) return E_FAIL;
    const BYTE* bytes = static_cast<const BYTE*>(source.Data);
    // Raw bytes in the source's own layout: 100 vertices of 32 bytes give 3200. The lock ends on
    // return, so later frames need not lock the source mesh.
    c->SourceVertices.assign(bytes, bytes + c->SourceMesh->GetNumVertices() *
                                                D3DXGetFVFVertexSize(c->SourceMesh->GetFVF()));
    return S_OK;
}

void D3DXObject::SetSubsetStates(HierarchyMeshContainer* c, DWORD material) {
    // With 3 materials, subset 5 uses index 2. The container must have at least one material for
    // the subtraction to hold.
    const DWORD m = std::min(material, c->NumMaterials - 1);
    TheDirectX9.SafeSetMaterial(&c->pMaterials[m].MatD3D);
    TheDirectX9.SafeSetTexture(0, &c->Textures[m]);
    TheDirectX9.SafeSetRenderState(D3DRS_SRCBLEND, c->SrcBlend);
    TheDirectX9.SafeSetRenderState(D3DRS_DESTBLEND, c->DestBlend);
}

void D3DXObject::DrawMeshContainer(HierarchyMeshContainer* c, HierarchyFrame* frame) {
    if (c->pSkinInfo) {
        SkinContainer(c);
    } else {
        TheDirectX9.SafeSetTransform(D3DTS_WORLD, &frame->CombinedTransformationMatrix);
    }
    // Must follow SkinContainer, which may swap MeshData's mesh; by now its vertex lock has been
    // released too.
    ForEachSubset(c, [&](DWORD subset, DWORD material) {
        SetSubsetStates(c, material);
        c->MeshData.pMesh->DrawSubset(subset);
    });
}

HRESULT D3DXObject::GenerateSkinnedMesh(HierarchyMeshContainer* c) {
    if (!c->pSkinInfo) return S_OK;
    // Two clones in the source's vertex format, for SkinContainer to alternate between. A released
    // pointer is cleared at once, so a failed clone leaves no dangling mesh behind.
    for (ID3DXMesh** copy : {&c->MeshData.pMesh, &c->SpareMesh}) {
        if (*copy) {
            (*copy)->Release();
            *copy = nullptr;
        }
        HRESULT hr = c->SourceMesh->CloneMeshFVF(D3DXMESH_MANAGED, c->SourceMesh->GetFVF(), DirectX9::GetDevice(),
                                                 copy);
        if (FAILED(hr)) return hr;
    }
    HRESULT hr = CopySourceVertices(c);
    if (FAILED(hr)) return hr;
    DWORD groups = 0;
    // Asked twice: without a buffer for the number of groups, then to fill the table.
    hr = c->MeshData.pMesh->GetAttributeTable(nullptr, &groups);
    if (FAILED(hr)) return hr;
    delete[] c->AttributeTable;
    c->AttributeTable = new (std::nothrow) D3DXATTRIBUTERANGE[groups];
    // Stays 0 until the table is filled, so that after a failure ForEachSubset does not read unset
    // entries.
    c->AttributeGroupCount = 0;
    if (!c->AttributeTable) return E_OUTOFMEMORY;
    hr = c->MeshData.pMesh->GetAttributeTable(c->AttributeTable, &groups);
    if (FAILED(hr)) return hr;
    c->AttributeGroupCount = groups;
    const DWORD bones = c->pSkinInfo->GetNumBones();
    // The palette only grows, to the largest bone count met: containers with 20, 35 and 10 bones
    // leave it at 35. Old contents need no copying, as they are recomputed before each use. At
    // least one matrix is allocated, so a count of 0 still gives a usable pointer.
    if (NumBoneMatricesMax < bones || !BoneMatrices) {
        NumBoneMatricesMax = bones;
        if (BoneMatrices) _aligned_free(BoneMatrices);
        BoneMatrices = static_cast<D3DXMATRIX*>(_aligned_malloc(sizeof(D3DXMATRIX) * std::max<DWORD>(bones, 1), 16));
        if (!BoneMatrices) {
            NumBoneMatricesMax = 0;
            return E_OUTOFMEMORY;
        }
    }
    return hr;
}

HRESULT D3DXObject::SetupBoneMatrixPointers(HierarchyFrame* frame) {
    for (; frame; frame = static_cast<HierarchyFrame*>(frame->pFrameSibling)) {
        for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
            HRESULT hr = SetupBoneMatrixPointersOnMesh(static_cast<HierarchyMeshContainer*>(c));
            if (FAILED(hr)) return hr;
        }
        HRESULT hr = SetupBoneMatrixPointers(static_cast<HierarchyFrame*>(frame->pFrameFirstChild));
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Bones are matched to frames by name. The stored pointers lead into the frames themselves, so
// they follow each matrix update and are valid only as long as the tree lives.
HRESULT D3DXObject::SetupBoneMatrixPointersOnMesh(HierarchyMeshContainer* c) {
    if (!c->pSkinInfo) return S_OK;
    const DWORD bones = c->pSkinInfo->GetNumBones();
    delete[] c->BoneMatrixPointers;
    c->BoneMatrixPointers = new (std::nothrow) D3DXMATRIX*[bones];
    if (!c->BoneMatrixPointers) return E_OUTOFMEMORY;
    for (DWORD i = 0; i < bones; ++i) {
        auto* bone = static_cast<HierarchyFrame*>(D3DXFrameFind(FrameRoot, c->pSkinInfo->GetBoneName(i)));
        if (!bone) return E_FAIL;
        c->BoneMatrixPointers[i] = &bone->CombinedTransformationMatrix;
    }
    return S_OK;
}

void D3DXObject::CreateBoundingSphere(HierarchyFrame* frame) {
    for (; frame; frame = static_cast<HierarchyFrame*>(frame->pFrameSibling)) {
        for (D3DXMESHCONTAINER* raw = frame->pMeshContainer; raw; raw = raw->pNextMeshContainer) {
            auto* c = static_cast<HierarchyMeshContainer*>(raw);
            ID3DXMesh* mesh = c->MeshData.pMesh;
            void* vertices = nullptr;
            if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices))) {
                Fail(L"Failed D3DXObject::CreateBoundingSphere LockVertexBuffer");
            }
            // Reads a position at the start of each vertex, where the FVF layout puts it, and
            // steps by the full vertex size.
            HRESULT hr = D3DXComputeBoundingSphere(static_cast<const D3DXVECTOR3*>(vertices), mesh->GetNumVertices(),
                                                   D3DXGetFVFVertexSize(mesh->GetFVF()), &c->BoundingCentre,
                                                   &c->BoundingRadius);
            // Unlocked before either result is checked, so that a failed computation does not
            // leave the buffer locked.
            const HRESULT unlock = mesh->UnlockVertexBuffer();
            if (FAILED(hr)) Fail(L"Failed D3DXObject::CreateBoundingSphere D3DXComputeBoundingSphere");
            if (FAILED(unlock)) Fail(L"Failed D3DXObject::CreateBoundingSphere UnlockVertexBuffer");
        }
        CreateBoundingSphere(static_cast<HierarchyFrame*>(frame->pFrameFirstChild));
    }
}

bool D3DXObject::IsVisible() {
    // D3DXMATRIX adds only functions to the plain matrix type, so the layouts agree.
    const D3DXMATRIX view(*reinterpret_cast<const D3DXMATRIX*>(TheDirectX9.SafeGetTransform(D3DTS_VIEW)));
    return IsSphereVisible(FrameRoot, view);
}

bool D3DXObject::IsSphereVisible(HierarchyFrame* frame, const D3DXMATRIX& view) {
    const ProjectionParameters projection = TheDirectX9.GetProjectionParameters();
    const float t = projection.HalfAngleTangent;
    // Half the view's width per unit of depth at a 4:3 aspect, widened by 0.1. With t = 0.5 it is
    // about 0.767, so at depth 10 the side planes lie at about 7.67 instead of 6.67.
    const float side = t * (4.0f / 3.0f) + 0.1f;
    const D3DXVECTOR3 normals[4] = {{-1.0f, 0.0f, side}, {1.0f, 0.0f, side}, {0.0f, -1.0f, t + 0.1f},
                                    {0.0f, 1.0f, t + 0.1f}};
    for (; frame; frame = static_cast<HierarchyFrame*>(frame->pFrameSibling)) {
        for (D3DXMESHCONTAINER* raw = frame->pMeshContainer; raw; raw = raw->pNextMeshContainer) {
            const auto* c = static_cast<HierarchyMeshContainer*>(raw);
            const D3DXMATRIX& m = frame->CombinedTransformationMatrix;
            const D3DXVECTOR3 centre(m._41, m._42, m._43);
            D3DXVECTOR3 p;
            D3DXVec3TransformCoord(&p, &centre, &view);
            const float r = c->BoundingRadius;
            bool inside = true;
            for (const D3DXVECTOR3& n : normals) {
                // The normals point inwards but are not unit length, hence the division to get a
                // true distance. With t = 0.5, a point at x = 10, y = 0, z = 10 lies about 1.85
                // outside the right plane: radius 1 is rejected, radius 2 passes.
                if (D3DXVec3Dot(&n, &p) / D3DXVec3Length(&n) + r < 0.0f) {
                    inside = false;
                    break;
                }
            }
            // Near and far are tested with the sphere's extent along the view axis; one that only
            // reaches into the range counts as visible.
            if (inside && projection.NearPlane < p.z + r && projection.FarPlane > p.z - r) return true;
        }
        if (IsSphereVisible(static_cast<HierarchyFrame*>(frame->pFrameFirstChild), view)) return true;
    }
    return false;
}

// A null name is treated like one that matches nothing.
D3DXMATRIX D3DXObject::GetFrameMatrix(const char* name, bool* found) const {
    D3DXMATRIX result = Identity();
    bool any = false;
    if (name) FindFrameMatrix(FrameRoot, name, &result, &any);
    if (found) *found = any;
    return result;
}

// Does not stop at a match: a later frame of the same name overwrites the result, and children
// come after siblings. An early return would change which duplicate wins. Names are compared with
// case.
void D3DXObject::FindFrameMatrix(const HierarchyFrame* frame, const char* name, D3DXMATRIX* result,
                                 bool* found) const {
    if (!frame) return;
    if (frame->Name && std::strcmp(frame->Name, name) == 0) {
        *result = frame->CombinedTransformationMatrix;
        *found = true;
    }
    FindFrameMatrix(static_cast<const HierarchyFrame*>(frame->pFrameSibling), name, result, found);
    FindFrameMatrix(static_cast<const HierarchyFrame*>(frame->pFrameFirstChild), name, result, found);
}

void D3DXObject::GetFrameNames(std::vector<std::string>& names) const { CollectFrameNames(FrameRoot, names); }

// Appends to the caller's list without clearing it, in the order FindFrameMatrix walks; unnamed
// frames are skipped and duplicates kept.
void D3DXObject::CollectFrameNames(const HierarchyFrame* frame, std::vector<std::string>& names) const {
    if (!frame) return;
    if (frame->Name) names.push_back(frame->Name);
    CollectFrameNames(static_cast<const HierarchyFrame*>(frame->pFrameSibling), names);
    CollectFrameNames(static_cast<const HierarchyFrame*>(frame->pFrameFirstChild), names);
}
