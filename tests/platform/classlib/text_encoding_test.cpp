/*
 * Checks the conversion between Windows-1252 and UTF-8, using each table row in both directions.
 */
#include "platform/classlib/text_encoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, Windows1252RoundTrips) {
    struct Case {
        const char* cp1252;
        const char* utf8;
    };
    // Most bytes here equal their code point, such as 0xE4 for U+00E4; 0x80 does not, as it stands
    // for U+20AC and needs three UTF-8 bytes.
    const Case cases[] = {
        {"\xE4", "\xC3\xA4"},      // ä
        {"\xF6", "\xC3\xB6"},      // ö
        {"\xFC", "\xC3\xBC"},      // ü
        {"\xDF", "\xC3\x9F"},      // ß
        {"\xE9", "\xC3\xA9"},      // é
        {"\x80", "\xE2\x82\xAC"},  // €
        {"Gr\xFC\xDF", "Gr\xC3\xBC\xC3\x9F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(platform::Utf8ToCp1252(c.utf8), c.cp1252);
    }
    EXPECT_EQ(platform::Utf8ToCp1252("\xE2\x98\x83"), "?");  // a snowman has no byte
    EXPECT_EQ(platform::Utf8ToCp1252("a\xC3"), "a");         // truncated sequence dropped
}
