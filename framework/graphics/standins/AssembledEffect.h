/*
 * Declares an ID3DXEffect implementation that keeps a parsed effect file in memory and drives a
 * Direct3D 9 device from it. Build takes the reader's EffectFileInfo, and the result lives in two
 * vectors: parameters with their current values, and techniques made of passes. Pass states refer
 * to their parameter by number, so setting a parameter and sending it to the device are separate
 * steps. Begin, BeginPass, EndPass and End share the chosen technique, the active pass and the
 * saved device state, so they depend on being called in that order.
 */
#pragma once
// An effect run from the text of an effect file on a platform whose D3DX
// cannot compile techniques: its passes' assembly shaders are assembled,
// and Begin/BeginPass/CommitChanges set the shaders, the pass's states and
// the shader constants and textures bound to parameters on the device. With
// Begin flags 0 the touched device state is put back by End, as the
// platform's effects do. Parameters are set by name or by the handles the
// lookup methods return; the methods the game does not need answer E_NOTIMPL.
#include "graphics/standins/EffectFileReader.h"

#include "graphics/standins/ComObject.h"

#include <windows.h>
#include <d3dx9.h>
#include <string>
#include <vector>

// Objects must be made with new: Release in the base ends with delete this, and the private
// constructor and destructor keep other code from placing one on the stack or deleting it
// directly.
class AssembledEffect : public ComObject<ID3DXEffect> {
public:
    // Reads and assembles; on failure returns the code and leaves *effect null.
    static HRESULT Create(IDirect3DDevice9* device, const std::string& text, ID3DXEffect** effect);
    static HRESULT CreateFromFile(IDirect3DDevice9* device, const wchar_t* path, ID3DXEffect** effect);

