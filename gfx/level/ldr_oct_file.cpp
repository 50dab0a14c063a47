/*
 * Loading runs in two passes: ReadLevel parses the whole file into a CLdrOctLevel in memory, and
 * only when that succeeds does Load turn it into materials, an octree and scene nodes. The Read
 * methods take bytes in file order through one block buffer and return false at the first bad
 * value, which travels up to ReadLevel, where the damage is reported. On the way they leave
 * m_surfaceCount for the index checks and m_leafCount for the progress total. The Build methods
 * walk the tree in the reader's child order and share m_levelSurface, a pointer that is set only
 * while Load runs.
 */
#include "gfx/level/ldr_oct_file.h"

#include <algorithm>
#include <cstring>

#include "foundation/byte_reader.h"
#include "foundation/ldr_report.h"
#include "foundation/log.h"
#include "gfx/device/display.h"
#include "gfx/resources/bitmap_info.h"
#include "gfx/resources/material.h"
#include "gfx/resources/mesh.h"
#include "gfx/resources/resource_manager.h"
#include "gfx/scene/geometry.h"
#include "gfx/scene/node.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/scene_context.h"
#include "gfx/scene/surface.h"
#include "gfx/scene/transformation.h"

namespace {

constexpr const char* kDamagedOctFile = "Damaged level file: %s";
constexpr uint32_t kBlockBytes = 65536;
// Segment queries pick the faces whose material has these property bits.
constexpr uint32_t kPickableBits = 4 | 1;

// The texture's bitmap info decides whether the material can be picked. A texture without info of
// its own falls back to the "default" entry; with neither, or with no resource manager, the
// material counts as opaque.
CGfxMaterial* LevelMaterial(const CGfxString& texture) {
    auto* material = new CGfxMaterial;
    CGfxRenderState& state = material->GetRenderState();
    state.alphaTest = 1;
    state.lighting = 1;
    CGfxMaterialColors& colors = material->GetColors();
    colors.SetAmbient(1, 1, 1, 1);
    colors.SetSpecular(0, 0, 0, 0);
    colors.SetDiffuse(1, 1, 1, 1);
    colors.SetEmissive(0, 0, 0, 0);
    colors.SetPower(0);
    material->GetTextureStages().AddTexture(texture);
    material->MarkSet(CGfxMaterial::kSetTexture);
    CGfxResourceManager* resources = CGfxResourceManager::Get();
    CGfxBitmapInfo* info = resources ? resources->FindBitmapInfo(texture) : nullptr;
    if (!info && resources) {
        info = resources->FindBitmapInfo("default");
    }
    // See-through surfaces stop neither shots nor the cursor.
    if (info && info->HasAlphaMap()) {
        material->ClearProperty(kPickableBits);
    } else {
        material->SetProperty(kPickableBits);
    }
    return material;
}

}  // namespace

CLdrOctFile::CLdrOctFile(const CGfxString& name) : CLdrFile(name + ".oct"), m_name(name + ".oct") {}

void CLdrOctFile::OnProgress(uint32_t /*position*/, uint32_t /*size*/) {}

// With 65536 bytes fetched and 100 of them used, the stream stands at 65536, 65436 bytes are still
// buffered, and the result is 100.
uint32_t CLdrOctFile::ReadPosition() const {
    return GetPosition() - static_cast<uint32_t>(m_buffer.size() - m_bufferAt);
}

// Bounds a count read from the file before memory is set aside for it. The comparison keeps the
// unsigned subtraction from wrapping to a huge value when the position has reached the size.
uint32_t CLdrOctFile::Remaining() const {
    const uint32_t size = GetSize();
    const uint32_t position = ReadPosition();
    return position < size ? size - position : 0;
}

