/*
 * Holds a model's vertices and faces in plain arrays and mirrors them into a device buffer when it
 * is drawn. Editing changes only the arrays; the Set...Dirty calls choose what is copied and ask
 * for a rebuild, which the next DrawRange carries out. Changing the number of vertices or faces
 * drops the buffer, because it was created for the old counts. A shared list of live meshes lets
 * LooseAll release the device buffers and RestoreAll build them again from the arrays. Picking
 * works on the arrays alone and needs no buffer.
 */
#include "gfx/resources/mesh.h"

#include <algorithm>
#include <cmath>

#include "foundation/box.h"
#include "foundation/engine_time.h"
#include "gfx/device/dynamic_vertex_buffer.h"
#include "gfx/device/static_vertex_buffer.h"
#include "gfx/resources/material.h"

namespace {

constexpr float kMinDeterminant = 0.0001f;

std::vector<CGfxMesh*>& MeshList() {
    // Local to the function so that it exists before the first mesh registers, even one built
    // during static initialisation.
    static std::vector<CGfxMesh*> meshes;
    return meshes;
}

// Maps formats 1, 3 and 4 to kinds 0, 2 and 3; the rest, 2 included, give kind 1.
uint32_t BufferKind(uint32_t format) {
    switch (format) {
        case 1:
            return 0;
        case 3:
            return 2;
        case 4:
            return 3;
        default:
            return 1;
    }
}

// A normal component packed into a byte; outside data may carry infinities or not-a-number.
uint8_t PackNormal(float c) {
    // Written as a negated test because not-a-number fails every comparison: it lands here and
    // becomes -1, so the cast below stays within a byte.
    if (!(c >= -1.0f)) {
        c = c > 1.0f ? 1.0f : -1.0f;
    }
    c = std::min(c, 1.0f);
    // -1 gives 0, 0 gives 127 and 1 gives 254; FillVertices reverses this with n / 127 - 1.
    return static_cast<uint8_t>((c + 1.0f) * 127.0f);
}

uint8_t ColorByte(float value) {
    // Not-a-number fails the comparison and becomes 0. The cast truncates, so 0.5 gives 127.
    const float clamped = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
    return static_cast<uint8_t>(clamped * 255.0f);
}

// Positions, normals and faces are arrays of three-value records.
template <typename T>
void StoreTriple(std::vector<T>& values, uint32_t i, T a, T b, T c) {
    // The index is widened before the multiplication, which could wrap in 32 bits.
    T* record = &values[size_t{i} * 3];
    record[0] = a;
    record[1] = b;
    record[2] = c;
}

template <typename T>
void LoadTriple(const std::vector<T>& values, uint32_t i, T& a, T& b, T& c) {
    const T* record = &values[size_t{i} * 3];
    a = record[0];
    b = record[1];
    c = record[2];
}

}  // namespace

CGfxMesh::CGfxMesh() : m_lastDraw(GetEngineTime()) {
    MeshList().push_back(this);
}

CGfxMesh::~CGfxMesh() {
    auto& meshes = MeshList();
    // Without this, LooseAll and RestoreAll would call into a destroyed mesh.
    meshes.erase(std::remove(meshes.begin(), meshes.end(), this), meshes.end());
}

// Duplicates the arrays and settings but not the device buffer; the copy joins the mesh list
// through its constructor and builds its own buffer when first drawn.
CGfxMesh* CGfxMesh::Copy() const {
    auto* copy = new CGfxMesh;
    copy->m_name.SetName(m_name.GetName());
    copy->m_positions = m_positions;
    copy->m_normals = m_normals;
    copy->m_uvs = m_uvs;
    copy->m_colors = m_colors;
    copy->m_faces = m_faces;
    copy->m_bufferFormat = m_bufferFormat;
    copy->m_useStaticBuffer = m_useStaticBuffer;
    copy->m_faceCount = m_faceCount;
    copy->m_vertexCount = m_vertexCount;
    copy->m_dirty = m_dirty;
    copy->m_subRanges = m_subRanges;
    return copy;
}

// Takes the mesh off the list, so RestoreAll no longer gives it a buffer. Drawing it would still
// create one.
void CGfxMesh::KeepOffDevice() {
    auto& meshes = MeshList();
    meshes.erase(std::remove(meshes.begin(), meshes.end(), this), meshes.end());
    m_vertexBuffer.reset();
}

