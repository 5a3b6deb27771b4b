/*
 * Checks TextureSequence end to end: how frame file names are built from start and step, how Load
 * and Release move frames to and from the device, how LoadTextureSequence reads an XML element,
 * and how ResourceManagerImpl registers sequences from a description file by group. The
 * DrawableTest fixture supplies WritePng, Write and LogHas. Frame objects outlive Release, so the
 * later checks read device textures through the same frame pointers.
 */
#include "render/TextureSequence.h"

#include "DrawableFixtures.h"
#include "render/ResourceManagerImpl.h"

#include <tinyxml.h>

namespace {

using TextureSequenceTest = DrawableTest;

TEST_F(TextureSequenceTest, FrameFilesAreNumberedFromStartByStep)
{
    // Each row gives a start, step and index and the path it must yield: the frame number is start
    // + index * step, for example 5 + 2 * 5 = 15 gives "fire15". The number is padded to at least
    // two digits, and a three-digit number is not cut.
    const struct {
        int start, step, index;
        const char* path;
    } cases[] = {
        {0, 1, 0, "anims/fire00.png"},  {0, 1, 9, "anims/fire09.png"}, {0, 1, 10, "anims/fire10.png"},
        {5, 5, 0, "anims/fire05.png"},  {5, 5, 1, "anims/fire10.png"}, {5, 5, 2, "anims/fire15.png"},
        {100, 1, 0, "anims/fire100.png"},
    };
    // Only the path is checked, so no picture files are needed and the count of 12 is not a bound
    // on the index.
    for (const auto& c : cases)
        EXPECT_EQ(TextureSequence("anims/", "fire", "png", 12, c.start, c.step).FramePath(c.index), c.path);
}

TEST_F(TextureSequenceTest, LoadUploadsEveryFrameAndReleaseFreesThem)
{
    // The three files match start 5 and step 5, which give frames 05, 10 and 15.
    WritePng("anims/fire05.png", 16, 8);
    WritePng("anims/fire10.png", 16, 8);
    WritePng("anims/fire15.png", 16, 8);
    TextureSequence sequence("anims/", "fire", "png", 3, 5, 5);
    ASSERT_EQ(sequence.GetCount(), 3);
    sequence.Load();
    for (int i = 0; i < 3; ++i) {
        const RectangleTexture* frame = sequence.GetFrame(i);
        // After Load each frame has a device texture with the file's width and linear filtering
        // on, and its CPU pixels have already been dropped.
        EXPECT_NE(frame->GetD3DTexture(), nullptr) << i;
        EXPECT_EQ(frame->_width, 16);
        EXPECT_EQ(frame->_linearFilter, 1);
        EXPECT_EQ(frame->GetImage().GetPixels(), nullptr) << "pixels are freed after the upload";
    }
    // An index past either end gives nullptr rather than failing.
    EXPECT_EQ(sequence.GetFrame(3), nullptr);
    EXPECT_EQ(sequence.GetFrame(-1), nullptr);
    // Release frees only the device textures; the frame objects stay, so GetFrame(0) is still
    // non-null and the count is still 3.
    sequence.Release();
    EXPECT_EQ(sequence.GetFrame(0)->GetD3DTexture(), nullptr);
    EXPECT_EQ(sequence.GetCount(), 3) << "the frame textures stay";
}

TEST_F(TextureSequenceTest, ElementNeedsPathPrefixFormatAndKeys)
{
    // Rows without keys or path make no sequence. start defaults to 0 and step to 1, a negative
    // count keeps no frames and logs it, and 2000000000 keys is held at 10000.
    const struct {
        const char* xml;
        bool made;
        int count, start, step;
    } cases[] = {
        {R"(<s path="a/" prefix="p" format="png" keys="4"/>)", true, 4, 0, 1},
        {R"(<s path="a/" prefix="p" format="png" keys="3" start="5" step="5"/>)", true, 3, 5, 5},
        {R"(<s path="a/" prefix="p" format="png"/>)", false, 0, 0, 0},
        {R"(<s prefix="p" format="png" keys="3"/>)", false, 0, 0, 0},
        {R"(<s path="a/" prefix="p" format="png" keys="-3"/>)", true, 0, 0, 1},
        {R"(<s path="a/" prefix="p" format="png" keys="2000000000"/>)", true, 10000, 0, 1},
    };
    for (const auto& c : cases) {
        TiXmlDocument document;
        document.Parse(c.xml);
        // The returned sequence is owned here; nullptr means the element was refused.
        std::unique_ptr<TextureSequence> sequence(LoadTextureSequence(document.RootElement()));
        ASSERT_EQ(sequence != nullptr, c.made) << c.xml;
        if (!sequence)
            continue;
        EXPECT_EQ(sequence->GetCount(), c.count) << c.xml;
        EXPECT_EQ(sequence->_start, c.start) << c.xml;
        EXPECT_EQ(sequence->_step, c.step) << c.xml;
    }
    // The log lines are checked after the loop, once for all rows.
    EXPECT_TRUE(LogHas("Texture sequence without"));
    EXPECT_TRUE(LogHas("-3 frames; none kept"));
}

TEST_F(TextureSequenceTest, DescriptionFileRegistersSequencesWithTheirGroups)
{
    WritePng("anims/spin00.png", 8, 8);
    WritePng("anims/spin01.png", 8, 8);
    // Of the four entries only Spin and Later are kept: the entry without an id and NoKeys are
    // dropped, which the size check of 2 confirms.
    Write("res/seq.xml", R"(<Resources><Sequences>
        <sequence id="Spin" path="anims/" prefix="spin" format="png" keys="2"/>
        <sequence id="Later" path="anims/" prefix="spin" format="png" keys="2" group="Menu" upload="false"/>
        <sequence path="anims/" prefix="spin" format="png" keys="2"/>
        <sequence id="NoKeys" path="anims/" prefix="spin" format="png"/>
    </Sequences></Resources>)");
    Core::ResourceManagerImpl manager;
    manager.LoadResource("res/seq.xml");
    ASSERT_NE(manager._sequences.Find("Spin"), nullptr);
    // Without an upload attribute a sequence is uploaded while the file loads.
    EXPECT_TRUE(manager._sequences.Find("Spin")->_uploaded);
    EXPECT_NE(manager._sequences.Get("Spin")->GetFrame(1)->GetD3DTexture(), nullptr);
    const auto* later = manager._sequences.Find("Later");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->_group, "Menu");
    EXPECT_FALSE(later->_uploaded);
    EXPECT_EQ(manager._sequences.size(), 2u);

    // Uploading the group loads Later's frames, releasing it frees them again, and
    // ReleaseAllTextures frees Spin too.
    manager.UploadResourceGroup("Menu");
    EXPECT_NE(later->_resource->GetFrame(0)->GetD3DTexture(), nullptr);
    manager.ReleaseResourceGroup("Menu");
    EXPECT_EQ(later->_resource->GetFrame(0)->GetD3DTexture(), nullptr);
    manager.ReleaseAllTextures();
    EXPECT_EQ(manager._sequences.Get("Spin")->GetFrame(0)->GetD3DTexture(), nullptr);
}

} // namespace
