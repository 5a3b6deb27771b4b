#include "support/DemoSession.h"
#include "support/NamedCases.h"

#include "foundation/OpenWithShell.h"
#include "platform/d3d8/D3D8Capture.h"
#include "render/RenderDevice.h"
#include "widgets/FormattedText.h"
#include "gui/Widget.h"
#include "screens/Brax.h"
#include "screens/History.h"
#include "screens/LastMultScene.h"
#include "screens/MyHistory.h"
#include "menu/MusicFader.h"
#include "profile/GameInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The flames burning on the strings of the completion page on show.
int CompletionFlames()
{
    int flames = 0;
    for (const auto& entry : g_CompleteScreen->CurrentPage()._items)
        flames += (entry.second._rightFlameEffect ? 1 : 0) + (entry.second._leftFlameEffect ? 1 : 0);
    return flames;
}

using DemoTest::Driver;
using DemoTest::SaveScreenshot;

bool Top(Driver& d, const char* layer)
{
    return d.TopLayer() == layer;
}

History* Story(Driver& d)
{
    return dynamic_cast<History*>(d.FindWidget("Story", "B_Story"));
}

// A player who opens the story and reads on: half a minute later the page's letters still stand inside
// the screen, the widest line reaching the margin the block spreads to.
TEST(DemoStory, AStoryPageLeftOpenStaysOnTheScreen)
{
    DemoTest::DemoSession session("story-open");
    session.WaitFor("menu is up", [](Driver& d) { return Top(d, "Menu"); })
        .Do("press Story", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Story")); })
        .WaitFor("story page 1 flies in", [](Driver& d) { return Top(d, "Story") && Story(d) && g_StoryPagesShown; })
        .Wait(30.0)
        .Do("its letters stand inside the screen", [](Driver& d) {
            SaveScreenshot("story-page1-after-30s.png");
            ASSERT_EQ(Story(d)->GetCurrent(), 0);
            const HistoryText& page = Story(d)->Page(0);
            ASSERT_FALSE(page.Glyphs().empty());
            float left = 1e9f, right = -1e9f;
            for (const HistoryGlyph& glyph : page.Glyphs()) {
                EXPECT_FLOAT_EQ(glyph.alpha, 1.0f);
                // Drawn from the block's corner, 400 less its half width, at its own spread.
                const float x = 400.0f - page.HalfWidth() + glyph.x;
                const float width = float(Render::g_RenderDevice.GetTextWidth(glyph.character, "Kabel26")) * glyph.spread;
                left = std::min(left, x);
                right = std::max(right, x + width);
            }
            EXPECT_NEAR(left, 20.0f, 2.0f);
            EXPECT_NEAR(right, 780.0f, 2.0f);
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// A player clicks through the story pages into the story book, watches the final cut-scene to its end
// and reads the completion pages, opens an extras link and turns a page of the more-games screen; the
// log stays free of error lines. With ORVANTHE_TEST_SCREENSHOTS set to a folder the screens are saved there
// as "story-*.png".
TEST(DemoStory, StoryFinaleExtrasAndMoreGamesFromTheMenu)
{
    // Links go to a recorder in the game's process: no browser starts from a test.
    auto opened = std::make_shared<std::vector<std::string>>();
    DemoTest::DemoSession session("story");
    session.WaitFor("menu is up", [](Driver& d) { return Top(d, "Menu"); })
        .Do("keep links in the game",
            [opened](Driver&) {
                SetShellOpener([opened](const std::string& target) {
                    opened->push_back(target);
                    return true;
                });
            })
        .Do("the story texts fit the screen",
            [](Driver& d) {
                // Story pages spread out while shown (x1.25 after 5 s); book pages zoom up to x1.2.
                for (int page = 0; page < 3; ++page)
                    EXPECT_LE(Story(d)->Page(page).HalfWidth() * 2.0f * 1.25f, 760.0f) << page;
                for (const char* id : {"History1", "History2", "History3", "Congratulation1", "Credits1", "Credits2",
                                       "Credits3", "BonusLevelsCongratulation1"}) {
                    const FormattedText* text = FindFormattedText(id);
                    ASSERT_NE(text, nullptr) << id;
                    for (const TextLine& line : text->GetLines())
                        EXPECT_LE(Render::g_RenderDevice.GetTextWidth(line._text, "Kabel26") * 1.2f, 760.0f) << id;
                }
            })
        .Do("press Story", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Story")); })
        .WaitFor("story page 1 flies in", [](Driver& d) { return Top(d, "Story") && Story(d) && g_StoryPagesShown; });
    for (int page = 0; page < 3; ++page) {
        session
            .WaitFor("story page appeared",
                     [page](Driver& d) { return Story(d)->GetCurrent() == page && Story(d)->Page(page).IsAppeared(); })
            .Do("picture of the page", [page](Driver&) { SaveScreenshot("story-page" + std::to_string(page + 1) + ".png"); })
            .Do("click to continue", [](Driver& d) { d.Click(400, 300); });
    }
    session.WaitFor("the story book opens", [](Driver& d) { return Top(d, "StoryBook"); })
        .WaitFor("its first page can be left",
                 [](Driver& d) {
                     auto* book = dynamic_cast<MyHistory*>(d.FindWidget("StoryBook", "B_Book"));
                     return book && book->GetCountdown() < 0.0f;
                 })
        .Do("picture of the book", [](Driver&) { SaveScreenshot("story-book.png"); })
        .Do("click to continue", [](Driver& d) { d.Click(400, 300); })
        .WaitFor("second page of the book",
                 [](Driver& d) { return dynamic_cast<MyHistory*>(d.FindWidget("StoryBook", "B_Book"))->GetCurrent() == 1; })
        .Do("leave the book", [](Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("back on the menu", [](Driver& d) { return Top(d, "Menu"); })

        // The last page stood appeared when the pages closed; opened again, only the new page is drawn.
        .Do("press Story again", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Story")); })
        .WaitFor("the story is up again", [](Driver& d) { return Top(d, "Story") && g_StoryPagesShown; })
        .Do("no page of the last time fades out behind the first",
            [](Driver& d) {
                EXPECT_EQ(Story(d)->GetCurrent(), 0);
                for (int page = 0; page < 3; ++page)
                    EXPECT_FALSE(Story(d)->Page(page).IsHiding()) << page;
            })
        .Do("leave the story", [](Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("back on the menu", [](Driver& d) { return Top(d, "Menu"); })
        .WaitFor("its music back", [](Driver&) { return MusicFader::Instance()._state == MusicFader::kIdle; }, 3)

        .Do("press Finale", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Finale")); })
        .WaitFor("the cut-scene runs", [](Driver& d) { return Top(d, "Finale"); })
        .Do("the menu's music fell with it at once", [](Driver&) {
            EXPECT_EQ(MusicFader::Instance()._targetVolume, g_GameInfo.getMusicVolume() / 5);
            EXPECT_EQ(MusicFader::Instance()._state, MusicFader::kHolding);
        })
        .WaitFor("the last eight pieces burst",
                 [](Driver& d) {
                     auto* scene = dynamic_cast<LastMultScene*>(d.FindWidget("Finale", "A_Scene"));
                     return scene && scene->Order().empty() && !scene->Pieces().empty();
                 })
        .Do("picture of the burst", [](Driver&) { SaveScreenshot("story-finale.png"); })
        .WaitFor("the scene closes and the completion pages follow", [](Driver& d) { return Top(d, "Complete"); })
        .Do("show the page at once", [](Driver& d) { d.Click(400, 300); })
        .Wait(0.2)
        .Do("picture of the completion page", [](Driver&) { SaveScreenshot("story-complete.png"); })
        .Do("continue", [](Driver& d) { d.Click(400, 300); })
        .WaitFor("second completion page", [](Driver&) { return g_CompleteScreen && g_CompleteScreen->GetCurrent() == 1; })
        .WaitFor("its lines burn in with their flames", [](Driver&) { return CompletionFlames() > 0; }, 5)
        .Do("leave while they burn", [](Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("menu again", [](Driver& d) { return Top(d, "Menu"); })
        .Do("the page's flames went out with it", [](Driver&) { EXPECT_EQ(CompletionFlames(), 0); })
        .WaitFor("with its music back", [](Driver&) { return MusicFader::Instance()._state == MusicFader::kIdle; }, 3)

        .Do("press Extras", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "ExtrasButton")); })
        .WaitFor("extras", [](Driver& d) { return Top(d, "Extras"); })
        .Do("point at the music button", [](Driver& d) { d.MoveTo(400, 290); })
        .Wait(0.5)
        .Do("picture of the extras", [](Driver&) { SaveScreenshot("story-extras.png"); })
        .Do("click it", [](Driver& d) { d.Click(400, 290); })
        .WaitFor("its page opened", [opened](Driver&) { return !opened->empty(); })
        .Do("check the page",
            [opened](Driver&) { EXPECT_EQ(*opened, std::vector<std::string>{"https://example.com/orvanthe/music"}); })
        .Do("press Back", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Extras", "Back")); })
        .WaitFor("menu once more", [](Driver& d) { return Top(d, "Menu"); })

        .Do("press More games", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "BRAXButton")); })
        .WaitFor("more games", [](Driver& d) { return Top(d, "BraxLayer"); })
        .Do("next page", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("BraxLayer", "NextPage")); })
        .WaitFor("the second page slid in",
                 [](Driver& d) {
                     auto* brax = dynamic_cast<Brax*>(d.FindWidget("BraxLayer", "Z_Brax"));
                     return brax && brax->GetCurrentPage() == 1 && !brax->IsSliding();
                 })
        .Do("picture of the page", [](Driver&) { SaveScreenshot("story-more-games.png"); })
        .Do("press Back", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("BraxLayer", "Back")); })
        .WaitFor("menu at the end", [](Driver& d) { return Top(d, "Menu"); })
        .Do("links back to the desktop", [](Driver&) { SetShellOpener(nullptr); });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace

namespace {

// Lit pixels (a channel over 100) in a rectangle of the frame drawn so far, y from the top.
int LitPixels(int x, int y, int width, int height)
{
    std::vector<D3DCOLOR> pixels;
    if (!D3D8::ReadBackBuffer(Render::g_RenderDevice._device, x, y, width, height, pixels))
        return 0;
    return int(std::count_if(pixels.begin(), pixels.end(), [](D3DCOLOR p) {
        return (p & 0xFF) > 100 || (p >> 8 & 0xFF) > 100 || (p >> 16 & 0xFF) > 100;
    }));
}

struct FinaleEnd : DemoTest::NamedCase {
    bool skipped;
};

class DemoFinale : public testing::TestWithParam<FinaleEnd> {};

// The final cut-scene from the menu, watched to its end or cut short by its "Skip": the completion pages
// take its place at once, their first words on the screen within moments of the scene's black, and the
// player never sits before a black screen.
TEST_P(DemoFinale, TheCompletionPagesFollowTheSceneAtOnce)
{
    const FinaleEnd& end = GetParam();
    DemoTest::DemoSession session(std::string("finale-") + end.name);
    session.WaitFor("menu is up", [](Driver& d) { return Top(d, "Menu"); })
        .Do("press Finale", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Finale")); })
        .WaitFor("the cut-scene runs", [](Driver& d) {
            auto* scene = dynamic_cast<LastMultScene*>(d.FindWidget("Finale", "A_Scene"));
            return Top(d, "Finale") && scene && !scene->IsIdle();
        })
        .Wait(end.skipped ? 3.0 : 0.0)
        .Do(end.skipped ? "press Skip" : "watch", [=](Driver& d) {
            if (end.skipped) {
                d.MoveTo(775, 33);
                d.Click(775, 33);
            }
        })
        .WaitFor("the scene ends", [](Driver& d) {
            auto* scene = dynamic_cast<LastMultScene*>(d.FindWidget("Finale", "A_Scene"));
            return !Top(d, "Finale") || scene->IsIdle();
        }, 30)
        // The page's two lines stand across the middle of the screen.
        .WaitFor("the first completion page's words show within two seconds",
                 [](Driver& d) { return Top(d, "Complete") && LitPixels(150, 240, 500, 80) > 500; }, 2.0)
        .Do("picture", [=](Driver&) { SaveScreenshot(std::string("finale-") + end.name + "-after.png"); });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

INSTANTIATE_TEST_SUITE_P(, DemoFinale,
                         testing::Values(FinaleEnd{{"watched"}, false}, FinaleEnd{{"skipped"}, true}),
                         DemoTest::CaseName());

} // namespace
