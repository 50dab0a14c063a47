// Drawing: clears, the stream and index checks of a draw, and the vertex arrays it reads.

#include <algorithm>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_device_parts.h"

namespace platform {

namespace {

// Where a vertex's specular colour starts: after the position, normal and diffuse colour it has.
uintptr_t SpecularOffset(uint32_t fvf) {
    return ((fvf & kFvfXyzRhw) ? 16 : 12) + ((fvf & kFvfNormal) ? 12 : 0) +
           ((fvf & kFvfDiffuse) ? 4 : 0);
}

}  // namespace

void GlDevice::Clear(uint32_t flags, uint32_t color, float z, uint32_t) {
    StartFrame(flags);
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
        float rgba[4];
        UnpackColor(color, rgba);
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // The device's clear fills the depth buffer whatever the depth-write state says.
    glDepthMask(GL_TRUE);
    glClear(mask);
    glDepthMask(State(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
}

void GlDevice::BeginScene() {}

void GlDevice::EndScene() {}

void GlDevice::SetStreamSource(VertexBufferHandle buffer, uint32_t stride) {
    m_stream = buffer;
    m_streamStride = stride;
}

void GlDevice::SetIndices(IndexBufferHandle buffer, uint32_t baseVertexIndex) {
    m_indices = buffer;
    m_baseVertex = baseVertexIndex;
}

// Checks the stream against the format and the vertex range, then puts every state on GL.
bool GlDevice::PrepareDraw(uint32_t vertexCount, uint32_t firstVertex) {
    Buffer* buffer = m_vertexBuffers.Find(m_stream.value);
    const uint32_t layout = VertexStride(m_fvf);
    if (!buffer || layout == 0 || m_streamStride < layout) {
        return false;
    }
    const uint64_t end = (uint64_t{firstVertex} + vertexCount) * m_streamStride;
    if (vertexCount == 0 || end > buffer->data.size()) {
        return false;
    }
    StartFrame(0);
    const bool pretransformed = (m_fvf & kFvfXyzRhw) != 0;
    ApplyRenderStates(pretransformed);
    ApplyTransforms(pretransformed);
    CatchUp(*buffer);
    BindVertexArrays(*buffer, firstVertex, vertexCount);
    return true;
}

void GlDevice::DrawPrimitive(PrimitiveType, uint32_t startVertex, uint32_t primitiveCount) {
    const uint64_t count = uint64_t{primitiveCount} * 3;
    if (count == 0 || count > 0xFFFFFFu ||
        !PrepareDraw(static_cast<uint32_t>(count), startVertex)) {
        return;
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
}

void GlDevice::DrawIndexedPrimitive(PrimitiveType, uint32_t, uint32_t, uint32_t startIndex,
                                    uint32_t primitiveCount) {
    const Buffer* indices = m_indexBuffers.Find(m_indices.value);
    const Buffer* vertices = m_vertexBuffers.Find(m_stream.value);
    const uint64_t count = uint64_t{primitiveCount} * 3;
    if (!indices || !vertices || count == 0 || m_streamStride == 0 ||
        (uint64_t{startIndex} + count) * 2 > indices->data.size()) {
        return;
    }
    // Every index the draw reads must name a vertex of the stream. The whole buffer's largest
    // index settles that for most draws; only when it does not are the draw's own indices read.
    const uint64_t available = vertices->data.size() / m_streamStride;
    uint16_t highest = indices->largestIndex;
    if (uint64_t{highest} + m_baseVertex >= available) {
        const auto* first = reinterpret_cast<const uint16_t*>(indices->data.data()) + startIndex;
        highest = *std::max_element(first, first + count);
        if (uint64_t{highest} + m_baseVertex >= available) {
            return;
        }
    }
    if (!PrepareDraw(highest + 1, m_baseVertex)) {
        return;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->name);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(uintptr_t{startIndex} * 2));
}

void GlDevice::BindVertexArrays(const Buffer& buffer, uint32_t firstVertex, uint32_t vertexCount) {
    const bool fogFromVertex = (m_fvf & kFvfXyzRhw) && (m_fvf & kFvfSpecular);
    // Pointers start at the first vertex the draw uses, so indices are relative to it.
    const uintptr_t base = uintptr_t{firstVertex} * m_streamStride;
    const ArrayLayout layout{buffer.name, m_fvf, m_streamStride, base,
                             (m_fvf & kFvfTex1) ? m_texturedStages : 0};
    // The fog coordinates live in memory of the device's own that every such draw refills.
    if (layout == m_arrays && !fogFromVertex) {
        return;
    }
    SpecifyArrays(layout);
    m_arrays = layout;
    if (!fogFromVertex) {
        glDisableClientState(GL_FOG_COORD_ARRAY);
        return;
    }
    // The fog factor rides in the specular alpha; GL wants a float coordinate per vertex.
    const uintptr_t specular = SpecularOffset(m_fvf);
    m_fogCoords.resize(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const size_t alpha = base + size_t{i} * m_streamStride + specular + 3;
        m_fogCoords[i] = 1.0f - buffer.data[alpha] / 255.0f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_FOG_COORD_ARRAY);
    glFogCoordPointer(GL_FLOAT, 0, m_fogCoords.data());
}

// Texture coordinates go only to the stages that texture: every such stage reads the vertex's one
// coordinate set, and the arrays of the others stay off so GL fetches nothing for them.
void GlDevice::SpecifyArrays(const ArrayLayout& layout) {
    const auto stride = static_cast<GLsizei>(layout.stride);
    auto at = [&layout](uintptr_t offset) {
        return reinterpret_cast<const void*>(layout.base + offset);
    };
    glBindBuffer(GL_ARRAY_BUFFER, layout.buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, at(0));
    if (layout.fvf & kFvfNormal) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, at((layout.fvf & kFvfXyzRhw) ? 16 : 12));
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0, 0, 1);
    }
    const uintptr_t specular = SpecularOffset(layout.fvf);
    if (layout.fvf & kFvfDiffuse) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(specular - 4));
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
    }
    const uintptr_t coordinates = specular + ((layout.fvf & kFvfSpecular) ? 4 : 0);
    const uint32_t before = m_arrays.buffer ? m_arrays.stages : kMaxTextureStages;
    for (uint32_t stage = 0; stage < std::max(before, layout.stages); ++stage) {
        glClientActiveTexture(GL_TEXTURE0 + stage);
        if (stage < layout.stages) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, stride, at(coordinates));
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    glClientActiveTexture(GL_TEXTURE0);
}

}  // namespace platform
