#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/scene.h"
#include "platform/recording/recording_device.h"
#include "tests/support/cached_script.h"
#include "tests/support/temp_dir.h"

// An engine on the recording device, working in an empty temporary folder (where the editor
// saves), with the scripts the editor runs at start held in the script cache and "crate", an
// object script whose node has a transformation.
class EditorTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_engine.GetDisplay()->CreateDevice(1, 800, 600));
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        MountGlobalFolder(m_dir.Path());
        CacheScript("config", "");
        CacheScript("englishtxt", "");
        CacheScript("patheditor", "");
        CacheScript("crate", "node { name \"box\" transformation { } }");
    }
    void TearDown() override {
        FreeCachedScripts();
        std::filesystem::current_path(m_previous);
        MountGlobalFolder(m_dir.Path() + "/none");
    }

    CGfxCamera* Camera() { return m_engine.GetCameras(); }
    CGfxScene* Scene() { return m_engine.GetScene(); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_dir.File(name)); }
    std::string ReadFile(const std::string& name) const {
        std::ifstream file(m_dir.File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(m_dir.File(name), std::ios::binary) << text;
    }
    // Places the engine's camera and turns it, as the fly camera leaves it.
    void PutCamera(float x, float y, float z, float yaw = 0, float tilt = 0, float bank = 0) {
        Camera()->SetPosition(CGfxVector(x, y, z));
        Camera()->SetAngles(yaw, tilt, bank);
        Camera()->Update();
    }

    platform::RecordingBackEnd m_backEnd;
    CGfxEngine m_engine;
    TempDir m_dir;
    std::filesystem::path m_previous;
};
