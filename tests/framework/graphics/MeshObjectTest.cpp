// Loading, animating, skinning and drawing generated X models on the device.
#include "DeviceFixture.h"
#include "TestModels.h"

#include "graphics/D3DXObject.h"
#include "graphics/D3DXToonShadedObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Characters outside ASCII become '?', so the result suits test messages but not the opening of
// files.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// The name "column" gives mesh_column.x in the current directory. Each call in these tests passes
// a name of its own, so no test overwrites the model of another. A failed write is recorded and
// the path is returned all the same.
std::wstring ModelFile(const wchar_t* name, const std::string& text) {
    const std::wstring path = std::wstring(L"mesh_") + name + L".x";
    EXPECT_TRUE(TestModels::Write(path, text));
    return path;
}

// A load that throws is recorded as a failure, but the object still comes back. Callers therefore
// assert the pointers they need before they use them.
template <class Object>
std::unique_ptr<Object> Loaded(const std::wstring& path) {
    auto object = std::make_unique<Object>();
    const std::wstring failure = gfxtest::Thrown([&] { object->Load(path.c_str()); });
    if (!failure.empty()) ADD_FAILURE() << Narrow(failure);
    return object;
}

// Separate from Loaded because this Load takes a second argument, the shade texture's file;
// nullptr asks for none.
std::unique_ptr<D3DXToonShadedObject> LoadedToon(const std::wstring& path) {
    auto object = std::make_unique<D3DXToonShadedObject>();
    const std::wstring failure = gfxtest::Thrown([&] { object->Load(path.c_str(), nullptr); });
    if (!failure.empty()) ADD_FAILURE() << Narrow(failure);
    return object;
}

// Searches depth first: the frame itself, everything below it, then its next sibling. The casts
// rely on the hierarchy being built of HierarchyFrame and HierarchyMeshContainer throughout.
// Returns nullptr for an empty hierarchy or one without a mesh.
HierarchyMeshContainer* FirstContainer(HierarchyFrame* frame) {
    for (; frame; frame = static_cast<HierarchyFrame*>(frame->pFrameSibling)) {
        if (frame->pMeshContainer) return static_cast<HierarchyMeshContainer*>(frame->pMeshContainer);
        if (auto* c = FirstContainer(static_cast<HierarchyFrame*>(frame->pFrameFirstChild))) return c;
    }
    return nullptr;
}

// Pixels that differ between two captures inside rows [top, bottom).
int DifferingPixels(const Capture& a, const Capture& b, int top, int bottom) {
    int count = 0;
    // The rows come from projected points and may lie off the screen, so they are clamped to the
    // picture. Only a's size is looked at: b must be as large.
    for (int y = std::max(top, 0); y < bottom && y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) count += a.At(x, y) != b.At(x, y);
    }
    return count;
}

// Counts exact matches only; a pixel that is off by one step in one channel is not counted.
int PixelsOf(const Capture& c, std::uint32_t colour) {
    return static_cast<int>(std::count(c.pixels.begin(), c.pixels.end(), colour));
}

// Relies on the clear colour reading back exactly as Background. A model pixel of that very colour
// would be missed.
int NonBackground(const Capture& c) { return c.width * c.height - PixelsOf(c, DeviceTest::Background); }

class MeshObject : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The eye stands 6 units in front of the origin, at height 1, and looks along +z. The
        // tests' screen rows and the place "behind the camera" follow from this.
        Look(D3DXVECTOR3(0.0f, 1.0f, -6.0f), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    }
    // One frame of the per-frame calling order at time t, kept as a picture
    // when a file name is given.
    template <class Object>
    Capture DrawAt(Object& object, double t, const wchar_t* picture = nullptr) {
        // The time is absolute, not a step, so a test may draw at 0.75 and then at 0.0 again. Both
        // calls must come before Draw, which shows the pose they leave.
        object.AdvanceTime(t);
        object.UpdateAnimationBlend();
        return Frame([&] {
            object.Draw();
            if (picture) TheDirectX9.SaveScreen(picture);
        });
    }
};

}  // namespace

