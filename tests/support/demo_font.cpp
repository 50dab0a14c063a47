/*
 * Renders the demo font, writes its texture and script to the test's folder and loads it back
 * through the script loader, so a test gets its font by way of real files.
 */
#include "tests/support/demo_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/generators/dds_writer.h"
#include "data/generators/font_generator.h"
#include "data/generators/ldr_packer.h"
#include "foundation/gfx_script.h"
#include "foundation/global_folder.h"

void LoadDemoFont(const TempDir& dir, const std::string& scriptName,
                  std::unique_ptr<CGfxFont>* font) {
    const auto rendered =
        datagen::RenderFont(datagen::kDemoFontFile, datagen::kDemoFontPixels,
                            datagen::kDemoFontTextureSize, datagen::DemoFontCodes());
    // A fatal assertion only leaves this function; the caller runs on with its font pointer
    // unchanged.
    ASSERT_TRUE(rendered);
    const std::string script = datagen::FontScript(*rendered, "unreal_font");
    ASSERT_TRUE(
        WriteFileAtomically(dir.File("unreal_font.dds"),
                            datagen::WriteDds(rendered->texture, datagen::DdsFormat::A8L8)));
    ASSERT_TRUE(WriteFileAtomically(dir.File(scriptName + ".scriptt"),
                                    std::vector<uint8_t>(script.begin(), script.end())));
    // Must come before ProcessScript, which is given only the script's name and no folder.
    MountGlobalFolder(CString(dir.Path()));
    CGfxScript loader;
    loader.ProcessScript(scriptName.c_str());
    // Ownership passes to the caller, as the loader ends with this function.
    font->reset(loader.TakeFont());
    ASSERT_TRUE(*font);
}
