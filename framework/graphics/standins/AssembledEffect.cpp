/*
 * Turns the text of an effect file into an ID3DXEffect, assembling its shaders and translating its
 * pass states into device states. Create parses the text and Build fills the parameter and
 * technique vectors, whose element addresses then serve as handles. Setters only store values;
 * BeginPass and CommitChanges send them to the device. Drawing runs SetTechnique, Begin,
 * BeginPass, EndPass and End, with CommitChanges after a parameter changes inside a pass. Begin
 * can record the device states that End puts back. Operations without support here return
 * E_NOTIMPL or a null handle.
 */
#include "graphics/standins/AssembledEffect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// One spelling of a state value. Each table ends with a null Name, where ParseValue stops, so new
// rows go before it. Names must be upper case, since the text is raised before it is compared.
struct Named {
    const char* Name;
    DWORD Value;
};
constexpr Named Bools[] = {{"TRUE", 1}, {"FALSE", 0}, {nullptr, 0}};
constexpr Named Culls[] = {{"NONE", D3DCULL_NONE}, {"CW", D3DCULL_CW}, {"CCW", D3DCULL_CCW}, {nullptr, 0}};
constexpr Named Blends[] = {{"ZERO", D3DBLEND_ZERO},
                            {"ONE", D3DBLEND_ONE},
                            {"SRCCOLOR", D3DBLEND_SRCCOLOR},
                            {"INVSRCCOLOR", D3DBLEND_INVSRCCOLOR},
                            {"SRCALPHA", D3DBLEND_SRCALPHA},
                            {"INVSRCALPHA", D3DBLEND_INVSRCALPHA},
                            {"DESTALPHA", D3DBLEND_DESTALPHA},
                            {"INVDESTALPHA", D3DBLEND_INVDESTALPHA},
                            {"DESTCOLOR", D3DBLEND_DESTCOLOR},
                            {"INVDESTCOLOR", D3DBLEND_INVDESTCOLOR},
                            {nullptr, 0}};
constexpr Named Compares[] = {{"NEVER", D3DCMP_NEVER},     {"LESS", D3DCMP_LESS},
                              {"EQUAL", D3DCMP_EQUAL},     {"LESSEQUAL", D3DCMP_LESSEQUAL},
                              {"GREATER", D3DCMP_GREATER}, {"NOTEQUAL", D3DCMP_NOTEQUAL},
                              {"GREATEREQUAL", D3DCMP_GREATEREQUAL}, {"ALWAYS", D3DCMP_ALWAYS},
                              {nullptr, 0}};
constexpr Named Fills[] = {{"POINT", D3DFILL_POINT}, {"WIREFRAME", D3DFILL_WIREFRAME}, {"SOLID", D3DFILL_SOLID},
                           {nullptr, 0}};
constexpr Named Addresses[] = {{"WRAP", D3DTADDRESS_WRAP},
                               {"MIRROR", D3DTADDRESS_MIRROR},
                               {"CLAMP", D3DTADDRESS_CLAMP},
                               {"BORDER", D3DTADDRESS_BORDER},
                               {nullptr, 0}};
constexpr Named Filters[] = {{"NONE", D3DTEXF_NONE},
                             {"POINT", D3DTEXF_POINT},
                             {"LINEAR", D3DTEXF_LINEAR},
                             {"ANISOTROPIC", D3DTEXF_ANISOTROPIC},
                             {nullptr, 0}};
// No names at all: states with this table take numbers only, for instance 128 or 0x80 for
// ALPHAREF.
constexpr Named Numbers[] = {{nullptr, 0}};

// Ties an upper-case state name to the kind of device call it needs, the state's number in that
// call and the words its value may use. For TEXTURE the Id is replaced by the index from the file,
// and Values is null because only a parameter can be assigned.
struct StateName {
    const char* Name;
    AssembledEffect::DeviceState::Kind Kind;
    DWORD Id;
    const Named* Values;
};
constexpr StateName States[] = {
    {"CULLMODE", AssembledEffect::DeviceState::Render, D3DRS_CULLMODE, Culls},
    {"ZENABLE", AssembledEffect::DeviceState::Render, D3DRS_ZENABLE, Bools},
    {"ZWRITEENABLE", AssembledEffect::DeviceState::Render, D3DRS_ZWRITEENABLE, Bools},
    {"ZFUNC", AssembledEffect::DeviceState::Render, D3DRS_ZFUNC, Compares},
    {"ALPHABLENDENABLE", AssembledEffect::DeviceState::Render, D3DRS_ALPHABLENDENABLE, Bools},
    {"SRCBLEND", AssembledEffect::DeviceState::Render, D3DRS_SRCBLEND, Blends},
    {"DESTBLEND", AssembledEffect::DeviceState::Render, D3DRS_DESTBLEND, Blends},
    {"ALPHATESTENABLE", AssembledEffect::DeviceState::Render, D3DRS_ALPHATESTENABLE, Bools},
    {"ALPHAFUNC", AssembledEffect::DeviceState::Render, D3DRS_ALPHAFUNC, Compares},
    {"ALPHAREF", AssembledEffect::DeviceState::Render, D3DRS_ALPHAREF, Numbers},
    {"LIGHTING", AssembledEffect::DeviceState::Render, D3DRS_LIGHTING, Bools},
    {"FILLMODE", AssembledEffect::DeviceState::Render, D3DRS_FILLMODE, Fills},
    {"FOGENABLE", AssembledEffect::DeviceState::Render, D3DRS_FOGENABLE, Bools},
    {"SPECULARENABLE", AssembledEffect::DeviceState::Render, D3DRS_SPECULARENABLE, Bools},
    {"TEXTUREFACTOR", AssembledEffect::DeviceState::Render, D3DRS_TEXTUREFACTOR, Numbers},
    {"COLORWRITEENABLE", AssembledEffect::DeviceState::Render, D3DRS_COLORWRITEENABLE, Numbers},
    {"ADDRESSU", AssembledEffect::DeviceState::Sampler, D3DSAMP_ADDRESSU, Addresses},
    {"ADDRESSV", AssembledEffect::DeviceState::Sampler, D3DSAMP_ADDRESSV, Addresses},
    {"ADDRESSW", AssembledEffect::DeviceState::Sampler, D3DSAMP_ADDRESSW, Addresses},
    {"MINFILTER", AssembledEffect::DeviceState::Sampler, D3DSAMP_MINFILTER, Filters},
    {"MAGFILTER", AssembledEffect::DeviceState::Sampler, D3DSAMP_MAGFILTER, Filters},
    {"MIPFILTER", AssembledEffect::DeviceState::Sampler, D3DSAMP_MIPFILTER, Filters},
    {"TEXTURE", AssembledEffect::DeviceState::Texture, 0, nullptr},
};

