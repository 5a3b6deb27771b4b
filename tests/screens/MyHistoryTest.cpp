#include "ScreensFixture.h"

#include "foundation/MathConstants.h"
#include "profile/GameInfo.h"
#include "screens/MyHistory.h"

namespace {

class MyHistoryTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        const std::string hundred(100, 'a');
        LoadTexts(R"(<text id="History1"><string font="test">)" + hundred + R"(</string></text>)"
                  R"(<text id="History2"><string font="test">)" + hundred + R"(</string></text>)"
                  R"(<text id="Congratulation1"><string font="test">Well done #PlayerName#</string></text>)"
                  R"(<text id="Credits1"><string font="test">A B</string></text>)"
                  R"(<text id="Credits2"><string font="test">C</string></text>)"
                  R"(<text id="Credits4"><string font="test">never reached</string></text>)");
        // Every page is measured and drawn in it.
        AddFont("Kabel26", 26);
        book = Make<MyHistory>(R"(<MyHistory name="Book"/>)");
    }
    void TearDown() override
    {
        book.reset();
        g_TextVariables.erase("PlayerName");
        ScreensTest::TearDown();
    }
    void Advance(float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds - dt / 2; t += dt)
            book->Update(dt);
    }
    std::unique_ptr<MyHistory> book;
};

TEST_F(MyHistoryTest, CountdownPressAndReleaseOnStoryPages)
{
    ASSERT_EQ(book->ActivePages().size(), 3u) << "the story always has three pages";
    EXPECT_EQ(LogCount("no text \"History3\""), 1);
    EXPECT_EQ(book->ActivePages()[0].items.size(), 100u);
    EXPECT_NEAR(book->GetCountdown(), 6.0f, 1e-4f) << "first story page: one second less";

    // A press during the countdown shows the page at once and swallows its own release.
    book->Update(0.5f);
    book->MouseDown(GamePoint{0, 0});
    for (const auto& item : book->ActivePages()[0].items)
        EXPECT_FLOAT_EQ(item.progress, 1.0f);
    book->MouseUp(GamePoint{0, 0});
    EXPECT_TRUE(Posted().empty());
    book->Update(0.05f);
    EXPECT_LT(book->GetCountdown(), 0.0f) << "the hint comes up";
    book->Draw();

    // On the first page a release continues and parks the countdown.
    book->MouseUp(GamePoint{0, 0});
    EXPECT_EQ(Posted(), std::vector<std::string>{"Next/press"});
    EXPECT_FLOAT_EQ(book->GetCountdown(), 10000.0f);
    Advance(30.0f, 0.5f);
    EXPECT_TRUE(Posted().empty()) << "nothing advances until another page is laid out";

    // Other pages: 100 letters give 7 s, then 12 s after the hint the page moves on by itself.
    book->AcceptMessage(Message("SetPage", 1));
    EXPECT_TRUE(book->ActivePages()[0].hidden);
    EXPECT_NEAR(book->GetCountdown(), 7.0f, 1e-4f);
    Advance(7.0f + 11.9f);
    EXPECT_TRUE(Posted().empty());
    book->Update(0.2f);
    EXPECT_EQ(Posted(), std::vector<std::string>{"Next/press"}) << "until the script turns the page";

    // A page past the last goes back to page 0 and lays nothing out.
    book->AcceptMessage(Message("SetPage", 5));
    EXPECT_EQ(book->GetCurrent(), 0);
    book->AcceptMessage(Message("SetPage", -1));
    EXPECT_EQ(book->GetCurrent(), 0);
}

TEST_F(MyHistoryTest, CreditsWrapAndExitOnAPress)
{
    book->AcceptMessage(Message("SetCredits"));
    book->AcceptMessage(Message("Reset"));
    ASSERT_EQ(book->ActivePages().size(), 2u) << "the set ends at the first missing number";
    book->AcceptMessage(Message("SetPage", 0));
    EXPECT_EQ(book->ActivePages()[0].items.size(), 2u) << "spaces make no letter";
    const auto& page = book->ActivePages()[0];
    EXPECT_GE(page.x, 50.0f);
    EXPECT_LT(page.x, 750.0f);

    Advance(3.2f);
    book->MouseUp(GamePoint{0, 0});
    EXPECT_EQ(book->GetCurrent(), 1) << "a release after the countdown turns the slide";
    // Automatic advance 4 s after the countdown ran out, wrapping to page 0.
    Advance(3.04f + 4.1f);
    EXPECT_EQ(book->GetCurrent(), 0);

    book->MouseDown(GamePoint{0, 0});
    EXPECT_EQ(Posted(), std::vector<std::string>{"ExitCredits/"});
    book->Draw();
}

