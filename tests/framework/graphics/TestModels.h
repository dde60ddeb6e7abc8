#pragma once
// Small text X models for the mesh tests, written to files at run time.
//
// The skinned column stands 2 units tall on the origin, 0.5 wide, under the
// frame "Root": a chain of bones "Bone0" (at the origin), "Bone1" and so on
// upwards, each carrying its band of rows. Set "Bend" turns the bones above
// Bone0 a quarter about z in all over one second (60 ticks at 60 a second)
// and moves the frame "Camera", Root's sibling, from (0, 0, 0) to
// (0, 0, 10). Its normals point out from the axis through each vertex, so
// the outline closes round it; with FaceNormals each face has its own
// normal instead, which makes the loader duplicate vertices.
#include <string>

namespace TestModels {

struct ColumnOptions {
    bool Animated = true;
    bool Materials = true;
    std::string TextureName;  // empty: none
    // Column cross-sections from y = 0 to y = Height in Rows steps; more
    // rows make a heavier mesh for the benchmark.
    int Rows = 2;
    int Bones = 2;  // one bone per Rows / Bones rows, chained upwards; 0: no skin
    bool FaceNormals = false;
};

std::string Column(const ColumnOptions& options);
// A rigid cube of side 1 at the origin, without materials.
std::string PlainCube();
// Writes text to a file; false on failure.
bool Write(const std::wstring& path, const std::string& text);

}  // namespace TestModels
