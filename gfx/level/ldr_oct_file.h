#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/gfx_string.h"
#include "foundation/ldr_file.h"
#include "gfx/level/ldr_oct_level.h"

// A level's static world, read from name + ".oct": the surfaces and the octree whose leaves hold
// mesh chunks. Every count, index and read is checked against the file; a damaged file is
// reported and gives nothing.
class CGfxMesh;
class CGfxOctree;
class CGfxOctreeNode;
class CGfxSurface;

class CLdrOctFile : public CLdrFile {
public:
    // Face indices are 16 bits once a leaf's groups share one vertex array.
    static constexpr uint32_t kMaxLeafVertices = 65536;
    static constexpr uint32_t kSkippedSurfaceBytes = 36;
    static constexpr uint32_t kVertexBytes = 27;
    static constexpr uint32_t kFaceBytes = 6;

    explicit CLdrOctFile(const CGfxString& name);

    // A new octree over the file's box whose leaves are new scene nodes (geometry, transformation
    // and the level's one surface), appended to the engine scene's object list; null, with
    // nothing built, for a damaged or missing file.
    virtual CGfxOctree* Load();

    // Reads the whole file; false, with a message naming the file, when it is damaged (a missing
    // file has been reported by the handle already). The tree may nest as deep as the file is
    // long: every node takes at least one byte, and no walk over the tree recurses.
    bool ReadLevel(CLdrOctLevel& level);
    // Called while Load builds the level: before each surface's material (which loads its
    // texture), before each leaf's mesh and node, and once more when everything is built.
    // position counts the steps done and size all of them (at least 1), so position == size
    // comes only at the end. The level-load display overrides it.
    virtual void OnProgress(uint32_t position, uint32_t size);

protected:
    // One node: its has-children byte and, for a leaf, its chunk; not its children.
    virtual bool ReadNode(CLdrOctNode& node);
    virtual bool ReadSurface(std::string& name);
    virtual bool ReadMesh(std::vector<CLdrOctGroup>& groups);

private:
    bool ReadTree(CLdrOctNode& root);
    void BuildTree(const CLdrOctNode& root, CGfxOctreeNode* octreeRoot);
    void BuildLeaf(const CLdrOctNode& node, CGfxOctreeNode* octreeNode);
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
    uint32_t m_leafCount = 0;
    // Progress of the build: steps done of all steps.
    uint32_t m_stepsDone = 0;
    uint32_t m_steps = 1;
    // The file is read in large blocks; most items are a few bytes and a plain file would
    // otherwise cost a system call each.
    std::vector<uint8_t> m_buffer;
    size_t m_bufferAt = 0;
};
