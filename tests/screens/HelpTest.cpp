// The help windows' script on the recording device: captions fade in and out by their own clock and stay
// drawn, the script starts again from its first step once its cycle has passed, its demonstrations
// included, and the frames of the sub-windows are numbered across the whole file.
#include "ScreensFixture.h"

#include "game/field/GameField.h"
#include "screens/Help.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Two windows: the first with two sub-windows, a demonstration and two captions a Sleep apart; the second
// with one sub-window and a caption of its own. The script repeats every six seconds.
const char* const kHelpFile = R"(<Help>
  <MainHelp duration="6">
    <Window x="10" y="20" w="300" h="300">
      <FieldBackground name=""/>
      <SubWindow x="5" y="6" w="100" h="80" scale="1"><FieldPos x="0" y="0"/></SubWindow>
      <SubWindow x="200" y="6" w="90" h="70" scale="0.5"><FieldPos x="0" y="0"/></SubWindow>
      <Action name="RunHelp"/>
      <Action name="ShowText" duration="3" x="100" y="250"><Text id="CaptionA" tFade="1" alpha1="0" alpha2="40"/></Action>
      <Action name="Sleep" duration="2"/>
      <Action name="ShowText" duration="1" x="100" y="220"><Text id="CaptionB" tFade="1" alpha1="100" alpha2="0"/></Action>
    </Window>
    <Window x="400" y="20" w="300" h="300">
      <FieldBackground name=""/>
      <SubWindow x="10" y="10" w="120" h="100" scale="1"><FieldPos x="0" y="0"/></SubWindow>
      <Action name="ShowText" duration="2" x="50" y="200"><Text id="CaptionC" tFade="0.5" alpha1="0" alpha2="0"/></Action>
    </Window>
  </MainHelp>
  <help>
    <window1 name="window1" mouse_x="250" mouse_y="-30" state="swap.txt">
      <action name="fade" duration="0.5" alpha="1"/>
      <action name="mousemove" duration="1" x="100" y="100"/>
    </window1>
  </help>
</Help>)";

class HelpTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        _back = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        WriteFile("help.xml", kHelpFile);
        std::ifstream board(std::string(DEMO_GAME_DIR) + "/help/swap.txt", std::ios::binary);
        std::stringstream state;
        state << board.rdbuf();
        WriteFile("swap.txt", state.str());
        LoadTexts(R"(<text id="CaptionA"><string font="test">A</string></text>)"
                  R"(<text id="CaptionB"><string font="test">B</string></text>)"
                  R"(<text id="CaptionC"><string font="test">C</string></text>)");
        for (int n = 1; n <= 3; ++n)
            _borders.push_back(SharedTexture("HELP_WINDOW_BORDER" + std::to_string(n), 100 + 10 * n, 90 + 10 * n));
    }
    void TearDown() override
    {
        std::filesystem::current_path(_back);
        ScreensTest::TearDown();
    }

    // The alphas of the three captions, in file order.
    static std::vector<float> CaptionAlphas(const Help::Help& help)
    {
        std::vector<float> alphas;
        for (const Help::HelpAction& action : help.Actions())
            if (action.name == "ShowText")
                alphas.push_back(action.alpha);
        return alphas;
    }

    std::vector<RectangleTexture*> _borders;
    std::filesystem::path _back;
};

