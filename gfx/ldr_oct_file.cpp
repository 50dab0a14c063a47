/*
 * Decodes a level's surface names, bounds and octree from a block-buffered stream into a
 * CLdrOctLevel. ReadLevel drives it: surfaces first, then origin and edge, then ReadNode, which
 * recurses down to the leaves, whose meshes come from ReadMesh and ReadGroup. Their bytes all come
 * through ReadExactly, so items must be read in file order. A false from any reader passes
 * straight up to ReadLevel, which reports the damage and empties the result.
 */
#include "gfx/ldr_oct_file.h"

#include <algorithm>
#include <cstring>

#include "foundation/ldr_report.h"
#include "foundation/log.h"

namespace {

constexpr const char* kDamagedOctFile = "Damaged level file: %s";
constexpr uint32_t kBlockBytes = 65536;

}  // namespace

CLdrOctFile::CLdrOctFile(const CGfxString& name) : CLdrFile(name + ".oct"), m_name(name + ".oct") {}

void CLdrOctFile::OnProgress(uint32_t /*position*/, uint32_t /*size*/) {}

uint32_t CLdrOctFile::ReadPosition() const {
    return GetPosition() - static_cast<uint32_t>(m_buffer.size() - m_bufferAt);
}

// Gives 0 instead of wrapping round when the position has reached or passed the size, so the count
// checks built on it then refuse anything but zero.
uint32_t CLdrOctFile::Remaining() const {
    const uint32_t size = GetSize();
    const uint32_t position = ReadPosition();
    return position < size ? size - position : 0;
}

bool CLdrOctFile::ReadExactly(void* buffer, uint32_t n) {
    auto* out = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        if (m_bufferAt == m_buffer.size()) {
            m_buffer.resize(kBlockBytes);
            // Shrinking to what Read returned makes the buffer's end the end of real data; a short
            // block is used as it is, and an empty one ends the read.
            m_buffer.resize(Read(m_buffer.data(), kBlockBytes));
            m_bufferAt = 0;
            if (m_buffer.empty()) {
                return false;
            }
        }
        // An item may straddle two blocks: with 1 byte of a 4-byte float left, this takes 1,
        // refills, then takes 3.
        const size_t take = std::min<size_t>(n, m_buffer.size() - m_bufferAt);
        std::memcpy(out, m_buffer.data() + m_bufferAt, take);
        m_bufferAt += take;
        out += take;
        n -= static_cast<uint32_t>(take);
    }
    return true;
}

bool CLdrOctFile::ReadU8(uint8_t& value) {
    return ReadExactly(&value, 1);
}

bool CLdrOctFile::ReadU16(uint16_t& value) {
    uint8_t bytes[2];
    if (!ReadExactly(bytes, sizeof bytes)) {
        return false;
    }
    // Low byte first: 0x34 0x12 gives 0x1234.
    value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool CLdrOctFile::ReadF32(float& value) {
    uint8_t bytes[4];
    if (!ReadExactly(bytes, sizeof bytes)) {
        return false;
    }
    const uint32_t bits = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                          uint32_t{bytes[3]} << 24;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool CLdrOctFile::ReadLevel(CLdrOctLevel& level) {
    level = CLdrOctLevel();
    uint16_t count = 0;
    bool ok = ReadU16(count);
    // Must be set before the nodes are read, because ReadGroup checks surface indices against it.
    m_surfaceCount = count;
    for (uint32_t i = 0; ok && i < count; ++i) {
        level.surfaces.emplace_back();
        ok = ReadSurface(level.surfaces.back());
    }
    float origin[3] = {};
    ok =
        ok && ReadF32(origin[0]) && ReadF32(origin[1]) && ReadF32(origin[2]) && ReadF32(level.edge);
    level.origin.Set(origin[0], origin[1], origin[2]);
    ok = ok && ReadNode(level.root, 0);
    if (!ok) {
        LogPrint("Damaged level file \"%s\" at byte %u.\n", m_name.GetText(), ReadPosition());
        LdrReport(kDamagedOctFile, m_name.ToCString());
        level = CLdrOctLevel();
    }
    return ok;
}

bool CLdrOctFile::ReadSurface(std::string& name) {
    uint8_t skipped[kSkippedSurfaceBytes];
    uint16_t length = 0;
    if (!ReadExactly(skipped, sizeof skipped) || !ReadU16(length) || length > Remaining()) {
        return false;
    }
    name.resize(length);
    return ReadExactly(name.data(), length);
}

bool CLdrOctFile::ReadNode(CLdrOctNode& node, uint32_t depth) {
    OnProgress(ReadPosition(), GetSize());
    uint8_t hasChildren = 0;
    if (!ReadU8(hasChildren)) {
        return false;
    }
    node.hasChildren = hasChildren != 0;
    if (!node.hasChildren) {
        return ReadMesh(node.groups);
    }
    // Tested after the leaf case, so a leaf at depth 10 passes while a node with children there
    // fails. This bounds the recursion whatever the file holds.
    if (depth >= kMaxDepth) {
        return false;
    }
    for (int k = 0; k < 8; ++k) {
        auto child = std::make_unique<CLdrOctNode>();
        if (!ReadNode(*child, depth + 1)) {
            return false;
        }
        // Stored only once its whole subtree has been read, in the slot that OctantOfFileChild
        // gives for the file's k-th child.
        node.children[OctantOfFileChild(k)] = std::move(child);
    }
    return true;
}

bool CLdrOctFile::ReadMesh(std::vector<CLdrOctGroup>& groups) {
    uint16_t count = 0;
    if (!ReadU16(count)) {
        return false;
    }
    uint32_t leafVertices = 0;
    for (uint32_t g = 0; g < count; ++g) {
        groups.emplace_back();
        if (!ReadGroup(groups.back(), leafVertices)) {
            return false;
        }
    }
    return true;
}

bool CLdrOctFile::ReadGroup(CLdrOctGroup& group, uint32_t& leafVertices) {
    uint16_t vertexCount = 0;
    if (!ReadU16(group.surface) || group.surface >= m_surfaceCount || !ReadU16(vertexCount)) {
        return false;
    }
    leafVertices += vertexCount;
    // A vertex takes 12 bytes of position, 3 of normal, 8 of texture coordinates and 4 of colour.
    // With 100 bytes left, 100 / 27 lets at most 3 vertices pass, so a false count is refused
    // before the resize.
    if (leafVertices > kMaxLeafVertices || vertexCount > Remaining() / kVertexBytes) {
        return false;
    }
    group.vertices.resize(vertexCount);
    for (CLdrOctVertex& vertex : group.vertices) {
        float p[3];
        if (!ReadF32(p[0]) || !ReadF32(p[1]) || !ReadF32(p[2]) || !ReadExactly(vertex.normal, 3) ||
            !ReadF32(vertex.u) || !ReadF32(vertex.v) || !ReadExactly(vertex.color, 4)) {
            return false;
        }
        vertex.position.Set(p[0], p[1], p[2]);
    }
    uint16_t faceCount = 0;
    if (!ReadU16(faceCount) || faceCount > Remaining() / kFaceBytes) {
        return false;
    }
    group.faces.resize(faceCount);
    for (auto& face : group.faces) {
        for (uint16_t& index : face) {
            // Indices count from this group's own first vertex, so a group without vertices cannot
            // have faces.
            if (!ReadU16(index) || index >= vertexCount) {
                return false;
            }
        }
    }
    return true;
}
