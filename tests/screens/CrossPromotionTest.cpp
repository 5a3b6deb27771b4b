/*
 * Checks the cross-promotion widgets: Brax pages of game icons with sliding pages and page dots,
 * the rotating Banner with its fade, hover, click and hide, and the menu's MenuBraxButton holding
 * the banner back while its tip shows. SetUp makes shared textures, writes the link, resource and
 * icon-layout files, and moves the working directory into "game" so the branding files sit one
 * folder up. It also replaces the shell opener so targets land in `opened` rather than being
 * launched. TearDown undoes these steps in reverse order.
 */
#include "ScreensFixture.h"

#include "foundation/OpenWithShell.h"
#include "gui/GuiHost.h"
#include "profile/GameInfo.h"
#include "screens/Banner.h"
#include "screens/Brax.h"
#include "widgets/BlinkButton.h"

#include <filesystem>

namespace {

// A GuiHost that serves textures from g_ResourceManager and records whether the cursor was
// switched to its active look.
class ResourceHost : public Core::GuiHost {
public:
    RectangleTexture* GetTexture(const std::string& name) override { return g_ResourceManager.GetTexture(name); }
    void ShowCursorActive() override { cursorActive = true; }
    bool cursorActive = false;
};

// Runs in "<test folder>/game", with the branding files one folder up as the game has them.
class CrossPromotionTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Core::SetGuiHost(&host);
        // A fade level of 255 leaves the banner's own alpha unchanged, as the fade rows of the
        // banner test rely on.
        host.SetScreenFadeAlpha(255.0f);
        // The frames, inactive dots and button states are 30 by 20; the dot sizes fix where each
        // dot can be hit.
        for (const char* id : {"BRAX_RIGHT_RAMKA", "BRAX_LEFT_RAMKA", "BRAX_MG_SUBSTRATE", "BRAX_SCROLL_INACTIVE",
                               "BRAX_BTN_NORMAL", "BRAX_BTN_ACTIVE", "BRAX_BTN_PRESSED"})
            SharedTexture(id, 30, 20);
        // The current page's dot is narrower than the others.
        SharedTexture("BRAX_SCROLL", 20, 20);
        // Icons and banners are 60 by 40, which ClickIcon and the banner's hover point depend on.
        for (const char* id : {"IconA", "IconB", "IconC", "BannerA", "BannerB"})
            SharedTexture(id, 60, 40);
        std::filesystem::create_directories(dir + "/game");
        std::filesystem::create_directories(dir + "/screenbranding/advertisement");
        // The earlier working directory is kept so TearDown can return to it, since the relative
        // paths below depend on the change.
        _back = std::filesystem::current_path();
        std::filesystem::current_path(dir + "/game");
        // Link "a" appears twice and the first value is the one opened. "bad" is not a web
        // address, so its icon opens nothing, and "try-more-games" is what GoToTheButtonUrl opens.
        WriteFile("screenbranding/advertisement/brax_links.xml", R"(<Links>
            <Link name="a" value="https://example.com/a"/><Link name="b" value="https://example.com/b"/>
            <Link name="a" value="https://example.com/second"/><Link name="bad" value="/bin/sh"/>
            <Link name="try-more-games" value="https://example.com/more"/></Links>)");
        // Four pages: the first has three links, but "unknown" has no link entry, leaving two
        // icons; the last is empty. The banner "nolink" has no link and is skipped.
        WriteFile("screenbranding/advertisement/brax_resources.xml", R"(<Resources>
            <Page><link name="a" mainTexture="#IconA"><text><string font="test">Game A</string></text></link>
                  <link name="unknown" mainTexture="#IconC"><text><string font="test">?</string></text></link>
                  <link name="b" mainTexture="#IconB"><text><string font="test">Game B</string></text></link></Page>
            <Page><link name="bad" mainTexture="#IconC"><text><string font="test">Bad</string></text></link></Page>
            <Page><link name="a" mainTexture="#IconA"><text><string font="test">A</string></text></link></Page>
            <Page/>
            <Banners><banner name="a" tex="#BannerA"/><banner name="nolink" tex="#BannerB"/>
                     <banner name="b" tex="#BannerB"/></Banners></Resources>)");
        // Icon places are chosen by how many icons a page holds, so the two-icon page uses the
        // count="2" group.
        WriteFile("game/MoreTamberloGamesWidget_Settings.xml", R"(<Root><Settings>
            <icons count="1"><icon x="100" y="300"/></icons>
            <icons count="2"><icon x="100" y="100"/><icon x="400" y="100"/></icons>
            <icons count="3"><icon x="1" y="1"/><icon x="2" y="2"/><icon x="3" y="3"/></icons></Settings></Root>)");
        // The opener reports success without launching anything.
        SetShellOpener([this](const std::string& target) {
            opened.push_back(target);
            return true;
        });
        g_GameInfo.Settings() = GameSettings();
    }
    void TearDown() override
    {
        g_GameInfo.Settings() = GameSettings();
        SetShellOpener(nullptr);
        Core::SetGuiHost(nullptr);
        std::filesystem::current_path(_back);
        ScreensTest::TearDown();
    }
    // A click on the icon of the button at (x, y).
    static void ClickIcon(Widget& widget, int x, int y)
    {
        // The icon is drawn 18, 11 inside the button, and adding half of its 60 by 40 size aims at
        // its middle.
        const GamePoint icon{x + 18 + 30, y + 11 + 20};
        widget.MouseMove(icon);
        widget.MouseDown(icon);
        widget.MouseUp(icon);
    }

    ResourceHost host;
    std::vector<std::string> opened;
    std::filesystem::path _back;
};

