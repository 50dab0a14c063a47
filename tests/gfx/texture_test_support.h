#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "foundation/global_folder.h"
#include "foundation/script_text.h"
#include "foundation/token_stream.h"
#include "gfx/resources/bitmap_info.h"
#include "gfx/resources/resource_manager.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

// A compiled script text, read from its start.
inline std::unique_ptr<CGfxTokenStream> CompileText(const std::string& text) {
    CScriptText script;
    script.SetText("test", text.data(), text.size());
    auto stream = script.Compile();
    stream->Rewind();
    return stream;
}

// A stream positioned right after its first word, as a block reader finds it.
inline std::unique_ptr<CGfxTokenStream> AfterKeyword(const std::string& text) {
    auto stream = CompileText(text);
    CGfxToken keyword;
    stream->Next(keyword);
    return stream;
}

// An engine on the recording device whose file system is a fresh temporary directory.
class TextureEngineTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        MountGlobalFolder(CString(m_dir.Path()));
        CapturedMessages::Clear();
    }
    CGfxResourceManager& Manager() { return *CGfxResourceManager::Get(); }

    // Writes a data file and mounts the tree again, as the game mounts it at start.
    void AddFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(m_dir.File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        MountGlobalFolder(CString(m_dir.Path()));
    }

    // Adds the bitmap info a "bitmap" block with these words would make.
    void AddInfo(const std::string& words) {
        Manager().AddBitmapInfo(ReadBitmap(*AfterKeyword("bitmap { " + words + " }\n")));
    }

    TempDir m_dir;
};
