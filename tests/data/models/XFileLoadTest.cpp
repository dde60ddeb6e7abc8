// The generated models load with the platform's own X-file loader, the way
// the game loads them: every model gives its frames, meshes, materials and
// textures, and the cameras' animation data reads back through ID3DXFile,
// whose data the game's animation layer uses. Run in the run directory, so
// texture names resolve as the game resolves them.
#include <gtest/gtest.h>

#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>
#include <d3dx9xof.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What the allocator saw of one file.
struct LoadedModel {
    // Names in the order the loader creates the frames; a frame without a name is recorded as an
    // empty string, so the count still matches.
    std::vector<std::string> frames;
    std::vector<std::string> textures;
    int containers = 0;
    int materials = 0;
    int faces = 0;
    std::vector<std::string> bones;
    // Runs parallel to bones: entry i is the number of vertices that bones[i] moves. Both lists
    // grow across all containers of the file.
    std::vector<DWORD> influences;  // per bone
};

// The loader's name strings need not outlive the callback, so each frame and container gets its
// own copy. It is made with new[] and freed with delete[] in the Destroy methods; null stays null,
// which delete[] accepts.
char* CopyName(const char* name) {
    if (name == nullptr) return nullptr;
    char* copy = new char[std::strlen(name) + 1];
    std::strcpy(copy, name);
    return copy;
}

// D3DXLoadMeshHierarchyFromX calls the Create methods while it parses, and D3DXFrameDestroy calls
// the Destroy methods on what they made. Create and Destroy must therefore match in how they
// allocate and count references. Names and counts go into the caller's LoadedModel, which outlives
// the frames.
class RecordingHierarchy : public ID3DXAllocateHierarchy {
public:
    explicit RecordingHierarchy(LoadedModel& model) : model_(model) {}

    STDMETHOD(CreateFrame)(const char* name, D3DXFRAME** out) override {
        // The braces zero the sibling, child and mesh pointers. The loader fills in only the links
        // it needs, and D3DXFrameDestroy follows them until it meets null.
        auto* frame = new D3DXFRAME{};
        frame->Name = CopyName(name);
        D3DXMatrixIdentity(&frame->TransformationMatrix);
        model_.frames.push_back(name ? name : "");
        *out = frame;
        return S_OK;
    }

    STDMETHOD(CreateMeshContainer)(const char* name, const D3DXMESHDATA* data, const D3DXMATERIAL* materials,
                                   const D3DXEFFECTINSTANCE*, DWORD materialCount, const DWORD*,
                                   ID3DXSkinInfo* skin, D3DXMESHCONTAINER** out) override {
        auto* container = new D3DXMESHCONTAINER{};
        container->Name = CopyName(name);
        // This copies only the raw mesh pointer, so the container needs a reference of its own,
        // taken below, before the loader drops its own.
        container->MeshData = *data;
        if (data->pMesh) {
            data->pMesh->AddRef();
            model_.faces += static_cast<int>(data->pMesh->GetNumFaces());
        }
        // Null for a rigid mesh, which then adds nothing to bones or influences.
        if (skin) {
            skin->AddRef();
            container->pSkinInfo = skin;
            for (DWORD b = 0; b < skin->GetNumBones(); ++b) {
                model_.bones.push_back(skin->GetBoneName(b));
                model_.influences.push_back(skin->GetNumBoneInfluences(b));
            }
        }
        ++model_.containers;
        // Only the count and the texture names are kept. The container's own material fields stay
        // null, so DestroyMeshContainer has none to free.
        model_.materials += static_cast<int>(materialCount);
        for (DWORD i = 0; i < materialCount; ++i) {
            // A material may have no texture, and then its name is null. Names used by several
            // materials are recorded once for each.
            if (materials[i].pTextureFilename) model_.textures.push_back(materials[i].pTextureFilename);
        }
        *out = container;
        return S_OK;
    }

    // Frees this one frame only; D3DXFrameDestroy visits the children, siblings and containers
    // itself.
    STDMETHOD(DestroyFrame)(D3DXFRAME* frame) override {
        delete[] frame->Name;
        delete frame;
        return S_OK;
    }

    // Gives back the references taken in CreateMeshContainer, one for the mesh and one for the
    // skin, if they were present.
    STDMETHOD(DestroyMeshContainer)(D3DXMESHCONTAINER* container) override {
        delete[] container->Name;
        if (container->MeshData.pMesh) container->MeshData.pMesh->Release();
        if (container->pSkinInfo) container->pSkinInfo->Release();
        delete container;
        return S_OK;
    }

private:
    LoadedModel& model_;
};

class XFileLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Never shown; it exists because the device needs a window to belong to.
        window_ = CreateWindowExW(0, L"STATIC", L"models", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d_, nullptr);
        D3DPRESENT_PARAMETERS pp{};
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.BackBufferFormat = D3DFMT_UNKNOWN;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        ASSERT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device_), D3D_OK);
    }

    // Runs even when an assertion in SetUp stopped it halfway, so each pointer may still be null.
    // The order is the reverse of creation, with the window outliving the device that uses it.
    void TearDown() override {
        if (device_) device_->Release();
        if (d3d_) d3d_->Release();
        if (window_) DestroyWindow(window_);
    }

    // Loads one file and frees it again; the result holds copies and stays valid after that. A
    // failure is reported with EXPECT, since ASSERT cannot return from a function with a value.
    // The caller then goes on with whatever was recorded so far.
    LoadedModel Load(const wchar_t* path) {
        LoadedModel model;
        RecordingHierarchy allocator(model);
        D3DXFRAME* root = nullptr;
        ID3DXAnimationController* controller = nullptr;
        HRESULT hr = D3DXLoadMeshHierarchyFromXW(path, D3DXMESH_MANAGED, device_, &allocator, nullptr, &root,
                                                 &controller);
        EXPECT_EQ(hr, D3D_OK) << "0x" << std::hex << hr;
        if (controller) controller->Release();
        // Must use the allocator that built the tree, because the frames came from its new.
        if (root) D3DXFrameDestroy(root, &allocator);
        return model;
    }

    HWND window_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
};

struct ModelCase {
    const wchar_t* path;
    const char* frame;  // a frame the model must have
    // The exact number of mesh containers, not a minimum.
    int containers;
};

constexpr ModelCase kModels[] = {
    {L".\\data\\graphics\\xfiles\\desk_syougiban.x", "Syougiban", 4},
    {L".\\data\\graphics\\xfiles\\koma_fu.x", "Koma", 1},
    {L".\\data\\graphics\\xfiles\\koma_kyou.x", "Koma", 1},
    {L".\\data\\graphics\\xfiles\\koma_keima.x", "Koma", 1},
    {L".\\data\\graphics\\xfiles\\koma_gin.x", "Koma", 1},
    {L".\\data\\graphics\\xfiles\\koma_kin.x", "Koma", 1},
    {L".\\data\\graphics\\xfiles\\koma_kaku.x", "Koma", 1},
    {L".\\data\\graphics\\xfiles\\koma_hisya.x", "Koma", 1},
    {L".\\data\\graphics\\xfiles\\koma_ou.x", "Koma", 1},
    {L".\\data\\graphics\\xfiles\\koma_gyoku.x", "Koma", 1},
    {L".\\data\\graphics\\xfiles\\stage.x", "StageCamera", 12},
    {L".\\data\\graphics\\xfiles\\porvo_station.x", "StationCamera", 1},
    {L".\\data\\graphics\\xfiles\\rilla_news.x", "Head", 1},
    {L".\\data\\graphics\\xfiles\\sobelin_news.x", "Head", 1},
    {L".\\data\\graphics\\xfiles\\rilla_seiza_player.x", "Head", 1},
    {L".\\data\\graphics\\xfiles\\rilla_seiza_announcer.x", "Head", 1},
    {L".\\data\\graphics\\xfiles\\sobelin_seiza_player.x", "Head", 1},
    {L".\\data\\graphics\\xfiles\\sobelin_seiza_announcer.x", "Head", 1},
    {L".\\data\\graphics\\xfiles\\rilla_umauma.x", "Head", 1},
    {L".\\data\\graphics\\xfiles\\sobelin_umauma.x", "Head", 1},
    {L".\\data\\graphics\\xfiles\\sobelin_formula.x", "Head", 1},
};

