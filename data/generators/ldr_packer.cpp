/*
 * Compresses bytes with LZSS, wraps them as single files or archives, and writes files to disk.
 * LzssEncode looks for earlier copies of the coming bytes and hands literals and matches to
 * LzssBitWriter, which packs them into a bit stream. MakeCompFile puts the unpacked size in front
 * of that stream, while MakeContainer stores entries one after another and adds a directory and
 * names. Everything is built in memory before WriteFileAtomically is called.
 */
#include "data/generators/ldr_packer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32_t kWindow = 4096;
constexpr uint32_t kNearDistance = 256;
constexpr uint32_t kLongestMatch = 512;
// Even two bytes pay off: a far match of length 2 takes 1 + 1 + 12 + 1 = 15 bits against 18 for
// two literals.
constexpr uint32_t kShortestMatch = 2;
// Bounds the search on data with long chains, at the cost of perhaps missing a longer match.
constexpr int kChainSteps = 128;
constexpr uint32_t kHashSize = 1u << 16;

void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t PairHash(const std::vector<uint8_t>& data, size_t at) {
    // The two bytes form the index directly, so different pairs never share a chain. The caller
    // must make sure that at + 1 is inside the data.
    return static_cast<uint32_t>(data[at]) << 8 | data[at + 1];
}

}  // namespace

void LzssBitWriter::Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        // A new byte is started only when a bit needs it, so the unused high bits of the last one
        // stay zero.
        if (m_bitCount % 8 == 0) {
            m_bytes.push_back(0);
        }
        if ((value >> i) & 1u) {
            m_bytes.back() = static_cast<uint8_t>(m_bytes.back() | (1u << (m_bitCount % 8)));
        }
        ++m_bitCount;
    }
}

void LzssBitWriter::Literal(uint8_t byte) {
    Bits(0, 1);
    Bits(byte, 8);
}

void LzssBitWriter::Match(uint32_t distance, uint32_t length, bool wide) {
    Bits(1, 1);
    if (wide || distance > kNearDistance) {
        Bits(1, 1);
        // Stored less one, so that 4096 fits 12 bits as 4095 and, in the short form, 256 fits 8
        // bits as 255.
        Bits(distance - 1, 12);
    } else {
        Bits(0, 1);
        Bits(distance - 1, 8);
    }
    if (length == 2) {
        Bits(0, 1);
    } else if (length >= 3 && length <= 6) {
        Bits(1, 1);
        Bits(0, 1);
        // Lengths 3 to 6 become 0 to 3 in two bits.
        Bits(length - 3, 2);
    } else {
        Bits(1, 1);
        Bits(1, 1);
        // Covers length 1 and 7 to 512; 512 is stored as 511, the largest nine-bit value.
        Bits(length - 1, 9);
    }
}

std::vector<uint8_t> LzssEncode(const std::vector<uint8_t>& data) {
    LzssBitWriter writer;
    // Hash chains over two-byte prefixes: head of each chain and the previous position of each.
    std::vector<int64_t> head(kHashSize, -1);
    std::vector<int64_t> previous(data.size(), -1);
    auto insert = [&](size_t at) {
        // The last byte starts no pair, so it joins no chain.
        if (at + 1 < data.size()) {
            const uint32_t hash = PairHash(data, at);
            previous[at] = head[hash];
            head[hash] = static_cast<int64_t>(at);
        }
    };
    size_t at = 0;
    while (at < data.size()) {
        uint32_t bestLength = 0;
        uint32_t bestDistance = 0;
        if (at + 1 < data.size()) {
            const size_t limit = std::min<size_t>(kLongestMatch, data.size() - at);
            int64_t candidate = head[PairHash(data, at)];
            for (int step = 0; step < kChainSteps && candidate >= 0; ++step) {
                const size_t distance = at - static_cast<size_t>(candidate);
                // A chain runs from the newest position to the oldest, so the candidates after
                // this one are further away still.
                if (distance > kWindow) {
                    break;
                }
                size_t length = 0;
                // The copy may run past at into the bytes being encoded: 2000 equal bytes become
                // one literal and then matches at distance 1.
                while (length < limit && data[candidate + length] == data[at + length]) {
                    ++length;
                }
                // Only a strictly longer match replaces the best, so among equals the nearest
                // wins, which may fit the shorter distance field.
                if (length > bestLength) {
                    bestLength = static_cast<uint32_t>(length);
                    bestDistance = static_cast<uint32_t>(distance);
                    if (length == limit) {
                        break;
                    }
                }
                candidate = previous[candidate];
            }
        }
        if (bestLength >= kShortestMatch) {
            writer.Match(bestDistance, bestLength);
            // Positions inside the match are entered too, so later matches can begin there. This
            // comes after the search, or a position would find itself at distance 0.
            for (uint32_t i = 0; i < bestLength; ++i) {
                insert(at + i);
            }
            at += bestLength;
        } else {
            writer.Literal(data[at]);
            insert(at);
            ++at;
        }
    }
    return writer.Bytes();
}

