// Mounts one ".container" archive and reads every entry whole and as a stream.
#include <cstdint>
#include <vector>

#include "foundation/gfx_file.h"
#include "foundation/gfx_file_iterator.h"
#include "foundation/ldr_file.h"
#include "fuzz/ldr_fuzz_tree.h"

// Records are gathered first, so the iterator has finished its walk before any entry is opened.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LdrFuzzTree tree;
    if (!tree.Mount("input.container", data, size)) {
        return 0;
    }
    std::vector<CLdrRecord*> records;
    CGfxFileIterator iterator;
    while (iterator.Next()) {
        records.push_back(iterator.GetRecord());
    }
    std::vector<uint8_t> buffer(4096);
    for (CLdrRecord* record : records) {
        CGfxLoadedFile whole(record);
        CLdrObjectFile stream(record->name.c_str());
        // An entry longer than 4096 bytes takes several passes; a result of zero or less ends the
        // loop.
        while (stream.Read(buffer.data(), static_cast<uint32_t>(buffer.size())) > 0) {
        }
        stream.Seek(-1, 2);
        stream.Read(buffer.data(), 1);
    }
    // Each pass has destroyed its loaded file and stream by now, so none outlives the mounted
    // table.
    tree.Unmount();
    return 0;
}