TEST_F(MeshObject, SkinnedColumnBendsWhereItsUpperBoneMovesAndStaysBelow) {
    auto column = Loaded<D3DXObject>(ModelFile(L"column", TestModels::Column({})));
    ASSERT_NE(nullptr, column->FrameRoot);
    ASSERT_NE(nullptr, column->AnimController);
    const Capture straight = DrawAt(*column, 0.0);
    const Capture bent = DrawAt(*column, 0.75, L"column_bent.bmp");
    ASSERT_EQ(Width, straight.width);
    // Without these two checks, two empty pictures would pass the comparison of the lower rows
    // below.
    EXPECT_GT(NonBackground(straight), 500);
    EXPECT_GT(NonBackground(bent), 500);
    // Screen rows of the column's lower part (below y = 0.9) and upper part
    // (above y = 1.3).
    const int lowTop = static_cast<int>(Project(D3DXVECTOR3(0.0f, 0.9f, 0.0f)).y);
    // Rows count downwards, so the upper part of the column is the range from 0 to highBottom and
    // the lower part runs from lowTop to the bottom. The stretch between heights 0.9 and 1.3 is
    // not compared.
    const int highBottom = static_cast<int>(Project(D3DXVECTOR3(0.0f, 1.3f, 0.0f)).y);
    EXPECT_EQ(0, DifferingPixels(straight, bent, lowTop, Height));
    EXPECT_GT(DifferingPixels(straight, bent, 0, highBottom), 500);
}

TEST_F(MeshObject, VerticesTheLoaderDuplicatedFollowTheirBones) {
    // With a normal for each face, a corner shared by several faces must become several vertices.
    // Each copy needs the bone weights of the vertex it came from; a copy without them would stay
    // behind when the bone turns.
    TestModels::ColumnOptions faces;
    faces.FaceNormals = true;
    auto column = Loaded<D3DXObject>(ModelFile(L"faces", TestModels::Column(faces)));
    HierarchyMeshContainer* c = FirstContainer(column->FrameRoot);
    ASSERT_NE(nullptr, c);
    ASSERT_GT(c->SourceMesh->GetNumVertices(), 12u);  // the loader's duplicates
    DrawAt(*column, 0.75);
    // One stride serves both meshes, so the drawn mesh must keep the source's vertex format. The
    // position comes first in an FVF vertex, which makes floats 0 and 1 its x and y.
    const DWORD stride = D3DXGetFVFVertexSize(c->SourceMesh->GetFVF());
    const BYTE* source = nullptr;
    const BYTE* drawn = nullptr;
    ASSERT_EQ(S_OK, c->SourceMesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&source));
    ASSERT_EQ(S_OK, c->MeshData.pMesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&drawn));
    int stuck = 0, moved = 0;
    for (DWORD v = 0; v < c->SourceMesh->GetNumVertices(); ++v) {
        const float* from = reinterpret_cast<const float*>(source + v * stride);
        const float* to = reinterpret_cast<const float*>(drawn + v * stride);
        const bool same = std::fabs(from[0] - to[0]) + std::fabs(from[1] - to[1]) < 1e-4f;
        // Above the joint everything turns; at and below it nothing moves.
        if (from[1] > 1.5f) {
            ++(same ? stuck : moved);
        } else {
            EXPECT_TRUE(same) << v;
        }
    }
    c->MeshData.pMesh->UnlockVertexBuffer();
    c->SourceMesh->UnlockVertexBuffer();
    EXPECT_EQ(0, stuck);
    // Guards the check above it: with no vertex above 1.5, "none stuck" would hold for nothing.
    EXPECT_GT(moved, 4);
}

