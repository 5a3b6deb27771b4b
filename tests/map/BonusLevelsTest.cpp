// The bonus-levels screen: the level list against the profile, the two sliding screens, an idol's
// opening over time and the hints.
#include "MapFixture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "gui/EffectObserver.h"
#include "gui/Layer.h"
#include "gui/TextBlock.h"
#include "map/BonusLevels.h"
#include "support/AtOneAddress.h"
#include "widgets/ListItem.h"
#include "widgets/ShowMessageHint.h"

namespace maptest {
namespace {

class BonusLevelsTest : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        AddTexture("#BonusLevelsJowl", 180, 260);
        AddTexture("#BonusLevelsHead", 180, 120);
        AddTexture("#BonusLevelsStar", 20, 20);
        // Three idols of two levels each; the first is open.
        Player().idols = {Idol{1, 1, 2, 2}, Idol{2, 3, 2, 0}, Idol{3, 5, 2, 0}};
        Player().maxBonusLevel = 1;
        g_GameInfo.getActivePlayer().hints.clear();
    }
    GUI::BonusLevels& Make()
    {
        Layer* layer = LoadLayer(R"(<GUI><Layer name="BonusLevels"><Controls><BonusLevels name="Idols"/>
            </Controls></Layer></GUI>)", "BonusLevels");
        return dynamic_cast<GUI::BonusLevels&>(*layer->getWidget("Idols"));
    }
    static std::vector<int> States(const GUI::BonusLevels& screen)
    {
        std::vector<int> states;
        for (const auto& item : screen.Items())
            states.push_back(item->GetState());
        return states;
    }
    static void Run(GUI::BonusLevels& screen, float seconds, float frame = 0.01f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += frame)
            screen.Update(frame);
    }
};

TEST_F(BonusLevelsTest, TheLevelListFollowsTheProfileAndOpenIdols)
{
    GUI::BonusLevels& screen = Make();
    EXPECT_EQ(States(screen), (std::vector<int>{0, 2, 3, 3, 3, 3})) << "done, next, locked";

    Player().maxBonusLevel = 2;
    screen.AcceptMessage(Message("SetLevelNormal"));
    screen.AcceptMessage(Message("UnlockNext"));
    EXPECT_EQ(States(screen), (std::vector<int>{0, 0, 3, 3, 3, 3})) << "the guarding idol is closed";
    Player().idols[1].state = 2;
    screen.AcceptMessage(Message("UnlockNext"));
    EXPECT_EQ(States(screen), (std::vector<int>{0, 0, 2, 3, 3, 3}));

    Player().maxBonusLevel = 0;
    screen.AcceptMessage(Message("SetLevelNormal"));
    Player().maxBonusLevel = 6;
    screen.AcceptMessage(Message("UnlockNext"));
    EXPECT_EQ(States(screen), (std::vector<int>{0, 0, 2, 3, 3, 3})) << "no level 0 to set, no level 6 to unlock";

    Player().idols.assign(6, Idol{1, 0, 10, 2});
    Player().maxBonusLevel = 60;
    screen.AcceptMessage(Message("Init"));
    screen.AcceptMessage(Message("UnlockNext"));
    EXPECT_EQ(States(screen), std::vector<int>(60, 0));
}

TEST_F(BonusLevelsTest, ScreensSlideOneAtATimeAndAScrollEndsAnOpening)
{
    GUI::BonusLevels& screen = Make();
    screen.AcceptMessage(Message("PrevScreen"));
    EXPECT_EQ(screen.Scroll(), 0.0f) << "no screen before the first";
    screen.AcceptMessage(Message("NextScreen"));
    EXPECT_EQ(screen.Screen(), 1);
    EXPECT_EQ(screen.Scroll(), 1.0f);
    Run(screen, 0.5f);
    const float halfway = screen.Scroll();
    screen.AcceptMessage(Message("PrevScreen"));
    EXPECT_EQ(screen.Scroll(), halfway) << "no new scroll during one";
    Run(screen, 0.6f);
    EXPECT_EQ(screen.Scroll(), 0.0f);
    screen.AcceptMessage(Message("NextScreen"));
    EXPECT_EQ(screen.Scroll(), 0.0f) << "no screen after the second";

    screen.AcceptMessage(Message("PrevScreen"));
    Run(screen, 1.05f);
    EXPECT_EQ(screen.Screen(), 0);

    Player().completedChallenges = 3;
    screen.AcceptMessage(Message("CheckCondition"));
    EXPECT_EQ(Player().idols[1].state, 1);
    Run(screen, 1.0f);
    screen.AcceptMessage(Message("NextScreen"));
    EXPECT_EQ(Player().idols[1].state, 2) << "the opening ends at once, the idol open";
    EXPECT_EQ(screen.Opening(), 1.0f);
}

