/*
 * Tests the resource manager on the recording device. SetUp writes small pictures, an atlas with
 * its frames file and a sheets file into the fixture's folder, and installs a LoadingRecorder as
 * the loading host. Each test then loads description or sheets files through LoadResource and
 * looks into the texture pool, the id paths, the sheet groups, the log and what the recorder saw.
 * The order of loading matters: a sheets file loaded before a description lets its frames serve
 * texture ids, while one loaded after it leaves the ids with textures of their own.
 */
#include "render/ResourceManagerImpl.h"

#include "ResourceFixtures.h"
#include "render/LoadingHost.h"
#include "render/PartialTexture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Core::ResourceManagerImpl;
using Render::g_RenderDevice;

// A manager of its own on the recording device, in a folder with a few small pictures, an atlas with its
// frames file and a sheets file.
// Notes what loading hands the application (its pauses and sounds); the developer flag is the test's.
struct LoadingRecorder : Core::LoadingHost {
    bool IsDevMode() override { return devMode; }
    // A fixed answer, so nothing here depends on the machine's memory.
    int64_t RamKilobytes() override { return 1000; }
    // Beginnings and ends are counted apart, so tests can see that every pause begun is also
    // ended.
    void BeginPause() override { ++pausesBegun; }
    void EndPause() override { ++pausesEnded; }
    // Entries are copied as handed over, so tests can check the defaults the reader gave them.
    void AddSample(const SampleEntry& sample) override { samples.push_back(sample); }
    void AddTrack(const TrackEntry& track) override { tracks.push_back(track); }

    bool devMode = false;
    int pausesBegun = 0;
    int pausesEnded = 0;
    std::vector<SampleEntry> samples;
    std::vector<TrackEntry> tracks;
};

class ResourceManagerTest : public RecordedResourceTest {
protected:
    void SetUp() override
    {
        RecordedResourceTest::SetUp();
        // Installed before any loading, since the manager hands its pauses and sound entries to
        // this host.
        Core::SetLoadingHost(&_loading);

        WritePng("textures/white.png", 8, 8);
        WritePng("textures/menu/back.png", 16, 8);
        WritePng("textures/menu/logo.png", 4, 4);
        WritePng("textures/atlas/ui.png", 256, 256);
        Write("textures/atlas/ui.xml", R"(<Frames atlasWidth="256" atlasHeight="256">
            <frame path="textures/ui/Star.png" x="10" y="20" width="30" height="40" innerX="5" innerY="6"
                   frameWidth="50" frameHeight="60"/>
            <frame path="textures/ui/tile.png" x="100" y="0" width="32" height="32" innerX="0" innerY="0"
                   frameWidth="32" frameHeight="32"/>
        </Frames>)");
        Write("res/uiSheets.xml", R"(<Resources><Sheets>
            <sheet path="textures/atlas/ui.png" xml="textures/atlas/ui.xml"/>
        </Sheets></Resources>)");
    }
    void TearDown() override
    {
        // The host is removed before the device is reset, so nothing after this test is handed the
        // recorder, which goes with the fixture.
        Core::SetLoadingHost(nullptr);
        RecordedResourceTest::TearDown();
    }

    void DevMode(bool on)
    {
        _loading.devMode = on;
    }
    // A device texture for a pooled entry: the entry is uploaded.
    bool HasDeviceTexture(const ResourceManagerImpl& manager, const std::string& id)
    {
        // Get gives the pooled texture, or null for an unknown id. A device texture behind it
        // means the entry was uploaded.
        const RectangleTexture* texture = manager._textures.Get(id);
        return texture && texture->GetD3DTexture();
    }

    // A manager of this test's own, apart from the global g_ResourceManager used for hit masks.
    ResourceManagerImpl _manager;
    LoadingRecorder _loading;
};

