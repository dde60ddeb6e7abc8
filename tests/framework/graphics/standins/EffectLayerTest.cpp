// The toon effect file as the effect layer reads it: its techniques, passes,
// parameters and states, and its assembly shaders.
#include "graphics/standins/AssembledEffect.h"
#include "graphics/standins/EffectFileReader.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <d3dx9.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Checks the effect layer in two stages: EffectFileReader::Parse turns effect text into
// techniques, passes, states and parameters, and AssembledEffect::TranslateState turns one parsed
// state into the value for a device call. The fixture loads the toon effect from disk through
// ReadText, which yields an empty string for a file it cannot open, and parses it afresh for each
// test. Those tests look up what they need by name and hand the shader sources to D3DX's
// assembler, without creating a device. The remaining tests feed the reader and the translator
// small texts and tables of their own.
std::string ReadText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names must match exactly, case included, and the first match wins. The pointer leads into
// info.Techniques, so it holds only while that vector is unchanged; null means there is no such
// technique.
const EffectTechniqueInfo* Find(const EffectFileInfo& info, const std::string& name) {
    for (const EffectTechniqueInfo& t : info.Techniques) {
        if (t.Name == name) return &t;
    }
    return nullptr;
}

class ToonEffectFile : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string text = ReadText("data/shaders/toonshader.fx");
        // The path is relative to the working directory. Run from elsewhere, the test stops here
        // with a clear cause instead of failing later in the parser.
        ASSERT_FALSE(text.empty());
        std::string error;
        ASSERT_TRUE(EffectFileReader::Parse(text, &info, &error)) << error;
    }
    EffectFileInfo info;
};

}  // namespace

TEST_F(ToonEffectFile, DeclaresEveryParameterTheToonObjectSets) {
    struct Expected {
        const char* name;
        EffectParameterInfo::Kind kind;
        // Counts single floats: 16 for a matrix, 0 for a texture. A lone float such as Material_U
        // is a Vector of one component.
        int components;
    };
    const Expected expected[] = {
        {"MatrixWVP", EffectParameterInfo::Matrix, 16},
        {"MatrixW", EffectParameterInfo::Matrix, 16},
        {"LightDiffuseColor", EffectParameterInfo::Vector, 4},
        {"LightAmbientColor", EffectParameterInfo::Vector, 4},
        {"LightDirection", EffectParameterInfo::Vector, 3},
        {"EyeDirection", EffectParameterInfo::Vector, 3},
        {"ShadeTexture", EffectParameterInfo::Texture, 0},
        {"MeshTexture", EffectParameterInfo::Texture, 0},
        {"MaterialAmbientColor", EffectParameterInfo::Vector, 4},
        {"MaterialDiffuseColor", EffectParameterInfo::Vector, 4},
        {"Material_U", EffectParameterInfo::Vector, 1},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        // The search goes by name, so neither the order of declarations nor further parameters in
        // the file matter.
        auto it = std::find_if(info.Parameters.begin(), info.Parameters.end(),
                               [&](const EffectParameterInfo& p) { return p.Name == e.name; });
        // Must end the test on a miss, because the next lines read through the iterator.
        ASSERT_NE(info.Parameters.end(), it);
        EXPECT_EQ(e.kind, it->Type);
        EXPECT_EQ(e.components, it->Components);
    }
}

TEST_F(ToonEffectFile, BothTechniquesHavePassesWhoseStatesAndShadersTheDeviceTakes) {
    for (const char* name : {"ShadeShader", "OutlineShader"}) {
        SCOPED_TRACE(name);
        const EffectTechniqueInfo* technique = Find(info, name);
        ASSERT_NE(nullptr, technique);
        ASSERT_FALSE(technique->Passes.empty());
        for (const EffectPassInfo& pass : technique->Passes) {
            for (const EffectStateInfo& state : pass.States) {
                AssembledEffect::DeviceState device;
                // Parameters are passed along because a state may name one instead of a literal
                // value, and its kind has to fit the state.
                EXPECT_TRUE(AssembledEffect::TranslateState(state, info.Parameters, &device)) << state.Name;
            }
            // A vertex shader is required in every pass, while a pixel shader may be missing and
            // is then passed over in the loop below.
            ASSERT_FALSE(pass.VertexShaderAsm.empty());
            for (const std::string* source : {&pass.VertexShaderAsm, &pass.PixelShaderAsm}) {
                if (source->empty()) continue;
                ID3DXBuffer* code = nullptr;
                ID3DXBuffer* errors = nullptr;
                HRESULT hr = D3DXAssembleShader(source->c_str(), static_cast<UINT>(source->size()), nullptr, nullptr,
                                                0, &code, &errors);
                // The assembler may leave the error buffer null, so it is tested first. The text
                // is copied into a string here and stays valid after the buffer is released.
                std::string message = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
                EXPECT_EQ(S_OK, hr) << message;
                if (code) code->Release();
                if (errors) errors->Release();
            }
        }
    }
    // The outline colour comes from the texture factor: no pixel shader.
    EXPECT_TRUE(Find(info, "OutlineShader")->Passes[0].PixelShaderAsm.empty());
}

