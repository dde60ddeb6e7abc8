/*
 * Builds text models in the X format as strings and saves such strings to disk. ColumnMesh makes
 * the points, flat normals and triangles; the writers turn a Mesh into text, and Column wraps that
 * in frames, bones and animation, while PlainCube reuses the same mesh builder with a bare frame.
 * The order matters: Triangle needs the flat normals to choose its winding, so SmoothNormals may
 * replace them only after ColumnMesh is done and before WriteMesh reads them. The writers append
 * to one shared stream, and a block opened by one function may be closed by its caller.
 */
#include "TestModels.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <vector>

#include <windows.h>

namespace TestModels {
namespace {

// The loader needs the skin and tick templates declared in the file itself.
const char Header[] =
    "xof 0303txt 0032\n"
    "template XSkinMeshHeader { <3CF169CE-FF7C-44ab-93C0-F78F62D172E2> WORD nMaxSkinWeightsPerVertex;"
    " WORD nMaxSkinWeightsPerFace; WORD nBones; }\n"
    "template SkinWeights { <6F0D123B-BAD2-4167-A0D0-80224F25FABB> STRING transformNodeName; DWORD nWeights;"
    " array DWORD vertexIndices[nWeights]; array FLOAT weights[nWeights]; Matrix4x4 matrixOffset; }\n"
    "template AnimTicksPerSecond { <9E415A43-7BA6-4a73-8743-B73D47E88476> DWORD AnimTicksPerSecond; }\n"
    "AnimTicksPerSecond { 60; }\n";

struct V3 {
    double x, y, z;
};

// Fixed notation with six decimals, so 0.25 becomes "0.250000" and no exponent can appear in the
// model text.
std::string F(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.6f", v);
    return b;
}

// An identity rotation with the translation in the fourth row, as Direct3D's row vectors need. Of
// the two closing semicolons, one ends the array of 16 numbers and the other ends the matrix
// member.
std::string Matrix(double tx, double ty, double tz) {
    return "1.000000,0.000000,0.000000,0.000000, 0.000000,1.000000,0.000000,0.000000, "
           "0.000000,0.000000,1.000000,0.000000, " +
           F(tx) + "," + F(ty) + "," + F(tz) + ",1.000000;;";
}

// Writes f(i) for i below n, separated by ',' and closed by ';'.
template <class F>
void List(std::ostringstream& x, std::size_t n, F f, const char* lineEnd = "") {
    // With n = 3 and a callback writing 0 this gives "0,0,0;". With n = 0 nothing is written, not
    // even the closing semicolon. The template parameter F hides the number formatter F in here,
    // so formatting is left to the callback.
    for (std::size_t i = 0; i < n; ++i) {
        f(i);
        x << (i + 1 < n ? "," : ";") << lineEnd;
    }
}

V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct Mesh {
    std::vector<V3> vertices;
    std::vector<std::vector<int>> faces;  // triangles
    std::vector<V3> normals;
    // Parallel to faces, holding an index into normals for each face. Empty means that normals
    // runs parallel to vertices instead, and WriteMesh relies on that to choose its indices.
    std::vector<int> faceNormal;
};

// Adds a triangle turned so that its front (clockwise, left-handed) faces
// along the outward normal.
void Triangle(Mesh& m, int a, int b, int c, int normal) {
    const V3 n = Cross(Sub(m.vertices[b], m.vertices[a]), Sub(m.vertices[c], m.vertices[a]));
    // The cross product of the two edges points to the front side. The top cap passes its corners
    // as 0, 1, 2, whose product points down against the normal (0, 1, 0), so they are stored as 0,
    // 2, 1. The normals must be filled in before this runs.
    if (Dot(n, m.normals[normal]) < 0) std::swap(b, c);
    m.faces.push_back({a, b, c});
    m.faceNormal.push_back(normal);
}

// One normal per vertex, pointing away from the column's axis (and up or
// down at the end rings).
void SmoothNormals(Mesh& m, int rows) {
    m.normals.clear();
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        // Relies on ColumnMesh storing four vertices for each ring, so vertices 0 to 3 are ring 0
        // and 4 to 7 are ring 1.
        const int r = static_cast<int>(i / 4);
        const V3& v = m.vertices[i];
        // The tilt equals the column's half width, so an end corner (0.25, y, 0.25) gets a normal
        // of about 0.577 in each axis, while a middle ring gets 0.707, 0, 0.707.
        const double y = r == 0 ? -0.25 : (r == rows ? 0.25 : 0.0);
        const V3 n = {v.x, y, v.z};
        const double l = std::sqrt(Dot(n, n));
        m.normals.push_back({n.x / l, n.y / l, n.z / l});
    }
    // Tells WriteMesh that a corner's normal index is now its vertex index.
    m.faceNormal.clear();
}

// Makes rows + 1 rings of four corners, where vertex r * 4 + k is corner k of ring r. Two rows
// give 12 vertices and 20 triangles: 16 on the sides and 2 on each end. The row count must be at
// least 1, as the ring height is divided by it.
Mesh ColumnMesh(int rows, double height, double half) {
    Mesh m;
    const double corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (int r = 0; r <= rows; ++r) {
        for (const auto& c : corners) m.vertices.push_back({c[0], height * r / rows, c[1]});
    }
    m.normals = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    const int sideNormal[4] = {5, 1, 2, 3};  // side k runs from corner k to k + 1
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < 4; ++k) {
            // The remainder joins the last side back to corner 0: for r = 0 and k = 3 the four
            // indices are 3, 0, 7 and 4.
            const int a = r * 4 + k, b = r * 4 + (k + 1) % 4, c = a + 4, d = b + 4;
            Triangle(m, a, c, d, sideNormal[k]);
            Triangle(m, a, d, b, sideNormal[k]);
        }
    }
    Triangle(m, 0, 1, 2, 0);
    Triangle(m, 0, 2, 3, 0);
    const int top = rows * 4;
    Triangle(m, top, top + 1, top + 2, 4);
    Triangle(m, top, top + 2, top + 3, 4);
    return m;
}

