// Artefact drawing and the pop-up frame on the recording device: what is drawn, in which colours and blends.

#include "ProfileFixture.h"

#include "platform/d3d8/recording/D3D8Recording.h"
#include "profile/Artefact.h"
#include "render/ImageFiles.h"
#include "render/RectangleTexture.h"
#include "render/ResourceManagerImpl.h"
#include "render/RenderFixture.h"

#include <limits>

namespace {

using Render::g_RenderDevice;

// Sets up a recording render device at 800 by 600 and writes a 120 by 60 full picture and three 40
// by 20 pieces under art/. It loads one artefact with three elements and uploads its pieces. It
// then clears the recording, so each test sees only its own draws.
class ArtefactDrawTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        ResetRenderDevice();
        g_RenderDevice._displayMode = D3DDISPLAYMODE{800, 600, 60, D3DFMT_X8R8G8B8};
        // The device must be ready before anything uploads; the recording is taken from its device
        // so the draws can be inspected.
        g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        ASSERT_TRUE(g_RenderDevice.IsReady());
        recording = D3D8::GetRecording(g_RenderDevice._device);
        // The pictures are written under art/, so the directory has to exist first.
        ASSERT_EQ(std::system("mkdir -p art"), 0);
        Picture("art/full.png", 120, 60);
        for (int n = 1; n <= 3; ++n)
            Picture("art/" + std::to_string(n) + ".png", 40, 20);
        Write("Artefact.xml", "<A><Artefact path=\"art/\"><element x=\"0\" y=\"0\" width=\"36\" height=\"16\"/>"
                              "<element x=\"40\" y=\"0\" width=\"36\" height=\"16\"/>"
                              "<element x=\"80\" y=\"0\" width=\"36\" height=\"16\"/></Artefact></A>");
        g_Artefacts.clear();
        LoadArtefacts();
        ASSERT_EQ(g_Artefacts.size(), 1u);
        g_Artefacts[0].UploadElements();
        // Setup uploads are recorded as well; forgetting them keeps each test's draw counts to its
        // own calls.
        recording->Forget();
    }
    void TearDown() override
    {
        g_Artefacts.clear();
        // Bonus play is global, so it is turned off to keep one test's assembling order from
        // leaking into the next.
        g_GameInfo.SetPlayBonusLevel(false);
        ResetRenderDevice();
        ProfileTest::TearDown();
    }
    static void Picture(const std::string& path, int width, int height)
    {
        RectangleTexture picture(width, height, uint8_t(200));
        ASSERT_TRUE(SavePngImage(picture.GetImage(), path));
    }
    // Alpha is the top byte of the first vertex colour; for example, 0xFF326496 gives 255.
    static int Alpha(const D3D8::RecordedDraw& draw) { return int(draw.vertices[0].color >> 24); }
    // A destination blend of ONE marks the additive glow draws.
    static bool Additive(const D3D8::RecordedDraw& draw) { return draw.DestBlend() == D3DBLEND_ONE; }

    D3D8::Recording* recording = nullptr;
};

