/*
 * Checks how Background turns its XML into sprites and how those sprites draw on the recording
 * device. The type attribute picks the sprite class, Spear yields two sprites, Smoke goes to a
 * separate list of smoke strips, and unknown or differently cased types are logged and skipped.
 * Sprites are built from text through the BackgroundTest fixture, which registers in-memory
 * textures under ids, and the recorded quads are compared for position, size, texture coordinates
 * and colour. Later cases feed unparsable and extreme numbers, then check the background's dx
 * offset, the drawing order of particle effects, and which petals a wind sprite drives.
 */
#include "game/backgrounds/Background.h"

#include "BackgroundFixture.h"
#include "game/backgrounds/IndianEyes.h"
#include "game/backgrounds/SE_Bird.h"
#include "game/backgrounds/SE_Clouds.h"
#include "game/backgrounds/SE_CloudsStrip.h"
#include "game/backgrounds/SE_FireGlare.h"
#include "game/backgrounds/SE_FlagWave.h"
#include "game/backgrounds/SE_Lovushka.h"
#include "game/backgrounds/SE_Petal.h"
#include "game/backgrounds/SE_Rain.h"
#include "game/backgrounds/SE_Ray.h"
#include "game/backgrounds/SE_Spear.h"
#include "game/backgrounds/SE_Swing.h"
#include "game/backgrounds/SE_Wind.h"
#include "game/backgrounds/SmokeStrip.h"

#include <cmath>
#include <typeinfo>