// The cast to unsigned char is needed because toupper is undefined for negative values other than
// EOF, and a plain char above 127 can be negative.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Tries the names first, then a number in C notation: "true" with Bools gives 1, "0x10" gives 16
// and "010" gives 8, because base 0 lets the prefix choose. When the result is false, *value is
// left untouched.
bool ParseValue(const std::string& text, const Named* names, DWORD* value) {
    const std::string upper = Upper(text);
    for (const Named* n = names; n && n->Name; ++n) {
        if (upper == n->Name) {
            *value = n->Value;
            return true;
        }
    }
    char* end = nullptr;
    const unsigned long number = std::strtoul(text.c_str(), &end, 0);
    // strtoul stops at the first character it cannot use, so "12abc" leaves end on the "a" and is
    // refused. Empty text needs its own test, as end would then stand on the terminator and look
    // like a full match.
    if (text.empty() || *end != '\0') return false;
    *value = static_cast<DWORD>(number);
    return true;
}

// "VertexShaderConstant4" → vertex kind, 4 registers; "...F" and the bare
// name → the parameter's own size.
bool ParseConstantState(const std::string& upper, AssembledEffect::DeviceState* out) {
    // The position in this array picks the kind further down: 0 for vertex constants, 1 for pixel
    // constants.
    static constexpr const char* Prefixes[] = {"VERTEXSHADERCONSTANT", "PIXELSHADERCONSTANT"};
    for (int k = 0; k < 2; ++k) {
        const std::size_t n = std::strlen(Prefixes[k]);
        if (upper.compare(0, n, Prefixes[k]) != 0) continue;
        const std::string suffix = upper.substr(n);
        out->Type = k == 0 ? AssembledEffect::DeviceState::VertexConstants : AssembledEffect::DeviceState::PixelConstants;
        if (suffix.empty() || suffix == "F") {
            // 0 means no limit from the name: ApplyBindings then sends four registers for a matrix
            // and one for any other parameter.
            out->Registers = 0;
            return true;
        }
        if (suffix.size() == 1 && suffix[0] >= '1' && suffix[0] <= '4') {
            out->Registers = static_cast<DWORD>(suffix[0] - '0');
            return true;
        }
    }
    // Suffixes such as "5" also end here, after out->Type was already changed. That does no harm,
    // as TranslateState then either overwrites it from the table or fails.
    return false;
}

// Returns a position because states refer to parameters by index, and Build stores the parameters
// in the order of this list. Unlike state names, parameter names are case-sensitive; of two equal
// names the first wins, and -1 means not found.
int ParameterIndex(const std::vector<EffectParameterInfo>& parameters, const std::string& name) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

// Serves both shader kinds, with create as the device call that makes the object from the
// assembled code. Empty source is a success with a null shader, so BeginPass selects no shader for
// that stage. A shader that was made belongs to the caller.
template <class Shader, class Create>
HRESULT Assemble(const std::string& source, Shader** shader, Create create) {
    *shader = nullptr;
    if (source.empty()) return S_OK;
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    HRESULT hr = D3DXAssembleShader(source.c_str(), static_cast<UINT>(source.size()), nullptr, nullptr, 0, &code,
                                    &errors);
    // Messages are shown and their buffer released before the result is tested, since the failure
    // return below would otherwise leak it.
    if (errors) {
        OutputDebugStringA(static_cast<const char*>(errors->GetBufferPointer()));
        errors->Release();
    }
    if (FAILED(hr)) return hr;
    hr = create(static_cast<const DWORD*>(code->GetBufferPointer()), shader);
    // The device has read the code by the time create returns, so the buffer can go whether or not
    // the shader was made.
    code->Release();
    return hr;
}