// MenuLogo's "TRUE" counts as no upload, because the word is compared exactly. Star's picture does
// not exist, but its path matches the atlas frame "textures/ui/Star.png" once letter case is
// ignored. The mix of 0 comes out as 2.
const char* const kCommon = R"(<Resources>
    <Textures2D basePath="textures/">
        <texture2D id="White" path="white.png"/>
        <texture2D id="MenuBack" path="menu/back.png" group="Menu" upload="false"/>
        <texture2D id="MenuLogo" path="menu/logo.png" group="Menu" upload="TRUE"/>
        <texture2D id="Star" path="ui/star.png"/>
    </Textures2D>
    <Sounds>
        <sample id="click" path="click.ogg" mix="0"/>
        <track id="menu" path="menu.ogg"/>
    </Sounds>
</Resources>)";

// Only White is uploaded: MenuBack says false and MenuLogo's "TRUE" is not true. Star is
// registered although its file is missing, and every id's full path is kept in _texturePaths.
TEST_F(ResourceManagerTest, DescriptionFileFillsThePoolsAndUploadsWhatItSays)
{
    Write("res/common.xml", kCommon);
    _manager.LoadResource("res/common.xml");

    ASSERT_NE(nullptr, _manager._textures.Find("White"));
    EXPECT_EQ("textures/white.png", _manager._textures.Find("White")->_path);
    EXPECT_EQ("Common", _manager._textures.Find("White")->_group);
    EXPECT_TRUE(_manager._textures.Find("White")->_uploaded);
    EXPECT_TRUE(HasDeviceTexture(_manager, "White"));
    EXPECT_EQ("Menu", _manager._textures.Find("MenuBack")->_group);
    EXPECT_FALSE(_manager._textures.Find("MenuBack")->_uploaded);
    EXPECT_FALSE(HasDeviceTexture(_manager, "MenuLogo"));
    // Only the size is known before an upload.
    EXPECT_EQ(16, _manager._textures.Get("MenuBack")->GetWidth());
    EXPECT_EQ("textures/ui/star.png", _manager._texturePaths.at("Star"));

    ASSERT_EQ(1u, _loading.samples.size());
    EXPECT_EQ(2, _loading.samples[0].mix);
    ASSERT_EQ(1u, _loading.tracks.size());
    EXPECT_EQ("Common", _loading.tracks[0].tag);
    EXPECT_EQ("menu.ogg", _loading.tracks[0].path);
}

// Names with "#" look up the pool and give the same texture each time. Paths load a new texture
// that the caller owns, uploaded at once and without its pixels kept in memory.
TEST_F(ResourceManagerTest, SharedTexturesByHashNamesOwnedTexturesByPath)
{
    Write("res/common.xml", kCommon);
    _manager.LoadResource("res/common.xml");

    RectangleTexture* white = _manager.GetTexture("#White");
    EXPECT_EQ(white, _manager.GetTexture("#White"));
    EXPECT_EQ(white, _manager._textures.Get("White"));
    // Whoever switched the filtering off, the next lookup switches it on again.
    white->_linearFilter = 0;
    EXPECT_EQ(1, _manager.GetTexture("#White")->_linearFilter);
    // A pooled entry registered without upload is not uploaded by a lookup.
    EXPECT_EQ(nullptr, _manager.GetTexture("#MenuBack")->GetD3DTexture());

    // Each path lookup makes a new texture, so each unique_ptr owns and deletes its own.
    std::unique_ptr<RectangleTexture> a(_manager.GetTexture("textures/white.png"));
    std::unique_ptr<RectangleTexture> b(_manager.GetTexture("textures/white.png"));
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(white, a.get());
    EXPECT_NE(nullptr, a->GetD3DTexture());
    EXPECT_EQ(nullptr, a->GetImage().GetPixels());

    // The pool is case-sensitive: "#white" is the path of a file named "white", which does not exist. The
    // manager keeps what it made for the name: asked again, it is the same texture, and the file is not sought
    // twice.
    RectangleTexture* other = _manager.GetTexture("#white");
    EXPECT_NE(white, other);
    EXPECT_TRUE(LogHas("Image file white not found"));
    EXPECT_EQ(other, _manager.GetTexture("#white"));
    EXPECT_EQ(1, LogCount("Image file white not found"));
    // The answer goes by the "#" in front, not by whether the id is in the pool: "#white" is
    // absent and counts, while the pooled "White" does not.
    EXPECT_TRUE(_manager.IsSharedTexture("#white"));
    EXPECT_FALSE(_manager.IsSharedTexture("White"));
    // A name without "#" that equals an id loads a file named like the id.
    std::unique_ptr<RectangleTexture> byId(_manager.GetTexture("White"));
    EXPECT_NE(white, byId.get());
}

