#include "data/generators/ldr_demo_data.h"

#include <cstdio>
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
