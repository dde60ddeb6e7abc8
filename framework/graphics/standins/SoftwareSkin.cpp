/*
 * Skins vertices on the processor once the skin information's own UpdateSkinnedMesh has failed on
 * its first try. Update is the way in: it asks the skin information, remembers the answer in a
 * file-wide variable shared by all meshes, and otherwise builds the caller's table once and
 * applies it with each palette. Build turns the per-bone influence lists into per-vertex runs,
 * which Apply walks in vertex order.
 */
#include "graphics/standins/SoftwareSkin.h"

#include <cstring>
#include <map>
#include <tuple>

namespace {

enum class Probe { Unknown, Platform, Own };
Probe probe = Probe::Unknown;

using PositionKey = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;

// The key is the raw bits of the three floats, so twins must match exactly: 0.0 and -0.0 give
// different keys.
PositionKey KeyOf(const BYTE* vertex) {
    std::uint32_t p[3];
    std::memcpy(p, vertex, sizeof p);
    return PositionKey(p[0], p[1], p[2]);
}

}  // namespace

void SoftwareSkin::ResetProbe() { probe = Probe::Unknown; }

HRESULT SoftwareSkin::Build(ID3DXSkinInfo* skin, const void* vertices, DWORD vertexCount, DWORD fvf) {
    built_ = false;
    vertexCount_ = vertexCount;
    stride_ = D3DXGetFVFVertexSize(fvf);
    // Normals follow the position only in the plain XYZ layout.
    hasNormal_ = (fvf & D3DFVF_NORMAL) != 0 && (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZ;
    std::vector<std::vector<Influence>> perVertex(vertexCount);
    const DWORD bones = skin->GetNumBones();
    for (DWORD b = 0; b < bones; ++b) {
        const DWORD n = skin->GetNumBoneInfluences(b);
        if (n == 0) continue;
        std::vector<DWORD> indices(n);
        std::vector<float> weights(n);
        HRESULT hr = skin->GetBoneInfluence(b, indices.data(), weights.data());
        if (FAILED(hr)) return hr;
        for (DWORD i = 0; i < n; ++i) {
            // Zero weights are dropped so that a vertex listed only with such weights still counts
            // as having no influences and can borrow a twin's below.
            if (indices[i] < vertexCount && weights[i] != 0.0f) perVertex[indices[i]].push_back({b, weights[i]});
        }
    }
    const BYTE* bytes = static_cast<const BYTE*>(vertices);
    std::map<PositionKey, DWORD> influenced;
    for (DWORD v = 0; v < vertexCount; ++v) {
        if (!perVertex[v].empty()) influenced.emplace(KeyOf(bytes + v * stride_), v);
    }
    // Vertex v owns the influences from first_[v] up to, but not including, first_[v + 1]; run
    // lengths 2, 0 and 1 give the offsets 0, 2, 2, 3.
    first_.assign(1, 0);
    influences_.clear();
    for (DWORD v = 0; v < vertexCount; ++v) {
        const std::vector<Influence>* own = &perVertex[v];
        if (own->empty()) {
            auto twin = influenced.find(KeyOf(bytes + v * stride_));
            if (twin != influenced.end()) own = &perVertex[twin->second];
        }
        influences_.insert(influences_.end(), own->begin(), own->end());
        first_.push_back(static_cast<std::uint32_t>(influences_.size()));
    }
    built_ = true;
    return S_OK;
}

void SoftwareSkin::Apply(const D3DXMATRIX* palette, const void* src, void* dst) const {
    const BYTE* in = static_cast<const BYTE*>(src);
    BYTE* out = static_cast<BYTE*>(dst);
    for (DWORD v = 0; v < vertexCount_; ++v, in += stride_, out += stride_) {
        // The vertex's blended matrix (its upper 4x3 part).
        float m[4][3] = {};
        for (std::uint32_t i = first_[v]; i < first_[v + 1]; ++i) {
            const D3DXMATRIX& bone = palette[influences_[i].Bone];
            const float w = influences_[i].Weight;
            for (int r = 0; r < 4; ++r) {
                m[r][0] += w * bone.m[r][0];
                m[r][1] += w * bone.m[r][1];
                m[r][2] += w * bone.m[r][2];
            }
        }
        float p[3], q[3];
        std::memcpy(p, in, sizeof p);
        // Row vectors: the fourth matrix row is the translation, which the normal below leaves out
        // because it is a direction.
        for (int c = 0; c < 3; ++c) q[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
        std::memcpy(out, q, sizeof q);
        if (hasNormal_) {
            std::memcpy(p, in + 12, sizeof p);
            for (int c = 0; c < 3; ++c) q[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c];
            std::memcpy(out + 12, q, sizeof q);
        }
    }
}

HRESULT SoftwareSkin::Update(ID3DXSkinInfo* skin, SoftwareSkin* table, const D3DXMATRIX* palette, const void* src,
                             void* dst, DWORD vertexCount, DWORD fvf) {
    if (probe != Probe::Own) {
        HRESULT hr = skin->UpdateSkinnedMesh(palette, nullptr, src, dst);
        if (SUCCEEDED(hr)) {
            probe = Probe::Platform;
            return hr;
        }
        // After one success a failure goes to the caller and no longer switches to the table.
        if (probe == Probe::Platform) return hr;
        probe = Probe::Own;
    }
    // The table is kept from its first build, so it must stay with one mesh; after a failed build
    // the next call tries again.
    if (!table->IsBuilt()) {
        HRESULT hr = table->Build(skin, src, vertexCount, fvf);
        if (FAILED(hr)) return hr;
    }
    table->Apply(palette, src, dst);
    return S_OK;
}
