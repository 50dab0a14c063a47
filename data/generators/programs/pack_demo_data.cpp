// Packs demo files of the data tree into the two packed forms the file system reads: one
// ".comp" file and one ".container" archive with a compressed and a plain entry.
#include <cstdio>
#include <string>

#include "data/generators/ldr_packer.h"

namespace {

const char* const kPackedText =
    "Farrowdale demo data\n"
    "This text reaches the game through the file system as a packed file.\n"
    "Packed files and loose files share one table of names; the newest copy of a name wins.\n";

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (WriteFileAtomically(path, bytes)) {
        return true;
    }
    std::fprintf(stderr, "pack_demo_data: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pack_demo_data <data directory>\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::vector<uint8_t> text = BytesOf(kPackedText);
    const std::vector<PackedEntry> entries = {
        {"packed-compressed.txt", text, true},
        {"packed-plain.txt", text, false},
    };
    const bool ok = Write(out + "/packed.txt.comp", MakeCompFile(text)) &&
                    Write(out + "/packed.container", MakeContainer(entries));
    return ok ? 0 : 1;
}