void WriteVectors(std::ostringstream& x, const std::vector<V3>& vectors) {
    x << vectors.size() << ";\n";
    List(x, vectors.size(), [&](std::size_t i) {
        // Each vector closes its own z with a semicolon before List adds the separator, so the
        // last one ends in two semicolons.
        x << F(vectors[i].x) << ";" << F(vectors[i].y) << ";" << F(vectors[i].z) << ";";
    }, "\n");
}

// Faces as triangles of the given corner indices (one list per face).
void WriteFaces(std::ostringstream& x, std::size_t count, const std::function<std::vector<int>(std::size_t)>& face) {
    x << count << ";\n";
    List(x, count, [&](std::size_t i) {
        const std::vector<int> f = face(i);
        // The leading 3 is the corner count of the face, as in "3;0,4,5;".
        x << "3;" << f[0] << "," << f[1] << "," << f[2] << ";";
    }, "\n");
}

// The mesh's positions and triangles, opening its Mesh object.
void WriteGeometry(std::ostringstream& x, const char* name, const Mesh& m) {
    // The block stays open so that the caller can add child objects, and the caller must write its
    // closing brace.
    x << "Mesh " << name << " {\n";
    WriteVectors(x, m.vertices);
    WriteFaces(x, m.faces.size(), [&](std::size_t i) { return m.faces[i]; });
}

void WriteMesh(std::ostringstream& x, const Mesh& m, const ColumnOptions& o) {
    WriteGeometry(x, "Column", m);
    x << "MeshNormals {\n";
    WriteVectors(x, m.normals);
    WriteFaces(x, m.faces.size(), [&](std::size_t i) {
        // A flat face repeats its one normal for all three corners. With smooth normals the
        // position indices serve again.
        return m.faceNormal.empty() ? m.faces[i] : std::vector<int>(3, m.faceNormal[i]);
    });
    x << "}\n";
    if (o.Materials) {
        // One material in all, then a material index of 0 for every face.
        x << "MeshMaterialList { 1; " << m.faces.size() << ";\n";
        List(x, m.faces.size(), [&](std::size_t) { x << "0"; });
        x << "\nMaterial { 1.000000;0.200000;0.200000;1.000000;; 10.000000; 0.000000;0.000000;0.000000;;"
             " 0.000000;0.000000;0.000000;;\n";
        if (!o.TextureName.empty()) x << "TextureFilename { \"" << o.TextureName << "\"; }\n";
        x << "} }\n";
    }
    // Bone b carries a band of rows; the ring at a joint stays with the
    // lower bone, so only the segments above a joint bend.
    const int rows = o.Rows, bones = o.Bones;
    if (bones == 0) {
        x << "}\n";
        return;
    }
    x << "XSkinMeshHeader { 1; 1; " << bones << "; }\n";
    for (int b = 0; b < bones; ++b) {
        std::vector<int> vertices;
        for (int r = 0; r <= rows; ++r) {
            // Integer division shares out the rings from the bottom. With 2 rows and 2 bones,
            // rings 0 and 1 give 0 and ring 2 gives 4 / 3 = 1, so Bone1 holds just the top ring.
            const int owner = std::min(bones - 1, r * bones / (rows + 1));
            if (owner != b) continue;
            for (int k = 0; k < 4; ++k) vertices.push_back(r * 4 + k);
        }
        // The bone's height at rest, which must agree with the frame chain in Column and its mesh
        // height of 2. The offset matrix below moves vertices down by this much into the bone's
        // own space: by 1 for Bone1 of two.
        const double boneY = 2.0 * b / bones;
        x << "SkinWeights { \"Bone" << b << "\"; " << vertices.size() << ";\n";
        List(x, vertices.size(), [&](std::size_t i) { x << vertices[i]; });
        x << "\n";
        List(x, vertices.size(), [&](std::size_t) { x << "1.000000"; });
        x << "\n" << Matrix(0, -boneY, 0) << " }\n";
    }
    x << "}\n";
}

}  // namespace