TEST_F(HelpTest, CaptionsFadeByTheirClockAndTheScriptStartsAgainAfterItsCycle)
{
    Help::Help help("Help");
    ASSERT_EQ(help.Fields().size(), 2u);
    EXPECT_FALSE(help.IsRunning());
    EXPECT_EQ(CaptionAlphas(help), (std::vector<float>{255.0f, 0.0f, 255.0f})) << "advanced by one second and stopped";

    help.AcceptMessage(Message("Start"));
    EXPECT_EQ(CaptionAlphas(help), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    // A: 3 s, fades of 1 s, from 0 and to 40. B: starts at 2 s, lasts 1 s with fades of 1 s, so the fade out
    // rules it from its start. C: 2 s, fades of half a second.
    const struct {
        float time;
        std::vector<float> alphas;
    } moments[] = {
        {0.25f, {63.75f, 0.0f, 127.5f}}, {0.5f, {127.5f, 0.0f, 255.0f}},  {1.5f, {255.0f, 0.0f, 255.0f}},
        {1.75f, {255.0f, 0.0f, 127.5f}}, {2.25f, {201.25f, 191.25f, 0.0f}}, {2.5f, {147.5f, 127.5f, 0.0f}},
        {3.5f, {40.0f, 0.0f, 0.0f}},     {6.0f, {40.0f, 0.0f, 0.0f}},
    };
    float time = 0.0f;
    for (const auto& moment : moments) {
        for (; time < moment.time; time += 0.25f)
            Step(0.25f);
        EXPECT_FLOAT_EQ(help.Time(), moment.time);
        const std::vector<float> alphas = CaptionAlphas(help);
        for (std::size_t i = 0; i < alphas.size(); ++i)
            EXPECT_FLOAT_EQ(alphas[i], moment.alphas[i]) << "caption " << i << " at " << moment.time;
    }
    GameField& field = *help.Fields()[0];
    EXPECT_EQ(field.DemoPointer(), GamePoint(100, 100)) << "the demonstration has moved its pointer";

    // Ended captions are still drawn, each in its own alpha.
    recording->Forget();
    help.Draw();
    std::vector<int> drawn;
    for (const auto* draw : DrawsWith(atlas.get()))
        drawn.push_back(widgetstest::Alpha(draw->vertices[0].color));
    EXPECT_EQ(drawn, (std::vector<int>{40, 0, 0}));

    // Six seconds are the cycle itself; the next step passes it and clears the script, the one after starts
    // every action again, the demonstration from its first step.
    Step(0.25f);
    EXPECT_FLOAT_EQ(help.Time(), 0.0f);
    EXPECT_EQ(CaptionAlphas(help), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    for (const Help::HelpAction& action : help.Actions())
        EXPECT_FALSE(action.started) << action.name;
    Step(0.25f);
    EXPECT_TRUE(help.IsRunning());
    EXPECT_EQ(CaptionAlphas(help), (std::vector<float>{63.75f, 0.0f, 127.5f}));
    EXPECT_EQ(field.DemoPointer(), GamePoint(250, -30));
}

TEST_F(HelpTest, SubWindowFramesAreNumberedAcrossTheFile)
{
    Help::Help help("Help");
    help.AcceptMessage(Message("Start"));
    for (int i = 0; i < 8; ++i)
        Step(0.25f);
    ASSERT_FLOAT_EQ(help.Fields()[0]->HelpFade(), 1.0f) << "the first window's demonstration has faded in";

    recording->Forget();
    help.Draw();
    // Each frame's lower left corner 7 left of and 11 under its sub-window's; it fades with its field.
    const struct {
        int x, y, alpha;
    } frames[] = {{10 + 5 - 7, 20 + 6 - 11, 255}, {10 + 200 - 7, 20 + 6 - 11, 255}, {400 + 10 - 7, 20 + 10 - 11, 0}};
    for (std::size_t n = 0; n < 3; ++n) {
        const auto draws = DrawsWith(_borders[n]);
        ASSERT_EQ(draws.size(), 1u) << "frame " << n + 1;
        const auto [x, y] = widgetstest::LowerLeft(*draws[0]);
        EXPECT_FLOAT_EQ(x, float(frames[n].x)) << "frame " << n + 1;
        EXPECT_FLOAT_EQ(y, float(frames[n].y)) << "frame " << n + 1;
        EXPECT_EQ(widgetstest::Alpha(draws[0]->vertices[0].color), frames[n].alpha) << "frame " << n + 1;
    }

    help.AcceptMessage(Message("Stop"));
    recording->Forget();
    help.Draw();
    for (std::size_t n = 0; n < 3; ++n)
        EXPECT_TRUE(DrawsWith(_borders[n]).empty()) << "no frames while stopped";
}

} // namespace