TEST_F(BonusLevelsTest, AnIdolOpensInItsTimeAndUnlocksItsFirstLevel)
{
    GUI::BonusLevels& screen = Make();
    Player().maxBonusLevel = 2;
    Player().completedChallenges = 3;
    screen.AcceptMessage(Message("Init"));
    screen.AcceptMessage(Message("CheckCondition"));
    ASSERT_EQ(Player().idols[1].state, 1);
    ASSERT_EQ(screen.Stars().size(), 3u) << "one star per challenge the idol asks";
    EXPECT_EQ(screen.LianaPieces().size(), 11u);
    EXPECT_EQ(Samples("IdolOpen"), 1);
    EXPECT_NEAR(screen.Stars()[0]->Delay() + screen.Stars()[0]->Duration(), 1.0f, 1e-5f);
    EXPECT_TRUE(g_GameInfo.IsHintShow("BonusLevelsHint")) << "recorded, not shown";
    EXPECT_EQ(screen.Hint(), nullptr);

    Run(screen, 3.15f);
    EXPECT_EQ(screen.ShakeTime(), 0.0f) << "no star has finished its squash yet";
    Run(screen, 0.1f);
    EXPECT_NE(screen.Shake(), 0.0f) << "the first star landed at 3.2 s: the jaw shakes";
    Run(screen, 2.4f);
    EXPECT_EQ(screen.Opening(), 0.0f) << "the jaw drops 2.5 s after the first star";
    Run(screen, 0.35f);
    EXPECT_GT(screen.Opening(), 0.5f);
    EXPECT_EQ(Player().idols[1].state, 1);
    Run(screen, 0.25f);
    EXPECT_EQ(Player().idols[1].state, 2) << "half a second of real time";
    EXPECT_EQ(States(screen)[2], 2) << "the idol's first level is unlocked";
}

TEST_F(BonusLevelsTest, EveryStarValueTakesItsOwnRandomDraw)
{
    // Particle systems draw from the generator too: effects without one leave the stars' own draws.
    SetEffectMaker([](const std::string& name) -> std::unique_ptr<IEffect> {
        ParticleEffect prototype;
        prototype.SetName(name);
        return std::make_unique<ParticleEffectRunner>(&prototype);
    });
    GUI::BonusLevels& screen = Make();
    const int column = 1;
    GameSrand(77);
    screen.AnimateStars(4, column);
    ASSERT_EQ(screen.Stars().size(), 4u);

    // The same draws again: first the vine (one start angle, three values per piece), then per star the
    // turning point, the landing point, the delay, (after the first star) the duration and the spin.
    GameSrand(77);
    auto r = [] { return float(GameRand()) / 32767.0f; };
    for (int i = 0; i < 1 + 11 * 3; ++i)
        r();
    const int baseX = 311;
    for (int i = 0; i < 4; ++i) {
        const GUI::BonusLevelStar& star = *screen.Stars()[std::size_t(i)];
        const float turn = float(baseX - 100 + int(r() * (180.0f + 200.0f - 0.001f)));
        const float land = float(baseX + 78 + int(r() * (180.0f - 78.0f - 0.001f)) - 58);
        const float delay = i == 0 ? r() * 0.199f : r() * 1.999f;
        const float duration = i == 0 ? 1.0f - delay : 1.0f + r() * (1.299f - delay);
        const int spin = 200 + int(r() * 399.999f);
        EXPECT_FLOAT_EQ(star.PathX().GetValue(0.5f), turn) << "star " << i;
        EXPECT_FLOAT_EQ(star.PathX().GetValue(1.0f), land) << "star " << i;
        EXPECT_FLOAT_EQ(star.Delay(), delay) << "star " << i;
        EXPECT_FLOAT_EQ(star.Duration(), duration) << "star " << i;
        EXPECT_EQ(star.Spin(), spin) << "star " << i;
    }
}

