// The state cache of DirectX9: only changes reach the device, unlisted ids
// are refused, and every value is kept for the restore after a reset.
#include <cstring>

#include "graphics/D3DSafeTexture.h"
#include "graphics/DirectX9.h"
#include "graphics/DirectX9Shared.h"
#include "graphics/FailureMessage.h"

namespace {

// This list drives three things: which ids SafeSetRenderState accepts, which values are read from
// a new device, and which are sent again after a reset. A state left out of it is refused by the
// setter.
constexpr D3DRENDERSTATETYPE kRenderStates[] = {
    D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_SHADEMODE, D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE, D3DRS_LASTPIXEL,
    D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_CULLMODE, D3DRS_ZFUNC, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC,
    D3DRS_DITHERENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_FOGENABLE, D3DRS_SPECULARENABLE, D3DRS_FOGCOLOR,
    D3DRS_FOGTABLEMODE, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY, D3DRS_RANGEFOGENABLE, D3DRS_STENCILENABLE,
    D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS, D3DRS_STENCILFUNC, D3DRS_STENCILREF,
    D3DRS_STENCILMASK, D3DRS_STENCILWRITEMASK, D3DRS_TEXTUREFACTOR, D3DRS_WRAP0, D3DRS_WRAP1, D3DRS_WRAP2,
    D3DRS_WRAP3, D3DRS_WRAP4, D3DRS_WRAP5, D3DRS_WRAP6, D3DRS_WRAP7, D3DRS_CLIPPING, D3DRS_LIGHTING, D3DRS_AMBIENT,
    D3DRS_FOGVERTEXMODE, D3DRS_COLORVERTEX, D3DRS_LOCALVIEWER, D3DRS_NORMALIZENORMALS,
    D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_SPECULARMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE,
    D3DRS_EMISSIVEMATERIALSOURCE, D3DRS_VERTEXBLEND, D3DRS_CLIPPLANEENABLE, D3DRS_POINTSIZE, D3DRS_POINTSIZE_MIN,
    D3DRS_POINTSPRITEENABLE, D3DRS_POINTSCALEENABLE, D3DRS_POINTSCALE_A, D3DRS_POINTSCALE_B, D3DRS_POINTSCALE_C,
    D3DRS_MULTISAMPLEANTIALIAS, D3DRS_MULTISAMPLEMASK, D3DRS_PATCHEDGESTYLE, D3DRS_DEBUGMONITORTOKEN,
    D3DRS_POINTSIZE_MAX, D3DRS_INDEXEDVERTEXBLENDENABLE, D3DRS_COLORWRITEENABLE, D3DRS_TWEENFACTOR, D3DRS_BLENDOP,
    D3DRS_POSITIONDEGREE, D3DRS_NORMALDEGREE, D3DRS_SCISSORTESTENABLE, D3DRS_SLOPESCALEDEPTHBIAS,
    D3DRS_ANTIALIASEDLINEENABLE, D3DRS_MINTESSELLATIONLEVEL, D3DRS_MAXTESSELLATIONLEVEL, D3DRS_ADAPTIVETESS_X,
    D3DRS_ADAPTIVETESS_Y, D3DRS_ADAPTIVETESS_Z, D3DRS_ADAPTIVETESS_W, D3DRS_ENABLEADAPTIVETESSELLATION,
    D3DRS_TWOSIDEDSTENCILMODE, D3DRS_CCW_STENCILFAIL, D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS,
    D3DRS_CCW_STENCILFUNC, D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3,
    D3DRS_BLENDFACTOR, D3DRS_SRGBWRITEENABLE, D3DRS_DEPTHBIAS, D3DRS_WRAP8, D3DRS_WRAP9, D3DRS_WRAP10,
    D3DRS_WRAP11, D3DRS_WRAP12, D3DRS_WRAP13, D3DRS_WRAP14, D3DRS_WRAP15, D3DRS_SEPARATEALPHABLENDENABLE,
    D3DRS_SRCBLENDALPHA, D3DRS_DESTBLENDALPHA, D3DRS_BLENDOPALPHA,
};
// Adding or removing an entry stops the build until this count is changed as well.
static_assert(sizeof(kRenderStates) / sizeof(kRenderStates[0]) == 103, "every render state is listed");

constexpr D3DTEXTURESTAGESTATETYPE kTextureStageStates[] = {
    D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2,
    D3DTSS_BUMPENVMAT00, D3DTSS_BUMPENVMAT01, D3DTSS_BUMPENVMAT10, D3DTSS_BUMPENVMAT11, D3DTSS_TEXCOORDINDEX,
    D3DTSS_BUMPENVLSCALE, D3DTSS_BUMPENVLOFFSET, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTSS_COLORARG0,
    D3DTSS_ALPHAARG0, D3DTSS_RESULTARG, D3DTSS_CONSTANT,
};
static_assert(sizeof(kTextureStageStates) / sizeof(kTextureStageStates[0]) == 18, "every stage state is listed");

// Each of these applies to all 16 samplers, so one read or restore of the table makes 16 x 13 =
// 208 device calls.
constexpr D3DSAMPLERSTATETYPE kSamplerStates[] = {
    D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW, D3DSAMP_BORDERCOLOR, D3DSAMP_MAGFILTER,
    D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER, D3DSAMP_MIPMAPLODBIAS, D3DSAMP_MAXMIPLEVEL, D3DSAMP_MAXANISOTROPY,
    D3DSAMP_SRGBTEXTURE, D3DSAMP_ELEMENTINDEX, D3DSAMP_DMAPOFFSET,
};
static_assert(sizeof(kSamplerStates) / sizeof(kSamplerStates[0]) == 13, "every sampler state is listed");

// The ids have gaps but are used directly as table indexes. The highest is 259, which is why
// MAX_TRANSFORMSTATE is 260.
constexpr D3DTRANSFORMSTATETYPE kTransforms[] = {
    D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE0, D3DTS_TEXTURE1, D3DTS_TEXTURE2, D3DTS_TEXTURE3, D3DTS_TEXTURE4,
    D3DTS_TEXTURE5, D3DTS_TEXTURE6, D3DTS_TEXTURE7, static_cast<D3DTRANSFORMSTATETYPE>(256),
    static_cast<D3DTRANSFORMSTATETYPE>(257), static_cast<D3DTRANSFORMSTATETYPE>(258),
    static_cast<D3DTRANSFORMSTATETYPE>(259),
};

// The device's state as last read or successfully sent, indexed by the Direct3D ids themselves.
// Slots of unlisted ids stay zero.
struct Cache {
    bool usableRenderStates[DirectX9::MAX_RENDERSTATE];
    // Flags are kept per type and not per stage, since the same types are accepted on all eight
    // stages. The table borrows the render state limit of 256.
    bool usableTextureStageStates[DirectX9::MAX_RENDERSTATE];
    bool usableSamplerStates[DirectX9::MAX_SAMPLERSTATE];
    bool usableTransforms[DirectX9::MAX_TRANSFORMSTATE];
    uint32_t listedCounts[4];
    uint32_t renderStates[DirectX9::MAX_RENDERSTATE];
    uint32_t textureStageStates[DirectX9::MAX_TEXTURESTAGE][DirectX9::MAX_RENDERSTATE];
    uint32_t samplerStates[DirectX9::MAX_SAMPLER][DirectX9::MAX_SAMPLERSTATE];
    D3DMATRIX transforms[DirectX9::MAX_TRANSFORMSTATE];
    D3DMATERIAL9 material;
    // Bound shared entries, held without a reference of their own. An entry has to go through
    // ForgetTextureEntry before it is freed, or its slot would dangle.
    D3DSafeTextureEntry* textures[DirectX9::MAX_TEXTURESTAGE];
};

// Static storage starts zeroed, so before InitSafeSetState no id is usable and the setters for
// render, stage, sampler and transform states throw.
Cache TheCache;

DirectX9Shared::DeviceState& S() {
    return DirectX9Shared::State();
}

// Rebuilds one flag table from its list. The limit must not exceed the length of usable, because
// that many flags are cleared first.
template <typename Id, size_t N>
void MarkUsable(const Id (&list)[N], bool* usable, uint32_t limit, uint32_t& count, const wchar_t* overLimit) {
    std::memset(usable, 0, limit * sizeof(bool));
    count = 0;
    for (Id id : list) {
        // Guards the write below: with a limit of 260, id 259 is marked and id 260 would throw.
        // The cast turns a negative id into a huge one, which is refused too.
        if (static_cast<uint32_t>(id) >= limit) {
            throw overLimit;
        }
        usable[id] = true;
        ++count;
    }
}

// Range first, then the flag: an id or a stage outside the tables is as
// unusable as an unlisted one, and no table is indexed out of bounds.
bool UsableRenderState(uint32_t state) {
    return state < DirectX9::MAX_RENDERSTATE && TheCache.usableRenderStates[state];
}
bool UsableTextureStageState(uint32_t stage, uint32_t type) {
    return stage < DirectX9::MAX_TEXTURESTAGE && type < DirectX9::MAX_RENDERSTATE &&
           TheCache.usableTextureStageStates[type];
}
bool UsableSamplerState(uint32_t sampler, uint32_t type) {
    return sampler < DirectX9::MAX_SAMPLER && type < DirectX9::MAX_SAMPLERSTATE &&
           TheCache.usableSamplerStates[type];
}
bool UsableTransform(uint32_t state) {
    return state < DirectX9::MAX_TRANSFORMSTATE && TheCache.usableTransforms[state];
}

// Compares field by field as floats: 0.0 and -0.0 count as equal, while a NaN never equals itself,
// so a material holding one is sent each time.
bool SameMaterial(const D3DMATERIAL9& a, const D3DMATERIAL9& b) {
    const D3DCOLORVALUE* colorsA[] = {&a.Diffuse, &a.Ambient, &a.Specular, &a.Emissive};
    const D3DCOLORVALUE* colorsB[] = {&b.Diffuse, &b.Ambient, &b.Specular, &b.Emissive};
    for (int i = 0; i < 4; ++i) {
        if (colorsA[i]->r != colorsB[i]->r || colorsA[i]->g != colorsB[i]->g || colorsA[i]->b != colorsB[i]->b ||
            colorsA[i]->a != colorsB[i]->a) {
            return false;
        }
    }
    return a.Power == b.Power;
}

}  // namespace