// Vertices of a container's drawn mesh that differ from the source's in x or y.
int MovedVertices(HierarchyMeshContainer* c, ID3DXMesh* drawnMesh) {
    const DWORD stride = D3DXGetFVFVertexSize(c->SourceMesh->GetFVF());
    const BYTE* source = nullptr;
    const BYTE* drawn = nullptr;
    int moved = 0;
    // The result -1 satisfies neither the "equal to 0" nor the "greater than 0" expectations of
    // the callers, so a source that cannot be locked fails the test.
    if (FAILED(c->SourceMesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&source))) return -1;
    if (SUCCEEDED(drawnMesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&drawn))) {
        for (DWORD v = 0; v < c->SourceMesh->GetNumVertices(); ++v) {
            const float* from = reinterpret_cast<const float*>(source + v * stride);
            const float* to = reinterpret_cast<const float*>(drawn + v * stride);
            moved += std::fabs(from[0] - to[0]) + std::fabs(from[1] - to[1]) >= 1e-4f;
        }
        drawnMesh->UnlockVertexBuffer();
    }
    c->SourceMesh->UnlockVertexBuffer();
    return moved;
}

// Each skinning writes the drawn copy that the draw before did not use, so
// that the device may still read that one: the copies take turns, and each
// keeps the pose it was drawn with.
TEST_F(MeshObject, SkinningWritesTheCopyNotDrawnLast) {
    auto column = Loaded<D3DXObject>(ModelFile(L"turns", TestModels::Column({})));
    HierarchyMeshContainer* c = FirstContainer(column->FrameRoot);
    ASSERT_NE(nullptr, c);
    DrawAt(*column, 0.0);
    // After a draw, MeshData.pMesh is the copy that was just drawn. The pointer is kept without a
    // reference of its own and is good only while the column lives.
    ID3DXMesh* straight = c->MeshData.pMesh;
    DrawAt(*column, 0.75);
    ID3DXMesh* bent = c->MeshData.pMesh;
    ASSERT_NE(straight, bent);
    EXPECT_EQ(0, MovedVertices(c, straight));
    EXPECT_GT(MovedVertices(c, bent), 0);
    // With two copies, the third draw is back at the first one. It is posed for time 0.0 again,
    // while the other copy must still hold the pose of 0.75.
    DrawAt(*column, 0.0);
    EXPECT_EQ(straight, c->MeshData.pMesh);
    EXPECT_EQ(0, MovedVertices(c, straight));
    EXPECT_GT(MovedVertices(c, bent), 0);
}

TEST_F(MeshObject, CameraFrameFollowsItsAnimationInWorldSpace) {
    auto column = Loaded<D3DXObject>(ModelFile(L"camera", TestModels::Column({})));
    // The animation moves the camera along z only, so the 1 expected in _41 can come only from
    // this world matrix. A frame matrix relative to the model would give 0 there.
    D3DXMatrixTranslation(column->GetWorldMatrix(), 1.0f, 0.0f, 0.0f);
    struct Case {
        double time;
        float z;
    };
    // The camera moves 10 units a second at first: 0.25 s gives 2.5 and 0.5 s gives 5. At 1.25 s
    // the animation has started over and stands where it did at 0.25 s.
    const Case cases[] = {{0.0, 0.0f}, {0.25, 2.5f}, {0.5, 5.0f}, {1.25, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        column->AdvanceTime(c.time);
        column->UpdateAnimationBlend();
        bool found = false;
        const D3DXMATRIX m = column->GetFrameMatrix("Camera", &found);
        EXPECT_TRUE(found);
        EXPECT_NEAR(1.0f, m._41, 1e-4f);
        EXPECT_NEAR(c.z, m._43, 1e-3f);
    }
    // Starts as true so that the false expected below must have been written by the call. The loop
    // above starts from false for the same reason. An unknown name yields the identity matrix.
    bool found = true;
    const D3DXMATRIX none = column->GetFrameMatrix("NoSuchFrame", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), none);
}

