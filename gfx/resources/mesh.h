#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/gfx_vector.h"
#include "foundation/name_holder.h"
#include "foundation/ref_object.h"
#include "gfx/device/device_resource.h"

class CGfxBox;
class CGfxMaterial;
class CGfxVertexBuffer;

// A run of triangles drawn with one material of the node's surface.
struct CGfxSubRange {
    uint32_t firstFace = 0;
    uint32_t faceCount = 0;
    uint32_t surfaceIndex = 0;
};

// The nearest point where a segment met a mesh.
struct CGfxPickHit {
    uint8_t hit = 0;
    CGfxVector point;
};

// The engine's triangle mesh: compact per-vertex arrays in system memory, 16-bit triangles,
// sub-ranges that each use one material of a surface, and a device buffer built from the arrays
// on demand (and again after the device dropped it).
class CGfxMesh : public CGfxDeviceResource, public CRefObject {
public:
    CGfxMesh();
    ~CGfxMesh() override;

    // The materials a mesh is drawn with, by sub-range index (a surface's).
    using Materials = std::vector<std::unique_ptr<CGfxMaterial>>;

    // Drops the device buffer; the next draw builds it again.
    void Loose() override;
    // A new mesh of the same name, arrays and sub-ranges, with no device buffer yet.
    CGfxMesh* Copy() const;
    // Takes the mesh off the list LooseAll and RestoreAll walk: one kept only to be copied is
    // never drawn and needs no device buffer.
    void KeepOffDevice();

    // A new mesh from name + ".object", or null when the file is missing or malformed.
    static CGfxMesh* LoadObjectFile(const char* name);
    // The same from the bytes of a whole ".object" file. Tables that do not lie wholly in the
    // file and faces that name a vertex past the last make no mesh.
    static CGfxMesh* FromObjectBytes(const char* name, const uint8_t* data, size_t size);
    static void LooseAll();
    static void RestoreAll();
    static const std::vector<CGfxMesh*>& GetAll();

    CNameHolder& GetName() { return m_name; }
    const CNameHolder& GetName() const { return m_name; }

    // Fresh arrays of n vertices (or faces); the device buffer goes.
    void AllocVertices(uint32_t n);
    void AllocFaces(uint32_t n);
    // Room for n more, the existing ones kept at the front.
    void GrowVertices(uint32_t n);
    void GrowFaces(uint32_t n);

    // The callers keep i below the vertex count and f below the face count.
    void SetPosition(uint32_t i, float x, float y, float z);
    void GetPosition(uint32_t i, float& x, float& y, float& z) const;
    void SetNormalBytes(uint32_t i, uint8_t x, uint8_t y, uint8_t z);
    void GetNormalBytes(uint32_t i, uint8_t& x, uint8_t& y, uint8_t& z) const;
    void SetUV(uint32_t i, float u, float v);
    void GetUV(uint32_t i, float& u, float& v) const;
    void SetColorBytes(uint32_t i, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void GetColorBytes(uint32_t i, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const;
    // Each channel clamped to 0..1, then times 255 truncated.
    void SetColor(uint32_t i, float r, float g, float b, float a);
    void SetFace(uint32_t f, uint16_t a, uint16_t b, uint16_t c);
    void GetFace(uint32_t f, uint16_t& a, uint16_t& b, uint16_t& c) const;
    uint32_t GetVertexCount() const { return m_vertexCount; }
    uint32_t GetFaceCount() const { return m_faceCount; }

    void SetFacesDirty(bool dirty);
    void SetPositionsDirty(bool dirty);
    void SetUVsDirty(bool dirty);
    void SetColorsDirty(bool dirty);
    void SetNormalsDirty(bool dirty);
    void SetBufferFormat(uint32_t format);
    void SetUseStaticBuffer(bool use) { m_useStaticBuffer = use; }

    // A new sub-range {0, 0, its own index}, for the caller to fill.
    CGfxSubRange& AddSubRange();
    CGfxSubRange& GetSubRange(uint32_t i) { return m_subRanges[i]; }
    uint32_t GetSubRangeCount() const { return static_cast<uint32_t>(m_subRanges.size()); }
    // Only shortens the list.
    void SetSubRangeCount(uint32_t n);

    // The unit normal of (p0 - p1) x (p2 - p0); (0, 0, 0) for a face without area.
    void GetFaceNormal(uint32_t f, float& x, float& y, float& z) const;
    // Each vertex gets the average normal of the faces whose first corner it is.
    void ComputeNormals();
    // Grows the box by every vertex position.
    void AddToBox(CGfxBox& box) const;

    void FillBuffer(uint32_t format);
    void BuildBuffers();
    void DrawRange(uint32_t firstFace, uint32_t faceCount);
    void DrawSubRange(uint32_t i);
    void DrawAll();
    CGfxVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer.get(); }
    uint32_t GetLastDraw() const { return m_lastDraw; }

    // The nearest hit of the segment (in the mesh's own space) on the faces whose material has
    // any of the filter's property bits; no materials, no hit.
    void Pick(uint32_t filter, float sx, float sy, float sz, float ex, float ey, float ez,
              CGfxPickHit& hit, const Materials* materials) const;

private:
    struct Dirty {
        bool faces = false;
        bool positions = false;
        bool uvs = false;
        bool colors = false;
        bool normals = false;
    };

    bool PickRange(uint32_t first, uint32_t count, const CGfxVector& start, const CGfxVector& end,
                   CGfxVector& point) const;
    CGfxVector Position(uint32_t i) const;
    void MakeBuffer();
    void FillIndices();
    void FillVertices();

    CNameHolder m_name;
    std::vector<float> m_positions;
    std::vector<uint8_t> m_normals;
    std::vector<float> m_uvs;
    std::vector<uint8_t> m_colors;
    std::vector<uint16_t> m_faces;
    uint32_t m_bufferFormat = 0;
    bool m_useStaticBuffer = false;
    std::unique_ptr<CGfxVertexBuffer> m_vertexBuffer;
    uint32_t m_faceCount = 0;
    uint32_t m_vertexCount = 0;
    Dirty m_dirty;
    bool m_rebuild = true;
    std::vector<CGfxSubRange> m_subRanges;
    uint32_t m_lastDraw;
};
