#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/gfx_string.h"
#include "foundation/ldr_file.h"
#include "gfx/ldr_oct_level.h"

// A level's static world, read from name + ".oct": the surfaces and the octree whose leaves hold
// mesh chunks. Every count, index and read is checked against the file; a damaged file is
// reported and gives nothing.
class CGfxMesh;
class CGfxOctree;
class CGfxOctreeNode;
class CGfxSurface;

class CLdrOctFile : public CLdrFile {
public:
    // The tree is never deeper than this; a node at this depth must be a leaf.
    static constexpr uint32_t kMaxDepth = 10;
    // Face indices are 16 bits once a leaf's groups share one vertex array.
    static constexpr uint32_t kMaxLeafVertices = 65536;
    static constexpr uint32_t kSkippedSurfaceBytes = 36;
    static constexpr uint32_t kVertexBytes = 27;
    static constexpr uint32_t kFaceBytes = 6;

    explicit CLdrOctFile(const CGfxString& name);

    // A new octree over the file's box whose leaves are new scene nodes (geometry, transformation
    // and the level's one surface), appended to the engine scene's object list; null, with
    // nothing built, for a damaged file.
    virtual CGfxOctree* Load();

    // Reads the whole file; false, with a message naming the file, when it is damaged.
    bool ReadLevel(CLdrOctLevel& level);
    // Called once per node before any of the node is read; the level-load display overrides it.
    virtual void OnProgress(uint32_t position, uint32_t size);

protected:
    virtual bool ReadNode(CLdrOctNode& node, uint32_t depth);
    virtual bool ReadSurface(std::string& name);
    virtual bool ReadMesh(std::vector<CLdrOctGroup>& groups);

private:
    void BuildNode(const CLdrOctNode& node, CGfxOctreeNode* octreeNode);
    CGfxMesh* BuildMesh(const std::vector<CLdrOctGroup>& groups) const;
    bool ReadGroup(CLdrOctGroup& group, uint32_t& leafVertices);
    bool ReadExactly(void* buffer, uint32_t n);
    bool ReadU8(uint8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadF32(float& value);
    uint32_t Remaining() const;
    // Where the reader stands: the stream's position less what is still buffered.
    uint32_t ReadPosition() const;

    CGfxString m_name;
    // Made by Load and shared by every leaf node, which hold its references.
    CGfxSurface* m_levelSurface = nullptr;
    uint32_t m_surfaceCount = 0;
    // The file is read in large blocks; most items are a few bytes and a plain file would
    // otherwise cost a system call each.
    std::vector<uint8_t> m_buffer;
    size_t m_bufferAt = 0;
};
