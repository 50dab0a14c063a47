/*
 * Reads the same bytes from four kinds of source, loose or in an archive and plain or compressed,
 * and expects no difference between them. The fixture mounts all four at once, and the test
 * parameter picks one by name. The remaining tests cover a short stream, an unknown name and
 * sources damaged before or after mounting, where reads return fewer bytes and one message is
 * captured.
 */
#include "foundation/ldr_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/foundation/ldr_test_fixture.h"

namespace {

// Text with repeats, so the compressed sources hold matches across read boundaries.
std::vector<uint8_t> SampleBytes() {
    std::vector<uint8_t> bytes;
    for (int i = 0; bytes.size() < 5000; ++i) {
        // The numbers start over after 37 lines, or 10 * 21 + 27 * 22 = 804 bytes, so repeats lie
        // well within a match distance of 4096.
        const std::string line = "line " + std::to_string(i % 37) + " of the sample\n";
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    return bytes;
}

class LdrFileSources : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_bytes = SampleBytes();
        m_tree.Write("loose-plain.bin", m_bytes);
        m_tree.Write("loose-comp.bin.comp", MakeCompFile(m_bytes));
        m_tree.Write("set.container", MakeContainer({{"archive-plain.bin", m_bytes, false},
                                                     {"archive-comp.bin", m_bytes, true}}));
        m_tree.Mount();
    }

    // from + count must not pass the end of m_bytes; nothing here checks it.
    std::vector<uint8_t> Slice(size_t from, size_t count) const {
        return std::vector<uint8_t>(m_bytes.begin() + from, m_bytes.begin() + from + count);
    }

    std::vector<uint8_t> m_bytes;
    LdrTree m_tree;
};

// Returns just the bytes the read delivered, so comparing the result with a slice checks the count
// too.
std::vector<uint8_t> ReadSome(CLdrFile& file, uint32_t n) {
    // A guard area behind the request catches a read that writes too far.
    std::vector<uint8_t> buffer(n + 16, 0xEE);
    const uint32_t got = file.Read(buffer.data(), n);
    for (size_t i = n; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], 0xEE) << "written past the request";
    }
    buffer.resize(got);
    return buffer;
}

}  // namespace

TEST_P(LdrFileSources, SeekAndReadTable) {
    CLdrObjectFile file(GetParam());
    const int64_t size = static_cast<int64_t>(m_bytes.size());
    ASSERT_EQ(file.GetSize(), m_bytes.size());

    EXPECT_EQ(ReadSome(file, 3000), Slice(0, 3000));
    EXPECT_EQ(file.GetPosition(), 3000u);

    struct Step {
        const char* what;
        int64_t offset;
        int origin;
        int64_t expectedPosition;  // -1: the seek fails and the position stays
        uint32_t readCount;
        size_t expectedFrom;
        size_t expectedCount;
    };
    // Each step starts where the read before it ended: from 1170 an offset of -170 gives 1000, and
    // reading 5 leaves 1005 for the next step. The low 32 bits of 1 << 40 and INT64_MIN are zero,
    // so cutting these offsets to 32 bits would turn a failing seek into a valid one. An origin
    // other than 0, 1 or 2 is no failure: it returns the current position.
    const Step steps[] = {
        {"from the end", -4, 2, size - 4, 4, m_bytes.size() - 4, 4},
        {"back to the start", 0, 0, 0, 10, 0, 10},
        {"back, then forward", 100, 0, 100, 50, 100, 50},
        {"from the position", 1000, 1, 1150, 20, 1150, 20},
        {"backwards from the position", -170, 1, 1000, 5, 1000, 5},
        {"before the start", -1, 0, -1, 5, 1005, 5},
        {"past the end", 1, 2, -1, 5, 1010, 5},
        {"far past the end", int64_t{1} << 40, 0, -1, 1, 1015, 1},
        {"far before the start", INT64_MIN, 1, -1, 1, 1016, 1},
        {"unknown origin leaves the position", 500, 3, 1017, 1, 1017, 1},
        {"negative origin leaves the position", 500, -1, 1018, 1, 1018, 1},
        {"exactly at the end", 0, 2, size, 100, 0, 0},
        {"read past the end", -10, 2, size - 10, 100, m_bytes.size() - 10, 10},
    };
    for (const Step& step : steps) {
        const int64_t before = file.GetPosition();
        const int64_t result = file.Seek(step.offset, step.origin);
        EXPECT_EQ(result, step.expectedPosition) << step.what;
        EXPECT_EQ(file.GetPosition(), step.expectedPosition < 0 ? before : step.expectedPosition)
            << step.what;
        EXPECT_EQ(ReadSome(file, step.readCount), Slice(step.expectedFrom, step.expectedCount))
            << step.what;
    }
    EXPECT_EQ(ReadSome(file, 100).size(), 0u);
    EXPECT_TRUE(CapturedMessages::Texts().empty());
}

