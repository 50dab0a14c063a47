#pragma once

#include <cstddef>
#include <vector>

#include "platform/device/matrix.h"

class CGfxTransform;

// Concatenates parent and child placements during the scene's walk: a child's world matrix is
// its local matrix x its parent's local matrix x ... x the root's.
class CGfxMatrixStack {
public:
    CGfxMatrixStack();
    virtual ~CGfxMatrixStack() = default;

    void PushTransform(CGfxTransform& transform);
    void StoreTop(CGfxTransform& transform) const;
    void Pop();
    const CGfxMatrix& GetTop() const { return m_stack.back(); }
    size_t GetDepth() const { return m_stack.size(); }

private:
    std::vector<CGfxMatrix> m_stack;
};
