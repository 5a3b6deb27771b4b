/*
 * Exercises ChunkedTexture, which cuts a large picture into chunk textures laid out row by row and
 * draws them as quads on the recording device. The tests cover how chunk sides are read from XML,
 * the cut itself with its transparent padding, and skipping cells without visible texels when
 * blending hides them. They also cover release and re-upload through the resource manager's
 * chunked pool, a missing picture, and declarations in resource files. DrawableTest supplies the
 * recording device, Quads and the test folder that WritePng and Write fill.
 */
#include "render/ChunkedTexture.h"

#include "DrawableFixtures.h"
#include "render/ResourceManagerImpl.h"

#include <tinyxml.h>

namespace {

using ChunkedTextureTest = DrawableTest;

TEST_F(ChunkedTextureTest, ChunkSidesRoundUpToPowersOfTwo)
{
    // Each case pairs attributes with the expected sides. 300 rounds up to 512 and 100 up to 128.
    // Zero, negative and absent sides keep 256, 1 stays 1, and 2000000000 stops at 8192.
    const struct {
        const char* attributes;
        int width, height;
    } cases[] = {
        {R"(chunkWidth="300")", 512, 256}, {R"(chunkWidth="256")", 256, 256}, {R"(chunkWidth="0")", 256, 256},
        {R"(chunkWidth="-5")", 256, 256},  {"", 256, 256},                    {R"(chunkWidth="1")", 1, 256},
        {R"(chunkHeight="100")", 256, 128}, {R"(chunkWidth="2000000000")", 8192, 256},
    };
    for (const auto& c : cases) {
        TiXmlDocument document;
        document.Parse((std::string(R"(<chunked path="big.png" )") + c.attributes + "/>").c_str());
        std::unique_ptr<ChunkedTexture> texture(ChunkedTexture::FromXml(document.RootElement()));
        ASSERT_NE(texture, nullptr) << c.attributes;
        EXPECT_EQ(texture->chunkWidth, c.width) << c.attributes;
        EXPECT_EQ(texture->chunkHeight, c.height) << c.attributes;
    }
    // Without a path attribute FromXml makes nothing and returns null.
    TiXmlDocument document;
    document.Parse(R"(<chunked chunkWidth="64"/>)");
    EXPECT_EQ(ChunkedTexture::FromXml(document.RootElement()), nullptr);
}

TEST_F(ChunkedTextureTest, PictureIsCutRowByRowAndDrawnWhole)
{
    // A 600 x 300 picture with 256 chunks needs 3 columns (768 wide) and 2 rows (512 high).
    WritePng("big.png", 600, 300, 0xFF102030);
    ChunkedTexture texture;
    texture.Load("big.png");
    EXPECT_EQ(texture.rows, 2);
    EXPECT_EQ(texture.columns, 3);
    // Offsets step by 256 across a row and then down to the next row, matching the chunks' order.
    const int offsets[][2] = {{0, 0}, {256, 0}, {512, 0}, {0, 256}, {256, 256}, {512, 256}};
    ASSERT_EQ(texture.chunks.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(texture.chunks[i].offsetX, offsets[i][0]);
        EXPECT_EQ(texture.chunks[i].offsetY, offsets[i][1]);
        EXPECT_EQ(texture.chunks[i].texture->GetImage().GetWidth(), 256);
    }

    // The right column holds 88 pixels of the picture; the rest of the chunk is transparent.
    const Image& edge = texture.chunks[2].texture->GetImage();
    const int bytes = edge.GetBytesPerPixel();
    const uint8_t* row = edge.GetPixels();
    // The right column gets 600 - 2 * 256 = 88 picture columns. Column 87 still carries the fill
    // byte 0x30, and every byte of column 88 is padding.
    EXPECT_EQ(row[87 * bytes], 0x30);
    for (int b = 0; b < bytes; ++b)
        EXPECT_EQ(row[88 * bytes + b], 0) << "byte " << b;
    // The top row of chunks holds 44 rows of the picture.
    const uint8_t* corner = texture.chunks[5].texture->GetImage().GetPixels();
    // Chunk rows are 256 texels wide. The lower chunks get 300 - 256 = 44 picture rows, so row 43
    // starts with picture bytes and row 44 with padding.
    EXPECT_EQ(corner[size_t(43) * 256 * bytes], 0x30);
    EXPECT_EQ(corner[size_t(44) * 256 * bytes], 0);

    // After Upload the chunk's pixel copy is gone and only the device texture remains.
    texture.Upload();
    EXPECT_EQ(texture.chunks[0].texture->GetImage().GetPixels(), nullptr);
    texture.Draw(0, 0);
    const std::vector<RecordedQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 6u);
    // The largest right and top edges give the drawn extent: 3 * 256 = 768 by 2 * 256 = 512.
    float right = 0, top = 0;
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(_recording->draws[i].texture, texture.chunks[i].texture->GetD3DTexture());
        right = std::max(right, quads[i].x1);
        top = std::max(top, quads[i].y1);
    }
    EXPECT_FLOAT_EQ(right, 768.0f);
    EXPECT_FLOAT_EQ(top, 512.0f);
}

