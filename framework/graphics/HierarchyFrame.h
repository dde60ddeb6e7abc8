#pragma once
// One frame of a loaded model: the loader's frame record plus the frame's
// matrix in world space, which bone pointers point at.
#include <windows.h>
#include <d3dx9.h>

class HierarchyFrame : public D3DXFRAME {
public:
    HierarchyFrame();
    ~HierarchyFrame();
    HierarchyFrame(const HierarchyFrame&) = delete;
    HierarchyFrame& operator=(const HierarchyFrame&) = delete;

    // Copies the name into a buffer of its own; NULL keeps the current one.
    void SetName(const char* name);

    alignas(16) D3DXMATRIX CombinedTransformationMatrix;
};
