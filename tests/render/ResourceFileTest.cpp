/*
 * Checks the readers of resource description files and sheets files. The fixture hands each XML
 * text to ReadResourceFile or ReadSheetsFile, and the tests then look at the entries filled in and
 * at the lines written to the log in the fixture's own folder. The text, the parsed document and
 * the filled file are members, so anything the reader leaves pointing into the document, such as
 * an animation's element, is still there when a test looks at it. The last test feeds randomly
 * damaged copies of four kinds of file to their readers.
 */
#include "render/ResourceFile.h"

#include "render/FramesFile.h"
#include "render/GfxFileInfo.h"

#include "ResourceFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace {

class ResourceFileTest : public ResourceFolderTest {
protected:
    // Returns the reader's answer. The name appears only in log lines, and its default is the one
    // the error tests count.
    bool Read(std::string text, const std::string& name = "res/common.xml")
    {
        _text = std::move(text);
        // Emptied before each read, so that in a loop every case counts only the entries of its
        // own text.
        _file = {};
        return ReadResourceFile(_document, _text.data(), name, _file);
    }
    // The reader's answer is not looked at; tests judge the read by the entries and the log.
    std::vector<SheetEntry> ReadSheets(std::string text)
    {
        _text = std::move(text);
        std::vector<SheetEntry> sheets;
        ReadSheetsFile(_document, _text.data(), "res/uiSheets.xml", sheets);
        return sheets;
    }

    std::string _text;
    Xml::Document _document;
    ResourceFile _file;
};