TEST_F(ArtefactDrawTest, AssemblingShowsThePiecesOneAfterAnother)
{
    Artefact& artefact = g_Artefacts[0];
    // A progress of 1.0 is the start of assembling and 0.0 is its end.
    artefact.DrawAssembling(1.0f, GamePoint(10, 20));
    ASSERT_EQ(recording->draws.size(), 1u) << "at the start only the full picture";
    EXPECT_EQ(recording->draws[0].texture, artefact.getFullTexture()->GetD3DTexture());

    recording->Forget();
    artefact.DrawAssembling(0.0f, GamePoint(10, 20));
    ASSERT_EQ(recording->draws.size(), 4u) << "at the end every piece, opaque, without glow";
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(Alpha(recording->draws[i]), 255);
        EXPECT_FALSE(Additive(recording->draws[i]));
    }

    // Part way the first piece's window is open and glows; in bonus play the last piece goes first.
    for (bool bonus : {false, true}) {
        SCOPED_TRACE(bonus);
        g_GameInfo.SetPlayBonusLevel(bonus);
        recording->Forget();
        artefact.DrawAssembling(0.95f, GamePoint(0, 0));
        const auto& draws = recording->draws;
        ASSERT_GT(draws.size(), 2u);
        const IDirect3DTexture8* glowing = artefact.getElementTexture(bonus ? 2 : 0)->GetD3DTexture();
        int glows = 0;
        for (const auto& draw : draws)
            if (Additive(draw)) {
                EXPECT_EQ(draw.texture, glowing);
                ++glows;
            }
        // Ten additive glow draws of the opening piece, then the piece itself drawn last with
        // normal blending.
        EXPECT_EQ(glows, 10);
        EXPECT_EQ(draws.back().texture, glowing);
        EXPECT_FALSE(Additive(draws.back()));
    }
    // Drawing has to leave the device's vertex colour at opaque white.
    EXPECT_EQ(g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

TEST_F(ArtefactDrawTest, GlowRingsFadeOutAndLeaveNormalBlending)
{
    Artefact& artefact = g_Artefacts[0];
    artefact.DrawElementGlow(1, 100, 100, 0.95f, 0, 1.0f);
    EXPECT_TRUE(recording->draws.empty()) << "alpha 0 draws no ring";

    // At full alpha there are 15 additive rings, and each ring's alpha falls with its index as (1
    // - i/15) * 255.
    artefact.DrawElementGlow(1, 100, 100, 0.95f, 255, 1.0f);
    ASSERT_EQ(recording->draws.size(), 15u);
    const D3DCOLOR first = recording->draws[0].vertices[0].color;
    // Colour index 0 (50, 50, 150) halfway to index 1 (50, 150, 150).
    EXPECT_EQ(first, 0xFF326496u);
    EXPECT_EQ(Alpha(recording->draws[14]), int((1.0f - 14.0f / 15.0f) * 255.0f));
    for (const auto& draw : recording->draws)
        EXPECT_TRUE(Additive(draw));
    EXPECT_EQ(g_RenderDevice.VertexColor(), 0xFFFFFFFFu);

    recording->Forget();
    // An element index past the three pieces, a negative icon index and element 3 all draw
    // nothing.
    artefact.DrawElementGlow(7, 0, 0, 2.5f, 255, 1.0f);
    artefact.DrawElementIcon(-1, 0, 0, 0.5f);
    artefact.DrawElement(3, GamePoint(0, 0));
    EXPECT_TRUE(recording->draws.empty());
}

TEST_F(ArtefactDrawTest, UploadsHappenOnceUntilReleased)
{
    Artefact& artefact = g_Artefacts[0];
    // A second upload keeps the same texture object. Releasing drops its device texture, and a new
    // upload gives the piece a device texture again.
    RectangleTexture* piece = artefact.getElementTexture(0);
    artefact.UploadElements();
    EXPECT_EQ(artefact.getElementTexture(0), piece) << "already uploaded: nothing is loaded";
    artefact.ReleaseElements();
    EXPECT_FALSE(artefact.IsUploaded());
    EXPECT_EQ(piece->GetD3DTexture(), nullptr);
    artefact.UploadElements();
    ASSERT_NE(artefact.getElementTexture(0), nullptr);
    EXPECT_NE(artefact.getElementTexture(0)->GetD3DTexture(), nullptr);
    // This helper takes the artefact's index and uploads its full picture.
    UploadArtefactTexture(0);
    EXPECT_NE(artefact.getFullTexture()->GetD3DTexture(), nullptr);
}

TEST_F(ArtefactDrawTest, TheTableFreesThePicturesItMade)
{
    // Loading makes only the full picture and uploading adds one texture per piece, so the setup
    // artefact holds four.
    const int loaded = RectangleTexture::LiveCount();
    g_Artefacts.clear();
    EXPECT_EQ(RectangleTexture::LiveCount(), loaded - 4) << "the full picture and three pieces";
    LoadArtefacts();
    LoadArtefacts();  // a second table after the first: both kept, each with its own pictures
    ASSERT_EQ(g_Artefacts.size(), 2u);
    g_Artefacts[1].UploadElements();
    // Starting from loaded - 4: two loaded tables add 2 and the second table's uploaded pieces add
    // 3, giving loaded + 1.
    EXPECT_EQ(RectangleTexture::LiveCount(), loaded + 1);
    g_Artefacts.erase(g_Artefacts.begin());
    EXPECT_EQ(RectangleTexture::LiveCount(), loaded);
    // Erasing the first entry drops only its full picture and leaves the second entry's pieces in
    // place.
    ASSERT_NE(g_Artefacts[0].getElementTexture(2), nullptr);
    g_Artefacts.clear();
    EXPECT_EQ(RectangleTexture::LiveCount(), loaded - 4);
}

TEST_F(ArtefactDrawTest, SaturatedNumbersNeitherWrapNorOverflow)
{
    // The largest numbers a file can hold, drawn at far offsets: pieces stay far to the right, never wrap
    // round to the left (and the sanitizer build sees no overflow).
    Write("Artefact.xml", "<A><Artefact path=\"art/\"><element x=\"99999999999\" y=\"-99999999999\" "
                          "width=\"99999999999\" height=\"2147483646\"/></Artefact></A>");
    g_Artefacts.clear();
    LoadArtefacts();
    ASSERT_EQ(g_Artefacts.size(), 1u);
    Artefact& artefact = g_Artefacts[0];
    // Sizes are read 4 larger than the file gives, so the width beyond int and the height
    // 2147483646 both saturate at int max.
    EXPECT_EQ(artefact.getElement(0).width, std::numeric_limits<int>::max());
    EXPECT_EQ(artefact.getElement(0).height, std::numeric_limits<int>::max());
    artefact.UploadElements();
    recording->Forget();
    for (GamePoint offset : {GamePoint(0, 0), GamePoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::min())})
        artefact.DrawElement(0, offset);
    artefact.DrawAssembling(0.9f, GamePoint(std::numeric_limits<int>::max(), 0));
    ASSERT_FALSE(recording->draws.empty());
    for (const auto& draw : recording->draws) {
        if (draw.texture != artefact.getFullTexture()->GetD3DTexture()) {
            // Each piece draw, even at offset 0 because the element's x is saturated, has to land
            // beyond 1e9 in x; full-picture draws are skipped.
            EXPECT_GT(draw.vertices[0].eyeX, 1e9f);
        }
    }
}

} // namespace