// This walk visits siblings before children, unlike FirstContainer above, which goes down before
// it goes along. Code that uses positions in this list depends on that order.
TEST_F(MeshObject, FrameNamesComeInWalkOrder) {
    auto column = Loaded<D3DXObject>(ModelFile(L"names", TestModels::Column({})));
    std::vector<std::string> names;
    column->GetFrameNames(names);
    // Root, then its sibling Camera, then Root's children.
    const std::vector<std::string> expected = {"Root", "Camera", "Bone0", "Bone1"};
    EXPECT_EQ(expected, names);
}

TEST_F(MeshObject, ToonOutlineSurroundsTheModelInTheSkinnedColour) {
    // Both objects load the same model and are drawn at the same time, so that the outline is the
    // only difference between the pictures.
    auto plain = Loaded<D3DXObject>(ModelFile(L"plain", TestModels::Column({})));
    auto toon = LoadedToon(ModelFile(L"toon", TestModels::Column({})));
    ASSERT_NE(nullptr, toon->Effect);
    const Capture without = DrawAt(*plain, 0.75);
    const Capture with = DrawAt(*toon, 0.75, L"column_toon.bmp");
    const std::uint32_t outline = 0x400000;
    // Shows first that the plain draw never produces this colour; only then does counting it in
    // the toon picture measure the outline.
    EXPECT_EQ(0, PixelsOf(without, outline));
    EXPECT_GT(PixelsOf(with, outline), 100);
    // The outline lies outside the plain silhouette: its pixels are
    // background in the plain picture.
    int outside = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (with.At(x, y) == outline && without.At(x, y) == Background) ++outside;
        }
    }
    EXPECT_GT(outside, 100);
    // The states the outline changed are put back.
    EXPECT_EQ(static_cast<uint32_t>(D3DCULL_CCW), DirectX9::GetCachedRenderState(D3DRS_CULLMODE));
    EXPECT_EQ(static_cast<uint32_t>(D3DTOP_MODULATE), DirectX9::GetCachedTextureStageState(0, D3DTSS_COLOROP));
    EXPECT_EQ(static_cast<uint32_t>(D3DTA_TEXTURE), DirectX9::GetCachedTextureStageState(0, D3DTSS_COLORARG1));
    EXPECT_EQ(0xFFFFFFFFu, DirectX9::GetCachedRenderState(D3DRS_TEXTUREFACTOR));
}

// A shade ramp of one colour writes that colour times the material's into
// the picture, so the shading technique can be told from the plain draw.
TEST_F(MeshObject, ShadeTextureDrawsThroughTheShadingTechnique) {
    // The ramp has 32 columns, as many as MaterialU divides the texture into. All its texels are
    // equal, so the result does not depend on which column or row the shading picks.
    IDirect3DTexture9* ramp = nullptr;
    ASSERT_EQ(S_OK, D3DXCreateTexture(DirectX9::GetDevice(), 32, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &ramp));
    D3DLOCKED_RECT locked;
    ASSERT_EQ(S_OK, ramp->LockRect(0, &locked, nullptr, 0));
    for (int y = 0; y < 4; ++y) {
        // Pitch is given in bytes and may be larger than 32 * 4, so each row is found from the
        // byte pointer and not by counting texels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < 32; ++x) row[x] = 0xFF00FF00;
    }
    ramp->UnlockRect(0);
    // Load takes the ramp as a file name, so it goes through a file; the texture itself is no
    // longer needed afterwards.
    ASSERT_EQ(S_OK, D3DXSaveTextureToFileW(L"shade_ramp.bmp", D3DXIFF_BMP, ramp, nullptr));
    ramp->Release();

    D3DXToonShadedObject toon;
    const std::wstring failure = gfxtest::Thrown(
        [&] { toon.Load(ModelFile(L"shaded", TestModels::Column({})).c_str(), L"shade_ramp.bmp"); });
    ASSERT_TRUE(failure.empty()) << Narrow(failure);
    ASSERT_NE(nullptr, toon.WhiteTexture.Entry);
    const Capture shaded = DrawAt(toon, 0.0, L"column_shaded.bmp");
    // Material (1, 0.2, 0.2) on the white texture, times the green ramp.
    EXPECT_GT(PixelsOf(shaded, 0x003300), 500);
    EXPECT_GT(PixelsOf(shaded, 0x400000), 50);  // and still outlined
    // The direction is (2, -1, 2) divided by its length 3, so it has unit length.
    EXPECT_NEAR(2.0f / 3, toon.LightDirection.x, 1e-5f);
    EXPECT_NEAR(-1.0f / 3, toon.LightDirection.y, 1e-5f);
    EXPECT_NEAR(2.0f / 3, toon.LightDirection.z, 1e-5f);
    toon.Release();
}

