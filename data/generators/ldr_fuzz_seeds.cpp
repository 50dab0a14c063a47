/*
 * Builds small archives and compressed files in memory, both well-formed and damaged, each paired
 * with a file name. The packer makes the intact ones, and damage comes from cutting bytes off the
 * end or writing tokens by hand.
 */
#include "data/generators/ldr_fuzz_seeds.h"

#include "data/generators/ldr_packer.h"

namespace {

// Repeating words give the encoder matches, and the changing byte after each breaks them up.
std::vector<uint8_t> MixedBytes(size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; bytes.size() < count; ++i) {
        const std::string word = "mesh " + std::to_string(i % 13) + " ";
        bytes.insert(bytes.end(), word.begin(), word.end());
        bytes.push_back(static_cast<uint8_t>(i * 37));
    }
    bytes.resize(count);
    return bytes;
}

}  // namespace

LdrSeeds LdrContainerSeeds() {
    const std::vector<uint8_t> text = BytesOf("an archived script\nwith two lines\n");
    std::vector<uint8_t> truncated =
        MakeContainer({{"a.txt", text, false}, {"b.scriptt", MixedBytes(300), true}});
    // The names block takes 6 + 10 = 16 bytes, so the cut falls inside it while the header still
    // promises all 16.
    truncated.resize(truncated.size() - 7);
    return {
        {"two-entries.container",
         MakeContainer({{"a.txt", text, false}, {"b.scriptt", MixedBytes(300), true}})},
        {"empty.container", MakeContainer({})},
        {"comp-named-entry.container",
         MakeContainer({{"x.comp", text, false}, {"x", text, true}, {"", {}, false}})},
        {"same-names.container", MakeContainer({{"same", text, false}, {"same", text, true}})},
        {"truncated.container", truncated},
    };
}

LdrSeeds LdrCompSeeds() {
    LzssBitWriter far;
    for (int i = 0; i < 300; ++i) {
        far.Literal(static_cast<uint8_t>(i));
    }
    // Only 300 bytes precede this match, so its distance reaches back before the start of the
    // output. The size 814 below is 300 + 512 + 2.
    far.Match(4096, 512);
    far.Match(1, 2);
    std::vector<uint8_t> truncated = MakeCompFile(MixedBytes(2000));
    // The size word at the front still says 2000.
    truncated.resize(truncated.size() / 3);
    return {
        {"one-literal.comp", MakeCompFile({'Q'})},
        {"empty.comp", MakeCompFile({})},
        {"mixed.comp", MakeCompFile(MixedBytes(3000))},
        {"run.comp", MakeCompFile(std::vector<uint8_t>(2000, 'r'))},
        {"far-match.comp", MakeCompFileFromStream(814, far.Bytes())},
        {"truncated.comp", truncated},
    };
}
