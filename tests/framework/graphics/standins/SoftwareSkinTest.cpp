// Skinning on the processor: blended bone matrices move positions and
// normals; vertices the loader duplicated without influences follow their
// originals.
#include "graphics/standins/SoftwareSkin.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <d3dx9.h>

namespace {

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD Fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

class SoftwareSkinning : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, D3DXCreateSkinInfoFVF(4, Fvf, 2, &skin));
        // Vertex 0 follows bone 0, vertex 1 bone 1, vertex 2 both halves;
        // vertex 3 is vertex 0 again, left without influences.
        const DWORD bone0[] = {0, 2};
        const float weight0[] = {1.0f, 0.5f};
        const DWORD bone1[] = {1, 2};
        const float weight1[] = {1.0f, 0.5f};
        ASSERT_EQ(S_OK, skin->SetBoneInfluence(0, 2, bone0, weight0));
        ASSERT_EQ(S_OK, skin->SetBoneInfluence(1, 2, bone1, weight1));
        D3DXMatrixTranslation(&palette[0], 10.0f, 0.0f, 0.0f);
        D3DXMatrixRotationZ(&palette[1], 3.14159265f / 2);
    }
    void TearDown() override {
        if (skin) skin->Release();
    }

    ID3DXSkinInfo* skin = nullptr;
    D3DXMATRIX palette[2];
    const Vertex source[4] = {
        {1, 0, 0, 0, 1, 0, 0.25f, 0.5f},
        {1, 0, 0, 0, 1, 0, 0.75f, 0.5f},  // same place, other bone
        {0, 2, 0, 1, 0, 0, 0.5f, 0.5f},
        {1, 0, 0, 0, 1, 0, 0.25f, 0.5f},
    };
};

void ExpectVector(float x, float y, float z, const float* v) {
    EXPECT_NEAR(x, v[0], 1e-5f);
    EXPECT_NEAR(y, v[1], 1e-5f);
    EXPECT_NEAR(z, v[2], 1e-5f);
}

}  // namespace

TEST_F(SoftwareSkinning, BlendsBonesIntoPositionsAndNormals) {
    SoftwareSkin table;
    // Vertex 0 and 1 share a position but have influences of their own;
    // only vertex 3 borrows (from the first vertex at that position).
    ASSERT_EQ(S_OK, table.Build(skin, source, 4, Fvf));
    Vertex out[4] = {};
    for (Vertex& v : out) v.u = 9.0f;
    table.Apply(palette, source, out);
    ExpectVector(11, 0, 0, &out[0].x);
    ExpectVector(0, 1, 0, &out[0].nx);
    ExpectVector(0, 1, 0, &out[1].x);    // turned a quarter about z
    ExpectVector(-1, 0, 0, &out[1].nx);
    // Half translated, half turned: (0,2,0) → (10,2,0)/2 + (-2,0,0)/2.
    ExpectVector(4, 1, 0, &out[2].x);
    ExpectVector(0.5f, 0.5f, 0, &out[2].nx);
    ExpectVector(11, 0, 0, &out[3].x);
    // Other vertex elements are left as the destination holds them.
    EXPECT_FLOAT_EQ(9.0f, out[0].u);
}

TEST_F(SoftwareSkinning, UpdateSkinsThroughThePlatformOrTheTable) {
    SoftwareSkin::ResetProbe();
    SoftwareSkin table;
    Vertex out[4] = {};
    std::copy(std::begin(source), std::end(source), out);
    ASSERT_EQ(S_OK, SoftwareSkin::Update(skin, &table, palette, source, out, 4, Fvf));
    ExpectVector(11, 0, 0, &out[0].x);
    ExpectVector(0, 1, 0, &out[1].x);
}