TEST_F(XFileLoadTest, EveryModelLoadsWithItsFramesMaterialsAndTextures) {
    for (const ModelCase& c : kModels) {
        // Nine models share the frame name Koma, so the index into kModels tells them apart: index
        // 1 is koma_fu.x. The loop variable must stay a reference for this subtraction to work.
        SCOPED_TRACE(testing::Message() << c.frame << " in model " << static_cast<int>(&c - kModels));
        LoadedModel model = Load(c.path);
        EXPECT_EQ(model.containers, c.containers);
        // Compares totals over the whole file, so one container with two materials can make up for
        // another with none.
        EXPECT_GE(model.materials, model.containers);
        EXPECT_GT(model.faces, 0);
        bool found = false;
        for (const std::string& f : model.frames) found = found || f == c.frame;
        EXPECT_TRUE(found);
        EXPECT_FALSE(model.textures.empty());
        // The names are opened just as the model file spells them, so a relative one is looked up
        // from the run directory.
        for (const std::string& t : model.textures) {
            IDirect3DTexture9* texture = nullptr;
            EXPECT_EQ(D3DXCreateTextureFromFileA(device_, t.c_str(), &texture), D3D_OK) << t;
            if (texture) texture->Release();
        }
    }
}

// The generators' textures are stored bottom row first; the platform must
// see the picture upright (a texture upside down would turn the writing on
// the pieces over).
TEST_F(XFileLoadTest, TexturesReachThePlatformUpright) {
    IDirect3DTexture9* texture = nullptr;
    // One level and no filtering keep the texels as they are in the file, and the managed pool
    // allows the texture to be locked.
    ASSERT_EQ(D3DXCreateTextureFromFileExA(device_, KV_FIXTURES "halves.tga", D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                           D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE,
                                           0, nullptr, nullptr, &texture), D3D_OK);
    D3DLOCKED_RECT rect{};
    ASSERT_EQ(texture->LockRect(0, &rect, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* rows = static_cast<const unsigned char*>(rect.pBits);
    // A texel read as a DWORD is 0xAARRGGBB; the mask drops alpha, so pure red gives 0xFF0000.
    DWORD top = *reinterpret_cast<const DWORD*>(rows) & 0xFFFFFF;
    // Rows are Pitch bytes apart, which may be more than the width times four. The picture needs
    // at least eight rows for this read.
    DWORD bottom = *reinterpret_cast<const DWORD*>(rows + 7 * rect.Pitch) & 0xFFFFFF;
    texture->UnlockRect(0);
    texture->Release();
    EXPECT_EQ(top, 0xFF0000u);
    EXPECT_EQ(bottom, 0x0000FFu);
}

// The shared writer's skin data reaches the skinning layer: bones named as
// their frames, with their influences.
TEST_F(XFileLoadTest, SkinnedModelOfTheWriterLoadsWithItsBones) {
    // The empty wide literal joins with the narrow one from the macro and makes the whole path
    // wide.
    LoadedModel model = Load(L"" KV_FIXTURES "skinned.x");
    ASSERT_EQ(model.containers, 1);
    EXPECT_EQ(model.frames, (std::vector<std::string>{"Hips", "Chest"}));
    // The vectors compare in order, so swapped bones fail as well as missing ones.
    EXPECT_EQ(model.bones, (std::vector<std::string>{"Hips", "Chest"}));
    EXPECT_EQ(model.influences, (std::vector<DWORD>{4, 4}));
    EXPECT_EQ(model.faces, 4);
}

// Template identifiers of the animation objects (fixed by the file format).
constexpr GUID kAnimTicksPerSecond = {0x9E415A43, 0x7BA6, 0x4A73, {0x87, 0x43, 0xB7, 0x3D, 0x47, 0xE8, 0x84, 0x76}};
constexpr GUID kAnimationSet = {0x3D82AB50, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
constexpr GUID kAnimationKey = {0x10DD46A8, 0x775B, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};

struct CameraTrack {
    DWORD ticksPerSecond = 0;
    std::string frame;
    // 99 is no key type of the format, so a file without animation keys fails the check for type
    // 4.
    DWORD keyType = 99;
    DWORD keys = 0;
    // In ticks, not seconds; it is the time of the key stored last, so it is the track's end only
    // if the keys are in ascending order.
    DWORD lastTime = 0;
};

// The first call asks for the size, which counts the closing zero: 12 for StageCamera. Returning
// through c_str() cuts that zero off; with it, the comparison with the expected name would fail.
// An unnamed object gives an empty string.
std::string NameOf(ID3DXFileData* data) {
    SIZE_T size = 0;
    data->GetName(nullptr, &size);
    std::string name(size, '\0');
    if (size) data->GetName(&name[0], &size);
    return name.c_str();
}

// An animation holds a reference to the frame it moves and its key objects, in either order. With
// several of either, the last one read wins.
void ReadAnimation(ID3DXFileData* animation, CameraTrack& track) {
    SIZE_T children = 0;
    animation->GetChildren(&children);
    for (SIZE_T i = 0; i < children; ++i) {
        ID3DXFileData* child = nullptr;
        if (FAILED(animation->GetChild(i, &child))) continue;
        GUID type{};
        child->GetType(&type);
        if (child->IsReference()) {
            track.frame = NameOf(child);
        } else if (IsEqualGUID(type, kAnimationKey)) {
            SIZE_T size = 0;
            const void* raw = nullptr;
            if (SUCCEEDED(child->Lock(&size, &raw))) {
                const DWORD* d = static_cast<const DWORD*>(raw);
                track.keyType = d[0];
                track.keys = d[1];
                // Keys are stepped over by their own value count. A matrix key has 16 values and
                // takes 2 + 16 = 18 DWORDs, so 60 of them end at DWORD 2 + 60 * 18 = 1082. The
                // values are floats of the same width and are never looked at.
                const DWORD* key = d + 2;  // time, value count, values
                for (DWORD k = 0; k < track.keys; ++k) {
                    track.lastTime = key[0];
                    key += 2 + key[1];
                }
                // The walk must end exactly at the end of the data; a wrong key count or value
                // count shows up here.
                EXPECT_EQ(size, static_cast<SIZE_T>(reinterpret_cast<const char*>(key) -
                                                    static_cast<const char*>(raw)));
                child->Unlock();
            }
        }
        child->Release();
    }
}

CameraTrack ReadCameraTrack(const char* path) {
    CameraTrack track;
    ID3DXFile* file = nullptr;
    EXPECT_EQ(D3DXFileCreate(&file), S_OK);
    if (!file) return track;
    ID3DXFileEnumObject* objects = nullptr;
    HRESULT hr = file->CreateEnumObject(path, D3DXF_FILELOAD_FROMFILE, &objects);
    EXPECT_EQ(hr, S_OK) << "0x" << std::hex << hr;
    SIZE_T count = 0;
    // Without an enumerator the count stays 0 and the loop is skipped, so the track keeps its
    // defaults and the caller's checks fail.
    if (objects) objects->GetChildren(&count);
    for (SIZE_T i = 0; i < count; ++i) {
        ID3DXFileData* data = nullptr;
        if (FAILED(objects->GetChild(i, &data))) continue;
        GUID type{};
        data->GetType(&type);
        if (IsEqualGUID(type, kAnimTicksPerSecond)) {
            SIZE_T size = 0;
            const void* raw = nullptr;
            if (SUCCEEDED(data->Lock(&size, &raw))) {
                track.ticksPerSecond = *static_cast<const DWORD*>(raw);
                data->Unlock();
            }
        } else if (IsEqualGUID(type, kAnimationSet) && track.frame.empty()) {
            // Sets are read only until one has named a frame; later sets cannot overwrite the
            // track.
            SIZE_T animations = 0;
            data->GetChildren(&animations);
            for (SIZE_T a = 0; a < animations; ++a) {
                ID3DXFileData* animation = nullptr;
                if (SUCCEEDED(data->GetChild(a, &animation))) {
                    ReadAnimation(animation, track);
                    animation->Release();
                }
            }
        }
        data->Release();
    }
    if (objects) objects->Release();
    file->Release();
    return track;
}

// Needs no fixture, because ID3DXFile reads the data without a device.
TEST(XFileAnimationTest, CamerasFlyOverTheEyeCatch) {
    struct Case {
        const char* path;
        const char* frame;
        double lastTime;  // the last time the eye-catch gives the model
    };
    // The divisors are doubles to keep the fraction: 359 / 6.0 is about 59.83 seconds, where whole
    // numbers would give 59 and let a shorter track pass.
    const Case cases[] = {
        {".\\data\\graphics\\xfiles\\stage.x", "StageCamera", 359 / 6.0},
        {".\\data\\graphics\\xfiles\\porvo_station.x", "StationCamera", 119 / 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CameraTrack track = ReadCameraTrack(c.path);
        EXPECT_EQ(track.frame, c.frame);
        // Type 4 is a matrix key, the whole transformation in one key.
        EXPECT_EQ(track.keyType, 4u);
        // Guards the division below; a file without the tick rate leaves it at 0 and ends the test
        // here.
        ASSERT_GT(track.ticksPerSecond, 0u);
        // Ticks become seconds here: at 4800 ticks per second, a limit of 59.5 needs a last key at
        // tick 285600 or later.
        EXPECT_GE(track.lastTime / static_cast<double>(track.ticksPerSecond), c.lastTime);
        EXPECT_GE(track.keys, 60u);
    }
}

}  // namespace
