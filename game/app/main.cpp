#include <cstdio>

#include "foundation/log.h"

int main() {
    SetLogFileName("KestrelLog.txt");
    LogPrint("Kestrel game engine\n");
    std::puts("Farrowdale on the Kestrel engine: the game window is not built yet.");
    return 0;
}
