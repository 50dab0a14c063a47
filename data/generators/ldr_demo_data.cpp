/*
 * Writes demo files in packed form and turns loose level files into packed ones. Packing is done
 * in memory by the packer's functions, and results reach the disk through Write, which reports a
 * failure on stderr. Both public functions stop at the first failed write, so files finished
 * before it stay in place.
 */
#include "data/generators/ldr_demo_data.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "data/generators/ldr_packer.h"

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (WriteFileAtomically(path, bytes)) {
        return true;
    }
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces a loose file by its packed form, so only the packed copy is left to find.
bool Repack(const std::string& loose, const std::string& packed,
            std::vector<uint8_t> (*pack)(const std::vector<uint8_t>&)) {
    const auto bytes = ReadWhole(loose);
    // A file that cannot be opened counts as nothing to do, so packing a directory a second time
    // succeeds.
    if (!bytes) {
        return true;
    }
    // The packed file is in place before the loose one is removed, so a failed write loses no
    // data.
    if (!Write(packed, pack(*bytes))) {
        return false;
    }
    std::error_code ignored;
    // A failed removal is ignored, and the loose file then stays beside the packed one.
    std::filesystem::remove(loose, ignored);
    return true;
}

std::vector<uint8_t> CampathContainer(const std::vector<uint8_t>& campath) {
    // The entry carries the bare file name, without the directory it was read from.
    return MakeContainer({{"demolevel.campath", campath, true}});
}

}  // namespace

const char* PackedDemoText() {
    return "Farrowdale demo data\n"
           "This text reaches the game through the file system as a packed file.\n"
           "Packed files and loose files share one table of names; the newest copy of a name "
           "wins.\n";
}

bool WritePackedDemoData(const std::string& directory) {
    const std::vector<uint8_t> text = BytesOf(PackedDemoText());
    const std::vector<PackedEntry> entries = {
        {"packed-compressed.txt", text, true},
        {"packed-plain.txt", text, false},
    };
    return Write(directory + "/packed.txt.comp", MakeCompFile(text)) &&
           Write(directory + "/packed.container", MakeContainer(entries));
}

bool PackDemoLevel(const std::string& directory) {
    return Repack(directory + "/demolevel.oct", directory + "/demolevel.oct.comp", MakeCompFile) &&
           Repack(directory + "/demolevel.campath", directory + "/demolevel.container",
                  CampathContainer);
}