TEST_F(MeshObject, MeshWithoutMaterialsOrNormalsIsDrawnGreyUnderAlphaTest) {
    auto cube = Loaded<D3DXObject>(ModelFile(L"cube", TestModels::PlainCube()));
    HierarchyMeshContainer* c = FirstContainer(cube->FrameRoot);
    ASSERT_NE(nullptr, c);
    // The file has no normals, so the load must have added them.
    EXPECT_TRUE(c->MeshData.pMesh->GetFVF() & D3DFVF_NORMAL);
    ASSERT_EQ(1u, c->NumMaterials);
    EXPECT_FLOAT_EQ(0.5f, c->pMaterials[0].MatD3D.Diffuse.r);
    EXPECT_EQ(nullptr, c->Textures[0].Entry);
    // A pixel now passes only with an alpha above 0x10. If the default grey material were left
    // with an alpha of 0, the whole cube would be rejected and the picture would stay empty.
    TheDirectX9.SafeSetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    TheDirectX9.SafeSetRenderState(D3DRS_ALPHAREF, 0x10);
    TheDirectX9.SafeSetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    EXPECT_GT(NonBackground(DrawAt(*cube, 0.0)), 500);
}

TEST_F(MeshObject, MaterialsTakeAmbientFromDiffuseAndDrawingRestoresTheMaterial) {
    auto column = Loaded<D3DXObject>(ModelFile(L"material", TestModels::Column({})));
    HierarchyMeshContainer* c = FirstContainer(column->FrameRoot);
    ASSERT_NE(nullptr, c);
    const D3DMATERIAL9& m = c->pMaterials[0].MatD3D;
    // Materials in X files carry no ambient colour, so the load copies the diffuse one, all four
    // floats of it.
    EXPECT_EQ(0, std::memcmp(&m.Diffuse, &m.Ambient, sizeof m.Ambient));
    // A skinned container draws a managed clone; the source stays as loaded.
    ASSERT_NE(nullptr, c->SourceMesh);
    EXPECT_NE(c->SourceMesh, c->MeshData.pMesh);
    EXPECT_TRUE(c->MeshData.pMesh->GetOptions() & D3DXMESH_MANAGED);
    // The green of 0.25 differs from the 0.2 of the column's own material, so a material left
    // behind by the drawing would show.
    D3DMATERIAL9 before = {};
    before.Diffuse.g = 0.25f;
    TheDirectX9.SafeSetMaterial(&before);
    DrawAt(*column, 0.0);
    EXPECT_FLOAT_EQ(0.25f, TheDirectX9.GetCurrentMaterial()->Diffuse.g);
}

// Opens the per-subset settings to the test.
class SubsetStates : public D3DXObject {
public:
    using D3DXObject::SetSubsetStates;
};

