/*
 * Tests the GameBackgrounds widget, which reads BackgroundsSettings.xml and loads each Background
 * whose name occurs inside the widget's own name, in file order. Only the first loaded background
 * is drawn, and Update advances an army sound time that starts at 0 when something was loaded and
 * at -1 otherwise. The tests also cover a missing or broken settings file, the army volume curve
 * against the sound option, the sounds asked for on key presses, and the widget factory making
 * both GameBackgrounds and GamefieldBorder.
 */
#include "game/backgrounds/GameBackgrounds.h"
#include "shell/RegisterGuiTypes.h"

#include "BackgroundFixture.h"
#include "game/backgrounds/Background.h"
#include "gui/WidgetFactory.h"

namespace {

class GameBackgroundsTest : public BackgroundTest {
protected:
    // One Background has no name, so every load logs the "without \"name\"" message.
    void WriteSettings()
    {
        AddTexture("Sky", 16, 16);
        Write("BackgroundsSettings.xml", R"(<Backgrounds>
            <Background name="AStageLayer_3" dx="5"><Sprite texture="Sky" x="1" y="2"/></Background>
            <Background name="StageLayer_3"><Sprite texture="Sky"/><Sprite texture="Sky"/></Background>
            <Background name="StageLayer_1"><Sprite texture="Sky"/></Background>
            <Background><Sprite texture="Sky"/></Background>
        </Backgrounds>)");
    }

    std::unique_ptr<GameBackgrounds> Widget(const std::string& name)
    {
        return std::make_unique<GameBackgrounds>(name, Parse("<GameBackgrounds name=\"" + name + "\"/>"));
    }
};

TEST_F(GameBackgroundsTest, LoadsEveryBackgroundWhoseNameItContainsAndShowsTheFirst)
{
    WriteSettings();
    const struct {
        const char* widget;
        std::vector<std::string> loaded;
        float armyTime;
    } cases[] = {
        {"AStageLayer_3_bg", {"AStageLayer_3", "StageLayer_3"}, 0.0f},
        {"StageLayer_3", {"StageLayer_3"}, -1.0f},
        {"StageLayer_1x", {"StageLayer_1"}, -1.0f},
        {"Menu", {}, -1.0f},
    };
    for (const auto& c : cases) {
        auto widget = Widget(c.widget);
        std::vector<std::string> loaded;
        for (const auto& background : widget->GetBackgrounds())
            loaded.push_back(background->GetName());
        EXPECT_EQ(c.loaded, loaded) << c.widget;
        EXPECT_FLOAT_EQ(c.armyTime, widget->GetArmySoundTime()) << c.widget;
    }
    EXPECT_TRUE(LogHas("without \"name\""));
    EXPECT_TRUE(LogHas("no Background"));

    auto widget = Widget("AStageLayer_3");
    _recording->draws.clear();
    widget->Update(0.5f);
    widget->Draw();
    const auto quads = Quads();
    ASSERT_EQ(1u, quads.size()) << "only the first Background";
    // The first background's dx of 5 moves x from 1 to 6; the 16-wide quad ends at 22 and y is
    // unchanged.
    ExpectExtent(quads[0], 6, 22, 2, 18);
    // Update added 0.5 to an army time that started at 0.
    EXPECT_FLOAT_EQ(0.5f, widget->GetArmySoundTime());
    // The widget does not consume mouse presses.
    EXPECT_FALSE(widget->MouseDown(GamePoint{10, 10}));
}

TEST_F(GameBackgroundsTest, MissingOrBrokenFileLeavesAnEmptyWidget)
{
    // A null entry writes nothing, testing a missing file; the other two write an unterminated
    // element and plain text.
    for (const char* text : {static_cast<const char*>(nullptr), "<Backgrounds><Background", "just text"}) {
        if (text)
            Write("BackgroundsSettings.xml", text);
        auto widget = Widget("StageLayer_1");
        EXPECT_TRUE(widget->GetBackgrounds().empty());
        widget->Update(0.1f);
        widget->Draw();
    }
    // Each of the three attempts logs the file name once.
    EXPECT_EQ(3, LogCount("BackgroundsSettings.xml"));
}

TEST_F(GameBackgroundsTest, ArmyVolumeSwellsWithinTheSoundOption)
{
    unsigned loudest = 0;
    // t runs over 130 seconds in 0.05 steps; with option 0 the volume stays 0 throughout.
    for (float t = 0.0f; t < 130.0f; t += 0.05f) {
        EXPECT_EQ(0u, GameBackgrounds::ArmyVolume(t, 0));
        loudest = std::max(loudest, GameBackgrounds::ArmyVolume(t, 100));
    }
    EXPECT_EQ(0u, GameBackgrounds::ArmyVolume(0.0f, 100));
    EXPECT_EQ(0u, GameBackgrounds::ArmyVolume(20.0f, -5));
    // An option above 100 gives the same volume as 100, and a negative one gives 0.
    EXPECT_EQ(GameBackgrounds::ArmyVolume(20.0f, 100), GameBackgrounds::ArmyVolume(20.0f, 1000));
    EXPECT_GE(loudest, 69u);
    EXPECT_LE(loudest, 71u);
}

TEST_F(GameBackgroundsTest, KeysSwitchMusicAndPlayChipSounds)
{
    auto widget = Widget("StageLayer_1");
    const struct {
        int key;
        const char* id;  // the sound the key asks for (none is loaded here, so the log names it)
    } cases[] = {{'3', "match3_3"}, {'8', "match3_8"}, {'Z', "ChipBoxSelect"}, {'X', "ChipFreezeSelect"},
                 {'V', "ChipStoneSelect"}, {'B', "ChipSandSelect"}, {'N', "ChipGarbageSelect"}};
    for (const auto& c : cases) {
        widget->AcceptMessage(Message("KeyPress", c.key));
        EXPECT_TRUE(LogHas(c.id)) << c.key;
    }
    // Keys '0', '9', 'A', 0 and -1 are sent too; the checks below show that '0' and '9' ask for no
    // match3 sound.
    for (int key : {int('0'), int('9'), int('A'), 0, -1})
        widget->AcceptMessage(Message("KeyPress", key));
    EXPECT_FALSE(LogHas("match3_9"));
    EXPECT_FALSE(LogHas("match3_0"));
}

TEST_F(GameBackgroundsTest, TheFactoryMakesBothWidgetTags)
{
    WriteSettings();
    // The tags must be registered with g_WidgetFactory before Create can make them.
    RegisterGuiTypes();
    std::unique_ptr<::Widget> made(g_WidgetFactory.Create(Parse(R"(<GameBackgrounds name="StageLayer_1"/>)")));
    ASSERT_NE(nullptr, dynamic_cast<GameBackgrounds*>(made.get()));
    std::unique_ptr<::Widget> border(g_WidgetFactory.Create(Parse(R"(<GamefieldBorder name="Y_border"/>)")));
    EXPECT_NE(nullptr, border.get());
}

} // namespace