// An effect that runs a few updates; it records where it was put.
class ShortLivedProbe : public IEffect {
public:
    void Update(float) override { --_life; }
    void Draw() override {}
    bool IsFinished() const override { return _life <= 0; }
    void SetPosition(float x, float y) override { position = {x, y}; }

    std::pair<float, float> position{-1.0f, -1.0f};

private:
    int _life = 3;
};
// Every one takes the same storage, as a later effect may take the address of one deleted before it.
using ShortLivedEffect = AtOneAddress<ShortLivedProbe>;

// "ParticleEffect" (which no screen of the game sends; scripts may) starts the screen's effect of the name it
// carries at the point of its variables.
TEST_F(BonusLevelsTest, AParticleEffectMessageStartsTheNamedEffectAtItsPoint)
{
    static std::vector<std::string> made;
    made.clear();
    SetEffectMaker([](const std::string& name) -> std::unique_ptr<IEffect> {
        made.push_back(name);
        return std::make_unique<ShortLivedProbe>();
    });
    GUI::BonusLevels& screen = Make();
    Message message("ParticleEffect", "BonusLevelsUnlockNext");
    message.getVariables().setInt("posX", 186);
    message.getVariables().setInt("posY", 376);
    screen.AcceptMessage(message);
    EXPECT_EQ(made, std::vector<std::string>{"BonusLevelsUnlockNext"});
    ASSERT_EQ(screen.GetEffects()->Effects().size(), 1u);
    const auto* probe = dynamic_cast<const ShortLivedProbe*>(screen.GetEffects()->Effects().front());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->position, (std::pair<float, float>{186.0f, 376.0f}));
}

// A tail dies of age before a long flight ends and is deleted; the star must not move or stop the effect
// that takes its address afterwards.
TEST_F(BonusLevelsTest, AStarLeavesAloneTheEffectThatTakesItsDeadTailsPlace)
{
    // Only the tail and the later effect take the one storage: the screen's other effects run beside them.
    SetEffectMaker([](const std::string& name) -> std::unique_ptr<IEffect> {
        if (name == "BLStarTail" || name == "later")
            return std::make_unique<ShortLivedEffect>();
        return std::make_unique<ShortLivedProbe>();
    });
    GUI::BonusLevels& screen = Make();
    GameSrand(77);
    screen.AnimateStars(1, 1);
    ASSERT_EQ(screen.Stars().size(), 1u);
    Run(screen, 0.2f);  // the first star leaves within 0.2 s and flies for the rest of a second
    for (int i = 0; i < 3; ++i)
        g_EffectObserver.Update(0.01f);
    ASSERT_TRUE(screen.GetEffects()->Empty()) << "the tail has died";
    Widget other("other");
    auto* later = static_cast<ShortLivedEffect*>(other.AddEffect("later"));
    Run(screen, 0.3f);
    EXPECT_EQ(later->position, std::make_pair(-1.0f, -1.0f));
}

// A slide to the second screen ends at every frame rate, and the second screen's idol that the player's
// challenges reach starts opening then.
TEST_F(BonusLevelsTest, ASlideEndsAtEveryFrameRateAndOpensTheIdolItReaches)
{
    for (const float frame : {0.01f, 1.0f / 30.0f, 1.0f / 60.0f}) {
        g_GUIManager.DeleteLayers();
        Player().idols = {Idol{1, 1, 2, 2}, Idol{2, 3, 2, 2}, Idol{3, 5, 2, 2}, Idol{4, 7, 2, 0}};
        Player().completedChallenges = 7;
        GUI::BonusLevels& screen = Make();
        screen.AcceptMessage(Message("NextScreen"));
        Run(screen, 1.05f, frame);
        EXPECT_EQ(screen.Screen(), 1) << frame;
        EXPECT_EQ(screen.Scroll(), 0.0f) << frame;
        EXPECT_EQ(Player().idols[3].state, 1) << frame;
    }
}