// A handle is either the address of an entry, as the effect hands them out,
// or an entry's name; the addresses are tried first.
template <class Entry, class NameOf>
Entry* FindByHandle(std::vector<Entry>& entries, D3DXHANDLE handle, NameOf nameOf) {
    if (!handle) return nullptr;
    // This loop compares pointers only, because the address of an entry must not be read as text.
    // Whatever matches none is then read as a zero-terminated string, so a handle must come from
    // this effect or be a valid name.
    for (Entry& entry : entries) {
        if (handle == reinterpret_cast<D3DXHANDLE>(&entry)) return &entry;
    }
    for (Entry& entry : entries) {
        if (nameOf(entry) == handle) return &entry;
    }
    return nullptr;
}

}  // namespace

// Resolves one state of the file completely, so that drawing needs no text. Constant names are
// tried before the table. False means an unknown state, an unknown parameter or a value of the
// wrong kind, and makes Build fail.
bool AssembledEffect::TranslateState(const EffectStateInfo& state, const std::vector<EffectParameterInfo>& parameters,
                                     DeviceState* out) {
    *out = DeviceState{DeviceState::Render, 0, 0, 0, -1, 0};
    const std::string upper = Upper(state.Name);
    if (state.IsParameter) {
        out->Parameter = ParameterIndex(parameters, state.Value);
        if (out->Parameter < 0) return false;
    }
    if (ParseConstantState(upper, out)) {
        // For constants the index is the first register: VertexShaderConstant4 with index 8 and a
        // matrix parameter fills registers 8 to 11. A negative index becomes 0.
        out->Id = static_cast<DWORD>(std::max(state.Index, 0));
        // Constants are filled from a parameter's floats, so a literal value and a texture
        // parameter are both refused.
        return out->Parameter >= 0 && parameters[out->Parameter].Type != EffectParameterInfo::Texture;
    }
    for (const StateName& s : States) {
        if (upper != s.Name) continue;
        out->Type = s.Kind;
        out->Id = s.Id;
        if (s.Kind == DeviceState::Texture) {
            // For a texture the index is the stage, and it is kept in Id, where ApplyBindings and
            // SaveState expect it, not in Stage.
            out->Id = static_cast<DWORD>(std::max(state.Index, 0));
            return out->Parameter >= 0 && parameters[out->Parameter].Type == EffectParameterInfo::Texture;
        }
        // Sampler states need two numbers: Id says which setting, Stage says of which sampler.
        if (s.Kind == DeviceState::Sampler) out->Stage = static_cast<DWORD>(std::max(state.Index, 0));
        // Render and sampler states accept literals only. BeginPass can therefore send their Value
        // directly, without looking at any parameter.
        return !state.IsParameter && ParseValue(state.Value, s.Values, &out->Value);
    }
    return false;
}

// The reference keeps the device alive for as long as the effect may call it; the destructor gives
// it back.
AssembledEffect::AssembledEffect(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }

// A shader is null for a pass without source for it, and a texture is null until one is set, hence
// the tests. The device reference goes last, after the objects that were made on that device.
AssembledEffect::~AssembledEffect() {
    for (Parameter& p : parameters_) {
        if (p.Texture) p.Texture->Release();
    }
    for (Technique& t : techniques_) {
        for (Pass& p : t.Passes) {
            if (p.VertexShader) p.VertexShader->Release();
            if (p.PixelShader) p.PixelShader->Release();
        }
    }
    device_->Release();
}

// Once the arguments are accepted, *effect is null on every failure. On success the new object is
// handed over without a further AddRef, so the caller owns it and must release it.
HRESULT AssembledEffect::Create(IDirect3DDevice9* device, const std::string& text, ID3DXEffect** effect) {
    if (!effect || !device) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    EffectFileInfo info;
    std::string error;
    // A syntax error is reported to the debugger with the parser's text; the caller sees only
    // E_FAIL.
    if (!EffectFileReader::Parse(text, &info, &error)) {
        OutputDebugStringA(("Effect file: " + error + "\n").c_str());
        return E_FAIL;
    }
    auto* made = new AssembledEffect(device);
    HRESULT hr = made->Build(info);
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *effect = made;
    return S_OK;
}

// Reads the whole file and leaves the rest to Create. A file that can't be opened gives its Win32
// error as an HRESULT, and later failures are Create's own results.
HRESULT AssembledEffect::CreateFromFile(IDirect3DDevice9* device, const wchar_t* path, ID3DXEffect** effect) {
    // Cleared here too, because a failed open returns before Create could do it. A null effect
    // passes this line and is refused by Create.
    if (effect) *effect = nullptr;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
    std::string text;
    // Longer files arrive in pieces: 10000 bytes come as 4096, 4096 and 1808, and the next read,
    // with 0 bytes, ends the loop.
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    CloseHandle(file);
    return Create(device, text, effect);
}