// The base path is joined to each path as it stands: "pics" and "back.png" give "picsback.png",
// and a section without basePath leaves "a/b.png" unchanged. An unset group and upload come out as
// "Common" and true.
TEST_F(ResourceFileTest, EachTextureSectionPutsItsOwnBasePathInFrontWithoutASeparator)
{
    ASSERT_TRUE(Read(R"(<Resources>
        <Textures2D basePath="textures/"><texture2D id="White" path="white.png"/></Textures2D>
        <Textures2D basePath="pics"><texture2D id="Back" path="back.png" group="Menu" upload="false"/></Textures2D>
        <Textures2D><texture2D id="Bare" path="a/b.png"/></Textures2D>
    </Resources>)"));
    ASSERT_EQ(3u, _file.textures.size());
    EXPECT_EQ("textures/white.png", _file.textures[0].path);
    EXPECT_EQ("Common", _file.textures[0].group);
    EXPECT_TRUE(_file.textures[0].upload);
    EXPECT_EQ("picsback.png", _file.textures[1].path);
    EXPECT_EQ("Menu", _file.textures[1].group);
    EXPECT_FALSE(_file.textures[1].upload);
    EXPECT_EQ("a/b.png", _file.textures[2].path);
}

// The word is compared exactly, so "TRUE" and "yes" count as false, and so does an empty value. No
// attribute at all gives true.
TEST_F(ResourceFileTest, TextureUploadIsTrueOnlyForTrueAndOneOrWhenAbsent)
{
    struct Case {
        const char* attribute;
        bool upload;
    } cases[] = {{"", true}, {"upload=\"true\"", true}, {"upload=\"1\"", true}, {"upload=\"TRUE\"", false},
                 {"upload=\"yes\"", false}, {"upload=\"0\"", false}, {"upload=\"\"", false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Read(std::string("<Resources><Textures2D><texture2D id=\"a\" path=\"a.png\" ") + c.attribute +
                         "/></Textures2D></Resources>"));
        ASSERT_EQ(1u, _file.textures.size());
        EXPECT_EQ(c.upload, _file.textures[0].upload) << c.attribute;
    }
}

// An unset mix and a mix of 0 both come out as 2, while 4 is kept, and scaleVolume defaults to 1.
// Tracks default to the tag "Common" and to no sound volume, and samples and tracks go to lists of
// their own in the order given.
TEST_F(ResourceFileTest, SoundsTakeTheirDefaultsSamplesFirst)
{
    ASSERT_TRUE(Read(R"(<Resources><Sounds>
        <track id="menu" path="menu.ogg"/>
        <sample id="click" path="click.ogg"/>
        <sample id="zero" path="z.ogg" mix="0" scaleVolume="0.5"/>
        <sample id="four" path="f.ogg" mix="4"/>
        <track id="game" path="game.ogg" tag="Game" useSoundVolume="1" scaleVolume="0.25"/>
    </Sounds></Resources>)"));
    ASSERT_EQ(3u, _file.samples.size());
    EXPECT_EQ("click", _file.samples[0].id);
    EXPECT_EQ(2, _file.samples[0].mix);
    EXPECT_FLOAT_EQ(1.0f, _file.samples[0].scaleVolume);
    EXPECT_EQ(2, _file.samples[1].mix);
    EXPECT_FLOAT_EQ(0.5f, _file.samples[1].scaleVolume);
    EXPECT_EQ(4, _file.samples[2].mix);
    ASSERT_EQ(2u, _file.tracks.size());
    EXPECT_EQ("Common", _file.tracks[0].tag);
    EXPECT_FALSE(_file.tracks[0].useSoundVolume);
    EXPECT_EQ("Game", _file.tracks[1].tag);
    EXPECT_TRUE(_file.tracks[1].useSoundVolume);
    EXPECT_FLOAT_EQ(0.25f, _file.tracks[1].scaleVolume);
}

// The second Fonts section and the second Resources element are not read, so only arial and
// Kabel26 become fonts. Scale defaults to 1, and an animation keeps the element it came from.
TEST_F(ResourceFileTest, OnlyTheFirstResourcesElementAndItsFirstFontsSectionCount)
{
    ASSERT_TRUE(Read(R"(<Resources>
        <Fonts><font name="arial" track="0"/><font name="Kabel26" scale="0.5" track="1.5"/></Fonts>
        <Fonts><font name="ignored" track="0"/></Fonts>
        <Animations><animation id="ChipAnim1" texture="#chips"/></Animations>
    </Resources>
    <Resources><Fonts><font name="later" track="0"/></Fonts></Resources>)"));
    ASSERT_EQ(2u, _file.fonts.size());
    EXPECT_EQ("arial", _file.fonts[0].name);
    EXPECT_FLOAT_EQ(1.0f, _file.fonts[0].scale);
    EXPECT_FLOAT_EQ(0.5f, _file.fonts[1].scale);
    EXPECT_FLOAT_EQ(1.5f, _file.fonts[1].track);
    ASSERT_EQ(1u, _file.animations.size());
    EXPECT_EQ("ChipAnim1", _file.animations[0].id);
    EXPECT_STREQ("animation", _file.animations[0].element->name());
}

// Fonts need a name and a track, textures an id and a path, and animations an id. The five entries
// missing one are arial, the nameless font, the two incomplete textures and the animation.
TEST_F(ResourceFileTest, EntriesWithoutRequiredAttributesAreSkippedWithAnErrorLine)
{
    ASSERT_TRUE(Read(R"(<Resources>
        <Fonts><font name="arial"/><font track="1"/><font name="ok" track="1"/></Fonts>
        <Textures2D><texture2D path="a.png"/><texture2D id="b"/><texture2D id="c" path="c.png"/></Textures2D>
        <Animations><animation texture="#chips"/></Animations>
    </Resources>)"));
    ASSERT_EQ(1u, _file.fonts.size());
    EXPECT_EQ("ok", _file.fonts[0].name);
    ASSERT_EQ(1u, _file.textures.size());
    EXPECT_EQ("c", _file.textures[0].id);
    EXPECT_TRUE(_file.animations.empty());
    // One error line for each entry left out.
    EXPECT_EQ(5, LogCount("Resource file error"));
    EXPECT_EQ(5, LogCount("res/common.xml: "));
}

// A value that does not begin with a number keeps its default, scale 1 and mix 2, and is logged.
// The sample without a path is still read.
TEST_F(ResourceFileTest, NumbersThatAreNoNumbersKeepTheirDefaultWithAnErrorLine)
{
    ASSERT_TRUE(Read(R"(<Resources><Fonts><font name="a" scale="big" track="2px"/></Fonts>
        <Sounds><sample id="s" mix="many"/></Sounds></Resources>)"));
    ASSERT_EQ(1u, _file.fonts.size());
    EXPECT_FLOAT_EQ(1.0f, _file.fonts[0].scale);
    EXPECT_FLOAT_EQ(2.0f, _file.fonts[0].track); // text after the number is ignored, as "%f" does
    EXPECT_EQ(2, _file.samples[0].mix);
    EXPECT_TRUE(LogHas("is not a number: big"));
    EXPECT_TRUE(LogHas("is not a number: many"));
}

// The elements are never closed, so parsing fails: the reader answers false, fills nothing and
// logs a load error with the file name.
TEST_F(ResourceFileTest, MalformedXmlReadsNothingAndSaysWhy)
{
    EXPECT_FALSE(Read("<Resources><Textures2D><texture2D id=\"a\" path=\"a.png\"/>", "res/broken.xml"));
    EXPECT_TRUE(_file.textures.empty());
    EXPECT_TRUE(LogHas("Resource file load error"));
    EXPECT_TRUE(LogHas("res/broken.xml: "));
}

// Sheets come from both Resources elements, and the Other element between them is passed over. The
// sheet without an xml attribute is dropped with the one error line counted at the end. Unset
// attributes give the group "Common", upload true and no bite mask.
TEST_F(ResourceFileTest, SheetsComeFromEveryResourcesElementWithTheirFlags)
{
    std::vector<SheetEntry> sheets = ReadSheets(R"(<Resources><Sheets>
        <sheet path="textures/atlas/ui.png" xml="textures/atlas/ui.xml"/>
        <sheet path="a.png" xml="a.xml" group="Menu" upload="1" biteMask="true" alphaMaskCompress="2" id="A"/>
        <sheet path="nomask.png" xml="b.xml" alphaMaskCompress="4"/>
        <sheet path="noxml.png"/>
    </Sheets></Resources>
    <Other/>
    <Resources><Sheets><sheet path="b.png" xml="b.xml" upload="true"/></Sheets></Resources>)");
    ASSERT_EQ(4u, sheets.size());
    EXPECT_EQ("textures/atlas/ui.xml", sheets[0].framesPath);
    EXPECT_EQ("Common", sheets[0].group);
    EXPECT_TRUE(sheets[0].upload);
    EXPECT_FALSE(sheets[0].biteMask);
    EXPECT_EQ("Menu", sheets[1].group);
    EXPECT_FALSE(sheets[1].upload); // only the word "true" means true for sheets
    EXPECT_TRUE(sheets[1].biteMask);
    EXPECT_EQ(2, sheets[1].maskCell);
    EXPECT_EQ("A", sheets[1].id);
    EXPECT_EQ(1, sheets[2].maskCell); // the cell size is read only with the mask on
    EXPECT_EQ("b.png", sheets[3].path);
    EXPECT_EQ(1, LogCount("res/uiSheets.xml: "));
}

// The name is searched for "Sheets" anywhere and with that exact case, so "uisheets" does not
// count while the bare word does.
TEST(ResourceFileNameTest, SheetsFilesAreToldApartByTheirName)
{
    EXPECT_TRUE(IsSheetsFileName("res/uiSheets.xml"));
    EXPECT_TRUE(IsSheetsFileName("Sheets"));
    EXPECT_FALSE(IsSheetsFileName("res/uisheets.xml"));
    EXPECT_FALSE(IsSheetsFileName("res/common.xml"));
}

// The description files, sheets files, frames files and the image database, damaged at random places: each
// reader keeps to the text it was handed and leaves out what lacks a required part.
TEST_F(ResourceFileTest, RandomlyDamagedFilesAreReadWithinTheirText)
{
    const std::string resources = R"(<?xml version="1.0"?><Resources>
        <Fonts><font name="arial" scale="2" track="1.5"/></Fonts>
        <Textures2D basePath="textures/"><texture2D id="a" path="a.png" group="G" upload="0"/></Textures2D>
        <Sounds><sample id="s" path="s.wav" mix="3"/><track id="t" path="t.ogg" tag="T"/></Sounds>
        <Animations><animation id="an" texture="x.png"/></Animations></Resources>)";
    const std::string sheets = R"(<Resources><Sheets>
        <sheet path="atlas.png" xml="atlas.xml" group="G" biteMask="true" alphaMaskCompress="4"/>
        </Sheets></Resources>)";
    const std::string frames = R"(<Frames frameWidth="8" atlasWidth="64" atlasHeight="64">
        <frame path="a.png" x="1" y="2" width="3" height="4" innerX="0" innerY="0"/>
        <frame x="5" y="6" width="7" height="8" innerX="1" innerY="1" frameHeight="9"/></Frames>)";
    const std::string database = R"(<GfxFileInfo><e path="textures/a" width="4" height="2" png="" jpg_pb=""/>
        </GfxFileInfo>)";
    // A fixed seed makes every run damage the files the same way, so a failure can be replayed.
    std::mt19937 random(1207);
    for (int round = 0; round < 400; ++round) {
        for (const std::string* source : {&resources, &sheets, &frames, &database}) {
            std::string damaged = *source;
            // One to three changes are made: either a character is replaced by one of nine markup
            // characters, or up to nine characters are cut out.
            for (int changes = 1 + int(random() % 3); changes > 0; --changes) {
                const size_t at = random() % damaged.size();
                if (random() % 2)
                    damaged[at] = "<>/=\"&;x "[random() % 9];
                else
                    damaged.erase(at, random() % 10);
            }
            // Every fourth round the text is also cut short, leaving files that end in the middle
            // of an element.
            if (round % 4 == 0)
                damaged.resize(random() % damaged.size());
            // Exactly the text and its end mark, so that reading past it is caught.
            const std::unique_ptr<char[]> text(new char[damaged.size() + 1]);
            std::memcpy(text.get(), damaged.c_str(), damaged.size() + 1);
            if (source == &resources) {
                _file = {};
                ReadResourceFile(_document, text.get(), "res.xml", _file);
                // A texture that lost both its id and its path must never be kept.
                for (const TextureEntry& texture : _file.textures)
                    EXPECT_FALSE(texture.id.empty() && texture.path.empty()) << damaged;
            } else if (source == &sheets) {
                std::vector<SheetEntry> entries;
                ReadSheetsFile(_document, text.get(), "resSheets.xml", entries);
                // The mask cell must stay between 1 and 255, whatever number the damaged attribute
                // holds.
                for (const SheetEntry& sheet : entries)
                    EXPECT_TRUE(sheet.maskCell >= 1 && sheet.maskCell <= 255) << damaged;
            } else if (source == &frames) {
                // Every frame kept has a name.
                for (const auto& [name, frame] : ParseFramesFile(text.get(), "atlas.xml").frames)
                    EXPECT_FALSE(name.empty()) << damaged;
            } else {
                // The image database result is not checked; the read only has to stay within the
                // text.
                ParseGfxFileInfo(text.get());
            }
        }
    }
    // The database reader fills a global table, which is emptied here so that later tests do not
    // see its entries.
    g_GfxFileInfoTable.clear();
}

} // namespace
