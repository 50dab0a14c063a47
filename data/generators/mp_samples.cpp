/*
 * Builds byte streams of multiplayer messages and address cache files as named fuzzing seeds.
 * Fields are encoded first, joined, wrapped in a named or indexed body and framed; Stream then
 * joins the frames behind one flag byte. The address cache seeds are plain runs of encoded strings
 * without frames.
 */
#include "data/generators/mp_samples.h"

#include <cstring>

#include "data/generators/net_stream.h"

namespace datagen {

namespace {

Bytes Message(const std::string& className, const Bytes& fields) {
    return NetFrame(NetBodyByName(className, fields));
}

// The conversion keeps the bit pattern, so negative values go out in two's complement.
Bytes I32(int32_t value) {
    return NetU32(static_cast<uint32_t>(value));
}

Bytes Stream(uint8_t flags, const std::vector<Bytes>& messages) {
    // The flags come first and stand outside the framed messages.
    Bytes all{flags};
    const Bytes body = NetConcat(messages);
    all.insert(all.end(), body.begin(), body.end());
    return all;
}

}  // namespace

Bytes MPFloat(float value) {
    uint32_t bits = 0;
    // Copies the float's bits as they are, so a NaN or negative zero would survive too.
    std::memcpy(&bits, &value, sizeof(bits));
    return NetU32(bits);
}

Bytes MPVector(float x, float y, float z) {
    return NetConcat({MPFloat(x), MPFloat(y), MPFloat(z)});
}

std::vector<std::pair<std::string, Bytes>> MPStreamFuzzSeeds() {
    const Bytes loadLevel = Message("CMPLoadLevel", NetConcat({I32(3), I32(1), NetU32(1)}));
    const Bytes prepared = Message("CMPGamePrepared", {});
    const Bytes cursor = Message("CMPCursorUpdate", MPVector(10, 20, -30));
    const Bytes shot =
        Message("CMPShot", NetConcat({MPVector(0, 0, 0), MPVector(0, 0, 1), I32(2)}));
    const Bytes state = Message("CMPStateUpdate", NetConcat({I32(250), MPFloat(80), MPFloat(60)}));
    // Refers to its class by id, while the indexed frames below use NetRefByIndex.
    const Bytes enemy = Message("CMPRemoveEnemy", NetRefById(0));
    const Bytes powerup = Message("CMPRemovePowerup", NetRefById(1));
    const Bytes chat = Message("CMPChatMessage", NetString("hello"));
    const Bytes spell = Message("CMPGiveSpell", I32(3));
    // Both flags are set in the one leading byte.
    const uint8_t joinerInLevel = kMPCooperative | kMPInLevel;
    // Order matters in streams with indexed frames. In level_traffic the class names, counted from
    // 0 as they first appear, put CMPRemoveEnemy at 5, the index its last frame uses, so a message
    // inserted earlier would shift it. Some seeds bend the fields instead: cursor_short has one
    // float where the cursor message has three, and shot_nan has a zero second vector and the
    // number 99, with no NaN in its bytes.
    return {
        {"load_level", Stream(kMPCooperative, {loadLevel})},
        {"load_level_to_host", Stream(kMPHost, {loadLevel})},
        {"prepared", Stream(joinerInLevel, {prepared})},
        {"cursor", Stream(joinerInLevel, {cursor, NetFrame(NetBodyByIndex(0, MPVector(1, 2, 3)))})},
        {"cursor_short", Stream(joinerInLevel, {Message("CMPCursorUpdate", MPFloat(1))})},
        {"shot", Stream(joinerInLevel, {shot})},
        {"state", Stream(joinerInLevel, {state})},
        {"remove_enemy_then_by_index",
         Stream(joinerInLevel, {enemy, NetFrame(NetBodyByIndex(0, NetRefByIndex(0)))})},
        {"remove_powerup", Stream(joinerInLevel, {powerup})},
        {"chat", Stream(joinerInLevel, {chat})},
        {"give_spell", Stream(joinerInLevel, {spell})},
        {"level_traffic",
         Stream(kMPCooperative, {loadLevel, state, prepared, cursor, shot, enemy, powerup, spell,
                                 chat, NetFrame(NetBodyByIndex(5, NetRefByIndex(0)))})},
        {"give_spell_11", Stream(joinerInLevel, {Message("CMPGiveSpell", I32(11))})},
        {"shot_nan",
         Stream(joinerInLevel,
                {Message("CMPShot", NetConcat({MPVector(0, 0, 0), MPVector(0, 0, 0), I32(99)}))})},
        {"chat_control", Stream(joinerInLevel, {Message("CMPChatMessage", NetString("a\tb"))})},
    };
}

Bytes AddressCacheBytes(const std::vector<std::string>& entries) {
    std::vector<Bytes> parts;
    for (const std::string& entry : entries) {
        parts.push_back(NetString(entry));
    }
    return NetConcat(parts);
}

std::vector<std::pair<std::string, Bytes>> AddressCacheFuzzSeeds() {
    const Bytes full =
        AddressCacheBytes({"192.168.0.2", "host.example", "10.1.1.1", "", "127.0.0.1"});
    // A wide string written by hand: the marker FF FE FF, the count 3, then "abc" as 16-bit units,
    // low byte first.
    Bytes wide{0xFF, 0xFE, 0xFF, 3, 'a', 0, 'b', 0, 'c', 0};
    // Four empty entries bring the file to five, as in the other seeds.
    const Bytes rest = AddressCacheBytes({"", "", "", ""});
    wide.insert(wide.end(), rest.begin(), rest.end());
    // The truncated seed is the five-entry file less its last four bytes, and long_entry holds 300
    // characters, more than a one-byte count can express.
    return {
        {"empty_entries", AddressCacheBytes({"", "", "", "", ""})},
        {"five_entries", full},
        {"truncated", Bytes(full.begin(), full.end() - 4)},
        {"wide_entry", wide},
        {"long_entry", AddressCacheBytes({std::string(300, 'x'), "", "", "", ""})},
    };
}

}  // namespace datagen
