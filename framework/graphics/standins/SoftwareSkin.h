#pragma once
// Skinning on the processor: each vertex's position and normal are moved by
// the weighted sum of its bones' palette matrices. Used where the skin
// information cannot skin a mesh itself; the first skinning call finds out
// which case applies and every later call follows it.
#include <windows.h>
#include <d3dx9.h>
#include <cstdint>
#include <vector>

class SoftwareSkin {
public:
    // The influence table of a mesh from its skin information. The source
    // vertices (stride bytes apart, position first) let vertices that the
    // loader duplicated without influences share those of the original at
    // the same position.
    HRESULT Build(ID3DXSkinInfo* skin, const void* vertices, DWORD vertexCount, DWORD fvf);
    bool IsBuilt() const { return built_; }

    // dst = src with positions and normals skinned by the palette; every
    // other vertex element is left as dst has it.
    void Apply(const D3DXMATRIX* palette, const void* src, void* dst) const;

    // The skin information's own UpdateSkinnedMesh where the platform has
    // it, otherwise this table (built on first use).
    static HRESULT Update(ID3DXSkinInfo* skin, SoftwareSkin* table, const D3DXMATRIX* palette, const void* src,
                          void* dst, DWORD vertexCount, DWORD fvf);

    // Test seam: forget the probe's answer.
    static void ResetProbe();

private:
    struct Influence {
        std::uint32_t Bone;
        float Weight;
    };

    bool built_ = false;
    DWORD vertexCount_ = 0;
    DWORD stride_ = 0;
    bool hasNormal_ = false;
    std::vector<std::uint32_t> first_;  // vertexCount_ + 1 offsets into influences_
    std::vector<Influence> influences_;
};