// The pool keeps the first texture for Back, 8 pixels wide from white.png, while _texturePaths
// takes the later path. The clash is logged with both paths.
TEST_F(ResourceManagerTest, SameIdTwiceKeepsTheFirstTextureAndTheSecondPath)
{
    Write("res/a.xml", R"(<Resources><Textures2D>
        <texture2D id="Back" path="textures/white.png"/>
        <texture2D id="Back" path="textures/menu/back.png"/>
    </Textures2D></Resources>)");
    _manager.LoadResource("res/a.xml");
    EXPECT_EQ("textures/white.png", _manager._textures.Find("Back")->_path);
    EXPECT_EQ(8, _manager._textures.Get("Back")->GetWidth());
    EXPECT_EQ("textures/menu/back.png", _manager._texturePaths.at("Back"));
    EXPECT_TRUE(LogHas("texture id \"Back\" is registered with textures/white.png; textures/menu/back.png is ignored"));

    // Loading the same file again is no mistake.
    const int errors = LogCount("ERROR");
    // The same id with the path it already has is no clash, so the count of ERROR in the log does
    // not grow.
    Write("res/b.xml", R"(<Resources><Textures2D><texture2D id="Back" path="textures/white.png"/></Textures2D></Resources>)");
    _manager.LoadResource("res/b.xml");
    EXPECT_EQ(errors, LogCount("ERROR"));
}

TEST_F(ResourceManagerTest, SheetFramesServeTextureIdsOfTheirGroup)
{
    // The sheets file comes first, so when the description names Star the frame is found and no
    // pooled texture is made.
    _manager.LoadResource("res/uiSheets.xml");
    Write("res/common.xml", kCommon);
    _manager.LoadResource("res/common.xml");

    // The frame serves the id: no texture of its own, but the id's path is known.
    EXPECT_EQ(nullptr, _manager._textures.Find("Star"));
    RectangleTexture* star = _manager.GetTexture("#Star");
    auto* frame = dynamic_cast<Render::PartialTexture*>(star);
    ASSERT_NE(nullptr, frame);
    // A frame's size is its frameWidth and frameHeight, 50 x 60, not the 30 x 40 it covers in the
    // atlas.
    EXPECT_EQ(50, frame->GetWidth());
    EXPECT_EQ(60, frame->GetHeight());
    EXPECT_EQ(1, frame->_linearFilter);
    // The manager keeps the frame it made for the "#" name and gives it again; by path the frame is a new
    // one that the caller owns.
    EXPECT_EQ(star, _manager.GetTexture("#Star"));
    std::unique_ptr<RectangleTexture> byStarPath(_manager.GetTexture("textures/ui/star.png"));
    EXPECT_NE(star, byStarPath.get());
    EXPECT_NE(nullptr, dynamic_cast<Render::PartialTexture*>(byStarPath.get()));

    // A path whose stem is a frame gives the frame, whatever its letter case.
    std::unique_ptr<RectangleTexture> byPath(_manager.GetTexture("textures/UI/TILE.jpg"));
    ASSERT_NE(nullptr, dynamic_cast<Render::PartialTexture*>(byPath.get()));
    // The ".jpg" extension differs from the frame's ".png" because only the stem is compared; 32
    // is the tile frame's width.
    EXPECT_EQ(32, byPath->GetWidth());
}

