/*
 * Checks a single menu Fish: the menu fish that crosses the screen with a bubble effect and never
 * repeats its kind, background fish that start spread along their crossing and follow a size rule,
 * segment stepping in Update, frame choice and orientation in Draw, and how the bubbles' lifetime
 * is tied to their effect. SetUp registers five sequences "fish0".."fish4" whose frame counts
 * differ, so KindOf can map the bound sequence back to a kind. The fixture keeps ownership of
 * them, and TearDown empties the resource pool and clears the effect maker. Seeding with 1 keeps
 * the random paths the same on every run.
 */
#include "screens/ScreensFixture.h"
#include "support/AtOneAddress.h"

#include "foundation/Random.h"
#include "gui/EffectObserver.h"
#include "menu/Fish.h"
#include "render/TextureSequence.h"

#include <set>

namespace {

using Render::g_RenderDevice;

// Remembers where its owner put it. Lives for ever unless told to end.
class BubblesProbe : public IEffect {
public:
    void Update(float) override {}
    void Draw() override {}
    // A test sets `ends` to make the effect report itself finished.
    bool IsFinished() const override { return ends; }
    void SetPosition(float x_, float y_) override
    {
        x = x_;
        y = y_;
    }
    float x = 0, y = 0;
    bool ends = false;
};
// Every one takes the same storage, as a new effect may take the address of one deleted before it.
using FakeBubbles = AtOneAddress<BubblesProbe>;

std::unique_ptr<IEffect> MakeBubbles(const std::string&)
{
    // Ignores the effect name, so every effect the list creates is a probe at the shared address.
    return std::unique_ptr<IEffect>(new FakeBubbles);
}

class FishTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        GameSrand(1);
        // "fish0".."fish4" with 1..5 frames each, so the bound frame tells the kind apart.
        for (int kind = 0; kind < 5; ++kind) {
            auto sequence = std::make_unique<TextureSequence>("", "fish", "png", 0, 0, 1);
            for (int i = 0; i <= kind; ++i) {
                sequence->_frames.push_back(std::make_unique<RectangleTexture>(8, 8, uint8_t(255)));
                sequence->_frames.back()->Upload(true);
            }
            g_ResourceManager._sequences.Add("fish" + std::to_string(kind), sequence.get(), "", "");
            sequences.push_back(std::move(sequence));
        }
    }
    void TearDown() override
    {
        // Later tests must not be handed probes.
        SetEffectMaker(nullptr);
        g_ResourceManager._sequences = ResourcePool<TextureSequence>();
        ScreensTest::TearDown();
    }
    // Gives -1 for null or for frames that are not the fixture's.
    int KindOf(const TextureSequence* frames) const
    {
        for (std::size_t i = 0; i < sequences.size(); ++i)
            if (sequences[i].get() == frames)
                return int(i);
        return -1;
    }
    std::vector<std::unique_ptr<TextureSequence>> sequences;
};

// Seven keys 200 apart from beyond one edge to beyond the other, z 0, y within the wobble of one base.
void ExpectCrossing(const Fish& fish, float lowY, float highY, float wobble)
{
    const auto& keys = fish._path._keys;
    ASSERT_EQ(keys.size(), 7u);
    const bool rightwards = keys[0].point.x < 0;
    EXPECT_EQ(keys.front().point.x, rightwards ? -200.0f : 1000.0f);
    EXPECT_EQ(keys.back().point.x, rightwards ? 1000.0f : -200.0f);
    float minY = 1e9f, maxY = -1e9f;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].point.x, keys[0].point.x + (rightwards ? 200.0f : -200.0f) * float(i));
        EXPECT_EQ(keys[i].point.z, 0.0f);
        minY = std::min(minY, keys[i].point.y);
        maxY = std::max(maxY, keys[i].point.y);
    }
    EXPECT_LE(maxY - minY, 2 * wobble);
    EXPECT_GE(minY, lowY - wobble);
    EXPECT_LE(maxY, highY + wobble);
    // Open tangents: the ends take one-sided differences.
    EXPECT_EQ(keys[0].tangent.x, keys[1].point.x - keys[0].point.x);
}

TEST_F(FishTest, MenuFishCrossesAndNeverRepeatsItsKind)
{
    auto effects = EffectList::Create();
    Fish fish;
    fish._effectList = effects.get();
    // Given an effect list, InitMenuFish attaches bubbles, which is the list's only effect.
    fish.InitMenuFish();
    EXPECT_NE(fish._bubbles, nullptr);
    EXPECT_EQ(effects->Size(), 1u);
    int directions[2] = {0, 0};
    for (int i = 0; i < 300; ++i) {
        // -1 on the first pass, since no kind can equal it.
        const int before = i == 0 ? -1 : fish._kind;
        if (i > 0)
            fish.NewMenuPath();
        ExpectCrossing(fish, 150, 400, 10);
        // Index 1 counts crossings that start on the left, at negative x.
        directions[fish._path._keys[0].point.x < 0] += 1;
        EXPECT_NE(fish._kind, before);
        EXPECT_GE(fish._kind, 0);
        EXPECT_LE(fish._kind, 4);
        EXPECT_EQ(KindOf(fish._frames), fish._kind);
        EXPECT_GE(fish._size, 1.0f);
        EXPECT_LT(fish._size, 1.3f);
        EXPECT_EQ(fish._color.a, 255);
        EXPECT_GE(fish._color.r, 220);
        EXPECT_EQ(fish._segment, 0);
        EXPECT_EQ(fish._t, 0.0f);
    }
    // Both directions must come up often in 300 paths.
    EXPECT_GT(directions[0], 50);
    EXPECT_GT(directions[1], 50);
}