TEST_F(CrossPromotionTest, ModesDecideWhatTheIconsOpen)
{
    // With no mode both icon and more-games links open; "picture" keeps only the more-games link.
    // Modes containing "off", even inside a word, give no pages and open nothing.
    const struct {
        const char* mode;
        int pages;
        std::vector<std::string> opened;  // first icon, then the more-games link
    } cases[] = {
        {"", 4, {"https://example.com/a", "https://example.com/more"}},
        {"picture", 4, {"https://example.com/more"}},
        {"xxoffyy", 0, {}},
        {"picture off", 0, {}},
    };
    for (const auto& c : cases) {
        opened.clear();
        g_GameInfo.Settings().braxMode = c.mode;
        auto brax = Make<Brax>(R"(<Brax name="More"/>)");
        ASSERT_EQ(brax->GetPageCount(), c.pages) << c.mode;
        if (c.pages > 0) {
            // The first icon takes the first place of the two-icon group, at (100, 100).
            ASSERT_EQ(brax->Page(0).size(), 2u) << "two known links: the group of two places them";
            EXPECT_EQ(brax->Page(0)[0].GetPosition(), (GamePoint{100, 100}));
            ClickIcon(*brax, 100, 100);
        }
        brax->AcceptMessage(Message("GoToTheButtonUrl"));
        EXPECT_EQ(opened, c.opened) << c.mode;
    }
    // Each of the two off modes logs once, because no menu button is present to switch off.
    EXPECT_EQ(LogCount("BRAXButton"), 2) << "off mode switches the menu's button off (no menu here: logged)";
}

TEST_F(CrossPromotionTest, PagesSlideAndDotsFollow)
{
    auto brax = Make<Brax>(R"(<Brax name="More"/>)");
    ASSERT_EQ(brax->GetPageCount(), 4);
    EXPECT_EQ(brax->Page(3).size(), 0u) << "an empty page still gets a dot";
    RectangleTexture* active = g_ResourceManager.GetTexture("#BRAX_SCROLL");
    RectangleTexture* inactive = g_ResourceManager.GetTexture("#BRAX_SCROLL_INACTIVE");
    EXPECT_EQ(brax->Dot(0), active);

    // The link "bad" is no web page: its icon opens nothing.
    brax->AcceptMessage(Message("NextPage"));
    // Half a second is enough for a full slide to finish.
    brax->Update(0.5f);
    EXPECT_EQ(brax->GetCurrentPage(), 1);
    // Page 1 holds one icon, so it sits at the one-icon place (100, 300).
    ClickIcon(*brax, 100, 300);
    EXPECT_TRUE(opened.empty());

    brax->AcceptMessage(Message("FirstPage"));
    // The number names the page to slide to, and the dots switch at once rather than when the
    // slide ends.
    brax->AcceptMessage(Message("NextPage", 2));
    EXPECT_EQ(brax->Dot(0), inactive);
    EXPECT_EQ(brax->Dot(2), active) << "the dots switch when the slide starts";
    brax->AcceptMessage(Message("NextPage"));
    brax->Update(0.2f);
    // At 800 pixels in a third of a second, the slide is unfinished at 0.2 s and done at 0.4 s.
    EXPECT_EQ(brax->GetCurrentPage(), 0) << "800 pixels take a third of a second";
    brax->Update(0.2f);
    EXPECT_EQ(brax->GetCurrentPage(), 2) << "and a NextPage during the slide changed nothing";
    EXPECT_FALSE(brax->IsSliding());

    // There is no page 5 of four, so the request is ignored.
    brax->AcceptMessage(Message("NextPage", 5));
    brax->Update(0.5f);
    EXPECT_EQ(brax->GetCurrentPage(), 2) << "a step past the last page is refused";

    // FirstPage in the middle of a slide leaves the pages navigable.
    brax->AcceptMessage(Message("PrevPage"));
    // FirstPage cuts the running PrevPage slide short, and page 3 can be reached afterwards.
    brax->Update(0.1f);
    brax->AcceptMessage(Message("FirstPage"));
    EXPECT_EQ(brax->GetCurrentPage(), 0);
    brax->AcceptMessage(Message("NextPage", 3));
    brax->Update(0.5f);
    EXPECT_EQ(brax->GetCurrentPage(), 3);

    // A release on another page's dot slides there (a dot 30 wide of four: D = (-10 * 3 + 30) / 2 = 0).
    brax->MouseUp(GamePoint{430 + 40 * 2 + 10, 40});
    brax->Update(0.5f);
    EXPECT_EQ(brax->GetCurrentPage(), 2);
    brax->Draw();
}