// With the description first, Star becomes a pooled texture, and the sheet loaded later does not
// take it over.
TEST_F(ResourceManagerTest, TexturesDeclaredBeforeTheirSheetStayTexturesOfTheirOwn)
{
    Write("res/common.xml", kCommon);
    _manager.LoadResource("res/common.xml");
    _manager.LoadResource("res/uiSheets.xml");
    EXPECT_NE(nullptr, _manager._textures.Find("Star"));
    // The pool answers "#Star" first; the image itself is missing.
    EXPECT_EQ(_manager._textures.Get("Star"), _manager.GetTexture("#Star"));
}

TEST_F(ResourceManagerTest, FramesOfTheGroupThatSortsFirstWin)
{
    WritePng("textures/atlas/b.png", 64, 64);
    WritePng("textures/atlas/a.png", 128, 128);
    Write("textures/atlas/one.xml", R"(<Frames><frame path="ui/pic.png" x="0" y="0" width="4" height="4"
        innerX="0" innerY="0" frameWidth="4" frameHeight="4"/></Frames>)");
    Write("textures/atlas/two.xml", R"(<Frames><frame path="ui/pic.png" x="0" y="0" width="8" height="8"
        innerX="0" innerY="0" frameWidth="8" frameHeight="8"/></Frames>)");
    Write("res/moreSheets.xml", R"(<Resources><Sheets>
        <sheet path="textures/atlas/b.png" xml="textures/atlas/one.xml" group="b"/>
        <sheet path="textures/atlas/a.png" xml="textures/atlas/two.xml" group="A"/>
    </Sheets></Resources>)");
    _manager.LoadResource("res/moreSheets.xml");
    std::unique_ptr<RectangleTexture> frame(_manager.GetTexture("ui/pic.png"));
    EXPECT_EQ(8, frame->GetWidth());
}

// The frames file is missing. The sheet is still put into its group and the absence is logged, but
// it has no frames, so Star gets a pooled texture of its own.
TEST_F(ResourceManagerTest, SheetWithoutFramesServesNothing)
{
    Write("res/lostSheets.xml", R"(<Resources><Sheets>
        <sheet path="textures/atlas/ui.png" xml="textures/atlas/lost.xml"/>
    </Sheets></Resources>)");
    _manager.LoadResource("res/lostSheets.xml");
    EXPECT_EQ(1u, _manager._sheetGroups.at("Common").size());
    EXPECT_TRUE(LogHas("textures/atlas/lost.xml not found"));
    Write("res/common.xml", kCommon);
    _manager.LoadResource("res/common.xml");
    EXPECT_NE(nullptr, _manager._textures.Find("Star"));
}

// The atlas is 64 x 32. ui/in ends at x 48 + 16 = 64 and y 16 + 16 = 32, so it lies inside.
// ui/right ends at 49 + 16 = 65, ui/below at 20 + 16 = 36, and ui/left starts at -1, so three
// frames are left out.
TEST_F(ResourceManagerTest, FramesOutsideTheirAtlasAreLeftOutWithAnErrorLine)
{
    WritePng("textures/atlas/small.png", 64, 32);
    Write("textures/atlas/small.xml", R"(<Frames frameWidth="16" frameHeight="16">
        <frame path="ui/in.png" x="48" y="16" width="16" height="16" innerX="0" innerY="0"/>
        <frame path="ui/right.png" x="49" y="0" width="16" height="16" innerX="0" innerY="0"/>
        <frame path="ui/below.png" x="0" y="20" width="16" height="16" innerX="0" innerY="0"/>
        <frame path="ui/left.png" x="-1" y="0" width="16" height="16" innerX="0" innerY="0"/>
    </Frames>)");
    Write("res/smallSheets.xml", R"(<Resources><Sheets>
        <sheet path="textures/atlas/small.png" xml="textures/atlas/small.xml"/>
    </Sheets></Resources>)");
    _manager.LoadResource("res/smallSheets.xml");
    const TextureSheet* sheet = _manager._sheetGroups.at("Common").front();
    // Frames are looked up by their path without the extension.
    EXPECT_TRUE(sheet->HasFrame("ui/in"));
    EXPECT_EQ(1u, sheet->_frames.size());
    EXPECT_EQ(1u, sheet->_frameCache.size());
    EXPECT_EQ(3, LogCount("lies outside its atlas textures/atlas/small.png (64 x 32)"));
}