// The name in capitals checks that case does not matter.
INSTANTIATE_TEST_SUITE_P(FourSources, LdrFileSources,
                         testing::Values("loose-plain.bin", "LOOSE-COMP.BIN", "archive-plain.bin",
                                         "archive-comp.bin"));

TEST(LdrFile, SmallStreamReadsItsSizeThenNothing) {
    LdrTree tree;
    tree.Write("ten.txt.comp", MakeCompFile(BytesOf("0123456789")));
    tree.Mount();
    CLdrFile file("ten.txt");
    std::vector<uint8_t> buffer(100);
    EXPECT_EQ(file.Read(buffer.data(), 100), 10u);
    EXPECT_EQ(TextOf(buffer.data(), 10), "0123456789");
    EXPECT_EQ(file.Read(buffer.data(), 100), 0u);
}

TEST(LdrFile, MissingNameReadsNothing) {
    LdrTree tree;
    tree.Mount();
    CLdrObjectFile file(CGfxString("no/such.file"));
    uint8_t byte = 0;
    EXPECT_EQ(file.GetRecord(), nullptr);
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    // An unknown name acts as an empty file, so its end is position 0, and all the calls together
    // give one message.
    EXPECT_EQ(file.Seek(0, 2), 0);
    EXPECT_EQ(CapturedMessages::Texts(), std::vector<std::string>{"File not found: no/such.file"});
}

TEST(LdrFile, DamagedSourcesReportOnceAndStop) {
    const std::vector<uint8_t> bytes = SampleBytes();
    std::vector<uint8_t> truncated = MakeCompFile(bytes);
    truncated.resize(truncated.size() / 2);
    LdrTree tree;
    tree.Write("truncated.bin.comp", truncated);
    tree.Write("shrinks.bin", bytes);
    tree.Write("vanishes.bin", bytes);
    tree.Mount();
    // Changed after mounting, so the records still hold the old size and the shortage shows only
    // on reading.
    tree.Write("shrinks.bin", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));
    std::filesystem::remove(tree.File("vanishes.bin"));

    struct Case {
        const char* name;
        bool someBytes;
    };
    for (const Case& c :
         {Case{"truncated.bin", true}, Case{"shrinks.bin", true}, Case{"vanishes.bin", false}}) {
        CapturedMessages::Clear();
        CLdrFile file(c.name);
        std::vector<uint8_t> buffer(bytes.size());
        uint32_t total = 0;
        for (int i = 0; i < 3; ++i) {
            // Three reads of 2000 would cover the whole sample of 5013 bytes, so a smaller total
            // means that reading stopped early.
            total += file.Read(buffer.data() + total, 2000);
        }
        EXPECT_LT(total, bytes.size()) << c.name;
        EXPECT_EQ(total > 0, c.someBytes) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + total),
                  std::vector<uint8_t>(bytes.begin(), bytes.begin() + total))
            << c.name;
        // Three reads but one message: a damaged source must not report again on each further
        // read.
        EXPECT_EQ(CapturedMessages::Texts().size(), 1u) << c.name;
    }
}