// The arrays stay, so the buffer can be built again from them.
void CGfxMesh::Loose() {
    m_vertexBuffer.reset();
}

void CGfxMesh::LooseAll() {
    for (CGfxMesh* mesh : MeshList()) {
        mesh->Loose();
    }
}

void CGfxMesh::RestoreAll() {
    for (CGfxMesh* mesh : MeshList()) {
        mesh->BuildBuffers();
    }
}

const std::vector<CGfxMesh*>& CGfxMesh::GetAll() {
    return MeshList();
}

// Discards the old contents: every vertex starts with zero position, normal, texture coordinates
// and colour.
void CGfxMesh::AllocVertices(uint32_t n) {
    m_vertexCount = n;
    m_positions.assign(size_t{n} * 3, 0.0f);
    m_normals.assign(size_t{n} * 3, 0);
    m_uvs.assign(size_t{n} * 2, 0.0f);
    m_colors.assign(size_t{n} * 4, 0);
    m_vertexBuffer.reset();
}

void CGfxMesh::AllocFaces(uint32_t n) {
    m_faceCount = n;
    m_faces.assign(size_t{n} * 3, 0);
    m_vertexBuffer.reset();
}

// n is the number of vertices to add, not the new total: growing 100 by 20 gives 120, with the
// first 100 kept and the new ones zeroed.
void CGfxMesh::GrowVertices(uint32_t n) {
    if (m_vertexCount == 0) {
        AllocVertices(n);
        return;
    }
    m_vertexCount += n;
    m_positions.resize(size_t{m_vertexCount} * 3, 0.0f);
    m_normals.resize(size_t{m_vertexCount} * 3, 0);
    m_uvs.resize(size_t{m_vertexCount} * 2, 0.0f);
    m_colors.resize(size_t{m_vertexCount} * 4, 0);
    m_vertexBuffer.reset();
}

void CGfxMesh::GrowFaces(uint32_t n) {
    if (m_faceCount == 0) {
        AllocFaces(n);
        return;
    }
    m_faceCount += n;
    m_faces.resize(size_t{m_faceCount} * 3, 0);
    m_vertexBuffer.reset();
}

// The index is not checked here or in the accessors below; it must be less than the allocated
// count.
void CGfxMesh::SetPosition(uint32_t i, float x, float y, float z) {
    StoreTriple(m_positions, i, x, y, z);
}

void CGfxMesh::GetPosition(uint32_t i, float& x, float& y, float& z) const {
    LoadTriple(m_positions, i, x, y, z);
}

CGfxVector CGfxMesh::Position(uint32_t i) const {
    return CGfxVector(&m_positions[size_t{i} * 3]);
}

void CGfxMesh::SetNormalBytes(uint32_t i, uint8_t x, uint8_t y, uint8_t z) {
    StoreTriple(m_normals, i, x, y, z);
}

void CGfxMesh::GetNormalBytes(uint32_t i, uint8_t& x, uint8_t& y, uint8_t& z) const {
    LoadTriple(m_normals, i, x, y, z);
}

void CGfxMesh::SetUV(uint32_t i, float u, float v) {
    m_uvs[size_t{i} * 2] = u;
    m_uvs[size_t{i} * 2 + 1] = v;
}

void CGfxMesh::GetUV(uint32_t i, float& u, float& v) const {
    u = m_uvs[size_t{i} * 2];
    v = m_uvs[size_t{i} * 2 + 1];
}