namespace {

// Reuses the artefact fixture's recording device to check how a pop-up draws.
class PopupDrawTest : public ArtefactDrawTest {};

TEST_F(PopupDrawTest, PopupDrawsItsFrameInItsAlphaAndRestoresWhite)
{
    Picture("pop.png", 128, 128);
    // The pop-up's backdrop is the resource AchPopUpBack, registered here with a 128 by 128
    // picture and uploaded.
    Write("res.xml", "<Resources><Textures2D basePath=\"\"><texture2D id=\"AchPopUpBack\" path=\"pop.png\"/>"
                     "</Textures2D></Resources>");
    g_ResourceManager.LoadResource("res.xml");
    g_ResourceManager.UploadResource("AchPopUpBack");
    AchievementPopups::AchievementPopup popup(1);
    // At 0.05 s the pop-up is part way in, so its alpha lies strictly between 0 and 255.
    popup.Update(0.05f);
    recording->Forget();
    popup.Draw();
    g_ResourceManager.ReleaseResource("AchPopUpBack");
    ASSERT_FALSE(recording->draws.empty());
    const int alpha = int(popup.GetAlpha() * 255.0f);
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 255);
    // Every draw carries the pop-up's alpha in its top colour byte.
    for (const auto& draw : recording->draws)
        EXPECT_EQ(int(draw.vertices[0].color >> 24), alpha);
    EXPECT_EQ(g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
    // After drawing, the world transform stack holds at most one entry.
    EXPECT_TRUE(g_RenderDevice._worldStack.empty() || g_RenderDevice._worldStack.size() == 1u);
}

} // namespace