// A 64 x 64 picture, transparent but for two small spots, cut into chunks of 32: one spot inside the
// top right chunk's first cell, one on the border of two cells of the bottom left chunk.
void WriteSpottedPicture(const std::string& path)
{
    // The buffer is zero-filled, and spot sets only the fourth byte of a pixel, so every other
    // texel stays transparent.
    PixelBuffer pixels(new uint8_t[64 * 64 * 4]());
    const auto spot = [&](int x, int y) { pixels[(size_t(y) * 64 + x) * 4 + 3] = 0xFF; };
    // x 40 to 43 at y 5 lies in the top right chunk, which covers x 32 to 63 and y 0 to 31.
    for (int x = 40; x < 44; ++x)
        spot(x, 5);
    spot(16, 52);
    Image image;
    image.SetPixels(64, 64, 4, kPixel8888, true, pixels);
    ASSERT_TRUE(SavePngImage(image, path));
}

TEST_F(ChunkedTextureTest, WhereTransparentTexelsDrawNothingOnlyTheCellsNearVisibleOnesAreDrawn)
{
    WriteSpottedPicture("spots.png");
    ChunkedTexture texture;
    texture.chunkWidth = texture.chunkHeight = 32;
    texture.Load("spots.png");
    texture.Upload();
    ASSERT_EQ(texture.chunks.size(), 4u);

    const struct {
        bool blending;
        int mode;
        size_t quads;
    } cases[] = {{true, 2, 2}, {true, 0, 2}, {false, 0, 4}};
    for (const auto& c : cases) {
        _recording->draws.clear();
        Render::g_RenderDevice.SetAlphaBlending(c.blending);
        Render::g_RenderDevice.SetBlendMode(c.mode);
        // Drawing at (100, 200) shifts every quad by that origin.
        texture.Draw(100, 200);
        const std::vector<RecordedQuad> quads = Quads();
        ASSERT_EQ(quads.size(), c.quads) << "blending " << c.blending << " mode " << c.mode;
        if (c.quads == 4)
            continue;
        // The first spot's cell; the second spot at x 16 shows in the cell on its left too.
        const float expected[2][8] = {{132, 148, 200, 216, 0, 0.5f, 0, 0.5f}, {100, 132, 248, 264, 0, 1, 0.5f, 1}};
        for (int i = 0; i < 2; ++i) {
            const RecordedQuad& q = quads[size_t(i)];
            const float got[8] = {q.x0, q.x1, q.y0, q.y1, q.u0, q.u1, q.v0, q.v1};
            for (int k = 0; k < 8; ++k)
                EXPECT_FLOAT_EQ(got[k], expected[i][k]) << "quad " << i << " value " << k;
        }
    }
}