// Makes the cache agree with a newly created device by reading the listed states back from it.
// Without this a setter could compare against values of an earlier device and skip a call that is
// needed. It needs a live device and runs again for each Init; a failed read throws and leaves the
// cache partly filled.
void DirectX9::InitSafeSetState() {
    IDirect3DDevice9* device = S().device;
    MarkUsable(kRenderStates, TheCache.usableRenderStates, MAX_RENDERSTATE, TheCache.listedCounts[0],
               L"Failed DirectX9::InitSafeSetState Over MAX_RENDERSTATE");
    for (D3DRENDERSTATETYPE state : kRenderStates) {
        // Read into a DWORD first, because the tables hold uint32_t, a different type whose
        // address GetRenderState would not take.
        DWORD value = 0;
        if (FAILED(device->GetRenderState(state, &value))) {
            throw L"Failed DirectX9::InitSafeSetState GetRenderState";
        }
        TheCache.renderStates[state] = value;
    }
    MarkUsable(kTextureStageStates, TheCache.usableTextureStageStates, MAX_RENDERSTATE, TheCache.listedCounts[1],
               L"Failed DirectX9::InitSafeSetState Over MAX_RENDERSTATE");
    for (uint32_t stage = 0; stage < MAX_TEXTURESTAGE; ++stage) {
        for (D3DTEXTURESTAGESTATETYPE type : kTextureStageStates) {
            DWORD value = 0;
            if (FAILED(device->GetTextureStageState(stage, type, &value))) {
                throw L"Failed DirectX9::InitSafeSetState GetTextureStageState";
            }
            TheCache.textureStageStates[stage][type] = value;
        }
    }
    MarkUsable(kSamplerStates, TheCache.usableSamplerStates, MAX_SAMPLERSTATE, TheCache.listedCounts[2],
               L"Failed DirectX9::InitSafeSetState Over MAX_SAMPLERSTATE");
    // These are samplers 0 to 15, twice as many as the eight texture stages above.
    for (uint32_t sampler = 0; sampler < MAX_SAMPLER; ++sampler) {
        for (D3DSAMPLERSTATETYPE type : kSamplerStates) {
            DWORD value = 0;
            if (FAILED(device->GetSamplerState(sampler, type, &value))) {
                throw L"Failed DirectX9::InitSafeSetState GetSamplerState";
            }
            TheCache.samplerStates[sampler][type] = value;
        }
    }
    MarkUsable(kTransforms, TheCache.usableTransforms, MAX_TRANSFORMSTATE, TheCache.listedCounts[3],
               L"Failed DirectX9::InitSafeSetState Over MAX_TRANSFORMSTATE");
    for (D3DTRANSFORMSTATETYPE state : kTransforms) {
        if (FAILED(device->GetTransform(state, &TheCache.transforms[state]))) {
            throw L"Failed DirectX9::InitSafeSetState GetTransformState";
        }
    }
    // No device call is needed here: a new device starts with no textures bound.
    for (D3DSafeTextureEntry*& slot : TheCache.textures) {
        slot = nullptr;
    }
    // The material is chosen rather than read: white diffuse and ambient, with specular and
    // emissive left at zero. It is sent at once so that device and cache start out equal.
    D3DMATERIAL9 material = {};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Power = 1.0f;
    TheCache.material = material;
    if (FAILED(S().platform.setMaterial(device, &TheCache.material))) {
        throw L"Failed DirectX9::InitSafeSetState SetMaterial";
    }
}