// Both vectors get their final size before they are filled and must not grow afterwards: handles
// and current_ are addresses of their elements, which a reallocation would leave dangling.
// Parameters keep the order of info, so the indexes found by TranslateState fit parameters_. The
// first state or shader that fails ends the build.
HRESULT AssembledEffect::Build(const EffectFileInfo& info) {
    parameters_.resize(info.Parameters.size());
    for (std::size_t i = 0; i < info.Parameters.size(); ++i) parameters_[i].Info = info.Parameters[i];
    techniques_.resize(info.Techniques.size());
    for (std::size_t t = 0; t < info.Techniques.size(); ++t) {
        const EffectTechniqueInfo& source = info.Techniques[t];
        Technique& technique = techniques_[t];
        technique.Name = source.Name;
        technique.Passes.resize(source.Passes.size());
        for (std::size_t p = 0; p < source.Passes.size(); ++p) {
            Pass& pass = technique.Passes[p];
            pass.Name = source.Passes[p].Name;
            for (const EffectStateInfo& state : source.Passes[p].States) {
                DeviceState device;
                if (!TranslateState(state, info.Parameters, &device)) {
                    OutputDebugStringA(("Effect file: unknown state " + state.Name + "\n").c_str());
                    return E_FAIL;
                }
                // States keep the order of the file and are sent in that order, so if a pass sets
                // the same render state twice, the later value holds.
                pass.States.push_back(device);
            }
            HRESULT hr = Assemble(source.Passes[p].VertexShaderAsm, &pass.VertexShader,
                                  [this](const DWORD* code, IDirect3DVertexShader9** shader) {
                                      return device_->CreateVertexShader(code, shader);
                                  });
            // The pixel shader is attempted only after the vertex shader succeeded, so hr holds
            // the first failure when it is tested below.
            if (SUCCEEDED(hr)) {
                hr = Assemble(source.Passes[p].PixelShaderAsm, &pass.PixelShader,
                              [this](const DWORD* code, IDirect3DPixelShader9** shader) {
                                  return device_->CreatePixelShader(code, shader);
                              });
            }
            if (FAILED(hr)) return hr;
        }
    }
    return S_OK;
}

// Accepts a handle given out by GetParameter or a parameter's exact name. A null or unknown handle
// gives null, which the callers turn into their own failure result.
AssembledEffect::Parameter* AssembledEffect::FindParameter(D3DXHANDLE handle) {
    return FindByHandle(parameters_, handle, [](const Parameter& p) -> const std::string& { return p.Info.Name; });
}

AssembledEffect::Technique* AssembledEffect::FindTechnique(D3DXHANDLE handle) {
    return FindByHandle(techniques_, handle, [](const Technique& t) -> const std::string& { return t.Name; });
}

// The common path of the numeric setters. A parameter has room for 16 floats, and longer input is
// cut to that. The device sees nothing of the new value until BeginPass or CommitChanges.
HRESULT AssembledEffect::Store(D3DXHANDLE handle, const float* values, UINT count) {
    Parameter* p = FindParameter(handle);
    if (!p || p->Info.Type == EffectParameterInfo::Texture || !values) return D3DERR_INVALIDCALL;
    const UINT n = std::min<UINT>(count, 16);
    // Clearing first keeps an earlier, longer value from showing through: SetFloat with 0.5 after
    // a matrix leaves 0.5 followed by fifteen zeros.
    std::fill(std::begin(p->Data), std::end(p->Data), 0.0f);
    std::copy(values, values + n, p->Data);
    return S_OK;
}

// Sends what depends on parameters: textures and shader constants. It is separate from BeginPass
// so that CommitChanges can repeat it in the middle of a pass.
void AssembledEffect::ApplyBindings(const Pass& pass) {
    for (const DeviceState& s : pass.States) {
        // A negative index marks a literal render or sampler state, which BeginPass sends itself.
        if (s.Parameter < 0) continue;
        Parameter& p = parameters_[s.Parameter];
        if (s.Type == DeviceState::Texture) {
            device_->SetTexture(s.Id, p.Texture);
            continue;
        }
        // Matrices go to the registers column by column, as the effect
        // format packs them by default.
        float registers[16];
        UINT count;
        if (p.Info.Type == EffectParameterInfo::Matrix) {
            // Data holds rows, as D3DXMATRIX does, and each register receives a column. The
            // translation in Data[12], Data[13] and Data[14] thus lands in the w components of the
            // first three registers, and a shader can transform a row vector with one dot product
            // per register.
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) registers[r * 4 + c] = p.Data[c * 4 + r];
            }
            count = 4;
        } else {
            // All 16 floats are copied, but with a count of 1 only the first four are sent.
            std::copy(std::begin(p.Data), std::end(p.Data), registers);
            count = 1;
        }
        // The digit in the state's name can only lower the count: with 3, a matrix sends its first
        // three columns and drops the fourth, while a vector still sends one register.
        if (s.Registers > 0) count = std::min<UINT>(count, s.Registers);
        if (s.Type == DeviceState::VertexConstants) {
            device_->SetVertexShaderConstantF(s.Id, registers, count);
        } else {
            device_->SetPixelShaderConstantF(s.Id, registers, count);
        }
    }
}

