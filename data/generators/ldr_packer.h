#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The packer: writes ".comp" files and ".container" archives in the layout the file system
// reads, with an LZSS encoder that emits the decoder's token forms.

// Writes LZSS tokens bit by bit, least significant bit first.
class LzssBitWriter {
public:
    void Bits(uint32_t value, int count);
    void Literal(uint8_t byte);
    // distance 1..4096 (12-bit field above 256, or when wide is set), length 1..512.
    void Match(uint32_t distance, uint32_t length, bool wide = false);
    // The bytes so far, the last one padded with zero bits.
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    int m_bitCount = 0;
};

// A greedy LZSS encoding of data (no size word).
std::vector<uint8_t> LzssEncode(const std::vector<uint8_t>& data);

// A ".comp" file: the size word, then the stream.
std::vector<uint8_t> MakeCompFile(const std::vector<uint8_t>& data);
std::vector<uint8_t> MakeCompFileFromStream(uint32_t size, const std::vector<uint8_t>& stream);

struct PackedEntry {
    std::string name;
    std::vector<uint8_t> data;
    bool compressed = false;
};

// A ".container" archive: header, entry data, directory, names block.
std::vector<uint8_t> MakeContainer(const std::vector<PackedEntry>& entries);

// Offsets of an archive's parts, for fixtures that damage one of them.
constexpr size_t kContainerHeaderBytes = 16;
constexpr size_t kContainerEntryBytes = 40;

std::vector<uint8_t> BytesOf(const std::string& text);

// Writes a file through a temporary file renamed into place; false when that fails.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