TEST_F(ChunkedTextureTest, PoolReleaseAndUploadCutThePictureAgain)
{
    WritePng("menu/mask.png", 512, 256);
    Core::ResourceManagerImpl manager;
    manager._chunked.Add("Mask", new ChunkedTexture(), "menu/mask.png", "Menu");
    // Uploading the group cuts the 512 x 256 picture into two 256-wide chunks and uploads them.
    manager.UploadResourceGroup("Menu");
    ChunkedTexture& texture = *manager._chunked.Get("Mask");
    ASSERT_EQ(texture.chunks.size(), 2u);
    EXPECT_NE(texture.chunks[1].texture->GetD3DTexture(), nullptr);
    // Release empties the chunk list but keeps rows and columns. The next upload cuts the picture
    // from the file again, with the second chunk back at x 256.
    manager.ReleaseResourceGroup("Menu");
    EXPECT_TRUE(texture.chunks.empty());
    EXPECT_EQ(texture.columns, 2) << "rows and columns stay";
    manager.UploadResourceGroup("Menu");
    ASSERT_EQ(texture.chunks.size(), 2u);
    EXPECT_EQ(texture.chunks[1].offsetX, 256);
    texture.Draw(10, 10);
    EXPECT_EQ(Quads().size(), 2u);
    // ReleaseAllTextures empties the chunks of pooled textures as well.
    manager.ReleaseAllTextures();
    EXPECT_TRUE(texture.chunks.empty());
}

TEST_F(ChunkedTextureTest, MissingPictureGivesNoChunks)
{
    // The path constructor loads at once. A missing file leaves no chunks and logs its name, and
    // Upload and Draw then do nothing.
    ChunkedTexture texture("nowhere.png");
    EXPECT_TRUE(texture.chunks.empty());
    texture.Upload();
    texture.Draw(0, 0);
    EXPECT_TRUE(_recording->draws.empty());
    EXPECT_TRUE(LogHas("nowhere"));
}

TEST_F(ChunkedTextureTest, ResourceFilesDeclareChunkedTextures)
{
    WritePng("menu/mask.png", 512, 256);
    WritePng("menu/col.png", 300, 40);
    // The entries cover a rounded width with a group, a delayed upload with a height, a missing
    // id, a width that is not a number, a repeated id and a missing picture.
    Write("res/menu.xml", R"(<Resources><Textures2D basePath="menu/">
        <chunkedTexture id="MENU_MASK" path="mask.png" chunkWidth="300" group="Menu"/>
        <chunkedTexture id="COLONADA" path="col.png" chunkHeight="64" upload="false"/>
        <chunkedTexture path="nameless.png"/>
        <chunkedTexture id="Wide" path="mask.png" chunkWidth="wide"/>
        <chunkedTexture id="MENU_MASK" path="other.png"/>
        <chunkedTexture id="Gone" path="missing.png"/>
      </Textures2D></Resources>)");
    Core::ResourceManagerImpl manager;
    manager.LoadResource("res/menu.xml");

    const struct {
        const char* id;
        int chunkWidth, chunkHeight;
        size_t chunks;
        const char* group;
    } cases[] = {
        {"MENU_MASK", 512, 256, 1, "Menu"},
        {"COLONADA", 256, 64, 0, "Common"},  // waits for its group
        {"Wide", 256, 256, 2, "Common"},     // not a number: the default side
        {"Gone", 256, 256, 0, "Common"},
    };
    for (const auto& c : cases) {
        const auto* holder = manager._chunked.Find(c.id);
        ASSERT_NE(holder, nullptr) << c.id;
        EXPECT_EQ(holder->_resource->chunkWidth, c.chunkWidth) << c.id;
        EXPECT_EQ(holder->_resource->chunkHeight, c.chunkHeight) << c.id;
        EXPECT_EQ(holder->_resource->chunks.size(), c.chunks) << c.id;
        EXPECT_EQ(holder->_group, c.group) << c.id;
    }
    EXPECT_EQ(manager._chunked.Find("MENU_MASK")->_path, "menu/mask.png") << "the first registration wins";
    EXPECT_TRUE(LogHas("\"chunkedTexture\" without \"id\" skipped"));
    EXPECT_TRUE(LogHas("\"chunkWidth\" is not a number: wide"));
    EXPECT_TRUE(LogHas("chunked texture id \"MENU_MASK\" is registered with menu/mask.png"));
    EXPECT_TRUE(LogHas("Image file menu/missing not found"));

    // Uploading "Common" finally cuts COLONADA: 300 x 40 at 256 x 64 gives two columns in one row.
    manager.UploadResourceGroup("Common");
    ChunkedTexture& colonnade = *manager._chunked.Get("COLONADA");
    ASSERT_EQ(colonnade.chunks.size(), 2u);
    colonnade.Draw(0, 0);
    EXPECT_EQ(Quads().size(), 2u);
    manager.ReleaseAllTextures();
}

} // namespace