std::string Column(const ColumnOptions& o) {
    std::ostringstream x;
    x << Header;
    x << "Frame Root { FrameTransformMatrix { " << Matrix(0, 0, 0) << " }\n";
    // The bone chain: Bone0 at the origin, each next one 2 / bones higher.
    for (int b = 0; b < o.Bones; ++b) {
        x << "Frame Bone" << b << " { FrameTransformMatrix { " << Matrix(0, b == 0 ? 0.0 : 2.0 / o.Bones, 0)
          << " }\n";
    }
    // The bone frames are nested, so their braces close together here. The mesh then follows as a
    // child of Root, beside the chain.
    for (int b = 0; b < o.Bones; ++b) x << "}\n";
    Mesh mesh = ColumnMesh(o.Rows, 2.0, 0.25);
    if (!o.FaceNormals) SmoothNormals(mesh, o.Rows);
    WriteMesh(x, mesh, o);
    x << "}\n";
    x << "Frame Camera { FrameTransformMatrix { " << Matrix(0, 0, 0) << " } }\n";
    if (o.Animated) {
        // Every bone above the first turns a quarter about z over the set,
        // split among them; the camera moves 10 along z.
        const int moving = o.Bones - 1;
        // Three bones have two moving ones, which turn 45 degrees each and add up to 90 at the
        // top. The condition keeps the divisor at 1 when there is no moving bone.
        const double angle = (3.14159265358979 / 2) / (moving > 0 ? moving : 1);
        x << "AnimationSet Bend {\n";
        for (int b = 1; b < o.Bones; ++b) {
            // Key type 0 is a rotation, a quaternion with w first, hence the half angle: for a
            // quarter turn both the cosine and the sine are 0.707107. Key type 2 is a position,
            // and its single key repeats the offset from the bone's frame.
            x << "Animation { { Bone" << b << " }\n"
              << "AnimationKey { 0; 2; 0;4;1.000000,0.000000,0.000000,0.000000;;, 60;4;" << F(std::cos(angle / 2))
              << ",0.000000,0.000000," << F(std::sin(angle / 2)) << ";;; }\n"
              << "AnimationKey { 2; 1; 0;3;0.000000," << F(2.0 / o.Bones) << ",0.000000;;; } }\n";
        }
        x << "Animation { { Camera }\n"
             "AnimationKey { 2; 2; 0;3;0.000000,0.000000,0.000000;;, 60;3;0.000000,0.000000,10.000000;;; } }\n";
        x << "}\n";
    }
    return x.str();
}

std::string PlainCube() {
    Mesh m = ColumnMesh(1, 1.0, 0.5);
    // The column stands on y = 0, so moving it down by half its height puts the cube's centre at
    // the origin.
    for (V3& v : m.vertices) v.y -= 0.5;
    std::ostringstream x;
    x << "xof 0303txt 0032\nFrame Cube { FrameTransformMatrix { " << Matrix(0, 0, 0) << " }\n";
    WriteGeometry(x, "Box", m);
    x << "} }\n";
    return x.str();
}

bool Write(const std::wstring& path, const std::string& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write counts as failure too. The handle is closed on either outcome before the
    // result is returned.
    const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
    CloseHandle(file);
    return ok;
}

}  // namespace TestModels