TEST_F(FishTest, BackgroundFishStartSpreadAndFollowTheSizeRule)
{
    for (bool wide : {false, true}) {
        std::set<int> segments, kinds;
        for (int i = 0; i < 300; ++i) {
            Fish fish;
            fish.InitBackground(wide);
            ExpectCrossing(fish, wide ? 250 : 350, 560, 20);
            segments.insert(fish._segment);
            kinds.insert(KindOf(fish._frames));
            EXPECT_EQ(fish._kind, -1) << "background fish keep no kind";
            // Sizes from 0.56 up to 0.7 are never chosen, and none is below 0.32.
            EXPECT_TRUE(fish._size < 0.56f || fish._size >= 0.7f) << fish._size;
            EXPECT_GE(fish._size, 0.32f);
            // The rate is the size times the animation speed divided by 18.
            EXPECT_NEAR(fish._rate / fish._animationSpeed * 18.0f, fish._size, 1e-5f);
            EXPECT_LT(fish._t, 0.99f);
        }
        // Starts fall in segments 0 to 4, never in the last one. Only wide fish may use kind 4.
        EXPECT_EQ(segments, (std::set<int>{0, 1, 2, 3, 4})) << wide;
        EXPECT_EQ(kinds, wide ? (std::set<int>{0, 1, 2, 3, 4}) : (std::set<int>{0, 1, 2, 3})) << wide;
    }
}

TEST_F(FishTest, SwimsSegmentBySegmentThenTakesANewPath)
{
    for (bool background : {false, true}) {
        Fish fish;
        if (background)
            fish.InitBackground(false);
        else
            fish.InitMenuFish();
        fish._t = 0;
        fish._segment = 0;
        // With the rate's 1/1.14 cancelling the animation speed, t grows by one per second.
        fish._rate = 1.0f / 1.14f;  // t grows by the seconds
        fish._animationSpeed = 1.14f;
        // Steps of 0.7 s: t 0.7, 0.4, 0.1, 0.8, 0.5, 0.2, 0.9, 0.6, and the seventh key ends the crossing.
        const int segments[] = {0, 1, 2, 2, 3, 4, 4, 5, 0};
        float t = 0;
        for (int step = 0; step < 9; ++step) {
            const int segment = segments[step];
            const float phase = fish._phase;
            fish.Update(0.7f);
            t += 0.7f;
            if (t > 1.0f)
                t -= 1.0f;
            EXPECT_EQ(fish._segment, segment) << background;
            if (step == 8) {
                EXPECT_EQ(fish._t, 0.0f) << "a new crossing starts at its beginning";
            } else {
                EXPECT_NEAR(fish._t, t, 1e-4f);
                // The phase also advances by 0.7 per step and wraps by subtracting 1, so 0.5
                // becomes 0.2.
                const float expected = phase + 0.7f > 1.0f ? phase - 0.3f : phase + 0.7f;
                EXPECT_NEAR(fish._phase, expected, 1e-4f);
            }
        }
        // A menu fish stays in menu mode and a background fish in background mode when it takes
        // its new path.
        EXPECT_EQ(fish._pathMode, background);
        ExpectCrossing(fish, background ? 350 : 150, background ? 560 : 400, background ? 20 : 10);
    }
}