TEST_F(MeshObject, SubsetNamingAMissingMaterialTakesTheLastOne) {
    auto column = Loaded<D3DXObject>(ModelFile(L"subsets", TestModels::Column({})));
    HierarchyMeshContainer* c = FirstContainer(column->FrameRoot);
    ASSERT_NE(nullptr, c);
    ASSERT_EQ(1u, c->NumMaterials);
    // This object loads no model: SetSubsetStates works on the container it is given. Subset 7
    // with a single material falls back to index 0; reading pMaterials[7] would go past the end of
    // the array.
    SubsetStates states;
    states.SetSubsetStates(c, 7);
    EXPECT_EQ(0, std::memcmp(&c->pMaterials[0].MatD3D, TheDirectX9.GetCurrentMaterial(), sizeof(D3DMATERIAL9)));
}

TEST_F(MeshObject, SkinnedModelWithoutAnimationHasItsBonesAndIsDrawn) {
    TestModels::ColumnOptions still;
    still.Animated = false;
    auto column = Loaded<D3DXObject>(ModelFile(L"still", TestModels::Column(still)));
    EXPECT_EQ(nullptr, column->AnimController);
    HierarchyMeshContainer* c = FirstContainer(column->FrameRoot);
    ASSERT_NE(nullptr, c);
    ASSERT_NE(nullptr, c->BoneMatrixPointers);
    // The two bones are those of the frames Bone0 and Bone1. They must be found by the load
    // itself, as no controller exists to move them.
    EXPECT_EQ(2u, column->NumBoneMatricesMax);
    // Without a controller, time, blends and updates do no harm.
    column->AddAnimationBlend(0, 10.0f);
    EXPECT_TRUE(column->AnimBlends.empty());
    EXPECT_GT(NonBackground(DrawAt(*column, 3.0)), 500);
}

TEST_F(MeshObject, TextureThatCannotLoadFailsTheLoadAfterTheLoaderReturns) {
    TestModels::ColumnOptions broken;
    broken.TextureName = "no_such_folder\\\\missing.bmp";
    D3DXObject column;
    const std::string message =
        Narrow(gfxtest::Thrown([&] { column.Load(ModelFile(L"broken", TestModels::Column(broken)).c_str()); }));
    EXPECT_NE(std::string::npos, message.find("D3DXCreateTextureFromFile[")) << message;
    EXPECT_NE(std::string::npos, message.find("missing.bmp")) << message;
    // A failed load leaves no half-built hierarchy behind.
    EXPECT_EQ(nullptr, column.FrameRoot);
    // Release must be harmless after a failed load, and again when there is nothing left to
    // release.
    column.Release();
    column.Release();
}

// The mesh loader reads the hierarchy of a file cut in its animation; the
// model must not then come up in its rest pose as if it had none.
TEST_F(MeshObject, FileCutInItsAnimationFailsTheLoad) {
    const std::string whole = TestModels::Column({});
    // Keeps the text up to 20 characters from the start of the first "AnimationKey" after
    // "AnimationSet": the 12 letters of the word and 8 more, so the file ends inside the key.
    // Searching from "AnimationSet" passes over any earlier mention of the word.
    const std::string cut = whole.substr(0, whole.find("AnimationKey", whole.find("AnimationSet")) + 20);
    const std::wstring path = ModelFile(L"cut", cut);
    D3DXObject column;
    const std::string message = Narrow(gfxtest::Thrown([&] { column.Load(path.c_str()); }));
    EXPECT_EQ("Failed D3DXObject::Load D3DXLoadMeshHierarchyFromX[mesh_cut.x]", message);
    EXPECT_EQ(nullptr, column.AnimController);
    column.Release();
    column.Release();
}

TEST_F(MeshObject, ModelOutOfViewIsNotDrawn) {
    auto column = Loaded<D3DXObject>(ModelFile(L"hidden", TestModels::Column({})));
    D3DXMatrixTranslation(column->GetWorldMatrix(), 0.0f, 0.0f, -20.0f);  // behind the camera
    EXPECT_EQ(0, NonBackground(DrawAt(*column, 0.0)));
    // The same object is brought back into view, which shows that a draw out of view does not keep
    // it from being drawn later.
    D3DXMatrixTranslation(column->GetWorldMatrix(), 0.0f, 0.0f, 0.0f);
    EXPECT_GT(NonBackground(DrawAt(*column, 0.0)), 500);
}

