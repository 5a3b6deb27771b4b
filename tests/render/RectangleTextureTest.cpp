// Textures on the recording device: sizes, upload and binding, the coordinate hook and hit masks.

#include "render/RectangleTexture.h"

#include <tinyxml.h>

#include <memory>

#include "ImageFixtures.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/RenderFixture.h"

using fixtures::Bytes;
using fixtures::MakePng;
using fixtures::LoggedFolder;
using Render::g_RenderDevice;

namespace {

class RecordedTexture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting before Init keeps state from an earlier test out of this one, and TearDown
        // resets again so later tests never see this device.
        ResetRenderDevice();
        g_RenderDevice._displayMode = D3DDISPLAYMODE {800, 600, 60, D3DFMT_X8R8G8B8};
        g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        ASSERT_TRUE(g_RenderDevice.IsReady());
        // Tests read the recorded draw calls through this pointer, for example the quad vertices
        // in PaddedPictureDrawsFromItsOwnPart.
        recording = D3D8::GetRecording(g_RenderDevice._device);
    }
    void TearDown() override { ResetRenderDevice(); }

    DWORD Stage0(D3DTEXTURESTAGESTATETYPE state)
    {
        // The value stays 0 if GetTextureStageState writes nothing.
        DWORD value = 0;
        g_RenderDevice._device->GetTextureStageState(0, state, &value);
        return value;
    }

    // A w x h RGBA picture, solid where solid(x, y) holds, y from the bottom.
    template <class Solid> static Bytes Picture(int width, int height, Solid solid)
    {
        // Rows go into the file top row first, but solid is asked with y counted from the bottom:
        // with height 4, file row 0 asks y = 3.
        Bytes rows;
        for (int fileRow = 0; fileRow < height; ++fileRow)
            for (int x = 0; x < width; ++x)
                rows.insert(rows.end(), {90, 90, 90, uint8_t(solid(x, height - 1 - fileRow) ? 255 : 0)});
        return MakePng({width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows, {}, {}});
    }

    LoggedFolder folder;
    D3D8::Recording* recording = nullptr;
};

TEST_F(RecordedTexture, SetPathReadsOnlyTheSize)
{
    const struct {
        int width, height, textureWidth, textureHeight;
    } cases[] = {{300, 17, 512, 32}, {3, 4, 4, 4}, {5, 1, 8, 1}, {2, 2, 2, 2}, {4097, 1, 8192, 1}};
    for (const auto& c : cases) {
        folder.Write("p.png", MakePng({c.width, c.height, PNG_COLOR_TYPE_GRAY, 8, Bytes(c.width * c.height), {}, {}}));
        RectangleTexture texture;
        texture.SetPath(folder / "p.png");
        EXPECT_EQ(texture._width, c.width);
        EXPECT_EQ(texture._height, c.height);
        EXPECT_EQ(texture._textureWidth, c.textureWidth) << c.width;
        EXPECT_EQ(texture._textureHeight, c.textureHeight) << c.height;
        // SetPath fills in the sizes only, so no pixel buffer exists afterwards.
        EXPECT_EQ(texture.GetImage().GetPixels(), nullptr);
    }
}

TEST_F(RecordedTexture, UploadBindReleaseAndDestruction)
{
    folder.Write("grey.png", MakePng({4, 2, PNG_COLOR_TYPE_GRAY, 8, Bytes(8, 100), {}, {}}));
    auto* texture = new RectangleTexture(folder / "grey.png");
    EXPECT_TRUE(texture->GetImage().HasAlpha()); // forced for the Direct3D texture
    texture->Upload(true);
    ASSERT_NE(texture->GetD3DTexture(), nullptr);
    EXPECT_EQ(texture->GetD3DTexture()->Format(), D3DFMT_A8R8G8B8);
    // After this Upload the in-memory pixels are gone and only the Direct3D texture holds the
    // picture.
    EXPECT_EQ(texture->GetImage().GetPixels(), nullptr);

    // With clamp mode and linear filter both 0, Bind sets wrap addressing and point filtering on
    // stage 0.
    texture->_clampMode = 0;
    texture->_linearFilter = 0;
    texture->Bind();
    // Bind makes this texture the device's last bound texture (the coordinate hook) as well as its
    // current Direct3D texture.
    EXPECT_EQ(g_RenderDevice._lastBoundTexture, texture);
    EXPECT_EQ(g_RenderDevice._currentTexture, texture->GetD3DTexture());
    EXPECT_EQ(Stage0(D3DTSS_ADDRESSU), DWORD(D3DTADDRESS_WRAP));
    EXPECT_EQ(Stage0(D3DTSS_MAGFILTER), DWORD(D3DTEXF_POINT));
    EXPECT_EQ(Stage0(D3DTSS_COLORARG1), D3DTA_TEXTURE);
    texture->BindAlpha();
    // BindAlpha takes the colour argument from the diffuse colour instead of the texture.
    EXPECT_EQ(Stage0(D3DTSS_COLORARG1), D3DTA_DIFFUSE);

    texture->Release();
    EXPECT_EQ(texture->GetD3DTexture(), nullptr);
    texture->Release(); // twice, or never uploaded: nothing happens
    // Starting pitch at -1 shows that LockRect itself writes 0 when no texture is uploaded.
    int pitch = -1;
    EXPECT_EQ(texture->LockRect(pitch), nullptr);
    EXPECT_EQ(pitch, 0);

    // A deleted texture must not stay the device's coordinate hook.
    delete texture;
    EXPECT_EQ(g_RenderDevice._lastBoundTexture, nullptr);
    // Stage 0 is cleared so this DrawQuad runs with no texture and no hook to a deleted object.
    g_RenderDevice._device->SetTexture(0, nullptr);
    g_RenderDevice.DrawQuad(0, 0, 10, 10);
}