// The size is written as given and not compared with the stream, so a caller can pair any two.
std::vector<uint8_t> MakeCompFileFromStream(uint32_t size, const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> file(4 + stream.size());
    PutWord(file, 0, size);
    std::copy(stream.begin(), stream.end(), file.begin() + 4);
    return file;
}

std::vector<uint8_t> MakeCompFile(const std::vector<uint8_t>& data) {
    return MakeCompFileFromStream(static_cast<uint32_t>(data.size()), LzssEncode(data));
}

std::vector<uint8_t> MakeContainer(const std::vector<PackedEntry>& entries) {
    // Room for the header, filled in at the end once the directory offset and the names' size are
    // known.
    std::vector<uint8_t> archive(kContainerHeaderBytes);
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> storedSizes;
    for (const PackedEntry& entry : entries) {
        const std::vector<uint8_t> stored = entry.compressed ? LzssEncode(entry.data) : entry.data;
        offsets.push_back(static_cast<uint32_t>(archive.size()));
        storedSizes.push_back(static_cast<uint32_t>(stored.size()));
        archive.insert(archive.end(), stored.begin(), stored.end());
    }
    const size_t directoryOffset = archive.size();
    archive.resize(directoryOffset + kContainerEntryBytes * entries.size());
    std::vector<uint8_t> names;
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t at = directoryOffset + kContainerEntryBytes * i;
        // Each name's offset counts from the start of the names block and includes the zero bytes:
        // after "a.txt" the next name starts at 6. Words of the entry not set here stay zero from
        // the resize.
        PutWord(archive, at + 0, static_cast<uint32_t>(names.size()));
        PutWord(archive, at + 4, static_cast<uint32_t>(entries[i].data.size()));
        PutWord(archive, at + 8, storedSizes[i]);
        PutWord(archive, at + 16, offsets[i]);
        PutWord(archive, at + 32, entries[i].compressed ? 1u : 0u);
        names.insert(names.end(), entries[i].name.begin(), entries[i].name.end());
        names.push_back(0);
    }
    archive.insert(archive.end(), names.begin(), names.end());
    PutWord(archive, 0, static_cast<uint32_t>(directoryOffset));
    PutWord(archive, 8, static_cast<uint32_t>(entries.size()));
    PutWord(archive, 12, static_cast<uint32_t>(names.size()));
    return archive;
}

std::vector<uint8_t> BytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The temporary file sits in the same directory as the target, because a rename can only
    // replace a file within one file system.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        return false;
    }
    // mkstemp creates the file readable by its owner alone, so the usual permissions are set here.
    fchmod(descriptor, 0644);
    FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        // When fdopen fails the descriptor is still ours to close; otherwise fclose closes it.
        close(descriptor);
        std::remove(temporary.c_str());
        return false;
    }
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may fail to reach the disk only at this point, so the result of closing
    // counts as well.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
