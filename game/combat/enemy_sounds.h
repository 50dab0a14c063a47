#pragma once

#include <string>

// The sounds of one kind of enemy, chosen by the script name of its node (compared exactly). A
// null sound is silence.
struct CEnemySounds {
    const char* attack;
    const char* death;
    const char* hit;
};

// The row of the script name, or null for a name of no kind: such an enemy makes no sound.
const CEnemySounds* FindEnemySounds(const std::string& scriptName);