// Must run before the first BeginPass, while the device still holds the caller's values. It covers
// the states of all passes of the technique, so End can undo whichever were drawn. A state named
// in several passes is recorded several times with the same value. Shader constants are not
// recorded.
void AssembledEffect::SaveState(const Technique& technique) {
    saved_.clear();
    // These two calls and GetTexture below add a reference to what they return, which RestoreState
    // has to release.
    device_->GetVertexShader(&savedVertexShader_);
    device_->GetPixelShader(&savedPixelShader_);
    for (const Pass& pass : technique.Passes) {
        for (const DeviceState& s : pass.States) {
            Saved saved{s, 0, nullptr};
            if (s.Type == DeviceState::Render) device_->GetRenderState(static_cast<D3DRENDERSTATETYPE>(s.Id), &saved.Value);
            else if (s.Type == DeviceState::Sampler)
                device_->GetSamplerState(s.Stage, static_cast<D3DSAMPLERSTATETYPE>(s.Id), &saved.Value);
            else if (s.Type == DeviceState::Texture) device_->GetTexture(s.Id, &saved.Texture);
            else continue;
            saved_.push_back(saved);
        }
    }
}

// Puts back what SaveState recorded and gives up the references taken there. The last branch can
// only be a texture, since constants never enter saved_.
void AssembledEffect::RestoreState() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        const DeviceState& s = it->State;
        if (s.Type == DeviceState::Render) {
            device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s.Id), it->Value);
        } else if (s.Type == DeviceState::Sampler) {
            device_->SetSamplerState(s.Stage, static_cast<D3DSAMPLERSTATETYPE>(s.Id), it->Value);
        } else {
            // The device takes its own reference here, so the recorded one is released afterwards;
            // the other order could destroy the texture just before it is bound.
            device_->SetTexture(s.Id, it->Texture);
            if (it->Texture) it->Texture->Release();
        }
    }
    saved_.clear();
    // Set even when null, because null is how the caller's fixed-function pipeline was recorded.
    device_->SetVertexShader(savedVertexShader_);
    device_->SetPixelShader(savedPixelShader_);
    if (savedVertexShader_) savedVertexShader_->Release();
    if (savedPixelShader_) savedPixelShader_->Release();
    // The references are gone, so the pointers are cleared and cannot be released a second time.
    savedVertexShader_ = nullptr;
    savedPixelShader_ = nullptr;
}

STDMETHODIMP AssembledEffect::QueryInterface(REFIID riid, void** out) {
    return QueryAs(riid, IID_ID3DXEffect, out);
}

STDMETHODIMP AssembledEffect::GetDesc(D3DXEFFECT_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    // Only the two counts are filled in; the other fields stay zero.
    std::memset(desc, 0, sizeof *desc);
    desc->Parameters = static_cast<UINT>(parameters_.size());
    desc->Techniques = static_cast<UINT>(techniques_.size());
    return S_OK;
}

STDMETHODIMP AssembledEffect::GetParameterDesc(D3DXHANDLE, D3DXPARAMETER_DESC*) { return E_NOTIMPL; }

STDMETHODIMP AssembledEffect::GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) {
    Technique* t = FindTechnique(technique);
    if (!t || !desc) return D3DERR_INVALIDCALL;
    std::memset(desc, 0, sizeof *desc);
    // Points into the technique's own string, so it is valid only while the effect lives.
    desc->Name = t->Name.c_str();
    desc->Passes = static_cast<UINT>(t->Passes.size());
    return S_OK;
}

STDMETHODIMP AssembledEffect::GetPassDesc(D3DXHANDLE, D3DXPASS_DESC*) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::GetFunctionDesc(D3DXHANDLE, D3DXFUNCTION_DESC*) { return E_NOTIMPL; }

// The handle is the element's address, which FindByHandle recognises again. Parameters have no
// members or elements here, so any parent gives null.
STDMETHODIMP_(D3DXHANDLE) AssembledEffect::GetParameter(D3DXHANDLE parent, UINT index) {
    if (parent || index >= parameters_.size()) return nullptr;
    return reinterpret_cast<D3DXHANDLE>(&parameters_[index]);
}

// The name is passed on as a handle, which works because FindByHandle also accepts names.
STDMETHODIMP_(D3DXHANDLE) AssembledEffect::GetParameterByName(D3DXHANDLE parent, const char* name) {
    if (parent || !name) return nullptr;
    return reinterpret_cast<D3DXHANDLE>(FindParameter(name));
}

STDMETHODIMP_(D3DXHANDLE) AssembledEffect::GetParameterBySemantic(D3DXHANDLE, const char*) { return nullptr; }
STDMETHODIMP_(D3DXHANDLE) AssembledEffect::GetParameterElement(D3DXHANDLE, UINT) { return nullptr; }

STDMETHODIMP_(D3DXHANDLE) AssembledEffect::GetTechnique(UINT index) {
    return index < techniques_.size() ? reinterpret_cast<D3DXHANDLE>(&techniques_[index]) : nullptr;
}

STDMETHODIMP_(D3DXHANDLE) AssembledEffect::GetTechniqueByName(const char* name) {
    return name ? reinterpret_cast<D3DXHANDLE>(FindTechnique(name)) : nullptr;
}