// Sends a value when it differs from the cached one. With 0 cached, setting 0 makes no call and
// setting 128 makes one. Float states travel as their bit pattern in value, so it is the bits that
// are compared.
void DirectX9::SafeSetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    if (!UsableRenderState(state)) {
        throw L"Failed DirectX9::SafeSetRenderState not UsableRenderState";
    }
    if (TheCache.renderStates[state] == value) {
        return;
    }
    if (FAILED(S().platform.setRenderState(S().device, state, value))) {
        // This has to leave by throwing: if it returned, the line below would cache a value the
        // device refused, and the next attempt would be skipped.
        ThrowFormattedFailure(L"Failed DirectX9::SafeSetRenderState SetRenderState[%d]", static_cast<int>(state));
    }
    TheCache.renderStates[state] = value;
}

// Works like SafeSetRenderState, but per stage: the same value set on stages 0 and 1 is compared
// and sent separately for each.
void DirectX9::SafeSetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
    if (!UsableTextureStageState(stage, type)) {
        throw L"Failed DirectX9::SafeSetTextureStageState not UsableTextureStageState";
    }
    if (TheCache.textureStageStates[stage][type] == value) {
        return;
    }
    if (FAILED(S().platform.setTextureStageState(S().device, stage, type, value))) {
        ThrowFormattedFailure(L"Failed DirectX9::SafeSetTextureStageState SetTextureStageState[%d][%d]",
                              static_cast<int>(stage), static_cast<int>(type));
    }
    TheCache.textureStageStates[stage][type] = value;
}

