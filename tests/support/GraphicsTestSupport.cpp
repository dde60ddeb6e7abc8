/*
 * Opens and closes the window and device that drawing tests use, and turns rendered or saved
 * pixels into images that can be checked. A TestDevice makes its window first and starts
 * TheDirectX9 on it, then lets everything go in the opposite order. ReadBackBuffer and LoadBmp
 * both deliver 0x00RRGGBB pixels with the top row first, the form that WriteBmp, RegionIs and
 * RegionHas expect. Reading failures give an empty image, which a region check with a positive
 * right or bottom edge then reports as too small.
 */
#include "GraphicsTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "graphics/D3DLight.h"
#include "graphics/D3DSafeEffect.h"
#include "graphics/D3DSafeTexture.h"
#include "graphics/DirectX9.h"

namespace gfxtest {

namespace {

constexpr wchar_t kWindowClass[] = L"KvGraphicsTestWindow";

void RegisterWindowClass() {
    // The class stays registered for the life of the process while windows come and go, and
    // registering the same name again would fail.
    static bool registered = false;
    if (registered) {
        return;
    }
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);
    registered = true;
}

void PumpMessages() {
    MSG message;
    // PeekMessageW does not wait, so this returns as soon as the queue is empty.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Whatever a test left in the registries is let go with the device, so that
// the next test starts from empty ones.
void ReleaseLeftovers() {
    while (!D3DSafeTexture::Entries().empty()) {
        D3DSafeTexture handle;
        handle.Entry = D3DSafeTexture::Entries().front();
        // Setting the count to 1 makes the single Release below the last one, however many handles
        // the test left. The loop ends only because that release takes the entry off the list.
        handle.Entry->ReferenceCount = 1;
        handle.Release();
    }
    while (!D3DSafeEffect::Entries().empty()) {
        D3DSafeEffect handle;
        handle.Entry = D3DSafeEffect::Entries().front();
        handle.Entry->ReferenceCount = 1;
        handle.Release();
    }
}

// Shift 0 gives blue, 8 green and 16 red. The result is signed so that Near can subtract in either
// order.
int Channel(uint32_t color, int shift) {
    return static_cast<int>((color >> shift) & 0xFF);
}

// The limit is inclusive and applies to each channel alone: with tolerance 8, F7F7F7 is near
// FFFFFF (8 off in each), but F6FFFF is not (9 off in red). The top byte is ignored.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) {
            return false;
        }
    }
    return true;
}

// Starts at the highest byte and shifts down to the lowest, so 18 00 reads as 0x0018, or 24. The
// offset is not checked here; callers make sure the bytes exist.
uint32_t ReadLittle(const std::vector<uint8_t>& bytes, size_t offset, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes[offset + i];
    }
    return value;
}

// The reverse of ReadLittle: 54 in four bytes becomes 36 00 00 00. With size 3 a colour goes out
// as blue, green, red, the order of BMP pixels.
void PutLittle(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

TestWindow::TestWindow(int width, int height) : window_(nullptr) {
    RegisterWindowClass();
    // A plain popup has no border or caption, so the window size is also the client size.
    window_ = CreateWindowExW(0, kWindowClass, L"graphics test", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    PumpMessages();
}

TestWindow::~TestWindow() {
    if (window_ != nullptr) {
        DestroyWindow(window_);
        PumpMessages();
    }
}

// As a member, window_ is built before this body runs and destroyed after the destructor's body,
// so the device has a live window throughout.
TestDevice::TestDevice(int width, int height, bool depth24) : window_(width, height) {
    TheDirectX9.Init(window_.Handle(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), true, depth24);
}

TestDevice::~TestDevice() {
    // Textures and effects belong to the device, so they go before it does.
    ReleaseLeftovers();
    for (D3DLight* light : D3DLight::Lights()) {
        light->Release();
    }
    TheDirectX9.Release();
}

Image ReadBackBuffer() {
    Image image;
    IDirect3DDevice9* device = DirectX9::GetDevice();
    IDirect3DSurface9* surface = nullptr;
    // GetBackBuffer adds a reference, which the Release at the end gives back; a reference left
    // open would make a later device reset fail.
    if (device == nullptr || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface))) {
        return image;
    }
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        image.width = static_cast<int>(desc.Width);
        image.height = static_cast<int>(desc.Height);
        image.pixels.resize(static_cast<size_t>(image.width) * image.height);
        for (int y = 0; y < image.height; ++y) {
            // Pitch counts bytes and can exceed width * 4, so the step to a row is made on a byte
            // pointer before the cast to pixels.
            const uint32_t* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < image.width; ++x) {
                image.pixels[static_cast<size_t>(y) * image.width + x] = row[x] & 0x00FFFFFF;
            }
        }
        surface->UnlockRect();
    }
    surface->Release();
    return image;
}

