#pragma once
// Reads the parts of a D3DX effect file that a device can run without the
// effect compiler: parameter declarations, and techniques whose passes give
// their shaders as assembly blocks and their states as plain assignments
// ("CullMode = CW;", "AddressU[1] = Clamp;", "Texture[0] = <MeshTexture>;",
// "VertexShaderConstant4[0] = <MatrixWVP>;"). Sampler-state blocks and
// annotations are skipped. The file stays a valid effect for a full compiler.
#include <cstdint>
#include <string>
#include <vector>

struct EffectParameterInfo {
    enum Kind { Vector, Matrix, Texture, Other };
    std::string Name;
    Kind Type = Other;
    int Components = 0;  // floats a vector holds (1 to 4); 16 for a matrix
};

struct EffectStateInfo {
    std::string Name;   // as written, e.g. "CullMode", "AddressU", "VertexShaderConstant4"
    int Index = -1;     // the bracketed index, -1 when none
    std::string Value;  // identifier or number as written, or the parameter name for <Param>
    bool IsParameter = false;
};

struct EffectPassInfo {
    std::string Name;
    std::string VertexShaderAsm;  // empty: no vertex shader (NULL)
    std::string PixelShaderAsm;
    std::vector<EffectStateInfo> States;
};

struct EffectTechniqueInfo {
    std::string Name;
    std::vector<EffectPassInfo> Passes;
};

struct EffectFileInfo {
    std::vector<EffectParameterInfo> Parameters;
    std::vector<EffectTechniqueInfo> Techniques;
};

class EffectFileReader {
public:
    // False with a message when the text holds something this reader cannot
    // run (a shader compiled from a function, an unknown state form) or no
    // technique at all.
    static bool Parse(const std::string& text, EffectFileInfo* info, std::string* error);
};
