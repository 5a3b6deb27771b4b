/*
 * Keeps a fire glare's alpha inside [alphaMin, alphaMax] over 50 frames, for three settings. The
 * quad must carry that alpha and be drawn with additive blending, source alpha over one. A plain
 * quad drawn afterwards must see the usual inverse source alpha blend again.
 */
#include "game/backgrounds/SE_FireGlare.h"

#include "BackgroundFixture.h"

namespace {

class SE_FireGlareTest : public BackgroundTest {};

TEST_F(SE_FireGlareTest, AlphaStaysWithinItsBoundsAndDrawsAdditively)
{
    AddTexture("Fire", 32, 32);
    const struct {
        const char* attributes;
        int low, high;
    } cases[] = {
        {"", 0, 0},
        {R"(alphaMin="100" alphaMax="100")", 100, 100},
        {R"(alphaMin="50" alphaMax="200" v="3")", 50, 200},
    };
    for (const auto& c : cases) {
        auto glare = Make<SE_FireGlare>(std::string(R"(<Sprite texture="Fire" )") + c.attributes + "/>");
        for (int frame = 0; frame < 50; ++frame) {
            glare->Update(0.1f);
            EXPECT_GE(glare->GetAlpha(), c.low) << c.attributes;
            EXPECT_LE(glare->GetAlpha(), c.high) << c.attributes;
        }
        const auto quads = DrawRecorded(*glare);
        ASSERT_EQ(1u, quads.size());
        EXPECT_EQ(glare->GetAlpha(), AlphaOf(quads[0].colors[0]));
        EXPECT_EQ(DWORD(D3DBLEND_SRCALPHA), _recording->draws[0].SrcBlend());
        EXPECT_EQ(DWORD(D3DBLEND_ONE), _recording->draws[0].renderStates[D3DRS_DESTBLEND]);
        _recording->draws.clear();
        // A later draw shows whether the glare put the destination blend back after its own draw.
        Render::g_RenderDevice.DrawQuad(0, 0, 1, 1);
        EXPECT_EQ(DWORD(D3DBLEND_INVSRCALPHA), _recording->draws[0].renderStates[D3DRS_DESTBLEND]) << "restored";
    }
}

} // namespace
