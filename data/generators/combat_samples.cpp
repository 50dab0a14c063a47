/*
 * Supplies a fixed list of named scene scripts, each a name paired with its text. Nothing is
 * computed or read from disk: every call builds the same list afresh, and the lines of one script
 * are adjacent literals joined into a single string.
 */
#include "data/generators/combat_samples.h"

std::vector<ScriptSample> CombatObjectFuzzSeeds() {
    // In "words_for_numbers" words stand where numbers belong, and 3e9 exceeds the largest signed
    // 32-bit integer, 2147483647. "cut_short" stops after two of the enemy's numbers with both
    // node and script still open.
    return {
        {"enemies",
         "node { name \"bug\" transformation { } enemy 100 50 0 0 300 1.5 fly 80 }\n"
         "node { name \"spider\" transformation { } enemy 40 20 0 1 200 0.5 follow 120 }\n"
         "node { name \"goblin\" transformation { } enemy 10 5 0 2 150 2 line 60 }\n"
         "node { name \"tree\" transformation { } enemy 300 90 0 0 400 3 turn 0 }\n"},
        {"powerups",
         "node { name \"coin\" transformation { } powerup 50 0 0 0 rotate none score }\n"
         "node { name \"potion\" transformation { } powerup 0 25 0 0 float none energy }\n"
         "node { name \"mana\" transformation { } powerup 0 0 30 0 floatrotate none manna }\n"
         "node { name \"life\" transformation { } powerup 0 0 0 1 none none lives }\n"
         "node { name \"book\" transformation { } powerup 0 0 0 0 none thunder spell }\n"},
        {"shot", "node { name \"shot\" transformation { } shot }\n"},
        {"words_for_numbers",
         "node { transformation { } enemy fly 1e30 -1e30 nan 3e9 fly fly fly }\n"
         "node { transformation { } powerup lives lives 1e12 -1e12 spell spell spell }\n"},
        {"no_placement",
         "node { name \"loose\" enemy 1 1 0 0 10 0 follow 5 powerup 1 1 1 1 none none score }\n"},
        {"cut_short", "node { transformation { } enemy 100 50"},
    };
}
