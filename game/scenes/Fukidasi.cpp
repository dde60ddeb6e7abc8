#include "scenes/Fukidasi.h"

#include <algorithm>

#include "FailureGuard.h"
#include "ScreenModeCallbacks.h"
#include "graphics/D3DFont.h"
#include "graphics/DirectX9.h"
#include "scenes/IntroductionScript.h"
#include "system/GlobalParameter.h"
#include "system/TextConvert.h"

std::vector<Fukidasi*> FukidasiList;
HHOOK Fukidasi::Hook = nullptr;
D3DFont* Fukidasi::Font = nullptr;

namespace {

const wchar_t kTexturePath[] = L".\\data\\graphics\\fukidasi.tga";
constexpr char kMarker = '\\';
constexpr char kNewLine = 'n';
constexpr char kWait = 'w';
constexpr float kVirtualWidth = 640.0f;
constexpr int kFontUnits = 16;
// GDI colour (0x00BBGGRR): red 143, green 139, blue 130.
constexpr COLORREF kTextColor = 0x00828B8F;
constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;

// The picture: 256 x 144 units of the virtual screen.
constexpr float kLeft = 192.0f;
constexpr float kTop = 48.0f;
constexpr float kRight = 448.0f;
constexpr float kBottom = 192.0f;
// The first line starts 24 units right of the picture's left edge and 26
// below its top; lines are 16 units apart.
constexpr float kTextLeft = 216.0f;
constexpr float kTextTop = 74.0f;
constexpr float kLineSpacing = 16.0f;
constexpr float kSideOffsetX = 5.0f;
constexpr float kSideOffsetY = -5.0f;

struct Offset {
    float x;
    float y;
};

Offset SideOffset(int side) {
    if (side == Fukidasi::kOffsetSide) return {kSideOffsetX, kSideOffsetY};
    return {0.0f, 0.0f};
}

uint32_t BackBufferWidth() {
    const D3DPRESENT_PARAMETERS* parameters = TheDirectX9.GetPresentParameters();
    return parameters != nullptr ? parameters->BackBufferWidth : static_cast<uint32_t>(kVirtualWidth);
}

// The screen-mode callback list outlives every GameMain, and GameMain's own
// destructor deletes the actors that are left: a balloon therefore keeps its
// entry in the list itself and never asks for the application object, which
// may be half torn down (or, in the tests, not there at all).
void RegisterDeviceReset() { ScreenModeCallbackList.push_back(Fukidasi::OnDeviceReset); }

void UnregisterDeviceReset() {
    std::vector<ScreenModeCallback>& callbacks = ScreenModeCallbackList;
    auto it = std::find(callbacks.begin(), callbacks.end(), Fukidasi::OnDeviceReset);
    if (it != callbacks.end()) callbacks.erase(it);
}

// Takes down what only the last balloon may take down.
void ReleaseShared() {
    if (!FukidasiList.empty()) return;
    Fukidasi::ReleaseFont();
    if (Fukidasi::Hook != nullptr) UnhookWindowsHookEx(Fukidasi::Hook);
    Fukidasi::Hook = nullptr;
}

}  // namespace

Fukidasi::Fukidasi() : IsVisible(0), Side(0) {
    RegisterDeviceReset();
    try {
        TheDirectX9.CreateTexture(kTexturePath, &Texture);
        if (FukidasiList.empty() && Hook == nullptr) {
            Hook = SetWindowsHookExW(WH_GETMESSAGE, GetMsgHookProc, nullptr, GetCurrentThreadId());
            if (Hook == nullptr) throw L"Failed Fukidasi::Fukidasi SetWindowsHookEx";
            CreateFont();
        }
    } catch (...) {
        // Dead before it lived: nothing of it may stay behind.
        UnregisterDeviceReset();
        TheDirectX9.ReleaseTexture(&Texture);
        ReleaseShared();
        Kill();
        throw;
    }
    FukidasiList.push_back(this);
}

Fukidasi::~Fukidasi() {
    UnregisterDeviceReset();
    TheDirectX9.ReleaseTexture(&Texture);
    auto it = std::find(FukidasiList.begin(), FukidasiList.end(), this);
    if (it != FukidasiList.end()) FukidasiList.erase(it);
    ReleaseShared();
}

void Fukidasi::SetText(int side, const std::string& text) {
    Side = side;
    Text = text;
    IsVisible = 1;
}

int Fukidasi::Update() { return 1; }

int Fukidasi::OnMouseMessage(UINT message, WPARAM, LPARAM) {
    if (message != WM_LBUTTONDOWN) return 1;
    Notify(0);
    IsVisible = 0;
    return 1;
}