TEST_F(RecordedTexture, BlankPictureLocksForVideoFrames)
{
    RectangleTexture texture(16, 8, 0x7F);
    EXPECT_EQ(texture._width, 16);
    EXPECT_EQ(texture._textureHeight, 8);
    // The last byte of the 16 x 8 x 4 buffer holds the fill value, so the fill covers the whole
    // picture.
    EXPECT_EQ(texture.GetImage().GetPixels()[16 * 8 * 4 - 1], 0x7F);
    texture.Upload(false);
    int pitch = 0;
    auto* bits = static_cast<uint8_t*>(texture.LockRect(pitch));
    ASSERT_NE(bits, nullptr);
    // The pitch is 16 pixels times 4 bytes.
    EXPECT_EQ(pitch, 64);
    texture.UnlockRect();
}

// Only a picture whose every pixel is at full alpha hides what lies under it: files with and without an
// alpha channel, a single translucent pixel, the transparent padding, and pixels written after the upload.
TEST_F(RecordedTexture, OpaqueOnlyWhenEveryUploadedPixelIsAtFullAlpha)
{
    // The RGB file has no alpha channel, yet it still counts as opaque after upload.
    folder.Write("rgb.png", MakePng({6, 4, PNG_COLOR_TYPE_RGB, 8, Bytes(6 * 4 * 3, 9), {}, {}}));
    folder.Write("solid.png", Picture(6, 4, [](int, int) { return true; }));
    // Since y counts from the bottom, the single clear pixel, x = 5 and y = 3, is the top-right
    // corner.
    folder.Write("hole.png", Picture(6, 4, [](int x, int y) { return x != 5 || y != 3; }));
    const struct {
        const char* file;
        bool pad;
        bool opaque;
    } cases[] = {{"rgb.png", false, true}, {"solid.png", false, true}, {"hole.png", false, false},
                 {"solid.png", true, false}};
    for (const auto& c : cases) {
        RectangleTexture texture(folder / c.file);
        if (c.pad)
            texture.GetImage().PadToPowerOfTwo();
        EXPECT_FALSE(texture.IsOpaque()) << c.file << ": nothing is uploaded yet";
        texture.Upload(true);
        EXPECT_EQ(texture.IsOpaque(), c.opaque) << c.file << (c.pad ? " padded" : "");
        texture.Release();
        EXPECT_FALSE(texture.IsOpaque()) << c.file << ": released";
    }

    // A blank picture filled with 0xFF is opaque once uploaded, until a lock or UpdatePixels may
    // change its pixels.
    RectangleTexture frame(8, 8, 0xFF);
    frame.Upload(false);
    EXPECT_TRUE(frame.IsOpaque());
    int pitch = 0;
    ASSERT_NE(frame.LockRect(pitch), nullptr);
    frame.UnlockRect();
    EXPECT_FALSE(frame.IsOpaque()) << "pixels written through the lock";
    frame.Upload(false);
    frame.UpdatePixels();
    EXPECT_FALSE(frame.IsOpaque()) << "a changing picture";
}