// A request of 0 bytes succeeds even at the end of the file. On failure the front of the output
// may already be written, so callers must discard it.
bool CLdrOctFile::ReadExactly(void* buffer, uint32_t n) {
    auto* out = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        if (m_bufferAt == m_buffer.size()) {
            m_buffer.resize(kBlockBytes);
            // The second resize trims the buffer to what Read delivered, so its size marks the end
            // of the valid bytes and an empty buffer means that the file has no more.
            m_buffer.resize(Read(m_buffer.data(), kBlockBytes));
            m_bufferAt = 0;
            if (m_buffer.empty()) {
                return false;
            }
        }
        // An item may straddle two blocks: with 3 bytes left and n = 4, this pass copies 3 and the
        // next one refills and copies the last.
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

// The value stays untouched when the bytes run out, so a count that starts at 0 is still 0 after a
// failed read.
bool CLdrOctFile::ReadU16(uint16_t& value) {
    uint8_t bytes[2];
    if (!ReadExactly(bytes, sizeof bytes)) {
        return false;
    }
    value = CByteReader(bytes, sizeof bytes).ReadU16();
    return true;
}

bool CLdrOctFile::ReadF32(float& value) {
    uint8_t bytes[4];
    if (!ReadExactly(bytes, sizeof bytes)) {
        return false;
    }
    value = CByteReader(bytes, sizeof bytes).ReadFloat();
    return true;
}

// The level is reset before reading and again on failure, so the caller gets either a complete
// level or an empty one.
bool CLdrOctFile::ReadLevel(CLdrOctLevel& level) {
    level = CLdrOctLevel();
    m_leafCount = 0;
    if (GetRecord() == nullptr) {
        // The handle has shown "File not found" already; one message is enough.
        return false;
    }
    uint16_t count = 0;
    bool ok = ReadU16(count);
    // Must be set before the tree is read, since ReadGroup checks each group's surface number
    // against it.
    m_surfaceCount = count;
    // Each step from here on is guarded by ok, so nothing more is read after the first failure and
    // the position logged below is where reading stopped.
    for (uint32_t i = 0; ok && i < count; ++i) {
        level.surfaces.emplace_back();
        ok = ReadSurface(level.surfaces.back());
    }
    float origin[3] = {};
    ok =
        ok && ReadF32(origin[0]) && ReadF32(origin[1]) && ReadF32(origin[2]) && ReadF32(level.edge);
    level.origin.Set(origin[0], origin[1], origin[2]);
    ok = ok && ReadTree(level.root);
    if (!ok) {
        LogPrint("Damaged level file \"%s\" at byte %u.\n", m_name.GetText(), ReadPosition());
        LdrReport(kDamagedOctFile, m_name.ToCString());
        level = CLdrOctLevel();
        m_leafCount = 0;
    }
    return ok;
}

// A record is a block of bytes that is passed over, a 16-bit length and the name without a
// terminator. A name of 10 characters takes 36 + 2 + 10 = 48 bytes; a length of 0 is accepted and
// gives an empty name.
bool CLdrOctFile::ReadSurface(std::string& name) {
    uint8_t skipped[kSkippedSurfaceBytes];
    uint16_t length = 0;
    if (!ReadExactly(skipped, sizeof skipped) || !ReadU16(length) || length > Remaining()) {
        return false;
    }
    name.resize(length);
    return ReadExactly(name.data(), length);
}

// Goes depth first: a child with children is pushed above its parent, so its whole subtree is read
// before the parent's next child, which is the order of the file.
bool CLdrOctFile::ReadTree(CLdrOctNode& root) {
    // The nodes whose children are still being read, with the next child of each in file order.
    struct Pending {
        CLdrOctNode* node;
        int next;
    };
    std::vector<Pending> pending;
    if (!ReadNode(root)) {
        return false;
    }
    if (root.hasChildren) {
        pending.push_back({&root, 0});
    }
    while (!pending.empty()) {
        if (pending.back().next == 8) {
            pending.pop_back();
            continue;
        }
        CLdrOctNode* parent = pending.back().node;
        // The counter advances before the child can be pushed, so the parent resumes with the
        // following child when it is on top again. File child 1 goes to octant 4, and file child 3
        // (binary 011) to octant 6 (binary 110).
        const int octant = OctantOfFileChild(pending.back().next++);
        parent->children[octant] = std::make_unique<CLdrOctNode>();
        CLdrOctNode& child = *parent->children[octant];
        if (!ReadNode(child)) {
            return false;
        }
        if (child.hasChildren) {
            pending.push_back({&child, 0});
        }
    }
    return true;
}

// A non-zero byte announces eight child nodes, which ReadTree fetches; zero announces a leaf,
// whose groups follow at once.
bool CLdrOctFile::ReadNode(CLdrOctNode& node) {
    uint8_t hasChildren = 0;
    if (!ReadU8(hasChildren)) {
        return false;
    }
    node.hasChildren = hasChildren != 0;
    if (node.hasChildren) {
        return true;
    }
    ++m_leafCount;
    return ReadMesh(node.groups);
}

bool CLdrOctFile::ReadMesh(std::vector<CLdrOctGroup>& groups) {
    uint16_t count = 0;
    if (!ReadU16(count)) {
        return false;
    }
    // Totals the vertices of all groups in this leaf, because BuildMesh joins them into one array.
    // Two groups of 40000 would each pass alone but fail together at 80000.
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
    // The count is held against the rest of the file before the vector is sized: with 270 bytes
    // left, at most 10 vertices of 27 bytes are accepted. The sum cannot wrap, since it is at most
    // 65536 before each 16-bit count is added.
    if (leafVertices > kMaxLeafVertices || vertexCount > Remaining() / kVertexBytes) {
        return false;
    }
    group.vertices.resize(vertexCount);
    for (CLdrOctVertex& vertex : group.vertices) {
        float p[3];
        // The fields stand in file order and add up to kVertexBytes: 12 for the position, 3 for
        // the normal, 8 for u and v and 4 for the colour.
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
            // Indices count from this group's first vertex, so its own count is the limit; a group
            // without vertices can therefore have no faces.
            if (!ReadU16(index) || index >= vertexCount) {
                return false;
            }
        }
    }
    return true;
}

