// DirectX9::CheckDeviceCaps: the created device's caps, one line per field,
// written to the debugger. Diagnostic output only; nothing reads it back.
#include <cstddef>
#include <cstring>

#include "graphics/DirectX9.h"
#include "system/DebugStream.h"

namespace {

// One printable constant: the macro's spelling and its numeric value. The pointer refers to a
// string literal, so it stays valid for the whole run and nothing has to free it.
struct Flag {
    const char* name;
    DWORD value;
};

// The # operator takes the argument before it is expanded, so the text is the macro's own spelling
// and not its number. The cast brings enumerators such as D3DDEVTYPE_HAL and plain integer
// constants to the one type that ReportRow compares and masks.
#define KV_FLAG(name) {#name, static_cast<DWORD>(name)}

// Plain enumerators, not bits: HAL is 1, REF is 2 and SW is 3. A bit test on SW would print all
// three names because 3 is 1 | 2, which is why the DeviceType row uses Kind::ValueName.
constexpr Flag kDeviceTypes[] = {KV_FLAG(D3DDEVTYPE_HAL), KV_FLAG(D3DDEVTYPE_REF), KV_FLAG(D3DDEVTYPE_SW)};
constexpr Flag kCaps[] = {KV_FLAG(D3DCAPS_READ_SCANLINE)};
constexpr Flag kCaps2[] = {KV_FLAG(D3DCAPS2_CANAUTOGENMIPMAP), KV_FLAG(D3DCAPS2_CANCALIBRATEGAMMA),
                           KV_FLAG(D3DCAPS2_CANMANAGERESOURCE), KV_FLAG(D3DCAPS2_DYNAMICTEXTURES),
                           KV_FLAG(D3DCAPS2_FULLSCREENGAMMA)};
constexpr Flag kCaps3[] = {KV_FLAG(D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD), KV_FLAG(D3DCAPS3_COPY_TO_VIDMEM),
                           KV_FLAG(D3DCAPS3_COPY_TO_SYSTEMMEM), KV_FLAG(D3DCAPS3_LINEAR_TO_SRGB_PRESENTATION)};
// Bits, not counts: ONE is 1, TWO is 2, THREE is 4, FOUR is 8, and IMMEDIATE is the top bit,
// 0x80000000. A field of 0x80000001 therefore prints IMMEDIATE and then ONE.
// D3DPRESENT_INTERVAL_DEFAULT is 0, which no mask test can detect, so it has no place here.
constexpr Flag kPresentationIntervals[] = {
    KV_FLAG(D3DPRESENT_INTERVAL_IMMEDIATE), KV_FLAG(D3DPRESENT_INTERVAL_ONE), KV_FLAG(D3DPRESENT_INTERVAL_TWO),
    KV_FLAG(D3DPRESENT_INTERVAL_THREE), KV_FLAG(D3DPRESENT_INTERVAL_FOUR)};
constexpr Flag kCursorCaps[] = {KV_FLAG(D3DCURSORCAPS_COLOR), KV_FLAG(D3DCURSORCAPS_LOWRES)};
// Names are printed in table order and not in bit order, here as in the other flag lists. Moving
// an entry changes the report text only. Device creation with hardware vertex processing depends
// on D3DDEVCAPS_HWTRANSFORMANDLIGHT, so that name is the one to look for when a fallback was
// taken.
constexpr Flag kDevCaps[] = {
    KV_FLAG(D3DDEVCAPS_CANBLTSYSTONONLOCAL), KV_FLAG(D3DDEVCAPS_CANRENDERAFTERFLIP),
    KV_FLAG(D3DDEVCAPS_DRAWPRIMITIVES2), KV_FLAG(D3DDEVCAPS_DRAWPRIMITIVES2EX),
    KV_FLAG(D3DDEVCAPS_DRAWPRIMTLVERTEX), KV_FLAG(D3DDEVCAPS_EXECUTESYSTEMMEMORY),
    KV_FLAG(D3DDEVCAPS_EXECUTEVIDEOMEMORY), KV_FLAG(D3DDEVCAPS_HWRASTERIZATION),
    KV_FLAG(D3DDEVCAPS_HWTRANSFORMANDLIGHT), KV_FLAG(D3DDEVCAPS_NPATCHES), KV_FLAG(D3DDEVCAPS_PUREDEVICE),
    KV_FLAG(D3DDEVCAPS_QUINTICRTPATCHES), KV_FLAG(D3DDEVCAPS_RTPATCHES), KV_FLAG(D3DDEVCAPS_RTPATCHHANDLEZERO),
    KV_FLAG(D3DDEVCAPS_SEPARATETEXTUREMEMORIES), KV_FLAG(D3DDEVCAPS_TEXTURENONLOCALVIDMEM),
    KV_FLAG(D3DDEVCAPS_TEXTURESYSTEMMEMORY), KV_FLAG(D3DDEVCAPS_TEXTUREVIDEOMEMORY),
    KV_FLAG(D3DDEVCAPS_TLVERTEXSYSTEMMEMORY), KV_FLAG(D3DDEVCAPS_TLVERTEXVIDEOMEMORY)};
constexpr Flag kPrimitiveMiscCaps[] = {
    KV_FLAG(D3DPMISCCAPS_MASKZ), KV_FLAG(D3DPMISCCAPS_CULLNONE), KV_FLAG(D3DPMISCCAPS_CULLCW),
    KV_FLAG(D3DPMISCCAPS_CULLCCW), KV_FLAG(D3DPMISCCAPS_COLORWRITEENABLE),
    KV_FLAG(D3DPMISCCAPS_CLIPPLANESCALEDPOINTS), KV_FLAG(D3DPMISCCAPS_CLIPTLVERTS),
    KV_FLAG(D3DPMISCCAPS_TSSARGTEMP), KV_FLAG(D3DPMISCCAPS_BLENDOP), KV_FLAG(D3DPMISCCAPS_NULLREFERENCE),
    KV_FLAG(D3DPMISCCAPS_INDEPENDENTWRITEMASKS), KV_FLAG(D3DPMISCCAPS_PERSTAGECONSTANT),
    KV_FLAG(D3DPMISCCAPS_FOGANDSPECULARALPHA), KV_FLAG(D3DPMISCCAPS_SEPARATEALPHABLEND),
    KV_FLAG(D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS), KV_FLAG(D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING),
    KV_FLAG(D3DPMISCCAPS_FOGVERTEXCLAMPED)};
constexpr Flag kRasterCaps[] = {
    KV_FLAG(D3DPRASTERCAPS_ANISOTROPY), KV_FLAG(D3DPRASTERCAPS_COLORPERSPECTIVE), KV_FLAG(D3DPRASTERCAPS_DITHER),
    KV_FLAG(D3DPRASTERCAPS_DEPTHBIAS), KV_FLAG(D3DPRASTERCAPS_FOGRANGE), KV_FLAG(D3DPRASTERCAPS_FOGTABLE),
    KV_FLAG(D3DPRASTERCAPS_FOGVERTEX), KV_FLAG(D3DPRASTERCAPS_MIPMAPLODBIAS),
    KV_FLAG(D3DPRASTERCAPS_MULTISAMPLE_TOGGLE), KV_FLAG(D3DPRASTERCAPS_SCISSORTEST),
    KV_FLAG(D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS), KV_FLAG(D3DPRASTERCAPS_WBUFFER), KV_FLAG(D3DPRASTERCAPS_WFOG),
    KV_FLAG(D3DPRASTERCAPS_ZBUFFERLESSHSR), KV_FLAG(D3DPRASTERCAPS_ZFOG), KV_FLAG(D3DPRASTERCAPS_ZTEST)};
// Shared by the ZCmpCaps and AlphaCmpCaps rows, so an edit changes both lines. A device that
// supports all eight comparisons has 0xFF in the field and prints every name, starting with ALWAYS
// although NEVER is the lowest bit.
constexpr Flag kCmpCaps[] = {KV_FLAG(D3DPCMPCAPS_ALWAYS), KV_FLAG(D3DPCMPCAPS_EQUAL), KV_FLAG(D3DPCMPCAPS_GREATER),
                             KV_FLAG(D3DPCMPCAPS_GREATEREQUAL), KV_FLAG(D3DPCMPCAPS_LESS),
                             KV_FLAG(D3DPCMPCAPS_LESSEQUAL), KV_FLAG(D3DPCMPCAPS_NEVER),
                             KV_FLAG(D3DPCMPCAPS_NOTEQUAL)};
constexpr Flag kBlendCaps[] = {
    KV_FLAG(D3DPBLENDCAPS_BLENDFACTOR), KV_FLAG(D3DPBLENDCAPS_BOTHINVSRCALPHA), KV_FLAG(D3DPBLENDCAPS_BOTHSRCALPHA),
    KV_FLAG(D3DPBLENDCAPS_DESTALPHA), KV_FLAG(D3DPBLENDCAPS_DESTCOLOR), KV_FLAG(D3DPBLENDCAPS_INVDESTALPHA),
    KV_FLAG(D3DPBLENDCAPS_INVDESTCOLOR), KV_FLAG(D3DPBLENDCAPS_INVSRCALPHA), KV_FLAG(D3DPBLENDCAPS_INVSRCCOLOR),
    KV_FLAG(D3DPBLENDCAPS_ONE), KV_FLAG(D3DPBLENDCAPS_SRCALPHA), KV_FLAG(D3DPBLENDCAPS_SRCALPHASAT),
    KV_FLAG(D3DPBLENDCAPS_SRCCOLOR), KV_FLAG(D3DPBLENDCAPS_ZERO)};
constexpr Flag kShadeCaps[] = {KV_FLAG(D3DPSHADECAPS_ALPHAGOURAUDBLEND), KV_FLAG(D3DPSHADECAPS_COLORGOURAUDRGB),
                               KV_FLAG(D3DPSHADECAPS_FOGGOURAUD), KV_FLAG(D3DPSHADECAPS_SPECULARGOURAUDRGB)};
// Some of these names are limits and not abilities: POW2, SQUAREONLY, CUBEMAP_POW2, VOLUMEMAP_POW2
// and NOPROJECTEDBUMPENV restrict what a texture may be. POW2 must be read together with
// NONPOW2CONDITIONAL: with both printed, other sizes are allowed under conditions; with POW2 alone
// they are not.
constexpr Flag kTextureCaps[] = {
    KV_FLAG(D3DPTEXTURECAPS_ALPHA), KV_FLAG(D3DPTEXTURECAPS_ALPHAPALETTE), KV_FLAG(D3DPTEXTURECAPS_CUBEMAP),
    KV_FLAG(D3DPTEXTURECAPS_CUBEMAP_POW2), KV_FLAG(D3DPTEXTURECAPS_MIPCUBEMAP), KV_FLAG(D3DPTEXTURECAPS_MIPMAP),
    KV_FLAG(D3DPTEXTURECAPS_MIPVOLUMEMAP), KV_FLAG(D3DPTEXTURECAPS_NONPOW2CONDITIONAL),
    KV_FLAG(D3DPTEXTURECAPS_NOPROJECTEDBUMPENV), KV_FLAG(D3DPTEXTURECAPS_PERSPECTIVE),
    KV_FLAG(D3DPTEXTURECAPS_POW2), KV_FLAG(D3DPTEXTURECAPS_PROJECTED), KV_FLAG(D3DPTEXTURECAPS_SQUAREONLY),
    KV_FLAG(D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE), KV_FLAG(D3DPTEXTURECAPS_VOLUMEMAP),
    KV_FLAG(D3DPTEXTURECAPS_VOLUMEMAP_POW2)};
// Shared by four rows: the plain, cube, volume and vertex texture filter caps. The MINF, MAGF and
// MIPF groups are separate bits, so linear minification says nothing about linear mip filtering.
constexpr Flag kFilterCaps[] = {
    KV_FLAG(D3DPTFILTERCAPS_MAGFPOINT), KV_FLAG(D3DPTFILTERCAPS_MAGFLINEAR),
    KV_FLAG(D3DPTFILTERCAPS_MAGFANISOTROPIC), KV_FLAG(D3DPTFILTERCAPS_MAGFPYRAMIDALQUAD),
    KV_FLAG(D3DPTFILTERCAPS_MAGFGAUSSIANQUAD), KV_FLAG(D3DPTFILTERCAPS_MINFPOINT),
    KV_FLAG(D3DPTFILTERCAPS_MINFLINEAR), KV_FLAG(D3DPTFILTERCAPS_MINFANISOTROPIC),
    KV_FLAG(D3DPTFILTERCAPS_MINFPYRAMIDALQUAD), KV_FLAG(D3DPTFILTERCAPS_MINFGAUSSIANQUAD),
    KV_FLAG(D3DPTFILTERCAPS_MIPFPOINT), KV_FLAG(D3DPTFILTERCAPS_MIPFLINEAR)};
// Serves both TextureAddressCaps and VolumeTextureAddressCaps.
constexpr Flag kAddressCaps[] = {KV_FLAG(D3DPTADDRESSCAPS_BORDER), KV_FLAG(D3DPTADDRESSCAPS_CLAMP),
                                 KV_FLAG(D3DPTADDRESSCAPS_INDEPENDENTUV), KV_FLAG(D3DPTADDRESSCAPS_MIRROR),
                                 KV_FLAG(D3DPTADDRESSCAPS_MIRRORONCE), KV_FLAG(D3DPTADDRESSCAPS_WRAP)};
constexpr Flag kLineCaps[] = {KV_FLAG(D3DLINECAPS_ALPHACMP), KV_FLAG(D3DLINECAPS_ANTIALIAS),
                              KV_FLAG(D3DLINECAPS_BLEND),    KV_FLAG(D3DLINECAPS_FOG),
                              KV_FLAG(D3DLINECAPS_TEXTURE),  KV_FLAG(D3DLINECAPS_ZTEST)};
// These tell what the device can do with a stencil buffer, not whether there is one. Init may
// settle on D3DFMT_D16, which has no stencil bits, while this line still lists every operation.
constexpr Flag kStencilCaps[] = {KV_FLAG(D3DSTENCILCAPS_KEEP),    KV_FLAG(D3DSTENCILCAPS_ZERO),
                                 KV_FLAG(D3DSTENCILCAPS_REPLACE), KV_FLAG(D3DSTENCILCAPS_INCRSAT),
                                 KV_FLAG(D3DSTENCILCAPS_DECRSAT), KV_FLAG(D3DSTENCILCAPS_INVERT),
                                 KV_FLAG(D3DSTENCILCAPS_INCR),    KV_FLAG(D3DSTENCILCAPS_DECR),
                                 KV_FLAG(D3DSTENCILCAPS_TWOSIDED)};
// D3DFVFCAPS_TEXCOORDCOUNTMASK covers the low 16 bits, which hold a number and not a flag. The
// mask test prints its name for any nonzero count: a field holding 8 texture coordinate sets shows
// the name, not the 8.
constexpr Flag kFvfCaps[] = {KV_FLAG(D3DFVFCAPS_DONOTSTRIPELEMENTS), KV_FLAG(D3DFVFCAPS_PSIZE),
                             KV_FLAG(D3DFVFCAPS_TEXCOORDCOUNTMASK)};
constexpr Flag kTextureOpCaps[] = {
    KV_FLAG(D3DTEXOPCAPS_ADD), KV_FLAG(D3DTEXOPCAPS_ADDSIGNED), KV_FLAG(D3DTEXOPCAPS_ADDSIGNED2X),
    KV_FLAG(D3DTEXOPCAPS_ADDSMOOTH), KV_FLAG(D3DTEXOPCAPS_BLENDCURRENTALPHA),
    KV_FLAG(D3DTEXOPCAPS_BLENDDIFFUSEALPHA), KV_FLAG(D3DTEXOPCAPS_BLENDFACTORALPHA),
    KV_FLAG(D3DTEXOPCAPS_BLENDTEXTUREALPHA), KV_FLAG(D3DTEXOPCAPS_BLENDTEXTUREALPHAPM),
    KV_FLAG(D3DTEXOPCAPS_BUMPENVMAP), KV_FLAG(D3DTEXOPCAPS_BUMPENVMAPLUMINANCE), KV_FLAG(D3DTEXOPCAPS_DISABLE),
    KV_FLAG(D3DTEXOPCAPS_DOTPRODUCT3), KV_FLAG(D3DTEXOPCAPS_LERP), KV_FLAG(D3DTEXOPCAPS_MODULATE),
    KV_FLAG(D3DTEXOPCAPS_MODULATE2X), KV_FLAG(D3DTEXOPCAPS_MODULATE4X),
    KV_FLAG(D3DTEXOPCAPS_MODULATEALPHA_ADDCOLOR), KV_FLAG(D3DTEXOPCAPS_MODULATECOLOR_ADDALPHA),
    KV_FLAG(D3DTEXOPCAPS_MODULATEINVALPHA_ADDCOLOR), KV_FLAG(D3DTEXOPCAPS_MODULATEINVCOLOR_ADDALPHA),
    KV_FLAG(D3DTEXOPCAPS_MULTIPLYADD), KV_FLAG(D3DTEXOPCAPS_PREMODULATE), KV_FLAG(D3DTEXOPCAPS_SELECTARG1),
    KV_FLAG(D3DTEXOPCAPS_SELECTARG2), KV_FLAG(D3DTEXOPCAPS_SUBTRACT)};
constexpr Flag kVertexProcessingCaps[] = {
    KV_FLAG(D3DVTXPCAPS_DIRECTIONALLIGHTS), KV_FLAG(D3DVTXPCAPS_LOCALVIEWER),
    KV_FLAG(D3DVTXPCAPS_MATERIALSOURCE7), KV_FLAG(D3DVTXPCAPS_NO_TEXGEN_NONLOCALVIEWER),
    KV_FLAG(D3DVTXPCAPS_POSITIONALLIGHTS), KV_FLAG(D3DVTXPCAPS_TEXGEN), KV_FLAG(D3DVTXPCAPS_TEXGEN_SPHEREMAP),
    KV_FLAG(D3DVTXPCAPS_TWEENING)};
constexpr Flag kDevCaps2[] = {
    KV_FLAG(D3DDEVCAPS2_ADAPTIVETESSRTPATCH), KV_FLAG(D3DDEVCAPS2_ADAPTIVETESSNPATCH),
    KV_FLAG(D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES), KV_FLAG(D3DDEVCAPS2_DMAPNPATCH),
    KV_FLAG(D3DDEVCAPS2_PRESAMPLEDDMAPNPATCH), KV_FLAG(D3DDEVCAPS2_STREAMOFFSET),
    KV_FLAG(D3DDEVCAPS2_VERTEXELEMENTSCANSHARESTREAMOFFSET)};
// Optional element types for vertex declarations. A type whose name is absent from the printed
// line must not be used in a declaration on this device.
constexpr Flag kDeclTypes[] = {KV_FLAG(D3DDTCAPS_UBYTE4),    KV_FLAG(D3DDTCAPS_UBYTE4N),
                               KV_FLAG(D3DDTCAPS_SHORT2N),   KV_FLAG(D3DDTCAPS_SHORT4N),
                               KV_FLAG(D3DDTCAPS_USHORT2N),  KV_FLAG(D3DDTCAPS_USHORT4N),
                               KV_FLAG(D3DDTCAPS_UDEC3),     KV_FLAG(D3DDTCAPS_DEC3N),
                               KV_FLAG(D3DDTCAPS_FLOAT16_2), KV_FLAG(D3DDTCAPS_FLOAT16_4)};
// A short list of its own and not kFilterCaps, because StretchRect filters only by point or linear
// and has no mip step.
constexpr Flag kStretchRectFilterCaps[] = {KV_FLAG(D3DPTFILTERCAPS_MINFPOINT), KV_FLAG(D3DPTFILTERCAPS_MAGFPOINT),
                                           KV_FLAG(D3DPTFILTERCAPS_MINFLINEAR),
                                           KV_FLAG(D3DPTFILTERCAPS_MAGFLINEAR)};

#undef KV_FLAG

// Selects how ReportRow reads and prints the field. The switch there has no default, so a new
// enumerator needs its own case or its rows print nothing. ValueName looks for one equal value,
// while Flags tests each bit mask in turn.
enum class Kind { ValueName, Flags, Unsigned, Signed, Float, Version, Fixed };

// One line of the report. ReportRow trusts the row completely: the kind must suit the type of the
// field at the offset, since a float read as Unsigned would print its bit pattern as an integer.
struct Row {
    // Text printed before the value. The kinds that print a value add the newline themselves; a
    // Fixed row has no value, so its label must contain the newline.
    const char* label;
    Kind kind;
    size_t offset;  // of the field in D3DCAPS9
    // Read for ValueName and Flags only. The other kinds pass nullptr with a count of 0.
    const Flag* flags;
    size_t flagCount;
};

// offsetof turns the field name into a byte offset at compile time, so a misspelt field does not
// build. It also reaches into nested structures, as in VS20Caps.NumTemps. It does not check the
// type, which the row's kind has to match by hand.
#define KV_FIELD(field) offsetof(D3DCAPS9, field)
// Expands to two initialisers, the pointer and the count, which fill flags and flagCount. It needs
// a real array: kCaps2 has five entries and yields 5, whereas for a pointer sizeof would measure
// the pointer itself.
#define KV_LIST(list) list, sizeof(list) / sizeof(list[0])

// The order here is the order of the report, and a new field needs only a new row. Kinds follow
// the declared field types: DWORD and UINT are Unsigned, INT is Signed. VS20Caps.Caps and
// PS20Caps.Caps are bit fields too, but are printed as plain numbers.
const Row kRows[] = {
    {"-> DeviceType : ", Kind::ValueName, KV_FIELD(DeviceType), KV_LIST(kDeviceTypes)},
    {"-> AdapterOrdinal : ", Kind::Unsigned, KV_FIELD(AdapterOrdinal), nullptr, 0},
    {"-> Caps : ", Kind::ValueName, KV_FIELD(Caps), KV_LIST(kCaps)},
    {"-> Caps2 : ", Kind::Flags, KV_FIELD(Caps2), KV_LIST(kCaps2)},
    {"-> Caps3 : ", Kind::Flags, KV_FIELD(Caps3), KV_LIST(kCaps3)},
    {"-> PresentationIntervals : ", Kind::Flags, KV_FIELD(PresentationIntervals), KV_LIST(kPresentationIntervals)},
    {"-> CursorCaps : ", Kind::Flags, KV_FIELD(CursorCaps), KV_LIST(kCursorCaps)},
    {"-> DevCaps : ", Kind::Flags, KV_FIELD(DevCaps), KV_LIST(kDevCaps)},
    {"-> PrimitiveMiscCaps  : ", Kind::Flags, KV_FIELD(PrimitiveMiscCaps), KV_LIST(kPrimitiveMiscCaps)},
    {"-> RasterCaps  : ", Kind::Flags, KV_FIELD(RasterCaps), KV_LIST(kRasterCaps)},
    {"-> ZCmpCaps : ", Kind::Flags, KV_FIELD(ZCmpCaps), KV_LIST(kCmpCaps)},
    {"-> SrcBlendCaps : ", Kind::Flags, KV_FIELD(SrcBlendCaps), KV_LIST(kBlendCaps)},
    {"-> DestBlendCaps : Same as SrcBlendCaps\n", Kind::Fixed, 0, nullptr, 0},
    {"-> AlphaCmpCaps : ", Kind::Flags, KV_FIELD(AlphaCmpCaps), KV_LIST(kCmpCaps)},
    {"-> ShadeCaps : ", Kind::Flags, KV_FIELD(ShadeCaps), KV_LIST(kShadeCaps)},
    {"-> TextureCaps : ", Kind::Flags, KV_FIELD(TextureCaps), KV_LIST(kTextureCaps)},
    {"-> TextureFilterCaps : ", Kind::Flags, KV_FIELD(TextureFilterCaps), KV_LIST(kFilterCaps)},
    {"-> CubeTextureFilterCaps : ", Kind::Flags, KV_FIELD(CubeTextureFilterCaps), KV_LIST(kFilterCaps)},
    {"-> VolumeTextureFilterCaps : ", Kind::Flags, KV_FIELD(VolumeTextureFilterCaps), KV_LIST(kFilterCaps)},
    {"-> TextureAddressCaps : ", Kind::Flags, KV_FIELD(TextureAddressCaps), KV_LIST(kAddressCaps)},
    {"-> VolumeTextureAddressCaps : ", Kind::Flags, KV_FIELD(VolumeTextureAddressCaps), KV_LIST(kAddressCaps)},
    {"-> LineCaps : ", Kind::Flags, KV_FIELD(LineCaps), KV_LIST(kLineCaps)},
    {"-> MaxTextureWidth : ", Kind::Unsigned, KV_FIELD(MaxTextureWidth), nullptr, 0},
    {"-> MaxTextureHeight : ", Kind::Unsigned, KV_FIELD(MaxTextureHeight), nullptr, 0},
    {"-> MaxVolumeExtent : ", Kind::Unsigned, KV_FIELD(MaxVolumeExtent), nullptr, 0},
    {"-> MaxTextureRepeat : ", Kind::Unsigned, KV_FIELD(MaxTextureRepeat), nullptr, 0},
    {"-> MaxTextureAspectRatio : ", Kind::Unsigned, KV_FIELD(MaxTextureAspectRatio), nullptr, 0},
    {"-> MaxAnisotropy : ", Kind::Unsigned, KV_FIELD(MaxAnisotropy), nullptr, 0},
    {"-> MaxVertexW : ", Kind::Float, KV_FIELD(MaxVertexW), nullptr, 0},
    {"-> GuardBandLeft : ", Kind::Float, KV_FIELD(GuardBandLeft), nullptr, 0},
    {"-> GuardBandTop : ", Kind::Float, KV_FIELD(GuardBandTop), nullptr, 0},
    {"-> GuardBandRight : ", Kind::Float, KV_FIELD(GuardBandRight), nullptr, 0},
    {"-> GuardBandBottom : ", Kind::Float, KV_FIELD(GuardBandBottom), nullptr, 0},
    {"-> ExtentsAdjust : ", Kind::Float, KV_FIELD(ExtentsAdjust), nullptr, 0},
    {"-> StencilCaps : ", Kind::Flags, KV_FIELD(StencilCaps), KV_LIST(kStencilCaps)},
    {"-> FVFCaps : ", Kind::Flags, KV_FIELD(FVFCaps), KV_LIST(kFvfCaps)},
    {"-> TextureOpCaps : ", Kind::Flags, KV_FIELD(TextureOpCaps), KV_LIST(kTextureOpCaps)},
    {"-> MaxTextureBlendStages : ", Kind::Unsigned, KV_FIELD(MaxTextureBlendStages), nullptr, 0},
    {"-> MaxSimultaneousTextures : ", Kind::Unsigned, KV_FIELD(MaxSimultaneousTextures), nullptr, 0},
    {"-> VertexProcessingCaps : ", Kind::Flags, KV_FIELD(VertexProcessingCaps), KV_LIST(kVertexProcessingCaps)},
    {"-> MaxActiveLights : ", Kind::Unsigned, KV_FIELD(MaxActiveLights), nullptr, 0},
    {"-> MaxUserClipPlanes : ", Kind::Unsigned, KV_FIELD(MaxUserClipPlanes), nullptr, 0},
    {"-> MaxVertexBlendMatrices : ", Kind::Unsigned, KV_FIELD(MaxVertexBlendMatrices), nullptr, 0},
    {"-> MaxVertexBlendMatrixIndex : ", Kind::Unsigned, KV_FIELD(MaxVertexBlendMatrixIndex), nullptr, 0},
    {"-> MaxPointSize : ", Kind::Float, KV_FIELD(MaxPointSize), nullptr, 0},
    {"-> MaxPrimitiveCount : ", Kind::Unsigned, KV_FIELD(MaxPrimitiveCount), nullptr, 0},
    {"-> MaxVertexIndex : ", Kind::Unsigned, KV_FIELD(MaxVertexIndex), nullptr, 0},
    {"-> MaxStreams : ", Kind::Unsigned, KV_FIELD(MaxStreams), nullptr, 0},
    {"-> MaxStreamStride : ", Kind::Unsigned, KV_FIELD(MaxStreamStride), nullptr, 0},
    {"-> VertexShaderVersion : ", Kind::Version, KV_FIELD(VertexShaderVersion), nullptr, 0},
    {"-> MaxVertexShaderConst : ", Kind::Unsigned, KV_FIELD(MaxVertexShaderConst), nullptr, 0},
    {"-> PixelShaderVersion : ", Kind::Version, KV_FIELD(PixelShaderVersion), nullptr, 0},
    {"-> PixelShader1xMaxValue : ", Kind::Float, KV_FIELD(PixelShader1xMaxValue), nullptr, 0},
    {"-> DevCaps2 : ", Kind::Flags, KV_FIELD(DevCaps2), KV_LIST(kDevCaps2)},
    {"-> MaxNpatchTessellationLevel : ", Kind::Float, KV_FIELD(MaxNpatchTessellationLevel), nullptr, 0},
    {"-> MasterAdapterOrdinal : ", Kind::Unsigned, KV_FIELD(MasterAdapterOrdinal), nullptr, 0},
    {"-> AdapterOrdinalInGroup : ", Kind::Unsigned, KV_FIELD(AdapterOrdinalInGroup), nullptr, 0},
    {"-> NumberOfAdaptersInGroup : ", Kind::Unsigned, KV_FIELD(NumberOfAdaptersInGroup), nullptr, 0},
    {"-> DeclTypes : ", Kind::Flags, KV_FIELD(DeclTypes), KV_LIST(kDeclTypes)},
    {"-> NumSimultaneousRTs : ", Kind::Unsigned, KV_FIELD(NumSimultaneousRTs), nullptr, 0},
    {"-> StretchRectFilterCaps : ", Kind::Flags, KV_FIELD(StretchRectFilterCaps), KV_LIST(kStretchRectFilterCaps)},
    {"-> VS20Caps.Caps : ", Kind::Unsigned, KV_FIELD(VS20Caps.Caps), nullptr, 0},
    {"-> VS20Caps.DynamicFlowControlDepth : ", Kind::Signed, KV_FIELD(VS20Caps.DynamicFlowControlDepth), nullptr, 0},
    {"-> VS20Caps.NumTemps : ", Kind::Signed, KV_FIELD(VS20Caps.NumTemps), nullptr, 0},
    {"-> VS20Caps.StaticFlowControlDepth : ", Kind::Signed, KV_FIELD(VS20Caps.StaticFlowControlDepth), nullptr, 0},
    {"-> PS20Caps.Caps : ", Kind::Unsigned, KV_FIELD(PS20Caps.Caps), nullptr, 0},
    {"-> PS20Caps.DynamicFlowControlDepth : ", Kind::Signed, KV_FIELD(PS20Caps.DynamicFlowControlDepth), nullptr, 0},
    {"-> PS20Caps.NumTemps : ", Kind::Signed, KV_FIELD(PS20Caps.NumTemps), nullptr, 0},
    {"-> PS20Caps.StaticFlowControlDepth : ", Kind::Signed, KV_FIELD(PS20Caps.StaticFlowControlDepth), nullptr, 0},
    {"-> PS20Caps.NumInstructionSlots : ", Kind::Signed, KV_FIELD(PS20Caps.NumInstructionSlots), nullptr, 0},
    {"-> VertexTextureFilterCaps : ", Kind::Flags, KV_FIELD(VertexTextureFilterCaps), KV_LIST(kFilterCaps)},
    {"-> MaxVShaderInstructionsExecuted : ", Kind::Unsigned, KV_FIELD(MaxVShaderInstructionsExecuted), nullptr, 0},
    {"-> MaxPShaderInstructionsExecuted : ", Kind::Unsigned, KV_FIELD(MaxPShaderInstructionsExecuted), nullptr, 0},
    {"-> MaxVertexShader30InstructionSlots : ", Kind::Unsigned, KV_FIELD(MaxVertexShader30InstructionSlots), nullptr,
     0},
    {"-> MaxPixelShader30InstructionSlots : ", Kind::Unsigned, KV_FIELD(MaxPixelShader30InstructionSlots), nullptr,
     0},
};

#undef KV_FIELD
#undef KV_LIST

// Each piece is its own stream, flushed when it goes.
template <typename... Parts>
void Piece(const Parts&... parts) {
    // The fold runs from left to right, so Piece(label, name, "\n") writes the three parts in that
    // order to one stream. No newline is added; a caller that wants the line ended passes one,
    // which lets several calls build a single line.
    DebugStream stream;
    (stream << ... << parts);
    stream.flush();
}

// Reads a field known only by its offset. T must be trivially copyable and have the size of that
// field; the fields named in kRows are all four bytes wide, as are the DWORD, INT and float used
// here.
template <typename T>
T FieldOf(const D3DCAPS9& caps, size_t offset) {
    // Left uninitialised because the copy below fills every byte of it.
    T value;
    // The cast to char pointer makes the offset count bytes; added to a D3DCAPS9 pointer it would
    // step over whole structures. Copying the bytes avoids reading the object through a pointer of
    // an unrelated type.
    std::memcpy(&value, reinterpret_cast<const char*>(&caps) + offset, sizeof(T));
    return value;
}

// Prints one row by its kind. It keeps no state between rows, so rows can be reordered or removed
// freely.
void ReportRow(const D3DCAPS9& caps, const Row& row) {
    switch (row.kind) {
    case Kind::ValueName: {
        const DWORD value = FieldOf<DWORD>(caps, row.offset);
        // Stays in place when no entry is equal to the value, so an unlisted value still gives a
        // complete line. A DeviceType of 2 finds the second entry and prints D3DDEVTYPE_REF.
        const char* name = "---";
        for (size_t i = 0; i < row.flagCount; ++i) {
            if (row.flags[i].value == value) {
                name = row.flags[i].name;
                break;
            }
        }
        Piece(row.label, name, "\n");
        break;
    }
    case Kind::Flags: {
        const DWORD value = FieldOf<DWORD>(caps, row.offset);
        // The line is built from several pieces: the label, one piece for each set flag, then the
        // newline. With a value of 0 the loop prints nothing and the label stands alone.
        Piece(row.label);
        for (size_t i = 0; i < row.flagCount; ++i) {
            // Every entry is tested, since many bits may be set at once. CursorCaps of 3 matches
            // COLOR (1) and LOWRES (2) and prints both, each followed by a space. A set bit
            // without an entry in the list leaves no trace in the output.
            if ((value & row.flags[i].value) != 0) {
                Piece(row.flags[i].name, " ");
            }
        }
        Piece("\n");
        break;
    }
    case Kind::Unsigned:
        // UINT fields are read as DWORD too, as both are 32-bit unsigned on Windows. A field with
        // all bits set prints as 4294967295 and not as -1.
        Piece(row.label, static_cast<unsigned long>(FieldOf<DWORD>(caps, row.offset)), "\n");
        break;
    case Kind::Signed:
        // Read as INT so that a negative value keeps its sign; through the Unsigned path -1 would
        // show as 4294967295.
        Piece(row.label, static_cast<long>(FieldOf<INT>(caps, row.offset)), "\n");
        break;
    case Kind::Float:
        Piece(row.label, FieldOf<float>(caps, row.offset), "\n");
        break;
    // Shader versions keep the major number in bits 8 to 15 and the minor in bits 0 to 7. Vertex
    // shader 3.0 is 0xFFFE0300: 0x0300 >> 8 gives 3 and the low byte gives 0, printed as "3.0".
    // The high word, which differs between vertex and pixel shaders, is masked away, so one kind
    // serves both.
    case Kind::Version: {
        const DWORD value = FieldOf<DWORD>(caps, row.offset);
        Piece(row.label, static_cast<unsigned long>((value & 0xFF00) >> 8), ".",
              static_cast<unsigned long>(value & 0xFF), "\n");
        break;
    }
    // Reads no field, so the row's offset of 0 has no meaning here.
    case Kind::Fixed:
        Piece(row.label);
        break;
    }
}

}  // namespace

// Asks the created device and not the adapter, so it can run only once a device exists. Init calls
// it straight after creation, and a failure here ends Init as well. The exception is a wide string
// literal, to be caught as const wchar_t*.
void DirectX9::CheckDeviceCaps() {
    D3DCAPS9 caps = {};
    IDirect3DDevice9* device = GetDevice();
    // The null test must come first, because the call after it goes through the pointer.
    if (device == nullptr || FAILED(device->GetDeviceCaps(&caps))) {
        throw L"Failed DirectX9::CheckDeviceCaps GetDeviceCaps";
    }
    ReportDeviceCaps(caps);
}

// Works from the structure alone and touches no device, so any filled D3DCAPS9 can be reported.
void DirectX9::ReportDeviceCaps(const D3DCAPS9& caps) {
    Piece("--- Device Capacity ---\n");
    for (const Row& row : kRows) {
        ReportRow(caps, row);
    }
    Piece("\n");
}
