/*
 * Holds small comic scripts as name and text pairs, built afresh on each call. One is a complete
 * presentation; the others mostly bend a single rule, such as the order of the words, the times or
 * the braces.
 */
#include "data/generators/comic_samples.h"

namespace datagen {

std::vector<ComicSample> ComicFuzzSeeds() {
    // Adjacent literals join with nothing between them, so the blank or newline ending a piece
    // keeps its last word apart from the next. A full state is a time and eight numbers;
    // "cut_state" ends after the time and one of them.
    return {
        {"full",
         "process \"comic_bitmaps\"\nfont \"unreal_font\"\nsound 100 \"comic01\"\n"
         "frame { image \"comic_outro1\" 0 0 1 1\n"
         "  state 0 0.5 0.5 0.9 0.9 1 1 1 0\n  state 1500 0.5 0.5 0.9 0.9 1 1 1 1\n}\n"
         "frame { text \"The end\" state 1000 0.5 0.8 0.45 0.6 1 1 1 0 "
         "state 3000 0.5 0.8 0.45 0.6 1 1 1 1 }\n"},
        {"text_before_font", "frame { text \"early\" state 0 0.5 0.5 1 1 1 1 1 1 }\n"},
        {"two_fonts",
         "font \"a\" frame { text \"one\" state 0 0.5 0.5 1 1 1 1 1 1 state 9 0 0 0 0 0 0 0 0 }\n"
         "font \"b\" frame { text \"two\" }\n"},
        {"frame_without_block", "frame image \"x\" 0 0 1 1 }\n"},
        {"falling_times",
         "frame { state 500 0 0 1 1 1 1 1 1 state 100 1 1 1 1 1 1 1 1 state 900 0 1 0 1 0 1 0 1 "
         "}\n"},
        {"equal_times", "frame { state 100 0 0 1 1 1 1 1 1 state 100 1 1 1 1 1 1 1 1 }\n"},
        {"cut_state", "frame { state 100 0.5\n"},
        {"names_for_numbers", "sound \"late\" 12 frame { image 4 \"a\" \"b\" state x }\n"},
        {"nested_blocks", "frame { { text \"in\" } state 0 0 0 0 0 0 0 0 0 } } frame {\n"},
        {"negative_times",
         "sound -5 \"s\" frame { state -10 0 0 0 0 0 0 0 0 state 10 0 0 0 0 0 0 0 0 }\n"},
    };
}

}  // namespace datagen
