/*
 * Takes the port from an environment variable if it holds a plain decimal number in range, and
 * otherwise the default.
 */
#include "game/multiplayer/game_port.h"

#include <cstdlib>
#include <string>

#include "net/net_socket.h"

uint32_t GetGamePort() {
    const char* value = std::getenv(kGamePortVariable);
    if (!value || *value == '\0') {
        return kNetGamePort;
    }
    const std::string text(value);
    // Five digits at most keep std::stoul from overflowing.
    if (text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
        return kNetGamePort;
    }
    const unsigned long port = std::stoul(text);
    return port >= 1 && port <= 65535 ? static_cast<uint32_t>(port) : kNetGamePort;
}
