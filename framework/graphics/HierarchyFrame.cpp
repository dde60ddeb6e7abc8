/*
 * Starts a frame with identity matrices, no name and no links. It owns only its name buffer;
 * linked frames and meshes are not freed here.
 */
#include "graphics/HierarchyFrame.h"

#include "graphics/HierarchyMeshContainer.h"

HierarchyFrame::HierarchyFrame() {
    Name = nullptr;
    D3DXMatrixIdentity(&TransformationMatrix);
    D3DXMatrixIdentity(&CombinedTransformationMatrix);
    pMeshContainer = nullptr;
    pFrameSibling = nullptr;
    pFrameFirstChild = nullptr;
}

HierarchyFrame::~HierarchyFrame() { delete[] Name; }

void HierarchyFrame::SetName(const char* name) { CopyHierarchyName(name, &Name); }
