/*
 * Builds test streams from the bottom up: little-endian words and length-prefixed strings go into
 * a body, and the body goes into a frame. Each piece is a byte vector, so the helpers nest freely
 * and share no state. The named seeds then join frames in sending order, which matters because a
 * later frame may refer by index to what an earlier one named.
 */
#include "data/generators/net_stream.h"

namespace datagen {

Bytes NetU32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

Bytes NetConcat(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

Bytes NetString(const std::string& text) {
    const size_t length = text.size();
    Bytes prefix;
    // A first byte of 0xFF announces a longer prefix, so 255 characters already need three bytes:
    // 300 (0x012C) gives FF 2C 01. The middle form stops below 0xFFFE because that length would
    // give FF FE FF, the same bytes that open the wide text in NetStreamSeeds.
    if (length < 0xFF) {
        prefix = {static_cast<uint8_t>(length)};
    } else if (length < 0xFFFE) {
        prefix = {0xFF, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    } else {
        prefix = NetConcat({{0xFF, 0xFF, 0xFF}, NetU32(static_cast<uint32_t>(length))});
    }
    return NetConcat({prefix, Bytes(text.begin(), text.end())});
}

Bytes NetBodyByName(const std::string& className, const Bytes& fields) {
    return NetConcat({NetU32(1), NetString(className), fields});
}

Bytes NetBodyByIndex(uint32_t classIndex, const Bytes& fields) {
    return NetConcat({NetU32(0), NetU32(classIndex), fields});
}

// The length leaves out its own four bytes, so an empty body becomes four zero bytes.
Bytes NetFrame(const Bytes& body) {
    return NetConcat({NetU32(static_cast<uint32_t>(body.size())), body});
}

Bytes NetRefNone() {
    return NetU32(2);
}

Bytes NetRefById(uint32_t id) {
    return NetConcat({NetU32(1), NetU32(id)});
}

Bytes NetRefByIndex(uint32_t index) {
    return NetConcat({NetU32(0), NetU32(index)});
}

std::vector<std::pair<std::string, Bytes>> NetStreamSeeds() {
    const Bytes spellByName = NetFrame(NetBodyByName("CMPTestSpell", NetU32(3)));
    const Bytes spellByIndex = NetFrame(NetBodyByIndex(0, NetU32(3)));
    const Bytes enemyById = NetFrame(NetBodyByName("CTestRemoveEnemy", NetRefById(0)));
    const Bytes enemyByIndex = NetFrame(NetBodyByIndex(0, NetRefByIndex(0)));
    const Bytes enemyNone = NetFrame(NetBodyByIndex(0, NetRefNone()));
    const Bytes powerupSameObject = NetFrame(NetBodyByName("CTestRemovePowerup", NetRefByIndex(0)));
    // After FF FE FF comes the count in 16-bit units, not bytes: 3 units, 'h', 'i' and 0x20AC,
    // each with its low byte first.
    const Bytes wideText =
        NetFrame(NetBodyByName("CTestText", {0xFF, 0xFE, 0xFF, 0x03, 'h', 0, 'i', 0, 0xAC, 0x20}));
    return {
        {"spell_by_name_then_index", NetConcat({spellByName, spellByIndex})},
        {"enemy_refs", NetConcat({enemyById, enemyByIndex, enemyNone, powerupSameObject})},
        {"text", NetFrame(NetBodyByName("CTestText", NetString("hello")))},
        {"text_wide", wideText},
        {"text_long", NetFrame(NetBodyByName("CTestText", NetString(std::string(300, 'x'))))},
        {"unknown_class", NetFrame(NetBodyByName("CNetObject", {}))},
        {"index_never_sent", NetFrame(NetBodyByIndex(5, NetU32(3)))},
        {"empty_body", NetFrame({})},
    };
}

}  // namespace datagen