// For sheets, upload="1" is not true, so the atlas entry in the pool takes the sheet's group Menu
// and is not uploaded.
TEST_F(ResourceManagerTest, SheetWithUploadOffKeepsAPooledAtlasInItsGroup)
{
    Write("res/menuSheets.xml", R"(<Resources><Sheets>
        <sheet path="textures/atlas/ui.png" xml="textures/atlas/ui.xml" group="Menu" upload="1"/>
    </Sheets></Resources>)");
    _manager.LoadResource("res/menuSheets.xml");
    const auto* pooled = _manager._textures.Find("textures/atlas/ui.png");
    ASSERT_NE(nullptr, pooled);
    EXPECT_EQ("Menu", pooled->_group);
    EXPECT_FALSE(pooled->_uploaded);
    // The sheet draws from a copy of its own, loaded at once.
    TextureSheet* sheet = _manager._sheetGroups.at("Menu").front();
    EXPECT_NE(pooled->_resource, sheet->_texture.get());
    EXPECT_NE(nullptr, sheet->_texture->GetD3DTexture());
}

// Only a name containing "Sheets" with that capital S is read as a sheets file. Description text
// under such a name registers no texture, and sheets text under "sheetlist.xml" is read as a
// description and makes no sheet group.
TEST_F(ResourceManagerTest, NameContainingSheetsDecidesTheKindOfFile)
{
    Write("res/commonSheets.xml", kCommon);
    _manager.LoadResource("res/commonSheets.xml");
    EXPECT_EQ(0u, _manager._textures.size());
    Write("res/sheetlist.xml", R"(<Resources><Sheets>
        <sheet path="textures/atlas/ui.png" xml="textures/atlas/ui.xml"/>
    </Sheets></Resources>)");
    _manager.LoadResource("res/sheetlist.xml");
    EXPECT_TRUE(_manager._sheetGroups.empty());
}

// A missing file, an empty one and one whose elements never close, of both kinds, each leave a
// load error line naming the file. Nothing of the broken texture or sheet is kept.
TEST_F(ResourceManagerTest, BadFilesLeaveAnErrorLineAndRegisterNothing)
{
    const struct {
        const char* name;
        const char* text; // null: no file
        const char* logged;
    } cases[] = {
        {"res/missing.xml", nullptr, "res/missing.xml"},
        {"res/empty.xml", "", "res/empty.xml"},
        {"res/broken.xml", "<Resources><Textures2D><texture2D id=\"a\" path=\"textures/white.png\"",
         "res/broken.xml: "},
        {"res/missingSheets.xml", nullptr, "res/missingSheets.xml"},
        {"res/brokenSheets.xml", "<Resources><Sheets><sheet path=\"x\" xml=\"y\"/></Sheets>", "res/brokenSheets.xml: "},
    };
    for (const auto& c : cases) {
        if (c.text)
            Write(c.name, c.text);
        _manager.LoadResource(c.name);
        EXPECT_TRUE(LogHas("Resource file load error")) << c.name;
        EXPECT_TRUE(LogHas(c.logged)) << c.name;
    }
    EXPECT_EQ(0u, _manager._textures.size());
    EXPECT_TRUE(_manager._texturePaths.empty());
    EXPECT_TRUE(_manager._sheetGroups.empty());
}