// Sampler indexes run to 15 here, while SafeSetTexture stops at stage 7. An index of 16 or more
// throws before the table is touched.
void DirectX9::SafeSetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
    if (!UsableSamplerState(sampler, type)) {
        throw L"Failed DirectX9::SafeSetSamplerState not UsableSamplerState";
    }
    if (TheCache.samplerStates[sampler][type] == value) {
        return;
    }
    if (FAILED(S().platform.setSamplerState(S().device, sampler, type, value))) {
        ThrowFormattedFailure(L"Failed DirectX9::SafeSetSamplerState SetSamplerState[%d][%d]",
                              static_cast<int>(sampler), static_cast<int>(type));
    }
    TheCache.samplerStates[sampler][type] = value;
}

void DirectX9::SafeSetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!UsableTransform(state)) {
        throw L"Failed DirectX9::SafeSetTransform not UsableTransformState";
    }
    // Compares the raw bytes, unlike SameMaterial: 0.0 and -0.0 differ here and cause a call,
    // which costs time but not correctness. The matrix pointer must not be null.
    if (std::memcmp(&TheCache.transforms[state], matrix, sizeof(D3DMATRIX)) == 0) {
        return;
    }
    if (FAILED(S().platform.setTransform(S().device, state, matrix))) {
        ThrowFormattedFailure(L"Failed DirectX9::SafeSetTransform SetTransform[%d]", static_cast<int>(state));
    }
    TheCache.transforms[state] = *matrix;
}

