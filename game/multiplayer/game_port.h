#pragma once

#include <cstdint>

// The environment variable through which a test moves the game's port, so that tests running
// side by side never meet on one port.
constexpr const char* kGamePortVariable = "FARROWDALE_GAME_PORT";

// The TCP port the host listens on and the joiner connects to: 8735, or the variable's value
// when it holds a port number 1..65535.
uint32_t GetGamePort();