TEST_F(FishTest, DrawPicksTheFrameKeepsThePictureUprightAndMovesTheBubbles)
{
    SetEffectMaker(&MakeBubbles);
    for (bool rightwards : {true, false}) {
        auto effects = EffectList::Create();
        Fish fish;
        fish._effectList = effects.get();
        fish.InitMenuFish();
        // Repeats new paths, for at most 2000 tries, until the fish has kind 4, whose five frames
        // give the widest frame test, and swims in the wanted direction.
        for (int i = 0; i < 2000 && (fish._kind != 4 || (fish._path._keys[0].point.x < 0) != rightwards); ++i)
            fish.NewMenuPath();
        ASSERT_EQ(fish._kind, 4);
        FakeBubbles& bubbles = *FakeBubbles::Made();
        fish._segment = 2;
        fish._t = 0.5f;
        const Vec3 p = fish._path.Value(2, 0.5f);
        const struct {
            float phase;
            int frame;
        } cases[] = {{0.0f, 0}, {0.39f, 1}, {0.5f, 2}, {0.99f, 4}, {1.0f, 4}};
        for (const auto& c : cases) {
            fish._phase = c.phase;
            recording->Forget();
            fish.Draw();
            ASSERT_EQ(recording->draws.size(), 1u);
            const auto& draw = recording->draws[0];
            EXPECT_EQ(draw.texture, sequences[4]->_frames[std::size_t(c.frame)]->GetD3DTexture()) << c.phase;
            const auto& v = draw.vertices;
            ASSERT_EQ(v.size(), 4u);
            EXPECT_NEAR(v[0].eyeX, p.x, 1e-2f);
            EXPECT_NEAR(v[0].eyeY, p.y, 1e-2f);
            // Along the swimming direction 256 x size, the picture's top always above its bottom.
            EXPECT_NEAR(std::hypot(v[1].eyeX - v[0].eyeX, v[1].eyeY - v[0].eyeY), 256 * fish._size, 1e-2f);
            EXPECT_EQ(v[1].eyeX > v[0].eyeX, rightwards);
            EXPECT_GT(v[2].eyeY, v[0].eyeY);
            EXPECT_NEAR(std::hypot(v[2].eyeX - v[0].eyeX, v[2].eyeY - v[0].eyeY), 128 * fish._size, 1e-2f);
            EXPECT_EQ(v[0].color, D3DCOLOR(0xFF000000u | fish._color.r << 16 | fish._color.g << 8 | fish._color.b));
            // The bubbles sit 130 ahead in the swimming direction and 50 above the fish.
            EXPECT_EQ(bubbles.x, rightwards ? p.x + 130 : p.x - 130);
            EXPECT_NEAR(bubbles.y, p.y + 50, 1e-3f);
            EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
        }
    }
}

// Bubbles end when their effect does (one missing from the library ends at its first update); the fish
// then leaves alone whatever effect takes their place.
TEST_F(FishTest, EndedBubblesLeaveTheEffectAtTheirAddressAlone)
{
    SetEffectMaker(&MakeBubbles);
    // Finished effects left by earlier tests are removed here, so the probe's address is free.
    g_EffectObserver.Update(0.0f);  // drops what earlier tests left
    auto effects = EffectList::Create();
    Fish fish;
    fish._effectList = effects.get();
    fish.InitMenuFish();
    fish.Update(0.1f);
    ASSERT_NE(FakeBubbles::Made()->x, 0.0f) << "running bubbles follow the fish";
    FakeBubbles::Made()->ends = true;
    // The observer removes the finished bubbles from the list.
    g_EffectObserver.Update(0.1f);
    ASSERT_TRUE(effects->Empty());
    IEffect* later = effects->AddEffect("later");
    // The next effect reuses the ended bubbles' address, so the fish could mistake it for its own
    // bubbles.
    ASSERT_EQ(later, FakeBubbles::Made());
    fish.Update(0.1f);
    // The fish must not move the new effect, so it keeps the probe's starting position.
    EXPECT_EQ(FakeBubbles::Made()->x, 0.0f);
    EXPECT_EQ(FakeBubbles::Made()->y, 0.0f);
}

TEST_F(FishTest, AFishWithoutFramesDrawsNothing)
{
    // With the pool emptied, InitMenuFish finds no frames.
    g_ResourceManager._sequences = ResourcePool<TextureSequence>();
    Fish fish;
    fish.InitMenuFish();
    EXPECT_EQ(fish._frames, nullptr);
    EXPECT_EQ(fish._bubbles, nullptr) << "no effect list, no bubbles";
    recording->Forget();
    fish.Draw();
    // Even a long update, which runs past the whole crossing, must not make a frameless fish draw.
    fish.Update(100.0f);
    fish.Draw();
    EXPECT_TRUE(recording->draws.empty());
}

TEST_F(FishTest, BackgroundFishCountComesFromTheRoot)
{
    const struct {
        const char* xml;
        std::size_t count;
        bool logged;
    } cases[] = {
        {R"(<MenuEffects/>)", 0, false},
        {R"(<MenuEffects numOfFishes="5"/>)", 5, false},
        {R"(<MenuEffects numOfFishes="-3"/>)", 0, true},
        {R"(<MenuEffects numOfFishes="32767"/>)", std::size_t(kMaxBackgroundFish), true},
    };
    for (const auto& c : cases) {
        TiXmlDocument document;
        const int before = LogCount("numOfFishes");
        const auto fish = MakeBackgroundFish(widgetstest::Root(document, c.xml));
        EXPECT_EQ(fish.size(), c.count) << c.xml;
        EXPECT_EQ(LogCount("numOfFishes") > before, c.logged) << c.xml;
        for (const auto& one : fish)
            EXPECT_TRUE(one._pathMode);
    }
}

} // namespace
