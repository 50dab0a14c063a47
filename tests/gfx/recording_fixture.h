/*
 * Opens an engine's display on a back end that records device calls as text, so that tests can
 * assert on what reached the device.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "platform/recording/recording_device.h"

// An engine whose display is open on the recording device.
class RecordingEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_engine.GetDisplay()->CreateDevice(1, 800, 600));
        // Drops the calls made by opening the device, leaving just the test's own.
        m_backEnd.Calls().clear();
    }
    platform::RecordingDevice* Device() {
        return static_cast<platform::RecordingDevice*>(CGfxDisplay::GetDevice());
    }
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> calls;
        calls.swap(m_backEnd.Calls());
        return calls;
    }
    template <typename T>
    static T Read(const std::vector<uint8_t>& data, size_t offset) {
        T value;
        std::memcpy(&value, data.data() + offset, sizeof value);
        return value;
    }

    // Declared before the engine so that it outlives it.
    platform::RecordingBackEnd m_backEnd;
    CGfxEngine m_engine;
};