// The technique may be given by handle or by name. A pass handle is likewise the address of an
// element, so it stays valid as long as the technique's pass list is unchanged.
STDMETHODIMP_(D3DXHANDLE) AssembledEffect::GetPass(D3DXHANDLE technique, UINT index) {
    Technique* t = FindTechnique(technique);
    return t && index < t->Passes.size() ? reinterpret_cast<D3DXHANDLE>(&t->Passes[index]) : nullptr;
}

STDMETHODIMP_(D3DXHANDLE) AssembledEffect::GetPassByName(D3DXHANDLE technique, const char* name) {
    Technique* t = FindTechnique(technique);
    if (!t || !name) return nullptr;
    for (Pass& p : t->Passes) {
        if (p.Name == name) return reinterpret_cast<D3DXHANDLE>(&p);
    }
    return nullptr;
}

STDMETHODIMP_(D3DXHANDLE) AssembledEffect::GetFunction(UINT) { return nullptr; }
STDMETHODIMP_(D3DXHANDLE) AssembledEffect::GetFunctionByName(const char*) { return nullptr; }
STDMETHODIMP_(D3DXHANDLE) AssembledEffect::GetAnnotation(D3DXHANDLE, UINT) { return nullptr; }
STDMETHODIMP_(D3DXHANDLE) AssembledEffect::GetAnnotationByName(D3DXHANDLE, const char*) { return nullptr; }

// For a texture, data holds the pointer itself, and SetTexture is used so that references are
// counted. Anything else is taken as floats, with an incomplete last one dropped: 10 bytes give
// two floats.
STDMETHODIMP AssembledEffect::SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) {
    Parameter* p = FindParameter(parameter);
    if (!p || !data) return D3DERR_INVALIDCALL;
    if (p->Info.Type == EffectParameterInfo::Texture) {
        if (bytes < sizeof(IDirect3DBaseTexture9*)) return D3DERR_INVALIDCALL;
        IDirect3DBaseTexture9* texture = nullptr;
        std::memcpy(&texture, data, sizeof texture);
        return SetTexture(parameter, texture);
    }
    float values[16] = {};
    const UINT n = std::min<UINT>(bytes / sizeof(float), 16);
    // Copied bytewise into a local array, since data is untyped and need not be aligned for
    // floats.
    std::memcpy(values, data, n * sizeof(float));
    return Store(parameter, values, n);
}

// A texture comes back with a reference of its own, which the caller must release. Numbers are
// copied as stored, at most 64 bytes, and whatever lies beyond them in data is left as it was.
STDMETHODIMP AssembledEffect::GetValue(D3DXHANDLE parameter, void* data, UINT bytes) {
    Parameter* p = FindParameter(parameter);
    if (!p || !data) return D3DERR_INVALIDCALL;
    if (p->Info.Type == EffectParameterInfo::Texture) return GetTexture(parameter, static_cast<IDirect3DBaseTexture9**>(data));
    std::memcpy(data, p->Data, std::min<UINT>(bytes, sizeof p->Data));
    return S_OK;
}

// Stored as 1.0 or 0.0, because parameters hold floats only and reach the shaders through the
// float constant calls.
STDMETHODIMP AssembledEffect::SetBool(D3DXHANDLE parameter, WINBOOL b) { return SetFloat(parameter, b ? 1.0f : 0.0f); }
STDMETHODIMP AssembledEffect::GetBool(D3DXHANDLE, WINBOOL*) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::SetBoolArray(D3DXHANDLE, const WINBOOL*, UINT) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::GetBoolArray(D3DXHANDLE, WINBOOL*, UINT) { return E_NOTIMPL; }
// Kept as a float, so integers are certain to be exact only up to 16777216 in magnitude.
STDMETHODIMP AssembledEffect::SetInt(D3DXHANDLE parameter, INT n) { return SetFloat(parameter, static_cast<float>(n)); }
STDMETHODIMP AssembledEffect::GetInt(D3DXHANDLE, INT*) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::SetIntArray(D3DXHANDLE, const INT*, UINT) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::GetIntArray(D3DXHANDLE, INT*, UINT) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::SetFloat(D3DXHANDLE parameter, FLOAT f) { return Store(parameter, &f, 1); }

STDMETHODIMP AssembledEffect::GetFloat(D3DXHANDLE parameter, FLOAT* f) {
    Parameter* p = FindParameter(parameter);
    if (!p || !f) return D3DERR_INVALIDCALL;
    *f = p->Data[0];
    return S_OK;
}

// At most 16 floats are kept, and unless the parameter is a matrix only the first four ever reach
// a register.
STDMETHODIMP AssembledEffect::SetFloatArray(D3DXHANDLE parameter, const FLOAT* f, UINT count) {
    return Store(parameter, f, count);
}
STDMETHODIMP AssembledEffect::GetFloatArray(D3DXHANDLE parameter, FLOAT* f, UINT count) {
    return GetValue(parameter, f, count * sizeof(float));
}
STDMETHODIMP AssembledEffect::SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) {
    return Store(parameter, reinterpret_cast<const float*>(vector), 4);
}
STDMETHODIMP AssembledEffect::GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) {
    return GetValue(parameter, vector, sizeof *vector);
}
STDMETHODIMP AssembledEffect::SetVectorArray(D3DXHANDLE, const D3DXVECTOR4*, UINT) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::GetVectorArray(D3DXHANDLE, D3DXVECTOR4*, UINT) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) {
    return Store(parameter, reinterpret_cast<const float*>(matrix), 16);
}
STDMETHODIMP AssembledEffect::GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) {
    return GetValue(parameter, matrix, sizeof *matrix);
}
STDMETHODIMP AssembledEffect::SetMatrixArray(D3DXHANDLE, const D3DXMATRIX*, UINT) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::GetMatrixArray(D3DXHANDLE, D3DXMATRIX*, UINT) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::SetMatrixPointerArray(D3DXHANDLE, const D3DXMATRIX**, UINT) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::GetMatrixPointerArray(D3DXHANDLE, D3DXMATRIX**, UINT) { return E_NOTIMPL; }

