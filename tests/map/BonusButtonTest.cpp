// The bonus-levels button: its lock by the player's progress, the rattling of a locked click, the lock's
// fall, the tooltip, and the chains' sag.
#include "MapFixture.h"

#include "gui/MessageQueue.h"
#include "map/BonusButton.h"

namespace maptest {
namespace {

class BonusButtonTest : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        // Each part gets a 40 x 20 texture, and "#Btn" gives the button the box whose middle,
        // (120, 110), the click tests use.
        for (const char* id : {"#Btn", "#Chain", "#Cover", "#Clips", "#Lock"})
            AddTexture(id, 40, 20);
        // Two tooltips are loaded, one for the closed button and one for the open one; the tests
        // check only whether a tooltip shows and its alpha, never its text.
        LoadTexts(R"(<text id="ClosedBonusLvlsTooltip"><string font="text">0</string></text>
            <text id="bonusLvlsTooltip"><string font="text">1</string></text>)");
        // Emptying the global queue here and in TearDown means Posted sees only the messages this
        // test caused.
        g_MessageQueue.Clear();
    }
    void TearDown() override
    {
        g_MessageQueue.Clear();
        MapTest::TearDown();
    }
    // A 40 x 20 button whose lower-left corner is (100, 100).
    std::unique_ptr<Map::BonusButton> Make()
    {
        TiXmlDocument document;
        document.Parse(R"(<BonusButton name="Bonus"><position x="100" y="500"/>
            <state normal="#Btn" active="#Btn" pressed="#Btn"/>
            <chain1 txID="#Chain" x="0" y="5" activePos="0.4"/><chain2 txID="#Chain" x="0" y="10" activePos="2"/>
            <cover1 txID="#Cover" x="1" y="5" activePos="0.5"/><cover2 txID="#Cover" x="1" y="10" activePos="0.5"/>
            <clips txID="#Clips" x="2" y="2"/><lock txID="#Lock" x="10" y="-15" rotX="5" rotY="8"/></BonusButton>)");
        // "Bonus" is the publisher that Posted's entries begin with, so the open button's press
        // reads "Bonus/press".
        return std::make_unique<Map::BonusButton>("Bonus", *document.RootElement());
    }
    // Posted drains the queue, so a second call returns only the messages posted since the first;
    // each entry reads publisher, slash, data.
    std::vector<std::string> Posted()
    {
        std::vector<std::string> posted;
        Message message;
        while (g_MessageQueue.PopFront(message))
            posted.push_back(message.getPublisher() + "/" + message.getData());
        return posted;
    }
};

TEST_F(BonusButtonTest, TheLockHoldsUntilThePlayerPassesTheUnlockLevelOfTheFirstCycle)
{
    struct Case {
        int cycle, maxStage, maxLevel;
        bool locked;
    };
    // The lock holds in cycle 1 up to stage 3 level 1, and opens from stage 3 level 2 or any later
    // stage or cycle. For example, {1, 3, 1} is locked and {1, 3, 2} is the first open point.
    const Case cases[] = {{1, 2, 12, true}, {1, 3, 1, true}, {1, 3, 2, false}, {1, 4, 1, false},
                          {2, 1, 1, false}, {3, 1, 1, false}};
    // One button serves every case, so IsLocked must read the player's progress at each call
    // rather than once at construction.
    auto button = Make();
    for (const Case& c : cases) {
        Player().cycle = c.cycle;
        Player().maxStage = c.maxStage;
        Player().maxLevel = c.maxLevel;
        EXPECT_EQ(button->IsLocked(), c.locked) << c.cycle << " " << c.maxStage << "." << c.maxLevel;
    }
    // A fresh button is made after the file is written; with stage 1 level 2 as the unlock point,
    // progress 1.3 lies past it.
    WriteFile("challengeOpening_settings.xml",
              R"(<challengeOpening><BonusLvlsUnlocking stage="1" level="2"/></challengeOpening>)");
    Player().cycle = 1;
    Player().maxStage = 1;
    Player().maxLevel = 3;
    EXPECT_FALSE(Make()->IsLocked()) << "the settings move the unlock point";
}