// The font's description text and its picture lie under font/, named after the font, and the track
// value becomes the font's tracking.
TEST_F(ResourceManagerTest, FontsAreRegisteredWithTheirTracking)
{
    Write("font/tiny.txt", "ascent = 6\ndescent = 2\nheight = 8\nxOffset = 0\nyOffset = 0\nnumChars = 1\n"
                           "char = 65; A = 1; B = 4; C = 1; x = 0; y = 0;\n");
    WritePng("font/tiny.png", 16, 16);
    Write("res/fonts.xml", R"(<Resources><Fonts><font name="tiny" track="1.5"/></Fonts></Resources>)");
    _manager.LoadResource("res/fonts.xml");
    ASSERT_EQ(1u, g_RenderDevice._fonts.count("tiny"));
    EXPECT_FLOAT_EQ(1.5f, g_RenderDevice._fonts.at("tiny")._tracking);
    // The device and its font table are global, so the entry is removed to leave no font behind
    // for later tests.
    g_RenderDevice._fonts.erase("tiny");
}

TEST_F(ResourceManagerTest, GroupsComeAndGoTogetherWithTheirLogLines)
{
    // With the developer flag on, uploading Menu loads its two textures and leaves White, uploaded
    // with the description, as it was.
    Write("res/common.xml", kCommon);
    _manager.LoadResource("res/common.xml");
    DevMode(true);

    _manager.UploadResourceGroup("Menu");
    EXPECT_TRUE(HasDeviceTexture(_manager, "MenuBack"));
    EXPECT_TRUE(HasDeviceTexture(_manager, "MenuLogo"));
    EXPECT_TRUE(HasDeviceTexture(_manager, "White"));
    EXPECT_EQ(1, LogCount("Color = Blue Face = Verdana>Upload Group"));
    EXPECT_TRUE(LogHas("&nbsp;&nbsp;&nbsp;Upload file "));
    EXPECT_TRUE(LogHas("textures/menu/back.png group: Menu"));
    EXPECT_TRUE(LogHas("textures/menu/logo.png group: Menu"));
    EXPECT_EQ(2, LogCount("&nbsp;&nbsp;&nbsp;RAM usage: "));
    EXPECT_EQ(1, LogCount("\tRAM before: "));
    EXPECT_EQ(1, LogCount("\tRAM after: "));

    // A second upload loads nothing again: only the group lines.
    _manager.UploadResourceGroup("Menu");
    // Still two Upload file lines, those of the first upload, but now a second Upload Group line.
    EXPECT_EQ(2, LogCount("Upload file "));
    EXPECT_EQ(2, LogCount("Upload Group"));

    _manager.ReleaseResourceGroup("Menu");
    EXPECT_FALSE(HasDeviceTexture(_manager, "MenuBack"));
    EXPECT_FALSE(HasDeviceTexture(_manager, "MenuLogo"));
    EXPECT_TRUE(HasDeviceTexture(_manager, "White"));
    EXPECT_FALSE(_manager._textures.Find("MenuBack")->_uploaded);
    EXPECT_EQ(1, LogCount("Color = Green Face = Verdana>Release Group"));
    EXPECT_EQ(2, LogCount("\t\tRelease file "));
    // The test looks for the text exactly as the release line writes it.
    EXPECT_TRUE(LogHas("textures/menu/back.png goup: Menu"));
    EXPECT_EQ(2, LogCount("\t\tRAM free: "));

    // A group that was never uploaded releases no file.
    _manager.ReleaseResourceGroup("GameField");
    EXPECT_EQ(2, LogCount("Release file "));
    // Every group operation is taken out of the frame time.
    EXPECT_EQ(4, _loading.pausesBegun);
    EXPECT_EQ(4, _loading.pausesEnded);
}

// With the flag off, loading, group and single uploads and releases, and the release of everything
// write none of their lines.
TEST_F(ResourceManagerTest, WithoutTheDeveloperFlagNothingIsLogged)
{
    Write("res/common.xml", kCommon);
    DevMode(false);
    _manager.LoadResource("res/common.xml");
    _manager.UploadResourceGroup("Menu");
    _manager.ReleaseResourceGroup("Menu");
    _manager.UploadResource("MenuBack");
    _manager.ReleaseAllTextures();
    EXPECT_EQ(0, LogCount("Upload"));
    EXPECT_EQ(0, LogCount("Release"));
    EXPECT_EQ(0, LogCount("Load resources"));
}

