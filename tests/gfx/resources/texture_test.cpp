// Textures and the resource manager on the recording device.
#include "gfx/resources/texture.h"

#include <gtest/gtest.h>

#include "data/generators/dds_writer.h"
#include "data/generators/image_writers.h"
#include "foundation/engine_time.h"
#include "gfx/device/display.h"
#include "gfx/resources/bitmap_info.h"
#include "gfx/resources/resource_manager.h"
#include "tests/gfx/texture_test_support.h"
#include "tests/support/fake_clock.h"

namespace {

TEST(TextureFileName, BaseOfImageAndAlphaMap) {
    struct Case {
        const char* map;
        const char* alphaMap;
        const char* base;
    };
    // Each name loses its last four characters and is lowered, then the two are joined: "Wall.TGA"
    // and "Wall_A.TGA" give "wall" + "wall_a". A name of exactly four characters becomes empty.
    const Case cases[] = {
        {"tree.tga", "treea.tga", "treetreea"},
        {"Wall.TGA", "Wall_A.TGA", "wallwall_a"},
        {"deflt.tga", "", "deflt"},
        {"abcd", "", ""},
        // Names too short to carry an extension are kept whole instead of cut past their start.
        {"ab", "", "ab"},
        {"", "", ""},
        {"x.tga", "a", "xa"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CGfxTexture::FileBase(c.map, c.alphaMap), c.base) << c.map << " " << c.alphaMap;
    }
}

TEST(TextureLoadSize, DetailHalvesDownToTheMinimum) {
    struct Case {
        uint32_t detail, width, height, minWidth, minHeight, outWidth, outHeight;
    };
    // Detail 5 is full size and each step below it halves both sides: detail 3 turns 512 x 256
    // into 128 x 64. The minimum is applied per side after that: at detail 0, 512 x 256 shrinks to
    // 16 x 8 and is raised to 32 x 32. It also keeps a side from reaching 0, as with the height of
    // 4 shifted down by five.
    const Case cases[] = {
        {5, 512, 256, 2, 2, 512, 256},
        {3, 512, 256, 2, 2, 128, 64},
        {0, 512, 256, 32, 32, 32, 32},
        {5, 256, 256, 2, 2, 256, 256},
        {4, 256, 256, 2, 2, 128, 128},
        {0, 256, 256, 2, 2, 8, 8},
        {1, 256, 256, 2, 2, 16, 16},
        {2, 256, 256, 2, 2, 32, 32},
        {0, 64, 4, 1, 1, 2, 1},
        // Out-of-range details count as full detail.
        {9, 512, 256, 2, 2, 512, 256},
        {0xFFFFFFFF, 64, 64, 2, 2, 64, 64},
    };
    for (const Case& c : cases) {
        uint32_t w = 0, h = 0;
        CGfxTexture::LoadSize(c.detail, c.width, c.height, c.minWidth, c.minHeight, w, h);
        EXPECT_EQ(w, c.outWidth) << "detail " << c.detail;
        EXPECT_EQ(h, c.outHeight) << "detail " << c.detail;
    }
}

class TextureTest : public TextureEngineTest {
protected:
    // Writes PNG bytes whatever the extension of the name, so the tests that use it with ".dds"
    // names rely on decoding by content.
    void AddImage(const std::string& name, uint32_t width, uint32_t height) {
        AddFile(name, datagen::WritePng(datagen::MakeGradientImage(width, height)));
    }
    CGfxDisplay& Display() { return *m_engine.GetDisplay(); }
};

TEST_F(TextureTest, LoadsAtTheDetailSizeWithFullMipChain) {
    AddInfo("name \"wall\" map \"Wall.TGA\" alphamap \"Wall_A.TGA\" size 512 256");
    // The file name is the joined base of map and alpha map. The image is only 16 x 16, so the
    // sizes checked below come from the bitmap info and not from the file.
    AddImage("wallwall_a.dds", 16, 16);
    CGfxTexture* texture = Manager().CreateTexture("wall");
    ASSERT_TRUE(texture->GetDeviceTexture());
    EXPECT_STREQ(texture->GetImageFile().GetText(), "wall.tga");
    const auto* level0 = Device()->GetTextureData(texture->GetDeviceTexture(), 0);
    ASSERT_NE(level0, nullptr);
    EXPECT_EQ(level0->size(), 512u * 256 * 4);
    // 512 is 2 to the power of 9, so the chain down to one pixel has levels 0 to 9 and no level
    // 10.
    EXPECT_NE(Device()->GetTextureData(texture->GetDeviceTexture(), 9), nullptr);
    EXPECT_EQ(Device()->GetTextureData(texture->GetDeviceTexture(), 10), nullptr);

    // Changing the detail only drops the device texture; the next Apply loads it again at the new
    // size.
    Display().SetTextureDetail(3);
    EXPECT_FALSE(texture->GetDeviceTexture());
    texture->Apply(0);
    const auto* smaller = Device()->GetTextureData(texture->GetDeviceTexture(), 0);
    ASSERT_NE(smaller, nullptr);
    EXPECT_EQ(smaller->size(), 128u * 64 * 4);
    EXPECT_TRUE(CapturedMessages::Texts().empty());
}

TEST_F(TextureTest, LowDepthReloadsWithFourBitChannels) {
    AddInfo("name \"grad\" map \"grad.tga\" size 16 16");
    AddImage("grad.dds", 16, 16);
    CGfxTexture* texture = Manager().CreateTexture("grad");
    Display().SetTextureDepthHigh(0);
    texture->Apply(0);
    const auto* level0 = Device()->GetTextureData(texture->GetDeviceTexture(), 0);
    ASSERT_NE(level0, nullptr);
    // A four-bit channel v widens to v * 17, which runs from 0 to 255, so any byte that is not a
    // multiple of 17 kept more than four bits.
    for (uint8_t value : *level0) {
        ASSERT_EQ(value % 17, 0);
    }
}

TEST_F(TextureTest, MissingInfoFallsBackToDefaultAndKeepsItsName) {
    AddInfo("name \"default\" map \"deflt.tga\" size 32 32");
    AddImage("deflt.dds", 8, 8);
    // The image comes from the default entry but the requested name stays, so the manager can
    // still share the texture by that name.
    CGfxTexture* texture = Manager().CreateTexture("nothing_like_it");
    EXPECT_STREQ(texture->GetName().GetText(), "nothing_like_it");
    EXPECT_STREQ(texture->GetImageFile().GetText(), "deflt.tga");
    EXPECT_TRUE(texture->GetDeviceTexture());
}

TEST_F(TextureTest, MissingFileIsReportedOncePerName) {
    AddInfo("name \"gone\" map \"gone.tga\"");
    CGfxTexture* texture = Manager().CreateTexture("gone");
    // Creation already tried and reported the file; the repeated Apply calls must not report it
    // again every frame.
    for (int frame = 0; frame < 5; ++frame) {
        texture->Apply(0);
    }
    ASSERT_EQ(CapturedMessages::Texts().size(), 1u);
    EXPECT_EQ(CapturedMessages::Texts()[0], "Texture gone needs conversion.");
    EXPECT_FALSE(texture->GetDeviceTexture());
    // A texture without an image unbinds the stage, so the one bound before does not show through.
    EXPECT_EQ(TakeCalls().back(), "SetTexture(0, null)");
}

// Neither an own entry nor a "default" one exists, so the bitmap info stays null through creation
// and Apply.
TEST_F(TextureTest, NoInfoAtAllIsSafe) {
    CGfxTexture* texture = Manager().CreateTexture("orphan_texture");
    texture->Apply(1);
    EXPECT_FALSE(texture->GetDeviceTexture());
    EXPECT_EQ(texture->GetBitmapInfo(), nullptr);
    ASSERT_EQ(CapturedMessages::Texts().size(), 1u);
    EXPECT_EQ(CapturedMessages::Texts()[0], "Texture orphan_texture needs conversion.");
}

TEST_F(TextureTest, UndecodableFileGivesNoTextureAndNoMessage) {
    AddInfo("name \"junk\" map \"junk.tga\"");
    AddFile("junk.dds", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    CGfxTexture* texture = Manager().CreateTexture("junk");
    EXPECT_FALSE(texture->GetDeviceTexture());
    // The message is for files that are absent; this one is found but does not decode.
    EXPECT_TRUE(CapturedMessages::Texts().empty());
}

TEST_F(TextureTest, LooseTwiceAndLooseUnloadedDoNothing) {
    AddInfo("name \"t\" map \"t.tga\" size 8 8");
    AddImage("t.dds", 8, 8);
    CGfxTexture* texture = Manager().CreateTexture("t");
    // Discards the calls made while loading, so only those of Loose are counted.
    TakeCalls();
    texture->Loose();
    texture->Loose();
    const auto calls = TakeCalls();
    // The first call releases the device texture and forgets it, so the second has nothing left to
    // release.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("ReleaseTexture(", 0), 0u);
    CGfxTexture* never = Manager().CreateTexture("never_loaded");
    never->Loose();
    EXPECT_FALSE(never->GetDeviceTexture());
}

TEST_F(TextureTest, DisplayCloseLoosesEveryTexture) {
    AddInfo("name \"t\" map \"t.tga\" size 8 8");
    AddImage("t.dds", 8, 8);
    CGfxTexture* texture = Manager().CreateTexture("t");
    ASSERT_TRUE(texture->GetDeviceTexture());
    // Device textures cannot outlive their device, while the texture object stays valid and loads
    // again at the first Apply on the new one.
    Display().Close();
    EXPECT_FALSE(texture->GetDeviceTexture());
    ASSERT_TRUE(Display().CreateDevice(1, 800, 600));
    texture->Apply(0);
    EXPECT_TRUE(texture->GetDeviceTexture());
}

TEST_F(TextureTest, ManagerSharesTexturesByExactName) {
    bool found = true;
    CGfxTexture* a = Manager().CreateTexture("stone", &found);
    EXPECT_FALSE(found);
    CGfxTexture* b = Manager().CreateTexture("stone", &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(a, b);
    // Two requests leave the count at 1: the manager holds the only reference and CreateTexture
    // adds none for the caller.
    EXPECT_EQ(a->GetRefCount(), 1);
    CGfxTexture* upper = Manager().CreateTexture("Stone");
    EXPECT_NE(upper, a);
    // New textures go to the front of the list.
    EXPECT_EQ(Manager().GetTextures().front(), upper);
}

TEST_F(TextureTest, FirstBitmapInfoOfANameWins) {
    AddInfo("name \"dup\" map \"first.tga\"");
    // Bitmap info names ignore case, unlike texture names, so this is a duplicate and is dropped
    // rather than listed twice.
    AddInfo("name \"DUP\" map \"second.tga\"");
    ASSERT_NE(Manager().FindBitmapInfo("dup"), nullptr);
    EXPECT_STREQ(Manager().FindBitmapInfo("dup")->GetImageFile().GetText(), "first.tga");
    EXPECT_EQ(Manager().GetBitmapInfos().size(), 1u);
    bool found = true;
    EXPECT_EQ(Manager().FindBitmapInfo("missing", &found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_NE(Manager().FindBitmapInfo("dup", &found), nullptr);
    EXPECT_TRUE(found);
}

TEST_F(TextureTest, DropsOnlyUnheldTexturesUnusedForMoreThanFiveSeconds) {
    FakeClock clock(100000);
    // Restarts the engine's time on the fake clock, so ages depend on nothing but the Advance
    // calls below.
    ResetEngineTime();
    CGfxTexture* held = Manager().CreateTexture("held");
    held->AddRef();
    Manager().CreateTexture("first");
    Manager().CreateTexture("second");  // neighbours in the list: both go in one pass
    CGfxTexture* used = Manager().CreateTexture("used");
    clock.Advance(3000);
    used->Apply(0);
    clock.Advance(2000);
    Manager().DropUnusedTextures();
    // The age is now exactly 5000 ms, which is not yet over the limit; one more millisecond is.
    EXPECT_EQ(Manager().GetTextures().size(), 4u);
    clock.Advance(1);
    Manager().DropUnusedTextures();
    ASSERT_EQ(Manager().GetTextures().size(), 2u);
    // `used` was applied at 3000 and is just 2001 ms old at this point. `held` is past the limit
    // but has a second reference.
    EXPECT_EQ(Manager().GetTextures()[0], used);
    EXPECT_EQ(Manager().GetTextures()[1], held);
    // `used` is now 8002 - 3000 = 5002 ms old and goes too, which leaves only `held`.
    clock.Advance(3001);
    Manager().DropUnusedTextures();
    ASSERT_EQ(Manager().GetTextures().size(), 1u);
    // Gives back the test's own reference; the manager still has its one.
    held->Release();
}

TEST(ResourceManagerLifetime, DestructorReleasesInsteadOfDeleting) {
    // Declared outside the engine's scope, so it outlives the engine and is still there for the
    // Apply below.
    platform::RecordingBackEnd backEnd;
    CapturedMessages::Clear();
    CGfxTexture* kept = nullptr;
    {
        CGfxEngine engine;
        kept = CGfxResourceManager::Get()->CreateTexture("kept");
        // The count is now 2, the manager's and the test's. Leaving the scope destroys the engine
        // and takes away the manager's.
        kept->AddRef();
        CGfxResourceManager::Get()->CreateTexture("dropped");
    }
    // The holder's reference keeps the texture alive past the manager.
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_STREQ(kept->GetName().GetText(), "kept");
    // Neither manager nor engine exists any more, and Apply has to cope without them.
    kept->Apply(0);
    // This is the last reference, so the pointer must not be used afterwards.
    kept->Release();
    EXPECT_EQ(CGfxResourceManager::Get(), nullptr);
}

}  // namespace