TEST(EffectFileReaderTest, StatesTranslateToDeviceValues) {
    const std::vector<EffectParameterInfo> parameters = {
        {"World", EffectParameterInfo::Matrix, 16}, {"Tex", EffectParameterInfo::Texture, 0}};
    struct Case {
        // Holds the name, the index in brackets or -1 where there is none, the value as text, and
        // whether that text names a parameter.
        EffectStateInfo state;
        bool ok;
        AssembledEffect::DeviceState::Kind kind;
        // What id means depends on the kind: the state's number for render and sampler states, the
        // stage for a texture, the first register for shader constants. Sampler states carry their
        // sampler in stage, so AddressV with index 1 gives D3DSAMP_ADDRESSV and stage 1.
        DWORD id, stage, value;
    };
    // The last four rows must be refused: a value CullMode does not have, a matrix given as a
    // texture, a parameter that is not declared, and a state the translator does not take.
    const Case cases[] = {
        {{"CullMode", -1, "CW", false}, true, AssembledEffect::DeviceState::Render, D3DRS_CULLMODE, 0, D3DCULL_CW},
        {{"ZWriteEnable", -1, "false", false}, true, AssembledEffect::DeviceState::Render, D3DRS_ZWRITEENABLE, 0, 0},
        {{"TextureFactor", -1, "0xFF400000", false}, true, AssembledEffect::DeviceState::Render,
         D3DRS_TEXTUREFACTOR, 0, 0xFF400000},
        {{"AddressV", 1, "Clamp", false}, true, AssembledEffect::DeviceState::Sampler, D3DSAMP_ADDRESSV, 1,
         D3DTADDRESS_CLAMP},
        {{"MinFilter", 0, "None", false}, true, AssembledEffect::DeviceState::Sampler, D3DSAMP_MINFILTER, 0,
         D3DTEXF_NONE},
        {{"Texture", 2, "Tex", true}, true, AssembledEffect::DeviceState::Texture, 2, 0, 0},
        {{"VertexShaderConstant4", 8, "World", true}, true, AssembledEffect::DeviceState::VertexConstants, 8, 0, 0},
        {{"CullMode", -1, "Sideways", false}, false, AssembledEffect::DeviceState::Render, 0, 0, 0},
        {{"Texture", 0, "World", true}, false, AssembledEffect::DeviceState::Render, 0, 0, 0},
        {{"PixelShaderConstantF", 0, "Missing", true}, false, AssembledEffect::DeviceState::Render, 0, 0, 0},
        {{"StencilRef", -1, "1", false}, false, AssembledEffect::DeviceState::Render, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state.Name + " = " + c.state.Value);
        AssembledEffect::DeviceState out;
        ASSERT_EQ(c.ok, AssembledEffect::TranslateState(c.state, parameters, &out));
        // For a refused state only the result counts; the output is not looked at.
        if (!c.ok) continue;
        EXPECT_EQ(c.kind, out.Type);
        EXPECT_EQ(c.id, out.Id);
        EXPECT_EQ(c.stage, out.Stage);
        if (c.state.IsParameter) {
            // Zero is a valid answer here, and the row's value column is not compared for states
            // that name a parameter.
            EXPECT_GE(out.Parameter, 0);
        } else {
            EXPECT_EQ(c.value, out.Value);
        }
    }
}

// Shaders have to be given as assembly in the file. One compiled from a function fails the whole
// parse, with a message, instead of leaving a pass without its shader.
TEST(EffectFileReaderTest, RefusesShadersCompiledFromFunctions) {
    const char text[] =
        "float4x4 W;\n"
        "technique T { pass P { VertexShader = compile vs_2_0 Main(); } }\n";
    EffectFileInfo info;
    std::string error;
    EXPECT_FALSE(EffectFileReader::Parse(text, &info, &error));
    EXPECT_FALSE(error.empty());
}

// Random bytes, as a damaged file holds, read as odd declarations; neither
// they nor a file of declarations alone are an effect.
TEST(EffectFileReaderTest, RefusesTextsWithoutATechnique) {
    std::string random(4096, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (char& c : random) {
        // Unsigned arithmetic wraps at 32 bits by definition, which the generator relies on.
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the lowest bits of such a generator repeat after very few
        // steps.
        c = static_cast<char>(seed >> 16);
    }
    const std::string texts[] = {random, "", "float4x4 W;\ntexture T;\n", "\x01\x09\xFF\xFE"};
    for (const std::string& text : texts) {
        EffectFileInfo info;
        std::string error;
        EXPECT_FALSE(EffectFileReader::Parse(text, &info, &error)) << text.size() << " bytes";
        // The exact message matters: random bytes must get as far as the check for techniques and
        // not stop at some other error.
        EXPECT_EQ(error, "no technique");
    }
}

TEST(EffectFileReaderTest, SkipsInitialisersAnnotationsAndSamplerBlocks) {
    const char text[] =
        "/* header */ float Scale <string UIName = \"Scale\";> = 1.5;\n"
        "texture T;\n"
        "sampler S = sampler_state { Texture = <T>; AddressU = Clamp; };\n"
        "technique One { pass { CullMode = None; } pass Two { ZEnable = TRUE; } }\n";
    EffectFileInfo info;
    std::string error;
    ASSERT_TRUE(EffectFileReader::Parse(text, &info, &error)) << error;
    // Scale, T and the sampler S count as parameters. UIName sits inside an annotation and does
    // not, nor do the states in the sampler block become states of a pass.
    ASSERT_EQ(3u, info.Parameters.size());
    EXPECT_EQ("Scale", info.Parameters[0].Name);
    EXPECT_EQ("T", info.Parameters[1].Name);
    ASSERT_EQ(1u, info.Techniques.size());
    // The first pass has no name and still counts, which puts Two at index 1.
    ASSERT_EQ(2u, info.Techniques[0].Passes.size());
    EXPECT_EQ("Two", info.Techniques[0].Passes[1].Name);
    ASSERT_EQ(1u, info.Techniques[0].Passes[1].States.size());
    // The reader keeps the value as written; turning it into a number is left to TranslateState.
    EXPECT_EQ("TRUE", info.Techniques[0].Passes[1].States[0].Value);
}