namespace {

class BackgroundFileTest : public BackgroundTest {};

TEST_F(BackgroundFileTest, EachTypeMakesItsSpriteClass)
{
    AddTexture("Pic", 64, 32);
    const struct {
        const char* type;
        const std::type_info& made;
    } cases[] = {
        {"", typeid(Sprite)},
        {"FireGlare", typeid(SE_FireGlare)},
        {"FlagWave", typeid(SE_FlagWave)},
        {"Clouds", typeid(SE_Clouds)},
        {"CloudsStrip", typeid(SE_CloudsStrip)},
        {"Swing", typeid(SE_Swing)},
        {"Petal", typeid(SE_Petal)},
        {"Wind", typeid(SE_Wind)},
        {"Ray", typeid(SE_Ray)},
        {"Rain", typeid(SE_Rain)},
        {"Bird", typeid(SE_Bird)},
        {"lovushka", typeid(SE_Lovushka)},
        {"IndianEyes", typeid(IndianEyes)},
    };
    for (const auto& c : cases) {
        // An empty type adds no attribute at all, so the first case checks what an untyped Sprite
        // element makes.
        const std::string type = *c.type ? std::string(" type=\"") + c.type + "\"" : "";
        Background background(Parse("<Background name=\"B\"><Sprite texture=\"Pic\" nY=\"2\" n=\"1\"" + type +
                                    "/></Background>"));
        ASSERT_EQ(1u, background.GetSprites().size()) << c.type;
        const Sprite& sprite = *background.GetSprites()[0];
        // typeid on a reference to a polymorphic class gives its dynamic type, so the exact class
        // must match, not merely a base.
        EXPECT_EQ(typeid(sprite), c.made) << c.type;
    }
}

TEST_F(BackgroundFileTest, SpearsComeInPairsSmokeStandsApartAndUnknownTypesAreSkipped)
{
    // Five elements give three sprites: Spear adds two, Smoke adds only a smoke strip, "clouds"
    // and "Dragon" are dropped, and the bare Sprite is kept although it has no texture.
    Background background(Parse(R"(<Background name="Mixed" dx="12">
        <Sprite type="Spear"/>
        <Sprite type="Smoke" pointsPathKey="2"/>
        <Sprite type="clouds"/>
        <Sprite type="Dragon"/>
        <Sprite/>
    </Background>)"));
    EXPECT_EQ("Mixed", background.GetName());
    EXPECT_EQ(12, background.GetDx());
    ASSERT_EQ(3u, background.GetSprites().size());
    EXPECT_NE(nullptr, dynamic_cast<SE_Spear*>(background.GetSprites()[0].get()));
    EXPECT_NE(nullptr, dynamic_cast<SE_Spear*>(background.GetSprites()[1].get()));
    EXPECT_NE(background.GetSprites()[0].get(), background.GetSprites()[1].get());
    EXPECT_EQ(1u, background.GetSmokeStrips().size());
    EXPECT_TRUE(LogHas("Dragon"));
    EXPECT_TRUE(LogHas("clouds")) << "types are case-sensitive";
    // Update and Draw run over the mix, including the sprite without a texture, only to show they
    // complete.
    background.Update(0.1f);
    background.Draw();
}

TEST_F(BackgroundFileTest, PlainSpriteDrawsTheWholePaddedTextureAndNeverMoves)
{
    // The texture is 128 by 64 with a 100 by 50 picture; at scale 0.5 the quad is 64 by 32, so the
    // padded texture size is scaled, not the picture size.
    AddTexture("Tree", 128, 64, 100, 50);
    auto sprite = Make<Sprite>(R"(<Sprite texture="Tree" x="10" y="20" alpha="128" scale="0.5"/>)");
    for (int frame = 0; frame < 3; ++frame) {
        sprite->Update(1.0f);
        const auto quads = DrawRecorded(*sprite);
        ASSERT_EQ(1u, quads.size());
        ExpectExtent(quads[0], 10, 10 + 64, 20, 20 + 32);
        EXPECT_FLOAT_EQ(quads[0].u0, 0.0f);
        EXPECT_FLOAT_EQ(quads[0].u1, 1.0f);
        EXPECT_FLOAT_EQ(quads[0].v1, 1.0f);
        // Alpha 128 lands in the top byte of the vertex colour as 0x80, with white below it.
        EXPECT_EQ(0x80FFFFFFu, quads[0].colors[0]);
    }
    EXPECT_EQ(0xFFFFFFFFu, Render::g_RenderDevice.VertexColor()) << "the colour is set back";
}

TEST_F(BackgroundFileTest, MissingTexturesAreLoggedAndDrawNothing)
{
    auto sprite = Make<Sprite>(R"(<Sprite texture="Nowhere" x="10" y="20"/>)");
    EXPECT_EQ(nullptr, sprite->GetTexture());
    EXPECT_TRUE(LogHas("Nowhere"));
    EXPECT_TRUE(DrawRecorded(*sprite).empty());
}

TEST_F(BackgroundFileTest, BadNumbersLeaveDefaultsOrAreClamped)
{
    AddTexture("Pic", 32, 32);
    const struct {
        const char* attributes;
        D3DCOLOR color;
    } cases[] = {
        {R"(x="abc" y="" alpha="x" scale="wide")", 0xFFFFFFFF},
        {R"(alpha="300")", 0xFFFFFFFF},
        {R"(alpha="-5")", 0x00FFFFFF},
        {R"(alpha="99999999999")", 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        auto sprite = Make<Sprite>(std::string(R"(<Sprite texture="Pic" )") + c.attributes + "/>");
        const auto quads = DrawRecorded(*sprite);
        ASSERT_EQ(1u, quads.size());
        ExpectExtent(quads[0], 0, 32, 0, 32);
        EXPECT_EQ(c.color, quads[0].colors[0]) << c.attributes;
    }
}

TEST_F(BackgroundFileTest, PositionsFarOffTheScreenDrawWithoutOverflow)
{
    AddTexture("Pic", 32, 32);
    // The values sit at the int limits or at 1e30, where a conversion or sum could wrap or leave
    // the float range.
    Background background(Parse(R"(<Background name="Far" dx="2147483647">
        <Sprite type="lovushka" texture="Pic" x="2147483647" y="-2147483648" isChild="1" xCoordStart="1e30"/>
        <Sprite type="FlagWave" texture="Pic" nY="2" scale="1e30" x="2000000000"/>
        <Sprite type="Spear" texture="Pic" y="1e30" scale="1e30"/>
        <Sprite type="Bird" texture="Pic" x="2000000000" fx="-2000000000" vt="1e30"/>
        <Sprite type="FireGlare" texture="Pic" alphaMin="-2147483648" alphaMax="2147483647"/>
        <Sprite type="Smoke" texture="Pic" pointsPathKey="2" alpha="1e30" x1="1e30" h1="1e30"/>
    </Background>)"));
    // Every sprite lies far to the right of (or above) the screen: nothing of it reaches the player's view,
    // and no coordinate wraps round onto the screen or becomes a non-number.
    for (int frame = 0; frame < 5; ++frame) {
        background.Update(0.1f);
        _recording->draws.clear();
        background.Draw();
        for (const RecordedQuad& q : Quads()) {
            ASSERT_TRUE(std::isfinite(q.x0) && std::isfinite(q.x1) && std::isfinite(q.y0) && std::isfinite(q.y1));
            // The screen is 800 by 600, so a quad passes only if it lies wholly beyond one of the
            // four edges.
            EXPECT_TRUE(q.x1 < 0.0f || q.x0 > 800.0f || q.y1 < 0.0f || q.y0 > 600.0f)
                << "a quad on the screen at " << q.x0 << ", " << q.y0;
        }
    }
}

TEST_F(BackgroundFileTest, DxShiftsEverySpriteAndParticlesFollowTheirSprite)
{
    AddTexture("Pic", 16, 16);
    // The effect maker is global, so MarkerEffect is swapped in to read effect positions and draw
    // order, and both the maker and the recording pointer are reset at the end.
    SetEffectMaker(&MarkerEffect::Make);
    MarkerEffect::Recording() = _recording;
    MarkerEffect::DrawMarks().clear();
    Background background(Parse(R"(<Background name="B" dx="100">
        <Sprite texture="Pic" x="1" y="2"><PEffect name="Sparks" x="5" y="6"/></Sprite>
        <Sprite texture="Pic" x="30" y="40"/>
    </Background>)"));
    const auto* effect =
        static_cast<const MarkerEffect*>(background.GetSprites()[0]->GetEffects()->Effects().at(0));
    // The effect keeps its own PEffect coordinates, not shifted by the sprite's 1, 2 or by dx.
    EXPECT_FLOAT_EQ(5.0f, effect->x);
    EXPECT_FLOAT_EQ(6.0f, effect->y);
    _recording->draws.clear();
    background.Draw();
    const auto quads = Quads();
    ASSERT_EQ(2u, quads.size());
    // dx 100 is added to each x but not to y: 1 + 100 = 101, and the 16-wide quad ends at 117.
    ExpectExtent(quads[0], 101, 117, 2, 18);
    ExpectExtent(quads[1], 130, 146, 40, 56);
    ASSERT_EQ(1u, MarkerEffect::DrawMarks().size());
    // A mark of 1 means exactly one quad had been drawn when the effect drew: its own sprite, not
    // the second.
    EXPECT_EQ(1u, MarkerEffect::DrawMarks()[0]) << "after its sprite, before the next";
    SetEffectMaker(nullptr);
    MarkerEffect::Recording() = nullptr;
}

TEST_F(BackgroundFileTest, WindDrivesOnlyThePetalsListedBeforeIt)
{
    AddTexture("Petal", 8, 8);
    // The first Wind sees only the petal before it and counts 1; the second sees both petals and
    // counts 2.
    Background background(Parse(R"(<Background name="B">
        <Sprite type="Petal" texture="Petal" x="100" y="300" path="100"/>
        <Sprite type="Wind" v="1" t="1" durat="1"/>
        <Sprite type="Petal" texture="Petal" x="100" y="300" path="100"/>
        <Sprite type="Wind"/>
    </Background>)"));
    const auto& sprites = background.GetSprites();
    EXPECT_EQ(1u, static_cast<SE_Wind*>(sprites[1].get())->PetalCount());
    EXPECT_EQ(2u, static_cast<SE_Wind*>(sprites[3].get())->PetalCount());
}

} // namespace
