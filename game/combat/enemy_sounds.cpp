/*
 * Maps an enemy's script name to the sounds it makes, by a linear search through a fixed table
 * whose rows group the names that sound alike.
 */
#include "game/combat/enemy_sounds.h"

#include <initializer_list>

namespace {

struct Kind {
    std::initializer_list<const char*> names;
    CEnemySounds sounds;
};

// Each row's sounds stand in the order attack, death, hit; the rat's null first entry means it
// attacks silently.
const Kind kKinds[] = {
    {{"bat"}, {"sp11", "ki08", "en08"}},
    {{"rat"}, {nullptr, "ki09", "en09"}},
    {{"bug01", "bug02", "bug03", "bug04", "bugw01", "bugw02", "bugw03", "bugw04"},
     {"sp12", "ki01", "en01"}},
    {{"dragon01", "dragon02", "dragon03"}, {"sp15", "ki03", "en03"}},
    {{"eviltree"}, {"enemyattack_07", "ki02", "en02"}},
    {{"giant01", "giant02", "giant03", "giant04"}, {"sp13", "ki05", "en05"}},
    {{"goblin01", "goblin02", "goblin03"}, {"sp11", "ki13", "en13"}},
    {{"palustris"}, {"enemyattack_07", "ki14", "en14"}},
    {{"raven", "raven01"}, {"sp13", "ki10", "en10"}},
    {{"spider01", "spider02", "spider03"}, {"sp14", "ki11", "en11"}},
    {{"spiderqueen"}, {"sp14", "ki12", "en12"}},
    {{"wizard01"}, {"sp15", "ki06", "en06"}},
    {{"wizard02"}, {"sp15", "ki07", "en07"}},
};

}  // namespace

// The result points into the static table, so it stays valid and callers must not free it.
const CEnemySounds* FindEnemySounds(const std::string& scriptName) {
    for (const Kind& kind : kKinds) {
        for (const char* name : kind.names) {
            if (scriptName == name) {
                return &kind.sounds;
            }
        }
    }
    return nullptr;
}