TEST_F(MyHistoryTest, CongratulationCarriesThePlayerNameAndShowZeroFreezes)
{
    book->AcceptMessage(Message("SetCongratulation"));
    book->AcceptMessage(Message("Reset"));
    book->AcceptMessage(Message("SetPage", 0));
    ASSERT_EQ(book->ActivePages().size(), 1u);
    EXPECT_EQ(book->GetMode(), MyHistory::CongratulationMode);
    Advance(4.0f);
    book->MouseUp(GamePoint{0, 0});
    EXPECT_EQ(Posted(), std::vector<std::string>{"Next/press"});

    book->AcceptMessage(Message("Show", 0));
    EXPECT_TRUE(book->ActivePages()[0].hidden);
    const float countdown = book->GetCountdown();
    Advance(30.0f, 0.5f);
    EXPECT_FLOAT_EQ(book->GetCountdown(), countdown) << "frozen";
    EXPECT_TRUE(Posted().empty());
    for (const auto& item : book->ActivePages()[0].items)
        EXPECT_LT(item.progress, 0.0f) << "the hidden page's letters have faded out";
}

TEST_F(MyHistoryTest, AFlyingLetterTurnsAndScalesItsGlowWithIt)
{
    ASSERT_FALSE(book->ActivePages()[0].items.empty());
    // The first letter a third of the way in: turned, enlarged and glowing; the others still wait.
    auto& letter = const_cast<MyHistory::StoryItem&>(book->ActivePages()[0].items[0]);
    letter.progress = 0.3f;
    letter.angle = 10.0f;
    const float g = std::sin(0.3f * kPi);
    const int copies = int(g * 10.0f);
    recording->Forget();
    book->Draw();
    ASSERT_GE(recording->draws.size(), std::size_t(1 + copies));

    // One edge of the letter's first glyph, as drawn: each copy's is the same edge, turned alike and
    // enlarged by the copy's own factor.
    const auto edge = [](const D3D8::RecordedDraw& draw) {
        return std::make_pair(draw.vertices[1].eyeX - draw.vertices[0].eyeX,
                              draw.vertices[1].eyeY - draw.vertices[0].eyeY);
    };
    const auto [lx, ly] = edge(recording->draws[0]);
    ASSERT_GT(std::min(std::abs(lx), std::abs(ly)), 0.1f * std::max(std::abs(lx), std::abs(ly)))
        << "the letter is drawn turned";
    for (int j = 0; j < copies; ++j) {
        const float factor = 1.1f + 0.9f * float(j) / 10.0f;
        const auto [gx, gy] = edge(recording->draws[std::size_t(1 + j)]);
        EXPECT_NEAR(gx, lx * factor, 0.01f) << "copy " << j;
        EXPECT_NEAR(gy, ly * factor, 0.01f) << "copy " << j;
    }
}

TEST_F(MyHistoryTest, CongratulationGreetsThePlayerWhoPlaysNotTheOneOfTheStart)
{
    // The book was built before anybody played; the player made since is the one greeted.
    ASSERT_TRUE(g_GameInfo.AddNewPlayer("Bea"));
    g_GameInfo.setActivePlayer("Bea");
    book->AcceptMessage(Message("SetCongratulation"));
    book->AcceptMessage(Message("Reset"));
    book->AcceptMessage(Message("SetPage", 0));
    std::string letters;
    for (const auto& item : book->ActivePages()[0].items)
        letters += item.text;
    EXPECT_EQ(letters, "WelldoneBea");
    g_GameInfo.DeletePlayer("Bea");
}

} // namespace