Image LoadBmp(const std::wstring& path) {
    Image image;
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the field reads below
    // stay in range. A file that cannot be opened gives no bytes and ends here too.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
        return image;
    }
    const uint32_t dataOffset = ReadLittle(bytes, 10, 4);
    const int width = static_cast<int32_t>(ReadLittle(bytes, 18, 4));
    const int rawHeight = static_cast<int32_t>(ReadLittle(bytes, 22, 4));
    const int bits = static_cast<int>(ReadLittle(bytes, 28, 2));
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    if ((bits != 24 && bits != 32) || width <= 0 || height <= 0) {
        return image;
    }
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, and (15 +
    // 3) & ~3 gives 16.
    const size_t stride = ((static_cast<size_t>(width) * bits / 8) + 3) & ~static_cast<size_t>(3);
    if (bytes.size() < dataOffset + stride * height) {
        return image;
    }
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // A negative height marks rows stored top first. Otherwise the bottom row comes first:
        // with height 4, y = 0 reads stored row 3.
        const int sourceRow = rawHeight < 0 ? y : height - 1 - y;
        const size_t row = dataOffset + stride * sourceRow;
        for (int x = 0; x < width; ++x) {
            // Three bytes are read even at 32 bits, which drops the fourth and leaves the top byte
            // zero.
            image.pixels[static_cast<size_t>(y) * width + x] = ReadLittle(bytes, row + x * (bits / 8), 3);
        }
    }
    return image;
}

void WriteBmp(const std::wstring& path, const Image& image) {
    const size_t stride = (static_cast<size_t>(image.width) * 3 + 3) & ~static_cast<size_t>(3);
    // A 2 x 2 image has a stride of 8, so 16 bytes of pixels and a file size of 70.
    const uint32_t dataSize = static_cast<uint32_t>(stride * image.height);
    std::vector<uint8_t> bytes = {'B', 'M'};
    PutLittle(bytes, 54 + dataSize, 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, 54, 4);
    PutLittle(bytes, 40, 4);
    PutLittle(bytes, static_cast<uint32_t>(image.width), 4);
    PutLittle(bytes, static_cast<uint32_t>(image.height), 4);
    PutLittle(bytes, 1, 2);
    PutLittle(bytes, 24, 2);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, dataSize, 4);
    for (int i = 0; i < 4; ++i) PutLittle(bytes, 0, 4);
    // The height was written as positive, so the rows must go out bottom first.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            PutLittle(bytes, image.At(x, y), 3);
        }
        for (size_t pad = static_cast<size_t>(image.width) * 3; pad < stride; ++pad) bytes.push_back(0);
    }
    std::ofstream file(std::filesystem::path(path), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Image Filled(int width, int height, uint32_t color) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, color);
    return image;
}

testing::AssertionResult RegionIs(const Image& image, const RECT& region, uint32_t color, int tolerance) {
    // At does not check its index, so the size is tested first. The region's left and top must not
    // be negative.
    if (image.width < region.right || image.height < region.bottom) {
        return testing::AssertionFailure() << "image " << image.width << "x" << image.height
                                           << " does not hold the region";
    }
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            if (!Near(image.At(x, y), color, tolerance)) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel (%d, %d) is %06X, expected %06X", x, y,
                              static_cast<unsigned>(image.At(x, y)), static_cast<unsigned>(color));
                return testing::AssertionFailure() << text;
            }
        }
    }
    // A region without pixels also ends here, as a success.
    return testing::AssertionSuccess();
}

testing::AssertionResult RegionHas(const Image& image, const RECT& region, uint32_t color, int minimum,
                                   int tolerance) {
    if (image.width < region.right || image.height < region.bottom) {
        return testing::AssertionFailure() << "image " << image.width << "x" << image.height
                                           << " does not hold the region";
    }
    // The whole region is counted before the comparison, so a failure reports the full number
    // found.
    int count = 0;
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            count += Near(image.At(x, y), color, tolerance) ? 1 : 0;
        }
    }
    if (count >= minimum) {
        return testing::AssertionSuccess();
    }
    char text[96];
    std::snprintf(text, sizeof text, "%d pixels near %06X, expected at least %d", count,
                  static_cast<unsigned>(color), minimum);
    return testing::AssertionFailure() << text;
}

std::wstring ScratchDir() {
    static std::wstring dir;
    if (dir.empty()) {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        wchar_t name[64];
        std::swprintf(name, 64, L"kv-gfx-%lu-%lu\\", GetCurrentProcessId(), GetTickCount());
        dir = std::wstring(base) + name;
        CreateDirectoryW(dir.c_str(), nullptr);
        // Registered after dir was constructed, so the handler runs before dir is destroyed. The
        // error_code overload keeps a failed removal from throwing during exit.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::path(dir), ignored);
        });
    }
    return dir;
}

}  // namespace gfxtest