// A listener's failure goes to the message loop, never back through the
// system's frames.
LRESULT CALLBACK Fukidasi::GetMsgHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const MSG& message = *reinterpret_cast<const MSG*>(lParam);
        FailureGuard::RunAndDefer([&] {
            // By index: a listener may end a balloon (or make one) meanwhile.
            for (size_t i = 0; i < FukidasiList.size(); ++i) {
                FukidasiList[i]->OnMouseMessage(message.message, message.wParam, message.lParam);
            }
        });
    }
    if (FukidasiList.empty()) return 0;
    return CallNextHookEx(Hook, code, wParam, lParam);
}

bool Fukidasi::CreateFont() {
    Font = new D3DFont;
    D3DFontDesc desc;
    desc.Height = FontHeight(BackBufferWidth());
    desc.Width = 0;
    std::wstring face;
    ConvertToWideString(GlobalParameter::GetInstance()->Font, face);
    face.resize(std::min(face.size(), sizeof(desc.FaceName) / sizeof(desc.FaceName[0]) - 1));
    std::copy(face.begin(), face.end(), desc.FaceName);
    desc.FaceName[face.size()] = L'\0';
    desc.Color = kTextColor;
    Font->CreateFont(desc);
    return true;
}

// The GDI font goes with the holder: deleting a D3DFont alone would leave it
// behind, once for every balloon and every screen-mode change.
bool Fukidasi::ReleaseFont() {
    if (Font != nullptr) {
        Font->DeleteFont();
        delete Font;
    }
    Font = nullptr;
    return true;
}

void Fukidasi::OnDeviceReset(int) {
    // One shared font: one rebuild serves every balloon.
    if (FukidasiList.empty()) return;
    ReleaseFont();
    CreateFont();
}

std::vector<std::string> Fukidasi::SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends a double-byte character (ソ, 表, 能...) is
        // no marker.
        if (IsShiftJisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            lines.back() += text.substr(i, 2);
            ++i;
            continue;
        }
        const bool isMarker = text[i] == kMarker && i + 1 < text.size();
        if (isMarker && text[i + 1] == kWait) break;
        if (isMarker && text[i + 1] == kNewLine) {
            if (lines.size() == kMaxLines) break;
            lines.emplace_back();
            ++i;
            continue;
        }
        lines.back() += text[i];
    }
    return lines;
}

int Fukidasi::FontHeight(uint32_t backBufferWidth) {
    return static_cast<int>(-kFontUnits * (static_cast<float>(backBufferWidth) / kVirtualWidth));
}

void Fukidasi::BalloonQuad(int side, ScreenVertexTex vertices[4]) {
    const Offset offset = SideOffset(side);
    // Every side but the offset one sees the picture mirrored.
    const float leftU = side == kOffsetSide ? 0.0f : 1.0f;
    const float rightU = 1.0f - leftU;
    const float left = kLeft + offset.x;
    const float right = kRight + offset.x;
    const float top = kTop + offset.y;
    const float bottom = kBottom + offset.y;
    vertices[0] = {left, top, 0.0f, 1.0f, kOpaqueWhite, leftU, 0.0f};
    vertices[1] = {right, top, 0.0f, 1.0f, kOpaqueWhite, rightU, 0.0f};
    vertices[2] = {left, bottom, 0.0f, 1.0f, kOpaqueWhite, leftU, 1.0f};
    vertices[3] = {right, bottom, 0.0f, 1.0f, kOpaqueWhite, rightU, 1.0f};
}

POINT Fukidasi::LinePosition(int side, int line, float scale) {
    const Offset offset = SideOffset(side);
    POINT position;
    position.x = static_cast<LONG>((kTextLeft + offset.x) * scale);
    position.y = static_cast<LONG>((kTextTop + kLineSpacing * static_cast<float>(line) + offset.y) * scale);
    return position;
}

int Fukidasi::Draw() {
    if (IsVisible == 0) return 1;
    ScreenVertexTex vertices[4];
    BalloonQuad(Side, vertices);
    TheDirectX9.SafeSetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    TheDirectX9.SafeSetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    TheDirectX9.SafeSetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    TheDirectX9.SafeSetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    DirectX9::GetDevice()->SetFVF(ScreenVertexTex::FVF);
    TheDirectX9.SafeSetTexture(0, &Texture);
    DrawScreenPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(ScreenVertexTex));

    if (Font == nullptr) return 1;
    const float scale = static_cast<float>(BackBufferWidth()) / kVirtualWidth;
    Font->BeginFont();
    Font->SetBackMode(true);
    const std::vector<std::string> lines = SplitLines(Text);
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].empty()) continue;
        std::wstring wide;
        ConvertToWideString(lines[k], wide);
        const POINT at = LinePosition(Side, static_cast<int>(k), scale);
        Font->Draw(at.x, at.y, wide.c_str());
    }
    Font->EndFont();
    return 1;
}
