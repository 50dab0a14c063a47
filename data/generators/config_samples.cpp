/*
 * Returns named configuration scripts as fixed text, built afresh on each call. Order inside a
 * script matters: "tables" gives each count before the entries it covers, while "outside" starts
 * with entries that precede any count.
 */
#include "data/generators/config_samples.h"

std::vector<ScriptSample> ConfigFuzzSeeds() {
    // With spell_number 3 the entries 0 to 2 fit, so "outside" tries 3, just past the end, then 4,
    // negative indices and 2147483647, the largest signed 32-bit integer. In "cut", spell_attack
    // has its index and one of five values.
    return {
        {"tables",
         "language \"english\"\n"
         "diff_enemy_shoot_speed 0.8 1 1.2\ndiff_attack 1.2 1 0.8\n"
         "diff_defend_by_spell 0.5 0.75 1\ndiff_defend_by_hit 0.5 0.75 1\n"
         "diff_pathspeed 0.8 1 1.2\ndiff_enemy_speed 0.8 1 1.2\n"
         "diff_enemy_shoot_time 1.5 1 0.75\n"
         "spell_number 12\nspell_attack 1 5 10 2 40 0\nspell_enemy 0 0 5 1 30 1\n"
         "spell_defend 0 10 8 0.5 0.5\n"
         "numoflevels 17\nlevel 0 \"level00\" \"Forest\" \"level_00\"\n"
         "pathname \"level00\"\npathspeed 2.5\npathdistance 1.5\n"},
        {"outside",
         "spell_attack 0 1 2 3 4 5\nlevel 0 \"a\" \"b\" \"c\"\nspell_number 3\n"
         "spell_attack 3 1 2 3 4 5\nspell_enemy -7 1 2 3 4 5\nspell_enemy 2147483647 1 2 3 4 5\n"
         "spell_defend 4 1 2 3 4\nspell_defend -1 1 2 3 4\nnumoflevels 1\nlevel 1 x y z\n"},
        {"counts", "spell_number 1e9\nnumoflevels -5\nspell_number -1\nnumoflevels 3e38\n"},
        {"types",
         "spell_attack \"x\" y z 1 2 3\nlevel 0 1 2 3\nlanguage 5\npathname 7\n"
         "pathspeed \"fast\"\ndiff_attack a b\n"},
        {"level",
         "attachoctree \"level00\"\nviewdist 800\npathspeed 0\nobject { script \"tree\" }\n"},
        {"cut", "spell_number 4 spell_attack 2 1"},
    };
}