TEST_F(RecordedTexture, PaddedPictureDrawsFromItsOwnPart)
{
    folder.Write("wide.png", MakePng({100, 4, PNG_COLOR_TYPE_RGB, 8, Bytes(100 * 4 * 3, 9), {}, {}}));
    RectangleTexture texture(folder / "wide.png");
    texture.GetImage().PadToPowerOfTwo();
    texture.Upload(false);
    texture.Bind();
    // The picture is 100 pixels wide but padded to 128, so the right edge samples u = 100 / 128 =
    // 0.78125.
    g_RenderDevice.DrawQuad(10, 10, 100, 4);
    ASSERT_FALSE(recording->draws.empty());
    const auto& vertices = recording->draws.back().vertices;
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_FLOAT_EQ(vertices[0].u, 0.0f);
    EXPECT_FLOAT_EQ(vertices[1].u, 0.78125f);
    // The height of 4 is already a power of two, so v still reaches 1.
    EXPECT_FLOAT_EQ(vertices[2].v, 1.0f); // 4 of 4 rows
    EXPECT_TRUE(texture._uvScaled);
    EXPECT_EQ(texture._textureWidth, 128);

    float u = 1, v = 1;
    // AdjustPointUV applies the same scale to a single point, mapping u = 1 to 0.78125.
    texture.AdjustPointUV(u, v);
    EXPECT_FLOAT_EQ(u, 0.78125f);
}

TEST_F(RecordedTexture, TransparencyWithoutAMaskIsTheRectangle)
{
    // Every pixel here is clear, yet without a hit mask only the bounds decide transparency.
    folder.Write("p.png", Picture(10, 6, [](int, int) { return false; }));
    RectangleTexture texture(folder / "p.png");
    const struct {
        int x, y;
        bool transparent;
    } cases[] = {
        {0, 0, false}, {9, 5, false}, {10, 6, false}, {-1, 0, true}, {0, -1, true}, {11, 0, true}, {0, 7, true}};
    for (const auto& c : cases)
        EXPECT_EQ(texture.IsTransparent(c.x, c.y), c.transparent) << c.x << "," << c.y;
}

TEST_F(RecordedTexture, MaskFromAlphaOrFromTheAlphamapFile)
{
    // Solid: the left half; the alphamap beside "q" says the right half instead.
    auto left = [](int x, int) { return x < 8; };
    folder.Write("p.png", Picture(16, 4, left));
    folder.Write("q.png", Picture(16, 4, left));
    folder.Write("q.alphamap", Bytes {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF});

    RectangleTexture fromAlpha;
    fromAlpha.SetHitMask(true, -1);
    // A negative threshold is raised to 1.
    EXPECT_EQ(fromAlpha._alphaThreshold, 1);
    fromAlpha.SetMaskCellSize(0);
    // A cell size of 0 becomes 1.
    EXPECT_EQ(fromAlpha.GetHitMask().GetCellSize(), 1);
    fromAlpha.Load(folder / "p.png");
    RectangleTexture fromFile;
    // The threshold is 200, but q has an alphamap beside it, so its mask follows that file rather
    // than the picture's alpha.
    fromFile.SetHitMask(true, 200);
    fromFile.Load(folder / "q.png");

    const struct {
        int x, y;
        bool alphaTransparent, fileTransparent;
    } cases[] = {{0, 0, false, true}, {7, 3, false, true}, {8, 0, true, false}, {15, 3, true, false},
        {16, 0, true, true}, {0, 4, true, true}, {-1, 0, true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(fromAlpha.IsTransparent(c.x, c.y), c.alphaTransparent) << c.x << "," << c.y;
        EXPECT_EQ(fromFile.IsTransparent(c.x, c.y), c.fileTransparent) << c.x << "," << c.y;
    }

    // Releasing drops the mask; the next load builds it again.
    fromAlpha.Release();
    // Without its mask the texture falls back to the bounds test, so a point on the clear right
    // half reads as solid.
    EXPECT_FALSE(fromAlpha.IsTransparent(12, 0));
    fromAlpha.Load(folder / "p.png");
    // Loading again rebuilds the mask from alpha, and the same point is transparent once more.
    EXPECT_TRUE(fromAlpha.IsTransparent(12, 0));
}

TEST_F(RecordedTexture, CreateFromXmlNeedsAPath)
{
    folder.Write("x.png", MakePng({6, 3, PNG_COLOR_TYPE_GRAY, 8, Bytes(18), {}, {}}));
    TiXmlElement with("texture");
    with.SetAttribute("path", folder / "x.png");
    // The unique_ptr owns the created texture and deletes it at the end of the test.
    std::unique_ptr<RectangleTexture> texture(RectangleTexture::CreateFromXml(&with));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->_width, 6);
    TiXmlElement without("texture");
    // Without a path attribute CreateFromXml returns null, so nothing needs deleting.
    EXPECT_EQ(RectangleTexture::CreateFromXml(&without), nullptr);
}

} // namespace