// Entries are found by id. An unknown id still takes a pause, so three operations give three
// pauses.
TEST_F(ResourceManagerTest, SingleEntriesByName)
{
    Write("res/common.xml", kCommon);
    _manager.LoadResource("res/common.xml");
    _manager.UploadResource("MenuBack");
    EXPECT_TRUE(HasDeviceTexture(_manager, "MenuBack"));
    EXPECT_FALSE(HasDeviceTexture(_manager, "MenuLogo"));
    _manager.ReleaseResource("MenuBack");
    EXPECT_FALSE(HasDeviceTexture(_manager, "MenuBack"));
    _manager.UploadResource("NoSuchEntry");
    EXPECT_EQ(3, _loading.pausesBegun);
    EXPECT_EQ(3, _loading.pausesEnded);
}

// There is one release line, for White. Afterwards no holder keeps a resource, and the sheet's own
// texture has lost its device texture too.
TEST_F(ResourceManagerTest, ShutdownReleasesAndDeletesEverySharedTexture)
{
    _manager.LoadResource("res/uiSheets.xml");
    Write("res/common.xml", kCommon);
    _manager.LoadResource("res/common.xml");
    DevMode(true);
    _manager.ReleaseAllTextures();
    // Only the uploaded entry writes its release lines.
    EXPECT_EQ(1, LogCount("Release file "));
    EXPECT_TRUE(LogHas("textures/white.png goup: Common"));
    for (const auto& [name, holder] : _manager._textures) {
        EXPECT_FALSE(holder._uploaded) << name;
        EXPECT_EQ(nullptr, holder._resource) << name;
    }
    EXPECT_EQ(nullptr, _manager._sheetGroups.at("Common").front()->_texture->GetD3DTexture());
}

// The global manager is used here, with a path put into _texturePaths by hand, and the id is found
// with or without "#". The mask keeps the threshold 200 and the picture's size.
TEST_F(ResourceManagerTest, HitMasksComeFromThePictureOfATextureId)
{
    WritePng("textures/mask.png", 16, 8, 0x80000000);
    g_ResourceManager._texturePaths["Mask"] = "textures/mask.png";
    for (const char* id : {"Mask", "#Mask"}) {
        RectangleTexture texture;
        SetTextureHitMask(&texture, id, 200);
        EXPECT_TRUE(texture.HasHitMask()) << id;
        EXPECT_EQ(200, texture._alphaThreshold);
        EXPECT_EQ(16, texture.GetWidth());
        // Alpha 0x80 stays below the threshold: every point is transparent.
        EXPECT_TRUE(texture.IsTransparent(3, 3)) << id;
    }
    RectangleTexture unknown;
    // An id with no path gives no mask, and a null texture is passed over.
    SetTextureHitMask(&unknown, "#NoSuchId", 1);
    EXPECT_FALSE(unknown.HasHitMask());
    SetTextureHitMask(nullptr, "Mask", 1);
    // The path is taken out again, since the global manager outlives this test.
    g_ResourceManager._texturePaths.erase("Mask");
}

// Only a dot in the last component, after "/" or "\", begins an extension. So "old.dir/a" stays
// whole, ".png" becomes empty and a trailing dot is cut.
TEST(StripExtensionTest, CutsOnlyAnExtensionOfTheLastComponent)
{
    const struct {
        const char* path;
        const char* stem;
    } cases[] = {
        {"textures/a.png", "textures/a"}, {"a.b.png", "a.b"},          {"old.dir/a", "old.dir/a"},
        {"old.dir\\a", "old.dir\\a"},     {"noext", "noext"},          {"", ""},
        {".png", ""},                     {"textures/a.", "textures/a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.stem, ResourceManagerImpl::StripExtension(c.path)) << c.path;
}

} // namespace