// Returns the cached matrix without asking the device. The pointer leads into the cache, so its
// contents change with the next SafeSetTransform of the same state; copy the matrix to keep it.
const D3DMATRIX* DirectX9::SafeGetTransform(D3DTRANSFORMSTATETYPE state) {
    if (!UsableTransform(state)) {
        throw L"Failed DirectX9::SafeSetTransform not UsableTransformState";
    }
    return &TheCache.transforms[state];
}

// There is no table of usable ids to check, but InitSafeSetState must have run for the comparison
// to mean anything. The pointer is read at once and must not be null.
void DirectX9::SafeSetMaterial(const D3DMATERIAL9* material) {
    if (SameMaterial(TheCache.material, *material)) {
        return;
    }
    // Kept only once the device took it: a refused material must not be
    // skipped as "already set" next time.
    if (FAILED(S().platform.setMaterial(S().device, material))) {
        throw L"Failed DirectX9::SafeSetMaterial SetMaterial";
    }
    TheCache.material = *material;
}

// Points at the live cache entry, which the next accepted SafeSetMaterial overwrites.
const D3DMATERIAL9* DirectX9::GetCurrentMaterial() {
    return &TheCache.material;
}

// Binds the shared entry behind a texture object, or unbinds the stage for null or for an object
// without an entry. The slot changes after the device has accepted the call, so a refused bind is
// tried again next time.
void DirectX9::SafeSetTexture(uint32_t stage, D3DSafeTexture* texture) {
    if (stage >= MAX_TEXTURESTAGE) {
        throw L"Failed DirectX9::SafeSetTexture not UsableTextureStage";
    }
    if (texture == nullptr || texture->Entry == nullptr) {
        // Sent even when the slot is already null: ForgetStageSlot empties a slot without telling
        // the device, so a null slot does not prove that the stage is empty.
        if (FAILED(S().platform.setTexture(S().device, stage, nullptr))) {
            throw L"Failed DirectX9::SafeSetTexture SetTexture";
        }
        TheCache.textures[stage] = nullptr;
        return;
    }
    // Recorded before the early return, because two texture objects can share one entry. The
    // second one needs no device call but still has to know its stage.
    texture->Stage = static_cast<int32_t>(stage);
    if (TheCache.textures[stage] == texture->Entry) {
        return;
    }
    if (FAILED(S().platform.setTexture(S().device, stage, texture->Entry->Texture))) {
        throw L"Failed DirectX9::SafeSetTexture SetTexture";
    }
    TheCache.textures[stage] = texture->Entry;
}

// Sends the listed values without comparing them: a Reset puts the device back to its defaults
// while the cache still holds the wanted values. Nothing in the cache changes, so it can run again
// after a throw.
void DirectX9::SafeRestoreRenderStates() {
    for (D3DRENDERSTATETYPE state : kRenderStates) {
        if (FAILED(S().platform.setRenderState(S().device, state, TheCache.renderStates[state]))) {
            throw L"Failed DirectX9::SafeRestoreRenderStates SetRenderState";
        }
    }
}

// Eight stages with 18 types each make 144 calls, again without comparison. The first refusal
// throws and leaves the rest unsent.
void DirectX9::SafeRestoreTextureStageStates() {
    for (uint32_t stage = 0; stage < MAX_TEXTURESTAGE; ++stage) {
        for (D3DTEXTURESTAGESTATETYPE type : kTextureStageStates) {
            if (FAILED(S().platform.setTextureStageState(S().device, stage, type,
                                                         TheCache.textureStageStates[stage][type]))) {
                throw L"Failed DirectX9::SafeRestoreTextureStageStates SetTextureStageState";
            }
        }
    }
}

void DirectX9::SafeRestoreSamplerStates() {
    for (uint32_t sampler = 0; sampler < MAX_SAMPLER; ++sampler) {
        for (D3DSAMPLERSTATETYPE type : kSamplerStates) {
            if (FAILED(S().platform.setSamplerState(S().device, sampler, type,
                                                    TheCache.samplerStates[sampler][type]))) {
                throw L"Failed DirectX9::SafeRestoreSamplerStates SetSamplerState";
            }
        }
    }
}