// The caller owns the returned octree, while the leaf nodes go to the scene. The scene is not
// touched until the file has been read in full.
CGfxOctree* CLdrOctFile::Load() {
    CLdrOctLevel level;
    if (!ReadLevel(level)) {
        return nullptr;
    }
    CGfxSceneContext* context = CGfxSceneContext::Get();
    CGfxScene* scene = context ? context->GetScene() : nullptr;
    if (scene) {
        // The new level's leaves must not be filed in an old octree as they join the scene.
        scene->SetOctree(nullptr);
    }
    m_stepsDone = 0;
    // A tree that was read in full has at least one leaf, so the total is never 0. Three surfaces
    // and ten leaves make 13 steps.
    m_steps = static_cast<uint32_t>(level.surfaces.size()) + m_leafCount;
    m_levelSurface = new CGfxSurface;
    // Holds the surface while the leaves take theirs, so a level of no leaves cannot leak it.
    m_levelSurface->AddRef();
    if (CGfxResourceManager* resources = CGfxResourceManager::Get()) {
        resources->DropUnusedTextures();
    }
    for (const std::string& name : level.surfaces) {
        OnProgress(m_stepsDone, m_steps);
        CGfxString texture(name.c_str());
        // Materials are added in file order, because BuildMesh uses a group's surface number from
        // the file directly as its surface index.
        m_levelSurface->AddMaterial(LevelMaterial(texture.MakeLower()));
        ++m_stepsDone;
    }
    // The level is a cube given by one corner and its edge: origin (-512, -512, -512) with edge
    // 1024 reaches to (512, 512, 512).
    const CGfxVector far = level.origin + CGfxVector(level.edge, level.edge, level.edge);
    auto* octree = new CGfxOctree(CGfxBox(level.origin, far));
    BuildTree(level.root, octree->GetRoot());
    // Gives up the reference taken above; from here on the surface lives through the leaf nodes
    // that hold it.
    m_levelSurface->Release();
    m_levelSurface = nullptr;
    OnProgress(m_steps, m_steps);
    return octree;
}

void CLdrOctFile::BuildTree(const CLdrOctNode& root, CGfxOctreeNode* octreeRoot) {
    // In the file's order, so the leaves join the scene as they were stored.
    struct Pending {
        const CLdrOctNode* node;
        CGfxOctreeNode* octreeNode;
        int next;
    };
    // Only nodes with children go on the stack, so a level that is one single leaf is built
    // straight into the octree's root.
    if (!root.hasChildren) {
        BuildLeaf(root, octreeRoot);
        return;
    }
    std::vector<Pending> pending = {{&root, octreeRoot, 0}};
    while (!pending.empty()) {
        // This reference may dangle after the push_back below, which can move the vector's
        // storage, so top must not be used after it in the same pass.
        Pending& top = pending.back();
        if (top.next == 8) {
            pending.pop_back();
            continue;
        }
        const int octant = OctantOfFileChild(top.next++);
        const CLdrOctNode* child = top.node->children[octant].get();
        if (!child) {
            continue;
        }
        CGfxOctreeNode* octreeChild = top.octreeNode->MakeChild(octant);
        if (child->hasChildren) {
            pending.push_back({child, octreeChild, 0});
        } else {
            BuildLeaf(*child, octreeChild);
        }
    }
}

