/*
 * Holds the stored fuzz corpus to the output of datagen::NetStreamSeeds(), which supplies the
 * bytes for both tests. The first test compares each generated seed with the corpus file of the
 * same name. The second feeds the generated bytes, not the files, to a new receiving socket and
 * compares the number of messages that arrive.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "data/generators/net_stream.h"
#include "tests/net/net_test_support.h"

namespace {

const std::string kCorpus = std::string(FARROWDALE_SOURCE_DIR) + "/fuzz/corpus/net_stream_fuzz/";

}  // namespace

// The committed seeds are the generator's output; FARROWDALE_UPDATE_SEEDS=1 writes them again.
TEST(NetSeedCorpus, MatchesTheGenerator) {
    const bool update = std::getenv("FARROWDALE_UPDATE_SEEDS") != nullptr;
    for (const auto& [name, bytes] : datagen::NetStreamSeeds()) {
        SCOPED_TRACE(name);
        const std::string path = kCorpus + name;
        // The temporary stream is destroyed at the end of its statement, which closes the file, so
        // the read below sees the new bytes even in an update run.
        if (update) {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file.good());
        const datagen::Bytes stored((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, bytes);
    }
}

// The well-formed seeds decode completely with the test messages the fuzzer uses.
TEST(NetSeedCorpus, WellFormedSeedsDecode) {
    const std::map<std::string, size_t> expected = {
        {"spell_by_name_then_index", 2},
        {"enemy_refs", 4},
        {"text", 1},
        {"text_wide", 1},
        {"text_long", 1},
        {"unknown_class", 0},
        {"index_never_sent", 0},
        {"empty_body", 0},
    };
    for (const auto& [name, bytes] : datagen::NetStreamSeeds()) {
        SCOPED_TRACE(name);
        nettest::MessageLog::Reset();
        CNetSharedObject::ResetIdCounter();
        nettest::CTestEnemy enemy;
        nettest::CaptureSocket socket;
        socket.QueueReceive(new CNetObject);
        socket.Feed(bytes);
        // at() throws for a name that is not in the table, so a new seed needs a row there. A seed
        // that yields no message must also cost the connection.
        EXPECT_EQ(nettest::MessageLog::Get().count, expected.at(name));
        EXPECT_EQ(socket.IsConnectionLost(), expected.at(name) == 0);
    }
}
