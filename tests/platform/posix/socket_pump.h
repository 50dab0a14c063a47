#pragma once

#include <chrono>
#include <functional>

#include "platform/posix/async_socket.h"

// Runs passes of the event pump until the condition holds; false after ten seconds.
inline bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        CAsyncSocket::PumpEvents(5);
    }
    return true;
}
