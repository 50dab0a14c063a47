// Reading ".object" files into meshes: a header of nine words, then tables of faces, positions,
// texture coordinates and colours wherever the header puts them.
#include <optional>

#include "foundation/byte_reader.h"
#include "foundation/ldr_file.h"
#include "foundation/log.h"
#include "gfx/resources/mesh.h"

namespace {

// The header is nine 32-bit words. The constants below are indexes into it, and the table words
// hold byte offsets from the start of the file.
constexpr uint32_t kHeaderWords = 9;
constexpr uint32_t kPositionsWord = 4;
constexpr uint32_t kUVsWord = 5;
constexpr uint32_t kNoColorsWord = 6;
constexpr uint32_t kFacesWord = 7;
constexpr uint32_t kColorsWord = 8;

// A reader over count records of recordBytes at the offset, or nothing when they do not lie
// wholly in the file. An empty table fits wherever its offset points.
std::optional<CByteReader> Table(const uint8_t* data, size_t size, uint32_t offset, uint32_t count,
                                 uint32_t recordBytes) {
    // The product is taken in 64 bits because a 32-bit one could wrap: 536,870,912 records of 8
    // bytes make 4,294,967,296, which would become 0 and pass as an empty table.
    const uint64_t length = uint64_t{count} * recordBytes;
    if (length == 0) {
        return CByteReader(nullptr, 0);
    }
    CByteReader file(data, size);
    file.Seek(offset);
    const uint8_t* table = file.ReadSpan(length);
    if (!table) {
        return std::nullopt;
    }
    return CByteReader(table, length);
}

void ReadFloats(CByteReader& table, float* values, int count) {
    for (int i = 0; i < count; ++i) {
        values[i] = table.ReadFloat();
    }
}

CGfxMesh* Refuse(const char* name, const char* why) {
    LogPrint("Geometry \"%s.object\" is not loaded: %s.\n", name, why);
    return nullptr;
}

}  // namespace

// Passes on the count actually read instead of the file size, so a short read is checked like a
// shorter file. The buffer can go at return because the mesh fills arrays of its own.
CGfxMesh* CGfxMesh::LoadObjectFile(const char* name) {
    CLdrObjectFile file(CGfxString(name) + ".object");
    std::vector<uint8_t> bytes(file.GetSize());
    const uint32_t got = file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return FromObjectBytes(name, bytes.data(), got);
}

CGfxMesh* CGfxMesh::FromObjectBytes(const char* name, const uint8_t* data, size_t size) {
    CByteReader file(data, size);
    uint32_t words[kHeaderWords];
    for (uint32_t& word : words) {
        word = file.ReadU32();
    }
    // A file too short for the header ends here without a log line, unlike the refusals below.
    if (!file.Ok()) {
        return nullptr;
    }
    const uint32_t vertexCount = words[0];
    const uint32_t faceCount = words[1];
    // Equal words 6 and 8 mean there is no colour table. It is then checked with a count of 0, so
    // its offset doesn't matter, and the vertices stay white.
    const bool hasColors = words[kColorsWord] != words[kNoColorsWord];
    std::optional<CByteReader> faces = Table(data, size, words[kFacesWord], faceCount, 12);
    std::optional<CByteReader> positions =
        Table(data, size, words[kPositionsWord], vertexCount, 12);
    std::optional<CByteReader> uvs = Table(data, size, words[kUVsWord], vertexCount, 8);
    std::optional<CByteReader> colors =
        Table(data, size, words[kColorsWord], hasColors ? vertexCount : 0, 12);
    if (!faces || !positions || !uvs || !colors) {
        return Refuse(name, "a table lies outside the file");
    }
    // All corners are checked before a mesh exists, so a refusal has nothing to undo. Only the low
    // 16 bits count, matching the cast that stores them: 0x00010002 is checked and stored as 2.
    for (size_t i = 0; i < size_t{faceCount} * 3; ++i) {
        if ((faces->ReadU32() & 0xFFFF) >= vertexCount) {
            return Refuse(name, "a face names a vertex that does not exist");
        }
    }
    // The check above used up the table. Position 0 is the table's own start, not the file's, as
    // the reader spans only the table.
    faces->Seek(0);

    auto mesh = std::make_unique<CGfxMesh>();
    // Both arrays must have their size before the setters run, since those expect indexes below
    // the counts.
    mesh->AllocFaces(faceCount);
    mesh->AllocVertices(vertexCount);
    for (uint32_t f = 0; f < faceCount; ++f) {
        uint16_t corners[3];
        for (uint16_t& corner : corners) {
            corner = static_cast<uint16_t>(faces->ReadU32());
        }
        mesh->SetFace(f, corners[0], corners[1], corners[2]);
    }
    for (uint32_t i = 0; i < vertexCount; ++i) {
        float p[3];
        float uv[2];
        float c[3] = {1.0f, 1.0f, 1.0f};
        ReadFloats(*positions, p, 3);
        ReadFloats(*uvs, uv, 2);
        if (hasColors) {
            ReadFloats(*colors, c, 3);
        }
        mesh->SetPosition(i, p[0], p[1], p[2]);
        mesh->SetUV(i, uv[0], uv[1]);
        // Alpha is always full, as the colour records hold three floats. SetColor clamps and
        // truncates, so 0.5 is stored as 127.
        mesh->SetColor(i, c[0], c[1], c[2], 1.0f);
    }
    mesh->GetName().SetName(name);
    mesh->SetFacesDirty(true);
    mesh->SetPositionsDirty(true);
    mesh->SetUVsDirty(true);
    mesh->SetColorsDirty(true);
    // Normals are derived, not read from the file, so this must follow the filling of faces and
    // positions.
    mesh->ComputeNormals();
    return mesh.release();
}
