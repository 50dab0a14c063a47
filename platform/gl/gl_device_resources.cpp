// The device's buffers and textures: each a GL name with the device's own copy where locks need
// one, kept in tables that hand out checked handles.

#include <algorithm>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_device_parts.h"

namespace platform {

// Makes, fills and frees GL buffers and textures on the current context. Unlocking a vertex buffer
// only marks its copy in main memory as newer, and CatchUp sends it to GL later; unlocking an
// index buffer sends it at once. Textures keep no copy, so SetTextureLevel writes straight to GL.
// The texture calls disturb bindings the state cache relies on, so they raise m_statesDirty and
// the next ApplyRenderStates binds the stages afresh.
VertexBufferHandle GlDevice::CreateVertexBuffer(uint32_t length, uint32_t, uint32_t fvf, Pool) {
    if (length == 0) {
        return {};
    }
    // GL's storage is made when a draw first reads the buffer: buffers that are filled at start-up
    // and drawn only later (or never) cost the start-up no second copy.
    auto buffer = std::make_unique<Buffer>();
    buffer->data.assign(length, 0);
    buffer->fvf = fvf;
    glGenBuffers(1, &buffer->name);
    return VertexBufferHandle{m_vertexBuffers.Add(std::move(buffer))};
}

void GlDevice::ReleaseVertexBuffer(VertexBufferHandle handle) {
    if (Buffer* buffer = m_vertexBuffers.Find(handle.value)) {
        // GL may hand the name out again; the arrays must then be specified afresh.
        if (m_arrays.buffer == buffer->name) {
            m_arrays = ArrayLayout{};
        }
        glDeleteBuffers(1, &buffer->name);
        m_vertexBuffers.Remove(handle.value);
    }
}

// The pointer covers the whole buffer with its earlier contents; writes reach GL only after
// UnlockVertexBuffer. An unknown handle gives null.
uint8_t* GlDevice::LockVertexBuffer(VertexBufferHandle handle, uint32_t) {
    Buffer* buffer = m_vertexBuffers.Find(handle.value);
    return buffer ? buffer->data.data() : nullptr;
}

void GlDevice::UnlockVertexBuffer(VertexBufferHandle handle) {
    if (Buffer* buffer = m_vertexBuffers.Find(handle.value)) {
        buffer->behind = true;
    }
}

// Sends the whole copy, whatever part was written. It binds the buffer only if there was something
// to send, so a caller cannot count on that binding.
void GlDevice::CatchUp(Buffer& buffer) {
    if (!buffer.behind) {
        return;
    }
    const auto size = static_cast<GLsizeiptr>(buffer.data.size());
    glBindBuffer(GL_ARRAY_BUFFER, buffer.name);
    // glBufferSubData needs storage that exists, so the first upload makes it with glBufferData.
    if (buffer.stored) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, size, buffer.data.data());
    } else {
        glBufferData(GL_ARRAY_BUFFER, size, buffer.data.data(), GL_DYNAMIC_DRAW);
        buffer.stored = true;
    }
    buffer.behind = false;
}

IndexBufferHandle GlDevice::CreateIndexBuffer(uint32_t length, uint32_t, Pool) {
    if (length == 0) {
        return {};
    }
    auto buffer = std::make_unique<Buffer>();
    buffer->data.assign(length, 0);
    buffer->target = GL_ELEMENT_ARRAY_BUFFER;
    glGenBuffers(1, &buffer->name);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->name);
    // The storage is made here, unlike a vertex buffer's, so UnlockIndexBuffer can use
    // glBufferSubData without a check.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, length, buffer->data.data(), GL_DYNAMIC_DRAW);
    return IndexBufferHandle{m_indexBuffers.Add(std::move(buffer))};
}

void GlDevice::ReleaseIndexBuffer(IndexBufferHandle handle) {
    if (Buffer* buffer = m_indexBuffers.Find(handle.value)) {
        glDeleteBuffers(1, &buffer->name);
        m_indexBuffers.Remove(handle.value);
    }
}

uint8_t* GlDevice::LockIndexBuffer(IndexBufferHandle handle, uint32_t) {
    Buffer* buffer = m_indexBuffers.Find(handle.value);
    return buffer ? buffer->data.data() : nullptr;
}

void GlDevice::UnlockIndexBuffer(IndexBufferHandle handle) {
    if (Buffer* buffer = m_indexBuffers.Find(handle.value)) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->name);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(buffer->data.size()),
                        buffer->data.data());
        // Indices are 16 bits each: 12 bytes holding 0, 1, 2, 2, 1, 3 give a largest index of 3. A
        // buffer too short for one index gives 0.
        const auto* first = reinterpret_cast<const uint16_t*>(buffer->data.data());
        const size_t count = buffer->data.size() / 2;
        buffer->largestIndex = count > 0 ? *std::max_element(first, first + count) : 0;
    }
}

TextureHandle GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels) {
    // Counts the levels down to 1 x 1 by the longer side: 256 x 64 combine to 320, which reaches 0
    // after nine shifts, so nine levels at most.
    uint32_t possible = 1;
    while (((width | height) >> possible) != 0) {
        ++possible;
    }
    if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize ||
        levels == 0 || levels > possible) {
        return {};
    }
    auto texture = std::make_unique<Texture>();
    texture->width = width;
    texture->height = height;
    texture->levels = levels;
    glGenTextures(1, &texture->name);
    glBindTexture(GL_TEXTURE_2D, texture->name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Without this limit, a texture with fewer levels than its full chain would be incomplete
    // under a mipmap filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    // Reserves storage only; the pixels are undefined until SetTextureLevel. A side stops at 1:
    // below 8 x 2 come 4 x 1, 2 x 1 and 1 x 1.
    for (uint32_t level = 0; level < levels; ++level) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8,
                     static_cast<GLsizei>(std::max(1u, width >> level)),
                     static_cast<GLsizei>(std::max(1u, height >> level)), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    m_statesDirty = true;
    return TextureHandle{m_textureObjects.Add(std::move(texture))};
}

// rgba must hold the whole level at four bytes a pixel: level 1 of a 64 x 32 texture is 32 x 16,
// so 2048 bytes.
bool GlDevice::SetTextureLevel(TextureHandle handle, uint32_t level, const uint8_t* rgba) {
    Texture* texture = m_textureObjects.Find(handle.value);
    if (!texture || level >= texture->levels || !rgba) {
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, texture->name);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0,
                    static_cast<GLsizei>(std::max(1u, texture->width >> level)),
                    static_cast<GLsizei>(std::max(1u, texture->height >> level)), GL_RGBA,
                    GL_UNSIGNED_BYTE, rgba);
    m_statesDirty = true;
    return true;
}

void GlDevice::ReleaseTexture(TextureHandle handle) {
    if (Texture* texture = m_textureObjects.Find(handle.value)) {
        glDeleteTextures(1, &texture->name);
        m_textureObjects.Remove(handle.value);
        m_statesDirty = true;
    }
}

}  // namespace platform
