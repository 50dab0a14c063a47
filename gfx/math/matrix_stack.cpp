/*
 * Keeps a stack of accumulated matrices over a fixed identity bottom: each push multiplies a local
 * matrix onto its parent's product, and StoreTop writes that product out as the world matrix.
 */
#include "gfx/math/matrix_stack.h"

#include "gfx/math/matrix_math.h"
#include "gfx/math/transform.h"

CGfxMatrixStack::CGfxMatrixStack() : m_stack{CGfxMatrix::Identity()} {}

void CGfxMatrixStack::PushTransform(CGfxTransform& transform) {
    m_stack.push_back(m_stack.back());
    // Update also overwrites the world matrix with the local one, so StoreTop has to come after
    // the push.
    transform.Update();
    m_stack.back() = MatrixMultiply(*transform.GetLocalMatrix(), m_stack.back());
}

void CGfxMatrixStack::StoreTop(CGfxTransform& transform) const {
    *transform.GetWorldMatrix() = m_stack.back();
    transform.InvalidateInverse();
}

void CGfxMatrixStack::Pop() {
    // The bottom matrix stays, so an unbalanced pop cannot empty the stack.
    if (m_stack.size() > 1) {
        m_stack.pop_back();
    }
}
