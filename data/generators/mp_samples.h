#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The multiplayer messages as a peer sends them and the joiner's "ipcache.data", byte by byte,
// for test vectors and fuzz seeds.
namespace datagen {

using Bytes = std::vector<uint8_t>;

// A flags byte for the message fuzzer, then framed messages: flag 1 makes the game the host,
// 2 a cooperative game, 4 starts a level first.
constexpr uint8_t kMPHost = 1;
constexpr uint8_t kMPCooperative = 2;
constexpr uint8_t kMPInLevel = 4;

Bytes MPFloat(float value);
Bytes MPVector(float x, float y, float z);

// Named inputs of the message fuzzer: a stream of each message, a whole level's traffic and some
// hostile values. The game they run against has 17 levels and attack spells 0..8, and an enemy
// with id 0 and a powerup with id 1.
std::vector<std::pair<std::string, Bytes>> MPStreamFuzzSeeds();

// The five entries as archive strings.
Bytes AddressCacheBytes(const std::vector<std::string>& entries);
std::vector<std::pair<std::string, Bytes>> AddressCacheFuzzSeeds();

}  // namespace datagen