TEST_F(CrossPromotionTest, EachDotIsHitWhereItsOwnWidthPlacesIt)
{
    // On page 0 of four: the others' dots are 30 wide, so each zone is 430 + 40 j .. 455 + 40 j; the
    // current page's dot (20 wide) would have shifted them 20 pixels right.
    const struct {
        // Rows cover both edges of a zone (470 and 495), the gap between zones (500), a point
        // above the dots (y 35) and the current page's own dot (430).
        int x, y;
        int page;  // after the release
        bool active;  // the cursor's look over the point
    } cases[] = {
        {470, 40, 1, true}, {495, 61, 1, true}, {500, 40, 0, false}, {512, 40, 2, true},
        {470, 35, 0, false}, {430, 40, 0, false},  // the current page's own dot does nothing
    };
    for (const auto& c : cases) {
        auto brax = Make<Brax>(R"(<Brax name="More"/>)");
        ASSERT_EQ(brax->GetPageCount(), 4);
        // The flag is cleared before each move so that only this move can set it.
        host.cursorActive = false;
        brax->MouseMove(GamePoint{c.x, c.y});
        EXPECT_EQ(host.cursorActive, c.active) << c.x << ", " << c.y;
        brax->MouseUp(GamePoint{c.x, c.y});
        brax->Update(0.5f);
        EXPECT_EQ(brax->GetCurrentPage(), c.page) << c.x << ", " << c.y;
    }
}

TEST_F(CrossPromotionTest, BannerRotatesPausesUnderThePointerAndHides)
{
    // Without a bannerCount there are no pictures. A count of -1 with a mode containing "off"
    // gives none; with no mode it gives both linked banners, and a count of 1 keeps one.
    auto none = Make<Banner>(R"(<Banner name="MainBanner"/>)");
    EXPECT_EQ(none->GetPictureCount(), 0) << "no bannerCount: no banner";
    g_GameInfo.Settings().bannerCount = -1;
    g_GameInfo.Settings().bannerMode = "switched off";
    EXPECT_EQ(Make<Banner>(R"(<Banner name="MainBanner"/>)")->GetPictureCount(), 0);
    g_GameInfo.Settings().bannerMode = "";
    EXPECT_EQ(Make<Banner>(R"(<Banner name="MainBanner"/>)")->GetPictureCount(), 2) << "the banner without a link is skipped";
    g_GameInfo.Settings().bannerCount = 1;
    EXPECT_EQ(Make<Banner>(R"(<Banner name="MainBanner"/>)")->GetPictureCount(), 1);

    g_GameInfo.Settings().bannerCount = 5;
    auto banner = Make<Banner>(R"(<Banner name="MainBanner"/>)");
    banner->AcceptMessage(Message("InitBanner"));
    std::vector<int> shown;
    // 3300 steps of 10 ms make 33 s; showing changes every 10 s, and fading frames are not
    // recorded, so the sequence reads 0, 1, 0, 1.
    for (int frame = 0; frame < 3300; ++frame) {
        banner->Update(0.01f);
        if (!banner->IsFading() && (shown.empty() || shown.back() != banner->GetCurrent()))
            shown.push_back(banner->GetCurrent());
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 1})) << "a change every 10 s of showing";
    EXPECT_FLOAT_EQ(banner->GetAlpha(), 255.0f);

    // The banner's alpha is the side-art fade level AND its own, bit by bit; the hover glow takes 220 off.
    const struct {
        float fade;
        bool over;
        std::vector<int> alphas;
    } fades[] = {{255.0f, false, {255}}, {0.0f, false, {0}}, {128.0f, false, {128}}, {255.0f, true, {255, 35}}};
    for (const auto& f : fades) {
        host.SetScreenFadeAlpha(f.fade);
        // (367, 25) is the middle of a 60 by 40 banner at (337, 5), and (0, 599) is well off it.
        banner->MouseMove(f.over ? GamePoint{337 + 30, 5 + 20} : GamePoint{0, 599});
        recording->Forget();
        banner->Draw();
        const auto draws = DrawsWith(g_ResourceManager.GetTexture(banner->GetCurrent() == 0 ? "#BannerA" : "#BannerB"));
        std::vector<int> alphas;
        for (const auto* draw : draws)
            alphas.push_back(widgetstest::Alpha(draw->vertices[0].color));
        EXPECT_EQ(alphas, f.alphas) << f.fade << " " << f.over;
    }
    host.SetScreenFadeAlpha(255.0f);

    // The pointer over the banner holds the change back.
    banner->Draw();
    const GamePoint over{337 + 30, 5 + 20};
    banner->MouseMove(over);
    const int current = banner->GetCurrent();
    // Fifteen seconds under the pointer bring no change, and the banner is scaled to 1.1 while
    // hovered.
    for (int frame = 0; frame < 1500; ++frame)
        banner->Update(0.01f);
    EXPECT_EQ(banner->GetCurrent(), current);
    EXPECT_FLOAT_EQ(banner->GetScale(), 1.1f);
    // A press followed by a release opens the link once; a second release without a press opens
    // nothing.
    banner->MouseDown(over);
    banner->MouseUp(over);
    EXPECT_EQ(opened.size(), 1u);
    banner->MouseUp(over);
    EXPECT_EQ(opened.size(), 1u) << "a release needs a press first";

    // "HideBanner" waits for the pointer to leave the banner, then fades it out.
    banner->AcceptMessage(Message("HideBanner"));
    // One second of HideBanner under the pointer leaves it fully shown.
    for (int frame = 0; frame < 100; ++frame)
        banner->Update(0.01f);
    EXPECT_FLOAT_EQ(banner->GetAlpha(), 255.0f) << "shown while the pointer is over it";
    banner->MouseMove(GamePoint{0, 599});
    // After the pointer leaves, 0.4 s is enough to reach 0.
    for (int frame = 0; frame < 40; ++frame)
        banner->Update(0.01f);
    EXPECT_FLOAT_EQ(banner->GetAlpha(), 0.0f) << "gone within a third of a second";
    for (int frame = 0; frame < 3000; ++frame)
        banner->Update(0.01f);
    EXPECT_FLOAT_EQ(banner->GetAlpha(), 0.0f) << "and stays hidden";
    // InitBanner restores full alpha within the same 0.4 s.
    banner->AcceptMessage(Message("InitBanner"));
    for (int frame = 0; frame < 40; ++frame)
        banner->Update(0.01f);
    EXPECT_FLOAT_EQ(banner->GetAlpha(), 255.0f) << "InitBanner brings it back at once";
}

