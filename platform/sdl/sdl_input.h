#pragma once

#include <cstdint>

namespace platform {

// The message loop hands wheel steps to the mouse, which reads them with its next poll.
void AddMouseWheel(int32_t steps);

}  // namespace platform