TEST_F(MeshObject, CrossFadeWeightsFollowTheBlendList) {
    auto column = Loaded<D3DXObject>(ModelFile(L"blend", TestModels::Column({})));
    // Loading an animated model already puts one entry into the list; fades are appended behind
    // it, the newest last.
    ASSERT_EQ(1u, column->AnimBlends.size());
    column->AdvanceTime(10.0);
    // Elapsed time over length would be 0 / 0 here. The older entry gets weight 0 but stays
    // listed, because an elapsed time of 0 is not beyond a length of 0.
    column->AddAnimationBlend(0, 0.0f);  // no length: complete at once, no NaN
    column->UpdateAnimationBlend();
    ASSERT_EQ(2u, column->AnimBlends.size());
    EXPECT_FLOAT_EQ(1.0f, column->AnimBlends[1].Weight);
    EXPECT_FLOAT_EQ(0.0f, column->AnimBlends[0].Weight);
    // Any later time drops the older entry.
    column->AdvanceTime(10.5);
    column->AddAnimationBlend(0, 4.0f);
    column->AdvanceTime(11.5);
    column->AddAnimationBlend(0, 2.0f);
    column->AdvanceTime(12.5);
    // At 12.5 the fade begun at 10.5 has run 2 of its 4 seconds and the one begun at 11.5 has run
    // 1 of 2. The entry that stood before the zero-length fade is dropped, which leaves three.
    column->UpdateAnimationBlend();
    ASSERT_EQ(3u, column->AnimBlends.size());
    const float b = 2.0f / 4.0f, a = 1.0f / 2.0f;  // raw weights of the two fades
    // With a and b both 0.5, the newest entry weighs 0.5, the middle one 0.5 * 0.5 = 0.25 and the
    // oldest 0.5 * (1 - 0.25) = 0.375. Each older entry is scaled by what the final weights of the
    // newer ones leave over.
    EXPECT_FLOAT_EQ(a, column->AnimBlends[2].Weight);
    EXPECT_FLOAT_EQ(b * (1 - a), column->AnimBlends[1].Weight);
    EXPECT_FLOAT_EQ((1 - a) * (1 - b * (1 - a)), column->AnimBlends[0].Weight);
    // Elapsed equal to the duration is not yet finished; beyond it, the
    // newest fade is all that is left.
    column->AdvanceTime(13.5);
    column->UpdateAnimationBlend();
    EXPECT_EQ(3u, column->AnimBlends.size());
    // The newest fade has now run 2.25 of its 2 seconds. The older one, at 3.25 of 4, is
    // unfinished but goes as well, since a completed fade hides everything before it.
    column->AdvanceTime(13.75);
    column->UpdateAnimationBlend();
    ASSERT_EQ(1u, column->AnimBlends.size());
    // The start time tells which entry survived: 11.5 belongs to the fade added last.
    EXPECT_FLOAT_EQ(11.5f, column->AnimBlends[0].StartTime);
    EXPECT_FLOAT_EQ(1.0f, column->AnimBlends[0].Weight);
}

// The value is (index + 0.5) / 32: 0.5 / 32 = 0.015625 for the first material and 31.5 / 32 =
// 0.984375 for index 31. Sampling at a column's centre keeps filtering from mixing in the
// neighbouring material's column.
TEST(ToonMaterialU, IsTheMaterialsColumnCentre) {
    EXPECT_FLOAT_EQ(0.015625f, D3DXToonShadedObject::MaterialU(0));
    EXPECT_FLOAT_EQ(0.046875f, D3DXToonShadedObject::MaterialU(1));
    EXPECT_FLOAT_EQ(0.984375f, D3DXToonShadedObject::MaterialU(31));
}