    STDMETHOD(QueryInterface)(REFIID riid, void** out) override;
    // ID3DXBaseEffect
    STDMETHOD(GetDesc)(D3DXEFFECT_DESC* desc) override;
    STDMETHOD(GetParameterDesc)(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) override;
    STDMETHOD(GetTechniqueDesc)(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) override;
    STDMETHOD(GetPassDesc)(D3DXHANDLE pass, D3DXPASS_DESC* desc) override;
    STDMETHOD(GetFunctionDesc)(D3DXHANDLE shader, D3DXFUNCTION_DESC* desc) override;
    STDMETHOD_(D3DXHANDLE, GetParameter)(D3DXHANDLE parameter, UINT index) override;
    STDMETHOD_(D3DXHANDLE, GetParameterByName)(D3DXHANDLE parameter, const char* name) override;
    STDMETHOD_(D3DXHANDLE, GetParameterBySemantic)(D3DXHANDLE parameter, const char* semantic) override;
    STDMETHOD_(D3DXHANDLE, GetParameterElement)(D3DXHANDLE parameter, UINT index) override;
    STDMETHOD_(D3DXHANDLE, GetTechnique)(UINT index) override;
    STDMETHOD_(D3DXHANDLE, GetTechniqueByName)(const char* name) override;
    STDMETHOD_(D3DXHANDLE, GetPass)(D3DXHANDLE technique, UINT index) override;
    STDMETHOD_(D3DXHANDLE, GetPassByName)(D3DXHANDLE technique, const char* name) override;
    STDMETHOD_(D3DXHANDLE, GetFunction)(UINT index) override;
    STDMETHOD_(D3DXHANDLE, GetFunctionByName)(const char* name) override;
    STDMETHOD_(D3DXHANDLE, GetAnnotation)(D3DXHANDLE object, UINT index) override;
    STDMETHOD_(D3DXHANDLE, GetAnnotationByName)(D3DXHANDLE object, const char* name) override;
    STDMETHOD(SetValue)(D3DXHANDLE parameter, const void* data, UINT bytes) override;
    STDMETHOD(GetValue)(D3DXHANDLE parameter, void* data, UINT bytes) override;
    STDMETHOD(SetBool)(D3DXHANDLE parameter, WINBOOL b) override;
    STDMETHOD(GetBool)(D3DXHANDLE parameter, WINBOOL* b) override;
    STDMETHOD(SetBoolArray)(D3DXHANDLE parameter, const WINBOOL* b, UINT count) override;
    STDMETHOD(GetBoolArray)(D3DXHANDLE parameter, WINBOOL* b, UINT count) override;
    STDMETHOD(SetInt)(D3DXHANDLE parameter, INT n) override;
    STDMETHOD(GetInt)(D3DXHANDLE parameter, INT* n) override;
    STDMETHOD(SetIntArray)(D3DXHANDLE parameter, const INT* n, UINT count) override;
    STDMETHOD(GetIntArray)(D3DXHANDLE parameter, INT* n, UINT count) override;
    STDMETHOD(SetFloat)(D3DXHANDLE parameter, FLOAT f) override;
    STDMETHOD(GetFloat)(D3DXHANDLE parameter, FLOAT* f) override;
    STDMETHOD(SetFloatArray)(D3DXHANDLE parameter, const FLOAT* f, UINT count) override;
    STDMETHOD(GetFloatArray)(D3DXHANDLE parameter, FLOAT* f, UINT count) override;
    STDMETHOD(SetVector)(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override;
    STDMETHOD(GetVector)(D3DXHANDLE parameter, D3DXVECTOR4* vector) override;
    STDMETHOD(SetVectorArray)(D3DXHANDLE parameter, const D3DXVECTOR4* vector, UINT count) override;
    STDMETHOD(GetVectorArray)(D3DXHANDLE parameter, D3DXVECTOR4* vector, UINT count) override;
    STDMETHOD(SetMatrix)(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override;
    STDMETHOD(GetMatrix)(D3DXHANDLE parameter, D3DXMATRIX* matrix) override;
    STDMETHOD(SetMatrixArray)(D3DXHANDLE parameter, const D3DXMATRIX* matrix, UINT count) override;
    STDMETHOD(GetMatrixArray)(D3DXHANDLE parameter, D3DXMATRIX* matrix, UINT count) override;
    STDMETHOD(SetMatrixPointerArray)(D3DXHANDLE parameter, const D3DXMATRIX** matrix, UINT count) override;
    STDMETHOD(GetMatrixPointerArray)(D3DXHANDLE parameter, D3DXMATRIX** matrix, UINT count) override;
    STDMETHOD(SetMatrixTranspose)(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override;
    STDMETHOD(GetMatrixTranspose)(D3DXHANDLE parameter, D3DXMATRIX* matrix) override;
    STDMETHOD(SetMatrixTransposeArray)(D3DXHANDLE parameter, const D3DXMATRIX* matrix, UINT count) override;
    STDMETHOD(GetMatrixTransposeArray)(D3DXHANDLE parameter, D3DXMATRIX* matrix, UINT count) override;
    STDMETHOD(SetMatrixTransposePointerArray)(D3DXHANDLE parameter, const D3DXMATRIX** matrix, UINT count) override;
    STDMETHOD(GetMatrixTransposePointerArray)(D3DXHANDLE parameter, D3DXMATRIX** matrix, UINT count) override;
    STDMETHOD(SetString)(D3DXHANDLE parameter, const char* string) override;
    STDMETHOD(GetString)(D3DXHANDLE parameter, const char** string) override;
    STDMETHOD(SetTexture)(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override;
    STDMETHOD(GetTexture)(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) override;
    STDMETHOD(GetPixelShader)(D3DXHANDLE parameter, IDirect3DPixelShader9** shader) override;
    STDMETHOD(GetVertexShader)(D3DXHANDLE parameter, IDirect3DVertexShader9** shader) override;
    STDMETHOD(SetArrayRange)(D3DXHANDLE parameter, UINT start, UINT end) override;
    // ID3DXEffect
    STDMETHOD(GetPool)(ID3DXEffectPool** pool) override;
    STDMETHOD(SetTechnique)(D3DXHANDLE technique) override;
    STDMETHOD_(D3DXHANDLE, GetCurrentTechnique)() override;
    STDMETHOD(ValidateTechnique)(D3DXHANDLE technique) override;
    STDMETHOD(FindNextValidTechnique)(D3DXHANDLE technique, D3DXHANDLE* next) override;
    STDMETHOD_(WINBOOL, IsParameterUsed)(D3DXHANDLE parameter, D3DXHANDLE technique) override;
    // D3DX's contract is Begin, then BeginPass, draws and EndPass for each pass, then End. A
    // parameter changed between BeginPass and EndPass needs CommitChanges before the next draw to
    // take effect.
    STDMETHOD(Begin)(UINT* passes, DWORD flags) override;
    STDMETHOD(BeginPass)(UINT pass) override;
    STDMETHOD(CommitChanges)() override;
    STDMETHOD(EndPass)() override;
    STDMETHOD(End)() override;
    STDMETHOD(GetDevice)(IDirect3DDevice9** device) override;
    STDMETHOD(OnLostDevice)() override;
    STDMETHOD(OnResetDevice)() override;
    STDMETHOD(SetStateManager)(ID3DXEffectStateManager* manager) override;
    STDMETHOD(GetStateManager)(ID3DXEffectStateManager** manager) override;
    STDMETHOD(BeginParameterBlock)() override;
    STDMETHOD_(D3DXHANDLE, EndParameterBlock)() override;
    STDMETHOD(ApplyParameterBlock)(D3DXHANDLE block) override;
    STDMETHOD(DeleteParameterBlock)(D3DXHANDLE block) override;
    STDMETHOD(CloneEffect)(IDirect3DDevice9* device, ID3DXEffect** effect) override;
    STDMETHOD(SetRawValue)(D3DXHANDLE parameter, const void* data, UINT offset, UINT bytes) override;

    // A pass state as the device takes it.
    struct DeviceState {
        // The kind decides which fields count, following the device calls: SetRenderState needs Id
        // and Value, SetSamplerState needs Stage as well, and SetTexture needs just the stage,
        // which is held in Id and not in Stage.
        enum Kind { Render, Sampler, Texture, VertexConstants, PixelConstants };
        Kind Type;
        DWORD Id;        // render or sampler state id; texture stage; first register
        DWORD Stage;     // sampler stage
        DWORD Value;     // fixed value
        // A position in the parameter list, not a pointer. It fits parameters_ only while that
        // vector keeps the order of the list TranslateState was given.
        int Parameter;   // bound parameter, -1 for a fixed value
        // A register is four floats, so a 16-float matrix fills four; that is also all that
        // Parameter::Data has room for.
        DWORD Registers; // constant registers to write (0 = the parameter's size)
    };
    // Translates one state as written in the file; false when unknown.
    static bool TranslateState(const EffectStateInfo& state, const std::vector<EffectParameterInfo>& parameters,
                               DeviceState* out);

private:
    struct Parameter {
        EffectParameterInfo Info;
        // Sixteen floats fit the largest type in the reader's table, the 4x4 matrix; a larger type
        // there needs this array to grow too. The empty braces make an unset parameter start as
        // zeros.
        float Data[16] = {};
        // Parameter has no destructor or copy code, so vector growth carries the pointer along
        // without touching the count, and discarding a Parameter does not release it.
        IDirect3DBaseTexture9* Texture = nullptr;  // one reference
    };
    struct Pass {
        std::string Name;
        IDirect3DVertexShader9* VertexShader = nullptr;
        IDirect3DPixelShader9* PixelShader = nullptr;
        std::vector<DeviceState> States;
    };
    struct Technique {
        std::string Name;
        std::vector<Pass> Passes;
    };
    // One device value to put back: State says which slot it belongs to, and its kind decides
    // between Value and Texture. Neither has a default, so both must be filled in. The device's
    // GetTexture adds a reference, so a texture obtained that way is owed one Release.
    struct Saved {
        DeviceState State;
        DWORD Value;
        IDirect3DBaseTexture9* Texture;
    };

    explicit AssembledEffect(IDirect3DDevice9* device);
    ~AssembledEffect() override;
    HRESULT Build(const EffectFileInfo& info);
    Parameter* FindParameter(D3DXHANDLE handle);
    Technique* FindTechnique(D3DXHANDLE handle);
    HRESULT Store(D3DXHANDLE handle, const float* values, UINT count);
    void ApplyBindings(const Pass& pass);
    // Takes the whole technique because device values have to be read before its first pass
    // overwrites them. If pass 0 and pass 1 both set one state, reading it as late as pass 1 would
    // capture pass 0's value instead of the caller's.
    void SaveState(const Technique& technique);
    void RestoreState();

    IDirect3DDevice9* device_;
    std::vector<Parameter> parameters_;
    std::vector<Technique> techniques_;
    // Points into techniques_, so adding a technique while it is set could leave it dangling.
    Technique* current_ = nullptr;
    int activePass_ = -1;
    // Carries the choice made by Begin's flags over to End, which takes none.
    bool restoreAtEnd_ = false;
    std::vector<Saved> saved_;
    // Null is also a real device setting, meaning no vertex shader was bound, so it cannot serve
    // as the sign that nothing was saved.
    IDirect3DVertexShader9* savedVertexShader_ = nullptr;
    IDirect3DPixelShader9* savedPixelShader_ = nullptr;
};
