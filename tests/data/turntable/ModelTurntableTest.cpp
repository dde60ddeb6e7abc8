// Every model of the run directory drawn by the game's own renderer from four
// sides around it, put together into one sheet for people to look at. It
// fails when a model does not load or a side shows nothing but the
// background, which is how broken data usually looks on screen.
#include "GraphicsTestSupport.h"

#include "graphics/D3DLight.h"
#include "graphics/D3DXToonShadedObject.h"
#include "graphics/DirectX9.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <d3dx9.h>

namespace {

constexpr wchar_t kModelDir[] = L".\\data\\graphics\\xfiles\\";
constexpr wchar_t kSheetName[] = L"turntables.bmp";

constexpr int kTile = 256;
constexpr int kLabelHeight = 20;
constexpr int kGap = 12;
constexpr int kViewsPerModel = 4;
constexpr int kModelsPerRow = 3;
constexpr int kGroupWidth = kViewsPerModel * kTile;
constexpr int kGroupHeight = kLabelHeight + kTile;
constexpr uint32_t kSheetBackground = 0x202020;
constexpr uint32_t kLabelColour = 0xF0F0F0;

// Far from every colour of the data, so that a drawn pixel is never taken
// for the background.
constexpr uint32_t kBackground = 0x2F4F6F;
constexpr int kBackgroundTolerance = 6;
// A model that fills less than this share of its tile is as good as absent.
constexpr int kMinimumDrawnPixels = kTile * kTile / 400;

// Long enough for the breathing and blinking of the rest pose to move away
// from the bind pose, short of any gesture.
constexpr double kPoseTime = 0.5;
constexpr float kFieldOfView = 0.7853982f;
constexpr float kFrameMargin = 1.1f;
constexpr float kPi = 3.14159265f;

// Degrees: around the up axis from the model's front (-z), and above the
// horizon.
struct View {
    float azimuth;
    float elevation;
};
constexpr View kAround[kViewsPerModel] = {{0.0f, 30.0f}, {90.0f, 30.0f}, {180.0f, 30.0f}, {270.0f, 30.0f}};
// Pieces lie flat with the kanji up: steep views, the last from below for
// the promoted side.
constexpr View kFlat[kViewsPerModel] = {{0.0f, 55.0f}, {90.0f, 35.0f}, {180.0f, 35.0f}, {0.0f, -55.0f}};

// The lights of the scenes that show the models: the match's for the board
// and the pieces, the studio's for the stage, the station and the hosts.
constexpr D3DVECTOR kMatchLight = {-1.0f, -1.0f, -1.0f};
constexpr D3DVECTOR kStudioLight = {-1.0f, -1.0f, 1.0f};

struct ModelSpec {
    const wchar_t* name;
    bool toonShaded;
    const D3DVECTOR* light;
    const View* views;
};

constexpr ModelSpec kModels[] = {
    {L"desk_syougiban", true, &kMatchLight, kAround},
    {L"koma_fu", true, &kMatchLight, kFlat},
    {L"koma_kyou", true, &kMatchLight, kFlat},
    {L"koma_keima", true, &kMatchLight, kFlat},
    {L"koma_gin", true, &kMatchLight, kFlat},
    {L"koma_kin", true, &kMatchLight, kFlat},
    {L"koma_kaku", true, &kMatchLight, kFlat},
    {L"koma_hisya", true, &kMatchLight, kFlat},
    {L"koma_ou", true, &kMatchLight, kFlat},
    {L"koma_gyoku", true, &kMatchLight, kFlat},
    {L"stage", false, &kStudioLight, kAround},
    {L"porvo_station", false, &kStudioLight, kAround},
    {L"rilla_news", true, &kStudioLight, kAround},
    {L"sobelin_news", true, &kStudioLight, kAround},
    {L"rilla_seiza_player", true, &kStudioLight, kAround},
    {L"rilla_seiza_announcer", true, &kStudioLight, kAround},
    {L"sobelin_seiza_player", true, &kStudioLight, kAround},
    {L"sobelin_seiza_announcer", true, &kStudioLight, kAround},
    {L"rilla_umauma", true, &kStudioLight, kAround},
    {L"sobelin_umauma", true, &kStudioLight, kAround},
    {L"sobelin_formula", true, &kStudioLight, kAround},
};

// The table's models, then any other model of the folder with the studio's
// look, so that a new model reaches the sheet before anyone adds it here.
std::vector<ModelSpec> ModelsToShow(std::vector<std::wstring>& extraNames) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((std::wstring(kModelDir) + L"*.x").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            name.resize(name.size() - 2);
            const bool known = std::any_of(std::begin(kModels), std::end(kModels), [&](const ModelSpec& spec) {
                return _wcsicmp(spec.name, name.c_str()) == 0;
            });
            if (!known) extraNames.push_back(name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    std::vector<ModelSpec> specs(std::begin(kModels), std::end(kModels));
    for (const std::wstring& name : extraNames) specs.push_back({name.c_str(), true, &kStudioLight, kAround});
    return specs;
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

struct Sphere {
    D3DXVECTOR3 centre;
    float radius;
};

// Vertex positions as the next draw places them: rigid meshes through their
// frames, skinned ones as the last draw left them (the bind pose before the
// first).
void CollectPoints(const HierarchyFrame* frame, std::vector<D3DXVECTOR3>& points) {
    for (; frame; frame = static_cast<const HierarchyFrame*>(frame->pFrameSibling)) {
        for (const D3DXMESHCONTAINER* raw = frame->pMeshContainer; raw; raw = raw->pNextMeshContainer) {
            ID3DXMesh* mesh = raw->MeshData.pMesh;
            void* data = nullptr;
            if (!mesh || FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data))) continue;
            const DWORD stride = D3DXGetFVFVertexSize(mesh->GetFVF());
            for (DWORD i = 0; i < mesh->GetNumVertices(); ++i) {
                const auto* p = reinterpret_cast<const D3DXVECTOR3*>(static_cast<const BYTE*>(data) + i * stride);
                D3DXVECTOR3 placed = *p;
                if (!raw->pSkinInfo) D3DXVec3TransformCoord(&placed, p, &frame->CombinedTransformationMatrix);
                points.push_back(placed);
            }
            mesh->UnlockVertexBuffer();
        }
        CollectPoints(static_cast<const HierarchyFrame*>(frame->pFrameFirstChild), points);
    }
}

bool BoundingSphere(const D3DXObject& model, Sphere* sphere) {
    std::vector<D3DXVECTOR3> points;
    CollectPoints(model.FrameRoot, points);
    if (points.empty()) return false;
    return SUCCEEDED(D3DXComputeBoundingSphere(points.data(), static_cast<DWORD>(points.size()),
                                               sizeof(D3DXVECTOR3), &sphere->centre, &sphere->radius)) &&
           sphere->radius > 0.0f;
}

// A camera on the sphere's circumscribing distance, the depth range tight
// around the model so that the game's 16-bit depth buffer keeps its detail.
void LookFrom(const Sphere& sphere, const View& view) {
    const float azimuth = view.azimuth * kPi / 180.0f;
    const float elevation = view.elevation * kPi / 180.0f;
    const float distance = sphere.radius * kFrameMargin / std::sin(kFieldOfView / 2.0f);
    const D3DXVECTOR3 direction(std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
                                -std::cos(azimuth) * std::cos(elevation));
    const D3DXVECTOR3 eye = sphere.centre + direction * distance;
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX matrix;
    D3DXMatrixLookAtLH(&matrix, &eye, &sphere.centre, &up);
    TheDirectX9.SafeSetTransform(D3DTS_VIEW, &matrix);
    float nearPlane = std::max(distance - sphere.radius * kFrameMargin, distance * 0.01f);
    float farPlane = distance + sphere.radius * kFrameMargin;
    float fieldOfView = kFieldOfView;
    TheDirectX9.SetProjection(&fieldOfView, &nearPlane, &farPlane);
}

int DrawnPixels(const gfxtest::Image& image) {
    int drawn = 0;
    for (uint32_t pixel : image.pixels) {
        for (int shift : {0, 8, 16}) {
            const int difference =
                static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((kBackground >> shift) & 0xFF);
            if (std::abs(difference) > kBackgroundTolerance) {
                ++drawn;
                break;
            }
        }
    }
    return drawn;
}

// The contact sheet in a GDI bitmap, so that labels are drawn with the
// system's own font.
class Sheet {
public:
    Sheet(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        previousBitmap_ = SelectObject(dc_, bitmap_);
        font_ = CreateFontW(-14, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"");
        previousFont_ = SelectObject(dc_, font_);
        SetBkMode(dc_, TRANSPARENT);
        SetTextColor(dc_, RGB((kLabelColour >> 16) & 0xFF, (kLabelColour >> 8) & 0xFF, kLabelColour & 0xFF));
        if (bits_) std::fill(bits_, bits_ + static_cast<size_t>(width) * height, kSheetBackground);
    }
    ~Sheet() {
        SelectObject(dc_, previousFont_);
        SelectObject(dc_, previousBitmap_);
        DeleteObject(font_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    void Paste(const gfxtest::Image& tile, int left, int top) {
        if (!bits_) return;
        for (int y = 0; y < tile.height && top + y < height_; ++y) {
            for (int x = 0; x < tile.width && left + x < width_; ++x) {
                bits_[static_cast<size_t>(top + y) * width_ + left + x] = tile.At(x, y);
            }
        }
    }
    void Label(const std::wstring& text, int left, int top) {
        TextOutW(dc_, left, top, text.c_str(), static_cast<int>(text.size()));
    }
    gfxtest::Image Pixels() const {
        GdiFlush();
        gfxtest::Image image = gfxtest::Filled(width_, height_, kSheetBackground);
        if (bits_) {
            for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = bits_[i] & 0x00FFFFFF;
        }
        return image;
    }

private:
    int width_;
    int height_;
    uint32_t* bits_ = nullptr;
    HDC dc_;
    HBITMAP bitmap_;
    HFONT font_;
    HGDIOBJ previousBitmap_;
    HGDIOBJ previousFont_;
};

class ModelTurntable : public testing::Test {
protected:
    void SetUp() override {
        const std::wstring failure =
            gfxtest::Thrown([this] { device_ = std::make_unique<gfxtest::TestDevice>(kTile, kTile); });
        ASSERT_TRUE(failure.empty()) << Narrow(failure);
        ClearParameters clear;
        clear.Color = 0xFF000000 | kBackground;
        TheDirectX9.SetClearParameters(clear);
        TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, TRUE);
        TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        TheDirectX9.SafeSetTransform(D3DTS_WORLD, &identity);
    }
    void TearDown() override {
        light_.Release();
        device_.reset();
    }

    // The scene's light, as its scene makes it: white, a little ambient.
    void UseLight(const D3DVECTOR& direction) {
        light_.Release();
        D3DLIGHT9 light = {};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        light.Ambient = {0.2f, 0.2f, 0.2f, 0.0f};
        light.Direction = direction;
        light_.Create(light);
    }

    // Loaded as the game loads it (toon-shaded ones without a shade
    // texture) and posed a little way into animation set 0.
    std::unique_ptr<D3DXObject> Load(const ModelSpec& spec, std::wstring* failure) {
        const std::wstring path = std::wstring(kModelDir) + spec.name + L".x";
        std::unique_ptr<D3DXObject> model;
        *failure = gfxtest::Thrown([&] {
            if (spec.toonShaded) {
                auto toon = std::make_unique<D3DXToonShadedObject>();
                toon->Load(path.c_str(), nullptr);
                model = std::move(toon);
            } else {
                model = std::make_unique<D3DXObject>();
                model->Load(path.c_str());
            }
        });
        if (!failure->empty()) return nullptr;
        model->AddAnimationBlend(0, 0.0f);
        model->UpdateAnimationBlend();
        model->AdvanceTime(kPoseTime);
        model->UpdateAnimationBlend();
        return model;
    }

    // Skinned vertices take the pose only when drawn: one unseen frame from
    // the bind pose's sphere, then the sphere of what it drew, so that a
    // seated figure fills its tiles like a standing one.
    bool PosedSphere(D3DXObject& model, Sphere* sphere) {
        if (!BoundingSphere(model, sphere)) return false;
        DrawView(model, *sphere, kAround[0]);
        return BoundingSphere(model, sphere);
    }

    gfxtest::Image DrawView(D3DXObject& model, const Sphere& sphere, const View& view) {
        gfxtest::Image image;
        LookFrom(sphere, view);
        EXPECT_TRUE(gfxtest::DrawFrame([&] {
            model.Draw();
            image = gfxtest::ReadBackBuffer();
        }));
        return image;
    }

    std::unique_ptr<gfxtest::TestDevice> device_;
    D3DLight light_;
};

// Every model shows on every side; the sheet is written whatever the
// outcome, since a broken model is just what a person wants to see.
TEST_F(ModelTurntable, EveryModelLoadsAndShowsFromEverySide) {
    std::vector<std::wstring> extraNames;
    const std::vector<ModelSpec> models = ModelsToShow(extraNames);
    const int count = static_cast<int>(models.size());
    const int rows = (count + kModelsPerRow - 1) / kModelsPerRow;
    Sheet sheet(kGap + kModelsPerRow * (kGroupWidth + kGap), kGap + rows * (kGroupHeight + kGap));
    for (int m = 0; m < count; ++m) {
        const ModelSpec& spec = models[m];
        SCOPED_TRACE(Narrow(spec.name));
        const int left = kGap + (m % kModelsPerRow) * (kGroupWidth + kGap);
        const int top = kGap + (m / kModelsPerRow) * (kGroupHeight + kGap);
        UseLight(*spec.light);
        std::wstring failure;
        std::unique_ptr<D3DXObject> model = Load(spec, &failure);
        if (!model) {
            ADD_FAILURE() << "does not load: " << Narrow(failure);
            sheet.Label(std::wstring(spec.name) + L": does not load", left, top);
            continue;
        }
        Sphere sphere = {};
        if (!PosedSphere(*model, &sphere)) {
            ADD_FAILURE() << "has no vertices";
            sheet.Label(std::wstring(spec.name) + L": no vertices", left, top);
            continue;
        }
        wchar_t label[128];
        std::swprintf(label, 128, L"%ls  (r %.3g at %.3g, %.3g, %.3g)", spec.name, sphere.radius, sphere.centre.x,
                      sphere.centre.y, sphere.centre.z);
        sheet.Label(label, left, top);
        for (int v = 0; v < kViewsPerModel; ++v) {
            const View& view = spec.views[v];
            const gfxtest::Image image = DrawView(*model, sphere, view);
            EXPECT_GE(DrawnPixels(image), kMinimumDrawnPixels)
                << "shows nothing from azimuth " << view.azimuth << ", elevation " << view.elevation;
            sheet.Paste(image, left + v * kTile, top + kLabelHeight);
        }
    }
    const std::wstring dir = KV_REVIEW_DIR;
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring path = dir + L"\\" + kSheetName;
    gfxtest::WriteBmp(path, sheet.Pixels());
    EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "no sheet at " << Narrow(path);
}

}  // namespace
