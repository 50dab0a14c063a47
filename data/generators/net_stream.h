#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Builds the bytes of the multiplayer stream by hand, independently of the network layer, for
// test vectors and fuzz seeds.
namespace datagen {

using Bytes = std::vector<uint8_t>;

Bytes NetU32(uint32_t value);
// The archive string form: length prefix (1, 3 or 7 bytes), then the characters.
Bytes NetString(const std::string& text);
// A body that names its class, then the fields.
Bytes NetBodyByName(const std::string& className, const Bytes& fields);
// A body that gives its class as an index into the connection's class table.
Bytes NetBodyByIndex(uint32_t classIndex, const Bytes& fields);
// The 4-byte length, then the body.
Bytes NetFrame(const Bytes& body);
Bytes NetRefNone();
Bytes NetRefById(uint32_t id);
Bytes NetRefByIndex(uint32_t index);
Bytes NetConcat(const std::vector<Bytes>& parts);

// Named streams of framed messages for the test message classes "CMPTestSpell",
// "CTestRemoveEnemy", "CTestRemovePowerup" and "CTestText": the seeds of the stream fuzzer.
std::vector<std::pair<std::string, Bytes>> NetStreamSeeds();

}  // namespace datagen