STDMETHODIMP AssembledEffect::SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) {
    // Tested here because the transpose reads the matrix before Store could refuse a null.
    if (!matrix) return D3DERR_INVALIDCALL;
    D3DXMATRIX t;
    // ApplyBindings transposes once more, so the two cancel out and the registers receive the
    // caller's matrix row by row.
    D3DXMatrixTranspose(&t, matrix);
    return SetMatrix(parameter, &t);
}

STDMETHODIMP AssembledEffect::GetMatrixTranspose(D3DXHANDLE, D3DXMATRIX*) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::SetMatrixTransposeArray(D3DXHANDLE, const D3DXMATRIX*, UINT) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::GetMatrixTransposeArray(D3DXHANDLE, D3DXMATRIX*, UINT) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::SetMatrixTransposePointerArray(D3DXHANDLE, const D3DXMATRIX**, UINT) {
    return E_NOTIMPL;
}
STDMETHODIMP AssembledEffect::GetMatrixTransposePointerArray(D3DXHANDLE, D3DXMATRIX**, UINT) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::SetString(D3DXHANDLE, const char*) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::GetString(D3DXHANDLE, const char**) { return E_NOTIMPL; }

STDMETHODIMP AssembledEffect::SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) {
    Parameter* p = FindParameter(parameter);
    if (!p || p->Info.Type != EffectParameterInfo::Texture) return D3DERR_INVALIDCALL;
    // The new texture is referenced before the old one is released. If both are the same and this
    // effect holds the last reference, the other order would destroy it. A null texture just
    // empties the parameter.
    if (texture) texture->AddRef();
    if (p->Texture) p->Texture->Release();
    p->Texture = texture;
    return S_OK;
}

STDMETHODIMP AssembledEffect::GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) {
    Parameter* p = FindParameter(parameter);
    if (!p || !texture || p->Info.Type != EffectParameterInfo::Texture) return D3DERR_INVALIDCALL;
    *texture = p->Texture;
    // The caller gets its own reference. A parameter with no texture yields null together with
    // S_OK.
    if (*texture) (*texture)->AddRef();
    return S_OK;
}

STDMETHODIMP AssembledEffect::GetPixelShader(D3DXHANDLE, IDirect3DPixelShader9**) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::GetVertexShader(D3DXHANDLE, IDirect3DVertexShader9**) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::SetArrayRange(D3DXHANDLE, UINT, UINT) { return E_NOTIMPL; }

// Parameters are not shared with other effects, so the answer is a null pool and success.
STDMETHODIMP AssembledEffect::GetPool(ID3DXEffectPool** pool) {
    if (!pool) return D3DERR_INVALIDCALL;
    *pool = nullptr;
    return S_OK;
}

// An unknown technique leaves the current one selected. The choice should stay the same from Begin
// to End, because Begin records only the states that this technique names.
STDMETHODIMP AssembledEffect::SetTechnique(D3DXHANDLE technique) {
    Technique* t = FindTechnique(technique);
    if (!t) return D3DERR_INVALIDCALL;
    current_ = t;
    return S_OK;
}

STDMETHODIMP_(D3DXHANDLE) AssembledEffect::GetCurrentTechnique() { return reinterpret_cast<D3DXHANDLE>(current_); }

// Every technique the effect has counts as valid, since Build fails as a whole when one of the
// shaders cannot be made.
STDMETHODIMP AssembledEffect::ValidateTechnique(D3DXHANDLE technique) {
    return FindTechnique(technique) ? S_OK : D3DERR_INVALIDCALL;
}

// Walks the techniques in file order. A null technique starts at the first; given the first of
// two, the pointer difference is 0, i becomes 1 and the second is returned. After the last one
// *next is null, still with S_OK.
STDMETHODIMP AssembledEffect::FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next) {
    if (!next) return D3DERR_INVALIDCALL;
    std::size_t i = 0;
    if (technique) {
        Technique* t = FindTechnique(technique);
        if (!t) return D3DERR_INVALIDCALL;
        i = static_cast<std::size_t>(t - techniques_.data()) + 1;
    }
    *next = i < techniques_.size() ? reinterpret_cast<D3DXHANDLE>(&techniques_[i]) : nullptr;
    return S_OK;
}