void CGfxMesh::SetColorBytes(uint32_t i, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* c = &m_colors[size_t{i} * 4];
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

void CGfxMesh::GetColorBytes(uint32_t i, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const {
    const uint8_t* c = &m_colors[size_t{i} * 4];
    r = c[0];
    g = c[1];
    b = c[2];
    a = c[3];
}

void CGfxMesh::SetColor(uint32_t i, float r, float g, float b, float a) {
    SetColorBytes(i, ColorByte(r), ColorByte(g), ColorByte(b), ColorByte(a));
}

void CGfxMesh::SetFace(uint32_t f, uint16_t a, uint16_t b, uint16_t c) {
    StoreTriple(m_faces, f, a, b, c);
}

void CGfxMesh::GetFace(uint32_t f, uint16_t& a, uint16_t& b, uint16_t& c) const {
    LoadTriple(m_faces, f, a, b, c);
}

void CGfxMesh::SetFacesDirty(bool dirty) {
    m_dirty.faces = dirty;
    // A rebuild is requested even when dirty is false, here and in the setters below: the flag
    // selects the data to copy, not whether the buffers are visited.
    m_rebuild = true;
}

void CGfxMesh::SetPositionsDirty(bool dirty) {
    m_dirty.positions = dirty;
    m_rebuild = true;
}

void CGfxMesh::SetUVsDirty(bool dirty) {
    m_dirty.uvs = dirty;
    m_rebuild = true;
}

void CGfxMesh::SetColorsDirty(bool dirty) {
    m_dirty.colors = dirty;
    m_rebuild = true;
}

void CGfxMesh::SetNormalsDirty(bool dirty) {
    m_dirty.normals = dirty;
    m_rebuild = true;
}

void CGfxMesh::SetBufferFormat(uint32_t format) {
    m_bufferFormat = format;
    m_rebuild = true;
}

CGfxSubRange& CGfxMesh::AddSubRange() {
    CGfxSubRange range;
    // A new range points at the surface of its own position, so the third range starts with
    // surface 2; the caller may change it.
    range.surfaceIndex = static_cast<uint32_t>(m_subRanges.size());
    m_subRanges.push_back(range);
    return m_subRanges.back();
}

// Only shortens the list; a count at or above the present size changes nothing.
void CGfxMesh::SetSubRangeCount(uint32_t n) {
    if (n < m_subRanges.size()) {
        m_subRanges.resize(n);
    }
}

void CGfxMesh::GetFaceNormal(uint32_t f, float& x, float& y, float& z) const {
    uint16_t a = 0;
    uint16_t b = 0;
    uint16_t c = 0;
    GetFace(f, a, b, c);
    const CGfxVector p0 = Position(a);
    // The first edge is taken backwards, which turns the normal round: corners (0,0,0), (1,0,0),
    // (0,1,0) give (0,0,-1). This agrees with FillIndices, which swaps two corners for the device.
    CGfxVector n = (p0 - Position(b)).Cross(Position(c) - p0);
    const double length = n.Length();
    // A face without area (or with positions beyond the float range) has no direction.
    if (!(length > 0.0) || !std::isfinite(length)) {
        x = y = z = 0.0f;
        return;
    }
    n = n / static_cast<float>(length);
    n.Get(x, y, z);
}

// Each face adds its normal to its first corner only, and each vertex stores the plain average of
// what it received. The average is not brought back to unit length: (1,0,0) and (0,1,0) give
// (0.5,0.5,0), stored as 190, 190, 127. Vertices that are no face's first corner get zero bytes.
void CGfxMesh::ComputeNormals() {
    std::vector<CGfxVector> sums(m_vertexCount);
    std::vector<uint32_t> counts(m_vertexCount, 0);
    for (uint32_t f = 0; f < m_faceCount; ++f) {
        const uint16_t first = m_faces[size_t{f} * 3];
        if (first >= m_vertexCount) {
            continue;
        }
        CGfxVector n;
        GetFaceNormal(f, n.x, n.y, n.z);
        sums[first] += n;
        ++counts[first];
    }
    for (uint32_t v = 0; v < m_vertexCount; ++v) {
        if (counts[v] == 0) {
            SetNormalBytes(v, 0, 0, 0);
            continue;
        }
        const CGfxVector average = sums[v] / static_cast<float>(counts[v]);
        SetNormalBytes(v, PackNormal(average.x), PackNormal(average.y), PackNormal(average.z));
    }
    SetNormalsDirty(true);
}

void CGfxMesh::AddToBox(CGfxBox& box) const {
    for (uint32_t i = 0; i < m_vertexCount; ++i) {
        box.AddPoint(Position(i));
    }
}

void CGfxMesh::MakeBuffer() {
    const uint32_t kind = BufferKind(m_bufferFormat);
    if (m_useStaticBuffer) {
        m_vertexBuffer = std::make_unique<CGfxStaticVertexBuffer>();
    } else {
        m_vertexBuffer = std::make_unique<CGfxDynamicVertexBuffer>(kind);
    }
    // The buffer is sized to the present counts, which is why the Alloc and Grow methods drop it.
    m_vertexBuffer->CreateIndices(m_faceCount);
    m_vertexBuffer->CreateVertices(m_vertexCount);
}

void CGfxMesh::FillIndices() {
    m_vertexBuffer->LockIndices();
    for (uint32_t f = 0; f < m_faceCount; ++f) {
        const uint16_t* face = &m_faces[size_t{f} * 3];
        // The second and third corners change places, so a stored face 0, 1, 2 reaches the device
        // as 0, 2, 1 with its winding reversed.
        m_vertexBuffer->SetFace(f, face[0], face[2], face[1]);
    }
    m_vertexBuffer->UnlockIndices();
}

void CGfxMesh::FillVertices() {
    CGfxVertexBuffer& buffer = *m_vertexBuffer;
    buffer.LockVertices();
    // Each loop tests its flag in the condition, so data not marked dirty is left out of the copy.
    // Filling does not clear the flags; data once marked is copied on every later fill until its
    // setter is called with false.
    for (uint32_t i = 0; m_dirty.positions && i < m_vertexCount; ++i) {
        const float* p = &m_positions[size_t{i} * 3];
        buffer.SetPosition(i, p[0], p[1], p[2]);
    }
    for (uint32_t i = 0; m_dirty.colors && i < m_vertexCount; ++i) {
        const uint8_t* c = &m_colors[size_t{i} * 4];
        buffer.SetColor(i, c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
    }
    for (uint32_t i = 0; m_dirty.normals && i < m_vertexCount; ++i) {
        const uint8_t* n = &m_normals[size_t{i} * 3];
        // Undoes PackNormal: 0 gives -1, 127 gives 0 and 254 gives 1.
        buffer.SetNormal(i, n[0] / 127.0f - 1.0f, n[1] / 127.0f - 1.0f, n[2] / 127.0f - 1.0f);
    }
    for (uint32_t i = 0; m_dirty.uvs && i < m_vertexCount; ++i) {
        buffer.SetUV(i, 0, m_uvs[size_t{i} * 2], m_uvs[size_t{i} * 2 + 1]);
    }
    buffer.UnlockVertices();
}

void CGfxMesh::FillBuffer(uint32_t /*format*/) {
    // A mesh without faces or vertices gets no buffer, and DrawRange then returns without drawing.
    if (m_faceCount == 0 || m_vertexCount == 0) {
        return;
    }
    if (!m_vertexBuffer) {
        MakeBuffer();
    }
    FillIndices();
    FillVertices();
}

void CGfxMesh::BuildBuffers() {
    FillBuffer(m_bufferFormat);
    m_rebuild = false;
}

void CGfxMesh::DrawRange(uint32_t firstFace, uint32_t faceCount) {
    // Many edits between two draws cost a single rebuild here.
    if (!m_vertexBuffer || m_rebuild) {
        BuildBuffers();
    }
    if (!m_vertexBuffer) {
        return;
    }
    m_vertexBuffer->Validate();
    // What the buffer reports lost after Validate is written again from the arrays before drawing.
    if (m_vertexBuffer->IndicesLost()) {
        FillIndices();
    }
    if (m_vertexBuffer->VerticesLost()) {
        FillVertices();
    }
    m_vertexBuffer->Draw(firstFace, faceCount);
    // Recorded only when a draw was issued; an empty mesh keeps its old time.
    m_lastDraw = GetEngineTime();
}

void CGfxMesh::DrawSubRange(uint32_t i) {
    if (i < m_subRanges.size()) {
        DrawRange(m_subRanges[i].firstFace, m_subRanges[i].faceCount);
    }
}

void CGfxMesh::DrawAll() {
    DrawRange(0, m_faceCount);
}

namespace {

// The segment against one triangle, corners in stored order; triangles seen from behind and those
// parallel to the segment are missed.
bool HitTriangle(const CGfxVector& s, const CGfxVector& e, const CGfxVector& dir,
                 const CGfxVector& a, const CGfxVector& b, const CGfxVector& c, CGfxVector& point) {
    const CGfxVector e1 = b - a;
    const CGfxVector e2 = c - a;
    const CGfxVector pv = dir.Cross(e2);
    const double det = e1.Dot(pv);
    // det is twice the triangle's area times the cosine between the segment and the plane's
    // normal. It is negative from behind and near zero when parallel, so one comparison rejects
    // both; it also passes over triangles of tiny area.
    if (det < kMinDeterminant) {
        return false;
    }
    const CGfxVector t = s - a;
    const double u = t.Dot(pv);
    // u and v are still multiplied by det, so they are compared with det instead of 1 and no
    // division is needed.
    if (u < 0.0 || u > det) {
        return false;
    }
    const CGfxVector q = t.Cross(e1);
    const double v = dir.Dot(q);
    if (v < 0.0 || u + v > det) {
        return false;
    }
    const CGfxVector n = e1.Cross(e2);
    const double w = n.Dot(a);
    const double s1 = n.Dot(e) - w;
    const double s0 = n.Dot(s) - w;
    // s0 and s1 measure on which side of the plane the two ends lie. Equal signs mean that the
    // segment stops short of the plane or starts beyond it; two zeros mean that it lies within it.
    if (s0 * s1 > 0.0 || (s0 == 0.0 && s1 == 0.0)) {
        return false;
    }
    // The share of the segment before the plane: s0 = 3 and s1 = -1 give 3 / 4, a point three
    // quarters of the way to the end.
    const double f = std::fabs(s0) / (std::fabs(s1) + std::fabs(s0));
    point = s + (e - s) * static_cast<float>(f);
    return true;
}

}  // namespace

bool CGfxMesh::PickRange(uint32_t first, uint32_t count, const CGfxVector& start,
                         const CGfxVector& end, CGfxVector& point) const {
    CGfxVector dir = end - start;
    // A segment of no length has no direction to normalise.
    if (dir.Length() == 0.0) {
        return false;
    }
    // At unit length, the determinant limit in HitTriangle does not depend on how long the segment
    // is.
    dir.Normalize();
    bool hit = false;
    double nearest = 0.0;
    // Added in 64 bits so that first + count cannot wrap, then cut to the faces that exist.
    const uint64_t last = std::min<uint64_t>(uint64_t{first} + count, m_faceCount);
    for (uint64_t f = first; f < last; ++f) {
        const uint16_t* face = &m_faces[f * 3];
        // Faces that name a vertex beyond the array are skipped, as Position does not check its
        // index.
        if (face[0] >= m_vertexCount || face[1] >= m_vertexCount || face[2] >= m_vertexCount) {
            continue;
        }
        CGfxVector candidate;
        if (!HitTriangle(start, end, dir, Position(face[0]), Position(face[1]), Position(face[2]),
                         candidate)) {
            continue;
        }
        const CGfxVector offset = candidate - start;
        // The squared distance orders the hits just as well and saves a square root.
        const double distance = offset.Dot(offset);
        if (!hit || distance < nearest) {
            hit = true;
            nearest = distance;
            point = candidate;
        }
    }
    return hit;
}

void CGfxMesh::Pick(uint32_t filter, float sx, float sy, float sz, float ex, float ey, float ez,
                    CGfxPickHit& hit, const Materials* materials) const {
    if (!materials) {
        return;
    }
    const CGfxVector start(sx, sy, sz);
    const CGfxVector end(ex, ey, ez);
    // Without sub-ranges the whole mesh counts as one surface with the first material. Once that
    // material passes the filter, hit.hit is written either way, 1 or 0.
    if (m_subRanges.empty()) {
        const CGfxMaterial* material = materials->empty() ? nullptr : materials->front().get();
        if (material && material->TestProperty(filter)) {
            hit.hit = PickRange(0, m_faceCount, start, end, hit.point) ? 1 : 0;
        }
        return;
    }
    bool found = false;
    double nearest = 0.0;
    CGfxVector best;
    for (const CGfxSubRange& range : m_subRanges) {
        // A range whose surface has no entry in the list cannot be tested against the filter and
        // is passed over.
        if (range.surfaceIndex >= materials->size()) {
            continue;
        }
        const CGfxMaterial* material = (*materials)[range.surfaceIndex].get();
        CGfxVector point;
        // One property bit in common with the filter is enough; the cheap material tests come
        // before the walk over the faces.
        if (!material || !material->TestProperty(filter) ||
            !PickRange(range.firstFace, range.faceCount, start, end, point)) {
            continue;
        }
        const CGfxVector offset = point - start;
        const double distance = offset.Dot(offset);
        // PickRange gives the nearest point within one range; this keeps the nearest over the
        // ranges.
        if (!found || distance < nearest) {
            found = true;
            nearest = distance;
            best = point;
        }
    }
    // When no range is struck, hit keeps what the caller passed in.
    if (found) {
        hit.hit = 1;
        hit.point = best;
    }
}