// The jaw may drop fully open a frame before the opening's time is up (at 30 or 60 frames a second it
// does): the opening ends there, it does not stop short of opening the idol.
TEST_F(BonusLevelsTest, AnIdolOpensAtEveryFrameRateAlsoWhenItAsksForNoChallenge)
{
    const struct {
        int challenges;
        float frame;
    } cases[] = {{0, 0.01f}, {0, 1.0f / 30.0f}, {0, 1.0f / 60.0f}, {3, 1.0f / 30.0f}, {3, 1.0f / 60.0f}};
    for (const auto& c : cases) {
        g_GUIManager.DeleteLayers();
        Player().idols[0] = Idol{1, c.challenges, 2, 0};
        Player().completedChallenges = c.challenges;
        GUI::BonusLevels& screen = Make();
        screen.AcceptMessage(Message("CheckCondition"));
        ASSERT_EQ(Player().idols[0].state, 1);
        EXPECT_EQ(screen.Stars().empty(), c.challenges == 0);
        Run(screen, 8.0f, c.frame);
        EXPECT_EQ(Player().idols[0].state, 2) << c.challenges << " challenges, frame " << c.frame;
    }
}

TEST_F(BonusLevelsTest, TheHintsShowOnceAndAClosedIdolTellsItsCondition)
{
    GUI::BonusLevels& screen = Make();
    screen.AcceptMessage(Message("CheckCondition"));
    ASSERT_NE(screen.Hint(), nullptr) << "no idol opens: the screen explains itself";
    screen.Hint()->setState(1);
    screen.AcceptMessage(Message("MessageBoxBtn2", "press"));
    EXPECT_EQ(screen.Hint()->getState(), 2);
    for (int i = 0; i < 200 && screen.Hint(); ++i)
        screen.Update(0.05f);
    ASSERT_EQ(screen.Hint(), nullptr);
    screen.AcceptMessage(Message("CheckCondition"));
    EXPECT_EQ(screen.Hint(), nullptr) << "once per player";

    // A click on the second idol's stone head (its jaw corner lies at (311, 375)).
    screen.MouseDown(GamePoint{320 + 60, 375 - 100});
    ASSERT_NE(screen.Hint(), nullptr);
    EXPECT_EQ(g_TextVariables["idolCondition"], "3");
    screen.MouseDown(GamePoint{110, 300});
    EXPECT_EQ(g_TextVariables["idolCondition"], "3") << "clicks wait while a hint shows";
}

// The count of completed challenges at the bottom carries its label, a plain string resource, left of it.
TEST_F(BonusLevelsTest, TheChallengeCountIsLabelledWithItsStringResource)
{
    for (const char* font : {"Europe15", "Kabel22"})
        AddFont(font);
    LoadTexts(R"(<string id="Total">12</string>)");
    Player().completedChallenges = 7;
    GUI::BonusLevels& screen = Make();
    recording->draws.clear();
    screen.Draw();
    std::vector<float> starts;
    for (const auto* draw : DrawsOf(atlas))
        starts.push_back(std::round(draw->vertices[0].eyeX));
    for (const char* font : {"Europe15", "Kabel22"})
        Render::g_RenderDevice._fonts.erase(font);
    // The label's two digits start at x 210; the count's one digit ends at 296.
    EXPECT_NE(std::find(starts.begin(), starts.end(), 210.0f), starts.end()) << ::testing::PrintToString(starts);
    EXPECT_NE(std::find(starts.begin(), starts.end(), 286.0f), starts.end()) << ::testing::PrintToString(starts);
}

} // namespace
} // namespace maptest
