#include <gtest/gtest.h>

#include "tests/support/captured_messages.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // A message box must never block a test: every test program captures them.
    CapturedMessages::Install();
    return RUN_ALL_TESTS();
}