// While the menu's cross-promotion button shows its tooltip the banner is neither updated nor drawn, but the
// messages sent meanwhile still land: a "HideBanner" of that time keeps it hidden after the tip, an
// "InitBanner" brings it back then.
TEST_F(CrossPromotionTest, BannerTakesItsMessagesWhileTheCrossPromotionTipShows)
{
    // A count of 5 is more than the two linked banners, so both show.
    g_GameInfo.Settings().bannerCount = 5;
    auto banner = Make<Banner>(R"(<Banner name="MainBanner"/>)");
    auto button = Make<MenuBraxButton>(R"(<MenuBraxButton name="BRAXButton"><position x="100" y="400"/>)"
                                       R"(<state normal="#BRAX_BTN_NORMAL" active="#BRAX_BTN_ACTIVE" )"
                                       R"(pressed="#BRAX_BTN_PRESSED"/></MenuBraxButton>)");
    // Making the button registers it as the menu's cross-promotion button, which the banner
    // consults.
    ASSERT_EQ(GetMenuBraxButton(), button.get());
    const auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame)
            banner->Update(0.01f);
    };
    banner->AcceptMessage(Message("InitBanner"));
    // Eleven seconds bring the banner fully in before the tip rows start.
    frames(1100);
    ASSERT_FLOAT_EQ(banner->GetAlpha(), 255.0f);

    const struct {
        const char* message;
        float alphaAfterTheTip;
    } cases[] = {{"HideBanner", 0.0f}, {"InitBanner", 255.0f}};
    for (const auto& c : cases) {
        const float before = banner->GetAlpha();
        // An argument of 0 starts the tip and 2 ends it; in between the banner is not updated, so
        // its alpha holds.
        button->AcceptMessage(Message("ShowToolTip", 0));
        banner->AcceptMessage(Message(c.message));
        frames(100);
        EXPECT_FLOAT_EQ(banner->GetAlpha(), before) << c.message << ": not updated under the tip";
        button->AcceptMessage(Message("ShowToolTip", 2));
        // Once the tip ends, the message sent during it takes effect within 0.4 s.
        frames(40);
        EXPECT_FLOAT_EQ(banner->GetAlpha(), c.alphaAfterTheTip) << c.message;
    }
}

} // namespace