// Restores the 14 listed transforms, including view and projection, so callers need not set them
// again after a reset.
void DirectX9::SafeRestoreTransforms() {
    for (D3DTRANSFORMSTATETYPE state : kTransforms) {
        if (FAILED(S().platform.setTransform(S().device, state, &TheCache.transforms[state]))) {
            throw L"Failed DirectX9::SafeRestoreTransforms SetTransform";
        }
    }
}

void DirectX9::SafeRestoreMaterial() {
    if (FAILED(S().platform.setMaterial(S().device, &TheCache.material))) {
        throw L"Failed DirectX9::SafeRestoreMaterial SetMaterials";
    }
}

// Binds the stage textures again after a reset. OnResetDevice does not call it among its own
// steps, because plane textures must be made again before they can be bound.
void DirectX9::SafeRestoreTextures() {
    for (uint32_t stage = 0; stage < MAX_TEXTURESTAGE; ++stage) {
        D3DSafeTextureEntry* slot = TheCache.textures[stage];
        if (slot == nullptr) {
            // An empty slot is sent as well, so that the stage is certain to match the cache.
            if (FAILED(S().platform.setTexture(S().device, stage, nullptr))) {
                throw L"Failed DirectX9::SafeSetTexture SetTexture";
            }
            continue;
        }
        for (D3DSafeTextureEntry* entry : D3DSafeTexture::Entries()) {
            // Entries are matched by name and not by address, and the slot takes the pointer of
            // the entry found. The old slot's Name is read here, so that entry must still be
            // alive. When no name matches, nothing is sent for the stage.
            if (std::wcscmp(entry->Name, slot->Name) != 0) {
                continue;
            }
            TheCache.textures[stage] = entry;
            if (FAILED(S().platform.setTexture(S().device, stage, entry->Texture))) {
                throw L"Failed DirectX9::SafeRestoreTextures SetTexture";
            }
        }
    }
}

// Returns 0 for an id outside the table and also for an unlisted one, so 0 alone does not show
// that the state is known.
uint32_t DirectX9::GetCachedRenderState(uint32_t state) {
    return state < MAX_RENDERSTATE ? TheCache.renderStates[state] : 0;
}

uint32_t DirectX9::GetCachedTextureStageState(uint32_t stage, uint32_t type) {
    return stage < MAX_TEXTURESTAGE && type < MAX_RENDERSTATE ? TheCache.textureStageStates[stage][type] : 0;
}

// The range check comes before the lookup, so unlike the setter this never throws: sampler 16
// simply gives 0.
uint32_t DirectX9::GetCachedSamplerState(uint32_t sampler, uint32_t type) {
    return sampler < MAX_SAMPLER && type < MAX_SAMPLERSTATE ? TheCache.samplerStates[sampler][type] : 0;
}

// Null means either an empty slot or a stage of 8 or more. The result is for comparing; the cache
// gives the caller no ownership.
const D3DSafeTextureEntry* DirectX9::GetStageTextureEntry(uint32_t stage) {
    return stage < MAX_TEXTURESTAGE ? TheCache.textures[stage] : nullptr;
}

// Makes the next SafeSetTexture with a real entry differ from the slot and so reach the device.
// What the device has bound stays bound until then, and a stage out of range is ignored.
void DirectX9::ForgetStageSlot(uint32_t stage) {
    if (stage < MAX_TEXTURESTAGE) {
        TheCache.textures[stage] = nullptr;
    }
}

// Goes through all eight stages without stopping at the first match, since one entry may be bound
// to several, for example 0 and 2.
void DirectX9::ForgetTextureEntry(const D3DSafeTextureEntry* entry) {
    for (uint32_t stage = 0; stage < MAX_TEXTURESTAGE; ++stage) {
        if (TheCache.textures[stage] != entry) {
            continue;
        }
        // The slot is emptied even without a device, so an entry can still be forgotten after
        // Release.
        TheCache.textures[stage] = nullptr;
        // The device holds its own reference to a bound texture.
        if (S().device != nullptr) {
            // The result is ignored: the slot is already empty, and a failed unbind does not
            // interrupt the caller's clean-up.
            S().platform.setTexture(S().device, stage, nullptr);
        }
    }
}
