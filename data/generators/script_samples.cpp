/*
 * Supplies a fixed list of named script texts, from ordinary blocks to an empty text and a single
 * byte. The texts are held as std::string with their length, so they may contain zero bytes.
 */
#include "data/generators/script_samples.h"

std::vector<ScriptSample> ScriptFuzzSeeds() {
    using namespace std::string_literals;
    // The s suffix on "broken" keeps what follows its embedded zero byte; a plain literal would
    // end after "ab". "localtext" repeats the key "quit" and holds two bytes above 127 that are
    // not valid UTF-8. "numbers" includes 3e99, beyond the range of a float.
    return {
        {"bitmaps",
         "bitmap { name \"Default\" map \"default.tga\" size 256 256 minsize 2 2 }\n"
         "bitmap { name \"tree\" map \"tree.tga\" alphamap \"treea.tga\" alpha 0.5 "
         "alphaquality 1 dim 128 64 mindim 4 4 }\n"},
        {"font",
         "font {\n  height 16\n  texturesize 256\n"
         "  surface { texture \"unreal_font\" diffuse 1 1 1 add }\n"
         "  rect 65 0 0 10 16 11\n  rect 66 16 0 26 16 11\n}\n"},
        {"scene",
         "[level start]\nattachoctree \"level01\"\nattachskydome \"sky01\"\n"
         "weather \"rain\"\nfogcolor 0.5 0.5 0.6 1\nviewdist 4000\n"
         "ambient 0.3 0.3 0.3 1\ncamerapos 10 -2.5e1 .5\n"},
        {"nodes",
         "node { name \"prop\" transformation { } node { name child } }\n"
         "object { script \"prop\" translation 1 2 3 scale 1 1 1 rotation 0 90 0 "
         "addname x }\nanimationdata { frames 4 }\n"},
        {"process", "process \"process\" process other\nfogcolor 1 0.5 red 1\n"},
        {"localtext",
         "localtext \"quit\" \"Quit\"\nlocaltext \"quit\" \"Leave\"\n"
         "localtext \"greeting\" \"Gr\xfc\xdf Gott\"\nlocaltext 5 6\n"},
        {"numbers", "0x10 -inf 3e99 1.5.3 - . -. 12} abc_12 \n"},
        {"broken", "x \"ab\0cd\" [unclosed \"quote\n"s},
        {"unterminated", "node { name \"open"},
        {"empty", ""},
        {"byte", "a"},
    };
}
