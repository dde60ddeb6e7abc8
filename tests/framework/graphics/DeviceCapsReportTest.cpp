/*
 * Checks the text that the device capability report sends to the debug output. The fixture diverts
 * that output into one string before each test and restores the old function afterwards. The tests
 * fill a D3DCAPS9 by hand, or create a device, and then compare single lines picked out by their
 * label.
 */
#include "graphics/DirectX9.h"

#include <gtest/gtest.h>

#include <string>

#include "GraphicsTestSupport.h"
#include "system/DebugStream.h"

namespace {

std::wstring Captured;

void Capture(const wchar_t* text) {
    // Appending makes the checks independent of how many pieces the report is written in.
    Captured += text;
}

class DeviceCapsReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Captured.clear();
        previous_ = DebugOutput::SetOutputFunction(Capture);
    }
    void TearDown() override { DebugOutput::SetOutputFunction(previous_); }

    // The report line that starts with the label.
    static std::wstring Line(const std::wstring& label) {
        // The leading line break ties the label to the start of a line. The heading opens the text
        // without one, so Line cannot find it.
        const size_t start = Captured.find(L"\n" + label);
        // A visible marker keeps a missing line apart from one whose value is empty.
        if (start == std::wstring::npos) return L"(missing)";
        const size_t end = Captured.find(L'\n', start + 1);
        return Captured.substr(start + 1, end - start - 1);
    }

    DebugOutput::OutputFunction previous_ = nullptr;
};

TEST_F(DeviceCapsReportTest, FieldsAreSpelledOutByKind) {
    D3DCAPS9 caps = {};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.Caps = D3DCAPS_READ_SCANLINE;
    caps.Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD | D3DCAPS3_COPY_TO_VIDMEM | D3DCAPS3_COPY_TO_SYSTEMMEM |
                 D3DCAPS3_LINEAR_TO_SRGB_PRESENTATION;
    caps.DeclTypes = 0x8;
    caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps.MaxTextureWidth = 4096;
    // The negative number checks that the field is printed as signed.
    caps.VS20Caps.NumTemps = -3;
    caps.FVFCaps = 0x8;  // a texture-coordinate count
    DirectX9::ReportDeviceCaps(caps);
    // rfind with position 0 can match only at the very start, so this pins down the heading and
    // the first field.
    EXPECT_EQ(Captured.rfind(L"--- Device Capacity ---\n-> DeviceType : D3DDEVTYPE_HAL\n", 0), 0u);
    // Fields made of flags put a space after each name, hence the trailing blanks, and print
    // nothing after the label when no flag is set. Caps prints one name without that space. The
    // label of PrimitiveMiscCaps really has two spaces before its colon.
    const struct {
        const wchar_t* label;
        const wchar_t* line;
    } cases[] = {
        {L"-> Caps : ", L"-> Caps : D3DCAPS_READ_SCANLINE"},
        {L"-> Caps2 : ", L"-> Caps2 : "},
        {L"-> Caps3 : ",
         L"-> Caps3 : D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD D3DCAPS3_COPY_TO_VIDMEM D3DCAPS3_COPY_TO_SYSTEMMEM "
         L"D3DCAPS3_LINEAR_TO_SRGB_PRESENTATION "},
        {L"-> DeclTypes : ", L"-> DeclTypes : D3DDTCAPS_SHORT4N "},
        {L"-> FVFCaps : ", L"-> FVFCaps : D3DFVFCAPS_TEXCOORDCOUNTMASK "},
        {L"-> VertexShaderVersion : ", L"-> VertexShaderVersion : 2.0"},
        {L"-> PixelShaderVersion : ", L"-> PixelShaderVersion : 3.0"},
        {L"-> MaxTextureWidth : ", L"-> MaxTextureWidth : 4096"},
        {L"-> VS20Caps.NumTemps : ", L"-> VS20Caps.NumTemps : -3"},
        {L"-> DestBlendCaps : ", L"-> DestBlendCaps : Same as SrcBlendCaps"},
        {L"-> PrimitiveMiscCaps  : ", L"-> PrimitiveMiscCaps  : "},
        {L"-> MaxPixelShader30InstructionSlots : ", L"-> MaxPixelShader30InstructionSlots : 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Line(c.label), c.line);
    }
    // The report ends with an empty line after its last value.
    EXPECT_EQ(Captured.substr(Captured.size() - 3), L"0\n\n");
}

TEST_F(DeviceCapsReportTest, AnyOtherCapsValueIsNoName) {
    D3DCAPS9 caps = {};
    // Caps is compared as a whole, so one extra bit hides the name that the known bit would give
    // alone.
    caps.Caps = D3DCAPS_READ_SCANLINE | 0x1;
    caps.DeviceType = static_cast<D3DDEVTYPE>(7);
    DirectX9::ReportDeviceCaps(caps);
    EXPECT_EQ(Line(L"-> Caps : "), L"-> Caps : ---");
    // The heading is 23 characters and a line break, so the first field begins at offset 24.
    EXPECT_EQ(Captured.find(L"-> DeviceType : ---\n"), 24u);
}

TEST_F(DeviceCapsReportTest, InitReportsTheCreatedDevice) {
    // The device is made after SetUp has diverted the output, so the report written during Init is
    // caught.
    gfxtest::TestDevice device(320, 240);
    EXPECT_EQ(Line(L"-> DeviceType : "), L"-> DeviceType : D3DDEVTYPE_HAL");
    EXPECT_EQ(Line(L"-> VertexShaderVersion : "), L"-> VertexShaderVersion : 3.0");
}

}  // namespace