STDMETHODIMP_(WINBOOL) AssembledEffect::IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) {
    Parameter* p = FindParameter(parameter);
    Technique* t = FindTechnique(technique);
    if (!p || !t) return FALSE;
    // States refer to parameters by index, so the pointer is turned back into its position in the
    // vector.
    const int index = static_cast<int>(p - parameters_.data());
    for (const Pass& pass : t->Passes) {
        for (const DeviceState& s : pass.States) {
            if (s.Parameter == index) return TRUE;
        }
    }
    return FALSE;
}

// Needs a technique chosen with SetTechnique. No device state changes here; BeginPass does that.
STDMETHODIMP AssembledEffect::Begin(UINT* passes, DWORD flags) {
    if (!current_) return D3DERR_INVALIDCALL;
    if (passes) *passes = static_cast<UINT>(current_->Passes.size());
    // Remembered for End, which gets no flags and must know whether there is anything to put back.
    restoreAtEnd_ = (flags & D3DXFX_DONOTSAVESTATE) == 0;
    if (restoreAtEnd_) SaveState(*current_);
    return S_OK;
}

// Makes the device ready to draw with one pass and marks it as the one CommitChanges works on. The
// index must be below the count that Begin reported.
STDMETHODIMP AssembledEffect::BeginPass(UINT pass) {
    if (!current_ || pass >= current_->Passes.size()) return D3DERR_INVALIDCALL;
    activePass_ = static_cast<int>(pass);
    const Pass& p = current_->Passes[pass];
    // Set even when null, so that a shader from an earlier pass does not stay active in a pass
    // without one.
    device_->SetVertexShader(p.VertexShader);
    device_->SetPixelShader(p.PixelShader);
    for (const DeviceState& s : p.States) {
        // Textures and constants match neither test and are left to ApplyBindings.
        if (s.Type == DeviceState::Render) device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s.Id), s.Value);
        if (s.Type == DeviceState::Sampler)
            device_->SetSamplerState(s.Stage, static_cast<D3DSAMPLERSTATETYPE>(s.Id), s.Value);
    }
    ApplyBindings(p);
    return S_OK;
}

// Needed when a parameter is set after BeginPass: the setter only stores the value, and draws keep
// using the old one until this call. Render and sampler states are not sent again, as their values
// cannot change.
STDMETHODIMP AssembledEffect::CommitChanges() {
    if (!current_ || activePass_ < 0) return D3DERR_INVALIDCALL;
    ApplyBindings(current_->Passes[activePass_]);
    return S_OK;
}

// Closes the pass without touching the device; its states stay until the next BeginPass or End
// changes them.
STDMETHODIMP AssembledEffect::EndPass() {
    if (activePass_ < 0) return D3DERR_INVALIDCALL;
    activePass_ = -1;
    return S_OK;
}

// Ends the drawing begun by Begin and closes a pass that is still open.
STDMETHODIMP AssembledEffect::End() {
    activePass_ = -1;
    if (restoreAtEnd_) {
        RestoreState();
    } else {
        // Without a record the shaders are still taken off, so that later fixed-function drawing
        // doesn't run through them. The render, sampler and texture states of the last pass stay
        // in force.
        device_->SetVertexShader(nullptr);
        device_->SetPixelShader(nullptr);
    }
    restoreAtEnd_ = false;
    return S_OK;
}

STDMETHODIMP AssembledEffect::GetDevice(IDirect3DDevice9** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = device_;
    // The caller receives a reference of its own and has to release it.
    device_->AddRef();
    return S_OK;
}

// Shaders are not device-pool resources: nothing to let go or make again.
STDMETHODIMP AssembledEffect::OnLostDevice() { return S_OK; }
STDMETHODIMP AssembledEffect::OnResetDevice() { return S_OK; }

STDMETHODIMP AssembledEffect::SetStateManager(ID3DXEffectStateManager*) { return E_NOTIMPL; }
// No state manager can be set, so the answer is null and success.
STDMETHODIMP AssembledEffect::GetStateManager(ID3DXEffectStateManager** manager) {
    if (!manager) return D3DERR_INVALIDCALL;
    *manager = nullptr;
    return S_OK;
}
STDMETHODIMP AssembledEffect::BeginParameterBlock() { return E_NOTIMPL; }
STDMETHODIMP_(D3DXHANDLE) AssembledEffect::EndParameterBlock() { return nullptr; }
STDMETHODIMP AssembledEffect::ApplyParameterBlock(D3DXHANDLE) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::DeleteParameterBlock(D3DXHANDLE) { return E_NOTIMPL; }
STDMETHODIMP AssembledEffect::CloneEffect(IDirect3DDevice9*, ID3DXEffect**) { return E_NOTIMPL; }

// Overwrites just the given bytes and keeps the others, where Store would clear them: offset 48
// with 16 bytes replaces only the last row of a matrix. The offset counts bytes, not floats, and
// textures are refused because raw bytes would bypass their reference counting.
STDMETHODIMP AssembledEffect::SetRawValue(D3DXHANDLE parameter, const void* data, UINT offset, UINT bytes) {
    Parameter* p = FindParameter(parameter);
    if (!p || !data || p->Info.Type == EffectParameterInfo::Texture || offset + bytes > sizeof p->Data) {
        return D3DERR_INVALIDCALL;
    }
    std::memcpy(reinterpret_cast<BYTE*>(p->Data) + offset, data, bytes);
    return S_OK;
}