TEST_F(BonusButtonTest, ALockedClickRattlesTheLockOnceAndPressesNothing)
{
    // The fixture's player has not reached the unlock point, so this button starts locked.
    auto button = Make();
    const GamePoint middle{120, 110};
    button->MouseMove(middle);
    EXPECT_FALSE(button->MouseDown(middle));
    button->MouseUp(middle);
    EXPECT_TRUE(button->IsShaking());
    // The second click comes 0.1 s into the shake, so it must not start another rattle.
    button->Update(0.1f);
    button->MouseDown(middle);
    button->MouseUp(middle);
    EXPECT_EQ(Samples("lock"), 1) << "no second rattle while the lock shakes";
    for (const std::string& posted : Posted())
        EXPECT_NE(posted, "Bonus/press");
    button->Update(0.1f);
    EXPECT_NE(button->LockAngle(), 0.0f);
    EXPECT_NE(button->Chain(0).grid.offset, 0.0f) << "the chains sag with the lock";
    // Two 0.1 s updates have run already; eight more make 1.0 s, past the shake's length.
    for (int i = 0; i < 8; ++i)
        button->Update(0.1f);
    EXPECT_FALSE(button->IsShaking()) << "a shake lasts 0.8 s";

    // A locked button drops a bare "lockAnim" but acts on one whose data is "debug", which removes
    // the lock and starts the fall.
    button->AcceptMessage(Message("lockAnim"));
    EXPECT_FALSE(Player().isLockRemoved) << "a locked button drops the message";
    button->AcceptMessage(Message("lockAnim", "debug"));
    EXPECT_TRUE(Player().isLockRemoved) << "the debug data gets through";
    EXPECT_TRUE(button->Fall().IsRunning());
}

TEST_F(BonusButtonTest, AnOpenButtonPressesAndItsTooltipComesAfterHovering)
{
    // From cycle 2 the button is open whatever the stage, and the removed lock keeps the fall from
    // running.
    Player().cycle = 2;
    Player().isLockRemoved = true;
    auto button = Make();
    const GamePoint middle{120, 110};
    button->MouseMove(middle);
    EXPECT_TRUE(button->MouseDown(middle));
    button->MouseUp(middle);
    const std::vector<std::string> posted = Posted();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "Bonus/press"), posted.end());

    // Hovering is read from textureHost's mouse rather than from MouseMove, so the tooltip timer
    // follows this point.
    textureHost.mouse = middle;
    // Fifteen steps leave the tooltip hidden and the sixteenth shows it, so the delay ends between
    // 1.5 and 1.6 s.
    for (int i = 0; i < 15; ++i)
        button->Update(0.1f);
    EXPECT_FALSE(button->IsTooltipShown());
    button->Update(0.1f);
    EXPECT_TRUE(button->IsTooltipShown()) << "after 1.5 s";
    button->Update(0.1f);
    EXPECT_FLOAT_EQ(button->TooltipAlpha(), 1.0f) << "fades in over 0.2 s";
    EXPECT_TRUE(Player().isShownBonusLvlsTip);
    textureHost.mouse = GamePoint{10, 10};
    // Moving the mouse away hides the tooltip at once, and one 0.1 s step takes alpha from 1.0 to
    // 0.5: the fade-out also lasts 0.2 s.
    button->Update(0.1f);
    EXPECT_FALSE(button->IsTooltipShown());
    EXPECT_NEAR(button->TooltipAlpha(), 0.5f, 1e-5f);
}

TEST(ChainGrid, TheMiddleOfTheChainSagsMostAtItsActivePosition)
{
    // The grid has 10 columns and 2 rows, so nodes run 0 to 10 across and 0 to 2 down. It has no
    // texture.
    ChainGrid grid(nullptr, 10, 2);
    grid.offset = -3.0f;
    grid.activePos = 0.5f;
    // A zero time step is enough to turn the offset into the nodes' dy values.
    grid.Update(0.0f);
    const struct {
        unsigned column;
        float dy;
    } cases[] = {{0, 0.0f}, {1, 0.0f}, {5, -3.0f}, {9, 0.0f}, {10, 0.0f}};
    for (const auto& c : cases)
        for (unsigned row = 0; row <= 2; ++row)
            EXPECT_FLOAT_EQ(grid.GetNode(c.column, row).dy, c.dy) << c.column;
    EXPECT_LT(grid.GetNode(3, 0).dy, 0.0f);
    EXPECT_GT(grid.GetNode(3, 0).dy, -3.0f);
    EXPECT_FLOAT_EQ(grid.GetNode(2, 0).dy, grid.GetNode(8, 0).dy) << "the sag is even about its middle";
}

} // namespace
} // namespace maptest