// A leaf without groups still becomes a node with a transformation and the level's surface, only
// without geometry. Progress is reported before the work, so the position stays below the total
// until Load's last call.
void CLdrOctFile::BuildLeaf(const CLdrOctNode& node, CGfxOctreeNode* octreeNode) {
    OnProgress(m_stepsDone, m_steps);
    auto* leaf = new CGfxNode;
    if (CGfxMesh* mesh = BuildMesh(node.groups)) {
        CGfxSceneContext* context = CGfxSceneContext::Get();
        if (context && context->GetDisplay()->GetUseStaticBuffers()) {
            mesh->SetUseStaticBuffer(true);
        }
        auto* geometry = new CGfxGeometry;
        mesh->AddRef();
        geometry->SetMesh(mesh);
        leaf->AddComponent(geometry);
    }
    auto* transformation = new CGfxTransformation;
    leaf->AddComponent(transformation);
    leaf->AddComponent(m_levelSurface);
    transformation->UpdateWorldBox();
    transformation->GetOctreeLink().skipBoxTest = 1;
    // The place in the octree comes from the file's tree and not from a search by position.
    octreeNode->AddObject(transformation);
    CGfxSceneContext* context = CGfxSceneContext::Get();
    CGfxScene* scene = context ? context->GetScene() : nullptr;
    if (scene) {
        scene->AddObject(leaf);
    } else {
        delete leaf;
    }
    ++m_stepsDone;
}

// Joins a leaf's groups into one mesh with a sub-range for each. The two bases count what earlier
// groups added: after a group of 100 vertices, the next group's face (0, 1, 2) is stored as (100,
// 101, 102).
CGfxMesh* CLdrOctFile::BuildMesh(const std::vector<CLdrOctGroup>& groups) const {
    if (groups.empty()) {
        return nullptr;
    }
    auto* mesh = new CGfxMesh;
    uint32_t vertexBase = 0;
    uint32_t faceBase = 0;
    for (const CLdrOctGroup& group : groups) {
        CGfxSubRange& range = mesh->AddSubRange();
        range.surfaceIndex = group.surface;
        const auto vertexCount = static_cast<uint32_t>(group.vertices.size());
        mesh->GrowVertices(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i) {
            const CLdrOctVertex& v = group.vertices[i];
            const uint32_t at = vertexBase + i;
            mesh->SetPosition(at, v.position.x, v.position.y, v.position.z);
            // Normals are passed on in packed form: byte 254 is 1, 127 is 0 and 0 is -1.
            mesh->SetNormalBytes(at, v.normal[0], v.normal[1], v.normal[2]);
            mesh->SetUV(at, v.u, v.v);
            mesh->SetColorBytes(at, v.color[0], v.color[1], v.color[2], v.color[3]);
        }
        mesh->SetPositionsDirty(true);
        mesh->SetColorsDirty(true);
        mesh->SetNormalsDirty(true);
        mesh->SetUVsDirty(true);
        const auto faceCount = static_cast<uint32_t>(group.faces.size());
        mesh->GrowFaces(faceCount);
        for (uint32_t k = 0; k < faceCount; ++k) {
            const auto& face = group.faces[k];
            // The reader kept every leaf within 65536 vertices, so these fit in 16 bits.
            mesh->SetFace(faceBase + k, static_cast<uint16_t>(face[0] + vertexBase),
                          static_cast<uint16_t>(face[1] + vertexBase),
                          static_cast<uint16_t>(face[2] + vertexBase));
        }
        range.firstFace = faceBase;
        range.faceCount = faceCount;
        // Advanced only after the faces are shifted, since they need the number of vertices before
        // this group.
        vertexBase += vertexCount;
        faceBase += faceCount;
    }
    mesh->BuildBuffers();
    return mesh;
}
