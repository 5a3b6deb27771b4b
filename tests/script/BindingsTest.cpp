// Each group of bound classes and functions used from Lua the way game scripts use it.
#include "ScriptTestSupport.h"

#include "gui/EffectList.h"
#include "gui/EffectObserver.h"
#include "gui/ParticleEffectRunner.h"
#include "profile/GameInfo.h"
#include "render/ParticleEffectLibrary.h"
#include "render/ResourceManagerImpl.h"
#include "script/DisplayModeScript.h"
#include "script/ScriptAppHost.h"
#include "foundation/ShellGlobals.h"
#include "sound/SoundSystemImpl.h"
#include "support/AtOneAddress.h"

namespace scripttest {
namespace {

// The GUI file every test here loads by path. Main holds the tree that PanelTree() builds, in
// which the tests look up "panel" and "inner". Options holds one Probe named "close".
const std::string kScreens = R"(<GUI>
  <Layer name="Main">
    <Controls>
)" + PanelTree() + R"(
    </Controls>
  </Layer>
  <Layer name="Options">
    <Controls><Probe name="close" x="350" y="300" w="100" h="40"/></Controls>
  </Layer>
</GUI>)";

// Every such effect takes one and the same storage, as a new effect may take the address of one deleted
// before it; with no prototype each ends at its first update.
std::unique_ptr<IEffect> MakeRunnerAtOneAddress(const std::string&)
{
    // The runner is given no prototype, so it ends at its first update. AtOneAddress makes each
    // new runner reuse the storage of the last deleted one. The effect test uses this to check
    // that a stale script handle cannot reach a newer effect.
    return std::unique_ptr<IEffect>(new AtOneAddress<ParticleEffectRunner>(nullptr));
}

// Tests share the fixture's Lua state and globals. Each test that changes process-wide state
// (volumes, data folder, fullscreen flag) puts it back itself.
class BindingsTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // WriteFile returns the path it wrote. Tests splice guiFile into Lua string literals, so
        // the path must not contain a single quote.
        guiFile = WriteFile("screens.xml", kScreens);
    }
    void TearDown() override
    {
        // Hosts in these tests are locals of the test body. Clearing the pointer before base
        // teardown means no later script call can reach a host that no longer exists.
        SetScriptAppHost(nullptr);
        ScriptTest::TearDown();
    }
    // On failure, reports the script text followed by the whole log, so the Lua error message is
    // visible next to the chunk that raised it.
    void ExpectClean(const std::string& text) { EXPECT_TRUE(RunsClean(text)) << text << "\n" << LogText(); }

    std::string guiFile;
};

// Every name the bindings publish today, as game scripts spell them.
TEST_F(BindingsTest, CensusOfPublishedNames)
{
    // The counts in the assert (24 free functions, 88 gameInfo methods) make any added or dropped
    // binding change this test. Message, Spline and VariableSet are checked through instances
    // built in Lua and used as table keys; string keys are looked up in _G. The class list is only
    // checked for presence as globals.
    ExpectClean(R"(
        local functions = {"CheckChallenge", "IncAch", "SetAchNotNew", "AddAch", "NeedGetScreensaver", "SetCustomCursor", "ResetSplash", "getPeriod", "ease", "lerp",
            "SetWindowedMode", "SetFullscreenMode", "UploadArtefactTexture", "ReleaseArtefactTexture",
            "UploadArtefactElements", "ReleaseArtefactElements", "LoadEffects", "LoadParticles", "CloseApplication", "ReleaseResource",
            "ReleaseResourceGroup", "UploadResource", "UploadResourceGroup", "LoadResource"}
        for _, name in ipairs(functions) do assert(type(_G[name]) == "function", name) end
        local methods = {
            GUI = {"getLayer", "LoadLayers", "LoadText"},
            Screen = {"pushLayer", "popLayer", "ShowDebug"},
            kernel = {"addController"},
            controlFactory = {"Create"},
            Sound = {"PlaySample", "FadeInTrack", "setPauseMode", "FadeOutTrack", "FadeOutAllTracks",
                "FadeOutTagTracks", "DelayPlayTrack", "SetSoundVolume", "SetMusicVolume", "StopTrack"},
            gameInfo = {"SetCorruptProfile", "IsCorruptProfile", "getName", "ShowWidescreen", "GetCongratulation",
                "SetCongratulation", "getLevel", "getStage", "setLevel", "setStage", "getMaxLevel", "getMaxStage",
                "getLevelTime", "getScore", "getSunEnergy", "getBonusCount", "IsHintShow", "IsArtefactSwapped",
                "HintsEnabled", "getLevelFileName", "setLevelTime", "setScore", "setSunEnergy", "setBonusCount",
                "setWin", "ShowHint", "ArtefactSwapped", "CompleteLevel", "LoadLevelMap", "DeletePlayer", "getWin",
                "setActivePlayer", "AddNewPlayer", "getNumberOfPlayers", "getPlayerName", "isPlayerExist",
                "isFileExist", "LoadGameState", "SaveGameState", "getStageMainMusicName", "getStageMainMusicDelay",
                "getStageMainFadeSpeed", "Load", "Save", "getViewHistory", "setViewHistory", "getShowHelp",
                "setShowHelp", "setMenuParam1", "getMenuParam1", "setWiseTipNumber", "getWiseTipNumber",
                "getNumOfWiseTips", "setCycle", "getCycle", "setUID", "WriteResultToHiScores", "getHiScoresLine",
                "getFullscreen", "getSoundVolume", "getMusicVolume", "setFullscreen", "setSoundVolume",
                "setMusicVolume", "getShowSSTip", "setShowSSTip", "ResetInfoToBeginLevel", "DestroyCountryProgress",
                "NoPlayers", "getCustomCursor", "setCustomCursor", "getHintsEnabled", "setHintsEnabled",
                "getUseExternalScreensaver", "getNumOfSplashes", "getUseScreensaver", "getNeedCollectArtefact",
                "GetPlayBonusLevel", "IncreaseDifficultyLevel", "setNeedShowArtefactTip", "getRelaxMode",
                "setRelaxMode", "isNewcomer", "GetLanguageGame", "getCE", "GetTotalTimeBeforeSession",
                "needFreemiumLogo", "needShowTrailer"},
            [Message("m")] = {"is", "getPublisher", "getData", "getIntegerParam", "getVariables"},
            [Spline()] = {"addKey", "getFrame", "getGlobalFrame", "getGradient", "getSectors", "Clear",
                "CalculateGradient"},
            [VariableSet()] = {"getBool", "getInt", "getFloat", "getString", "getColor", "getPoint", "getWidget",
                "setBool", "setInt", "setFloat", "setString", "setColor", "setPoint", "setWidget"},
        }
        assert(#functions == 24 and #methods.gameInfo == 88)
        for object, names in pairs(methods) do
            if type(object) == "string" then object = _G[object] end
            for _, name in ipairs(names) do assert(object[name] ~= nil, name) end
        end
        for _, class in ipairs({"Layer", "Widget", "Effect", "IController", "ScreenImpl", "GUIManager",
                "ControllerManager", "TControllerFactory", "SoundSystem", "HiScoresElem", "GameInfo", "GamePoint",
                "Color"}) do
            assert(_G[class] ~= nil, class)
        end)");
}

// A second application object in one process registers again: luabind would abort on a class
// registered twice in one state.
TEST_F(BindingsTest, RegisteringAgainKeepsTheBindings)
{
    // Registration runs a second time on the state the fixture already set up. The chunk then
    // checks that a bound constructor and the published globals still work after it.
    ScriptBindingsRegister();
    ExpectClean("assert(Message('m', 'd'):getData() == 'd' and GUI ~= nil and kernel ~= nil)");
}

TEST_F(BindingsTest, ValuesBehaveAsScriptsExpect)
{
    // Each string runs as a separate chunk, so one failing check names itself. Worked values:
    // Message('x', 2.7) gives 2. Three spline keys 0, 10, 20 make 2 sectors, and the global frame
    // at 0.5 lands on the middle key, 10. After Clear, getSectors reports -1.
    const char* checks[] = {
        // Message: constructors chosen by the kind of the second argument; is by the number of arguments.
        "local m = Message('Slider', 3); assert(m:getIntegerParam() == 3 and m:getData() == '')",
        "local m = Message('Slider', '3'); assert(m:getIntegerParam() == 0 and m:getData() == '3')",
        "local m = Message('Slider', 'Change', 9); assert(m:getPublisher() == 'Slider' and m:getIntegerParam() == 9)",
        "local m = Message('Slider', 'Change'); assert(m:is('Slider') and m:is('Slider', 'Change'))",
        "local m = Message('Slider', 'Change'); assert(not m:is('Slider', 'Other') and not m:is('Other'))",
        "assert(Message('x', 2.7):getIntegerParam() == 2)", // numbers are truncated toward zero
        // VariableSet: every kind round-trips; a setter replaces a value of another kind.
        "local v = VariableSet(); v:setBool('b', true); v:setInt('i', -4); v:setFloat('f', 0.5); "
        "v:setString('s', 'text'); assert(v:getBool('b') and v:getInt('i') == -4 and v:getFloat('f') == 0.5 "
        "and v:getString('s') == 'text')",
        "local v = VariableSet(); v:setInt('k', 1); v:setString('k', 'now text'); assert(v:getString('k') == 'now text')",
        "local v = VariableSet(); v:setColor('c', Color(1, 2, 3)); v:setPoint('p', GamePoint(4, 5)); "
        "assert(v:getColor('c') ~= nil and v:getPoint('p') ~= nil)",
        // The set of a message outlives the temporary message it came from.
        "local v = Message('x'):getVariables(); collectgarbage(); v:setInt('n', 5); assert(v:getInt('n') == 5)",
        // Spline
        "local s = Spline(); s:addKey(0); s:addKey(10); s:addKey(20); assert(s:getSectors() == 2); "
        "s:CalculateGradient(false); assert(s:getFrame(0, 0) == 0 and s:getFrame(1, 1) == 20); "
        "assert(s:getGlobalFrame(0.5) == 10); s:Clear(); assert(s:getSectors() == -1)",
    };
    // ExpectClean is non-fatal, so every check runs even when an earlier one fails.
    for (const char* check : checks)
        ExpectClean(check);
}

TEST_F(BindingsTest, WrongUseIsAScriptErrorWithItsMessage)
{
    // A script that must fail, paired with text that must appear exactly once in the log
    // afterwards.
    struct Case {
        const char* text;
        const char* logged;
    };
    // First case: reading an int from a string slot throws boost::bad_get, which reaches the log
    // as a std::exception. Second: five arguments match no Message constructor. Third: getLayer
    // gives nil for an unknown name, so indexing it is a plain Lua error.
    const Case cases[] = {
        {"VariableSet():setString('s', 'x'); local v = VariableSet(); v:setString('s', 'x'); v:getInt('s')",
         "std::exception: 'boost::bad_get"},
        {"Message(1, 2, 3, 4, 5)", "No matching overload found"},
        {"GUI:getLayer('NeverLoaded'):getWidget('x')", "attempt to index"},
    };
    // Each case's expected text is distinct, so a count of exactly 1 also shows that the error was
    // logged once and not repeated.
    for (const Case& c : cases) {
        EXPECT_FALSE(RunsClean(c.text)) << c.text;
        EXPECT_EQ(LogCount(c.logged), 1) << c.text << "\n" << LogText();
    }
}

TEST_F(BindingsTest, ScreensAreLoadedPushedAndCommanded)
{
    // Later chunks in this test depend on this load; layers are then reached only by name.
    ExpectClean("GUI:LoadLayers('" + guiFile + "')");
    // An unknown layer name gives nil rather than raising, so scripts can test for it.
    ExpectClean("assert(GUI:getLayer('Nowhere') == nil)");
    // Layers stack in push order. After two pushes Options is on top, and popLayer uncovers Main
    // again.
    ExpectClean("Screen:pushLayer(GUI:getLayer('Main')); Screen:pushLayer(GUI:getLayer('Options'))");
    EXPECT_EQ(g_Screen.GetTopLayerName(), "Options");
    ExpectClean("Screen:popLayer()");
    EXPECT_EQ(g_Screen.GetTopLayerName(), "Main");

    Layer* main = g_GUIManager.getLayer("Main");
    ProbeWidget* panel = Find(main, "panel");
    GamePoint received{0, 0};
    // The hook captures received by reference. It reads the point from a copy of the message,
    // since the hook receives a const reference.
    panel->onMessage = [&received](const Message& message) {
        received = Message(message).getVariables().getPoint("at");
    };
    // The widget's own AcceptMessage answers, with whatever the script put in the message.
    ExpectClean("local m = Message('Move'); m:getVariables():setPoint('at', GamePoint(7, -8)); "
                "GUI:getLayer('Main'):getWidget('panel'):AcceptMessage(m)");
    EXPECT_EQ(received, GamePoint(7, -8));
    // The probe's call log ends with an entry for the panel and the Move message. The 0 matches
    // the message's integer parameter, which Message('Move') does not set.
    EXPECT_EQ(Calls().back(), "panel:Move=0");

    ExpectClean("local w = GUI:getLayer('Main'):getWidget('panel'); w:setVisible(false); "
                "w:setColor(Color(10, 20, 30)); assert(w:QueryState(Message('State')) ~= nil)");
    // The script's setColor with three components gives alpha 255. It also reaches "inner" in the
    // panel's tree, and "inner" can still be set on its own, here to alpha 40.
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(panel->GetColor(), Color(10, 20, 30, 255));
    EXPECT_EQ(Find(main, "inner")->GetColor(), Color(10, 20, 30, 255));
    ExpectClean("GUI:getLayer('Main'):getWidget('inner'):setColor(Color(10, 20, 30, 40))");
    EXPECT_EQ(Find(main, "inner")->GetColor().a, 40);

    // AddEffect makes its effect through this maker while it is installed. Even a name missing
    // from the library yields a runner (checked just below). The maker is cleared right after so
    // later AddEffect calls are not affected.
    SetEffectMaker(&MakeParticleEffect);
    ExpectClean("sparkle = GUI:getLayer('Main'):getWidget('panel'):AddEffect('NotInTheLibrary'); "
                "sparkle.posX = 12; sparkle.posY = -3; sparkle:Reset(); assert(sparkle.posX == 12)");
    SetEffectMaker(nullptr);
    ASSERT_EQ(panel->GetEffects()->Size(), 1u);
    auto* runner = dynamic_cast<ParticleEffectRunner*>(panel->GetEffects()->Effects().back());
    ASSERT_NE(runner, nullptr);
    // The positions the script wrote before Reset are the ones the runner's effect holds; Reset
    // did not clear them.
    EXPECT_EQ(runner->Effect().posX, 12.0f);
    EXPECT_EQ(runner->Effect().posY, -3.0f);
    // Finished and deleted: the script's reference no longer reaches anything.
    g_EffectObserver.Update(0.1f);
    EXPECT_EQ(panel->GetEffects()->Size(), 0u);
    ExpectClean("sparkle.posX = 40; sparkle:Reset(); assert(sparkle.posX == 0); sparkle = nil");

    // Nor does it reach a later effect that took its address.
    SetEffectMaker(&MakeRunnerAtOneAddress);
    ExpectClean("sparkle = GUI:getLayer('Main'):getWidget('panel'):AddEffect('First')");
    IEffect* first = panel->GetEffects()->Effects().back();
    g_EffectObserver.Update(0.1f);
    auto* later = dynamic_cast<ParticleEffectRunner*>(panel->AddEffect("Later"));
    SetEffectMaker(nullptr);
    ASSERT_EQ(later, first);
    later->Effect().posX = 5;
    // The old handle still reads 0 and its write of 40 never lands: the later effect keeps the 5
    // set from C++.
    ExpectClean("sparkle.posX = 40; assert(sparkle.posX == 0); sparkle = nil");
    EXPECT_EQ(later->Effect().posX, 5.0f);

    // ShowDebug toggles, so two calls leave the debug display off.
    ExpectClean("Screen:ShowDebug(); Screen:ShowDebug()");
    EXPECT_FALSE(g_Screen.IsDebugShown());
}

TEST_F(BindingsTest, AWidgetAScriptKeepsTurnsNilWhenItsLayerIsDeleted)
{
    ExpectClean("GUI:LoadLayers('" + guiFile + "')");
    // The same widget is now held three ways: a Lua global, a Lua VariableSet, and (below) a C++
    // Message's variables.
    ExpectClean("kept = GUI:getLayer('Main'):getWidget('panel'); held = VariableSet(); held:setWidget('Widget', kept); "
                "assert(held:getWidget('Widget') ~= nil)");
    Message stored("Stored");
    stored.getVariables().setWidget("Widget", Find(g_GUIManager.getLayer("Main"), "panel"));

    // Deleting the layers frees the widgets. Every one of those holders must then see nil instead
    // of a dangling pointer.
    g_GUIManager.DeleteLayers();
    // Every use of the kept widget does nothing; queries and lookups give nil.
    ExpectClean("kept:AcceptMessage(Message('Move')); kept:setVisible(false); kept:setColor(Color(1, 2, 3)); "
                "assert(kept:QueryState(Message('State')) == nil); assert(kept:AddEffect('Sparkle') == nil); "
                "assert(held:getWidget('Widget') == nil); held:setWidget('Again', kept); "
                "assert(held:getWidget('Again') == nil)");
    EXPECT_EQ(stored.getVariables().getWidget("Widget"), nullptr);
    // Dropping and collecting the dead handles must run without error.
    EXPECT_TRUE(RunsClean("kept = nil; held = nil; collectgarbage()"));

    // A new widget, perhaps at the freed address, is not the one the old handle named.
    ExpectClean("GUI:LoadLayers('" + guiFile + "')");
    ExpectClean("assert(GUI:getLayer('Main'):getWidget('nothing') == nil)");
    EXPECT_EQ(stored.getVariables().getWidget("Widget"), nullptr);
}

TEST_F(BindingsTest, ControllersAreMadeByNameAndHandedToTheKernel)
{
    ExpectClean("GUI:LoadLayers('" + guiFile + "')");
    // Taken as a baseline, because loading layers or earlier tests may leave controllers pending.
    const std::size_t before = g_ControllerManager.PendingCount();
    // The factory builds controllers by name from a VariableSet. 'Fader' gets its target widget
    // and its end colour (transparent black) from the set. An unknown name gives nil instead of
    // raising.
    ExpectClean("local v = VariableSet(); v:setWidget('Widget', GUI:getLayer('Main'):getWidget('panel')); "
                "v:setColor('To', Color(0, 0, 0, 0)); local c = controlFactory:Create('Fader', v); "
                "assert(c ~= nil); kernel:addController(c); "
                "assert(controlFactory:Create('NoSuchController', v) == nil)");
    // addController queues the controller as pending; it becomes active only at AcceptNew.
    EXPECT_EQ(g_ControllerManager.PendingCount(), before + 1);
    // Lua's collector leaves the controller to the kernel.
    ExpectClean("collectgarbage()");
    g_ControllerManager.AcceptNew();
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 1u);
    // After these two updates no controller is active, and the panel holds the fader's end colour
    // (0, 0, 0, 0).
    g_ControllerManager.Update(1.0f);
    g_ControllerManager.Update(0.0f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
    EXPECT_EQ(Find(g_GUIManager.getLayer("Main"), "panel")->GetColor(), Color(0, 0, 0, 0));

    // A script that forgot the nil test gets an error line, not a crash.
    ExpectClean("kernel:addController(controlFactory:Create('NoSuchController', VariableSet()))");
    EXPECT_EQ(LogCount("no controller given"), 1);
    // A missing required key: no controller, and the script hears of it.
    EXPECT_FALSE(RunsClean("controlFactory:Create('Fader', VariableSet())"));
    EXPECT_EQ(g_ControllerManager.PendingCount(), 0u);
}

TEST_F(BindingsTest, FreeFunctionsComputeAndReachTheirServices)
{
    // Worked values: lerp(2, 4, 0.25) = 2 + 0.25 * 2 = 2.5, and t = 2 is not clamped, giving 6.
    // getPeriod(7.5, 2) = 7.5 - 3 * 2 = 1.5, with the sign taken from the first argument. ease
    // with zero in and out parts returns t within 1e-6. A symmetric ease maps 0.5 to 0.5.
    const char* checks[] = {
        "assert(lerp(2, 4, 0.25) == 2.5 and lerp(2, 4, 2) == 6)",
        "assert(getPeriod(7.5, 2) == 1.5 and getPeriod(-7.5, 2) == -1.5)",
        "assert(ease(0.3, 0, 0) == ease(0.3, 0, 0) and math.abs(ease(0.3, 0, 0) - 0.3) < 1e-6)",
        "assert(ease(0.5, 0.25, 0.25) == 0.5)",
        "LoadParticles('anything.xml')",
    };
    for (const char* check : checks)
        ExpectClean(check);

    // Records each host call in order. SetWindowedMode arrives as mode 1 and SetFullscreenMode as
    // mode 0.
    struct CallsHost : ScriptAppHost {
        void SetCustomCursor(bool on) override { calls.push_back(on ? "cursor on" : "cursor off"); }
        void ResetSplash() override { calls.push_back("splash"); }
        void SwitchDisplayMode(int mode) override { calls.push_back("mode " + std::to_string(mode)); }
        void CloseApplication() override { calls.push_back("close"); }
        std::vector<std::string> calls;
    } host;
    SetScriptAppHost(&host);
    ExpectClean("SetCustomCursor(true); ResetSplash(); SetWindowedMode(); SetFullscreenMode(); CloseApplication()");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"cursor on", "splash", "mode 1", "mode 0", "close"}));

    SetScriptAppHost(nullptr);
    // With no host, CloseApplication logs once and the script carries on.
    ExpectClean("CloseApplication()");
    EXPECT_EQ(LogCount("CloseApplication: not available"), 1);

    // The flag is a process global. It is cleared before the call so the call is what sets it, and
    // cleared after so later tests start from false.
    g_OfferScreensaver = false;
    ExpectClean("NeedGetScreensaver()");
    EXPECT_TRUE(g_OfferScreensaver);
    g_OfferScreensaver = false;

    const std::string resources = WriteFile("res.xml", R"(<Resources>
  <Textures2D basePath="textures/"><texture2D id="ScriptTexture" path="script.png"/></Textures2D>
</Resources>)");
    // The resource file registers the texture id ScriptTexture. Calls naming unknown groups or
    // resources must not fail the script.
    ExpectClean("LoadResource('" + resources + "'); UploadResourceGroup('NoGroup'); ReleaseResourceGroup('NoGroup'); "
                "UploadResource('NoSuchResource'); ReleaseResource('NoSuchResource')");
    EXPECT_EQ(g_ResourceManager._texturePaths.count("ScriptTexture"), 1u);

    // A version 2 effects file registers ScriptFx in the library. A missing file must not fail the
    // script either.
    ExpectClean("LoadEffects('" + WriteFile("fx.xml", "<Effects version='2'><Effect name='ScriptFx'/></Effects>") +
                "'); LoadEffects('" + dir + "/no-such-effects.xml')");
    EXPECT_NE(g_ParticleEffectLibrary.Find("ScriptFx"), nullptr);
}

TEST_F(BindingsTest, SoundCallsReachTheSoundSystem)
{
    // The sound system is a process global, so the volumes are saved here and put back at the end
    // of the test.
    const int sound = g_SoundSystem.GetSoundVolume();
    const int music = g_SoundSystem.GetMusicVolume();
    // Without started output every call is a harmless no-op; the volumes are kept all the same.
    ExpectClean("Sound:SetSoundVolume(35); Sound:SetMusicVolume(45); Sound:PlaySample('none'); "
                "Sound:FadeInTrack('none', 1, true); Sound:setPauseMode('none', true); Sound:FadeOutTrack('none', 1); "
                "Sound:FadeOutAllTracks(0.5); Sound:FadeOutTagTracks('Menu', 0.5); "
                "Sound:DelayPlayTrack('none', 2, 1, false); Sound:StopTrack('none')");
    EXPECT_EQ(g_SoundSystem.GetSoundVolume(), 35);
    EXPECT_EQ(g_SoundSystem.GetMusicVolume(), 45);
    // The getters are reachable from Lua too and agree with what C++ reads back.
    ExpectClean("assert(Sound:GetSoundVolume() == 35 and Sound:GetMusicVolume() == 45)");
    g_SoundSystem.SetSoundVolume(sound);
    g_SoundSystem.SetMusicVolume(music);
}

TEST_F(BindingsTest, DisplayModeTextsOfTheApplicationRun)
{
    // Only a Fullscreen widget in an Options layer is needed; DisplayModeScript addresses its
    // message to it.
    g_GUIManager.LoadLayers(WriteFile("options.xml", "<GUI><Layer name='Options'><Controls>"
                                                      "<Probe name='Fullscreen'/></Controls></Layer></GUI>"));
    ProbeWidget* box = Find(g_GUIManager.getLayer("Options"), "Fullscreen");
    std::string data;
    // The hook keeps the publisher and data of the last message the widget received.
    box->onMessage = [&data](const Message& message) { data = message.getPublisher() + " " + message.getData(); };
    struct ModesHost : ScriptAppHost {
        void SwitchDisplayMode(int mode) override { modes.push_back(mode); }
        std::vector<int> modes;
    } host;
    SetScriptAppHost(&host);
    // Saved so the profile's real setting can be restored after the test.
    const bool fullscreen = g_GameInfo.getFullscreen();

    // Each script sets the profile flag, sends SetState with 1 or 0 to the widget, and asks the
    // host to switch mode. true asks for 0 and false for 1, matching the host numbering above.
    ExpectClean(DisplayModeScript(true));
    EXPECT_TRUE(g_GameInfo.getFullscreen());
    EXPECT_EQ(data, "SetState 1");
    ExpectClean(DisplayModeScript(false));
    EXPECT_FALSE(g_GameInfo.getFullscreen());
    EXPECT_EQ(data, "SetState 0");
    EXPECT_EQ(host.modes, (std::vector<int>{0, 1}));
    g_GameInfo.setFullscreen(fullscreen);
}

TEST_F(BindingsTest, ProfileStoreAsScriptsUseIt)
{
    const std::string dataFolder = g_DataFolder;
    // The profile files are written in the test folder instead of the real data folder.
    g_DataFolder = dir;
    // Save and SaveGameState are each checked by a later load bringing back 33 and then 44. A
    // hiscore line reaches Lua as a copy, so changing it does not touch the table.
    ExpectClean(R"(
        assert(gameInfo:NoPlayers() and gameInfo:AddNewPlayer("Ada") and not gameInfo:AddNewPlayer("Ada"))
        assert(gameInfo:getName() == "Ada" and gameInfo:getNumberOfPlayers() == 1 and gameInfo:isPlayerExist("Ada"))
        assert(gameInfo:getPlayerName(0) == "Ada" and gameInfo:getPlayerName(5) == "")
        gameInfo:setWiseTipNumber(7)
        assert(gameInfo:getWiseTipNumber() == 7 and gameInfo:getNumOfWiseTips() == 7)
        gameInfo:setHintsEnabled(false)
        assert(gameInfo:HintsEnabled() == false and gameInfo:getHintsEnabled() == false)
        gameInfo:setScore(1234); gameInfo:setCycle(1); gameInfo:setUID(); gameInfo:WriteResultToHiScores()
        local line = gameInfo:getHiScoresLine(1)
        assert(line.name == "Ada" and line.score == 1234)
        line.score = 1                      -- a copy: the table keeps its value
        assert(gameInfo:getHiScoresLine(1).score == 1234)
        gameInfo:setSoundVolume(33); gameInfo:Save(); gameInfo:setSoundVolume(1); gameInfo:LoadGameState()
        assert(gameInfo:getSoundVolume() == 33)
        gameInfo:setSoundVolume(44); gameInfo:SaveGameState(); gameInfo:setSoundVolume(1); gameInfo:Load()
        assert(gameInfo:getSoundVolume() == 44 and gameInfo:getName() == "Ada")
        assert(type(CheckChallenge()) == "boolean")
        gameInfo:DeletePlayer("Ada")
        assert(gameInfo:NoPlayers())
    )");
    // Positions outside the tables are the store's to refuse; a script must not bring the game down.
    RunsClean("gameInfo:getHiScoresLine(99); gameInfo:getBonusCount(7); gameInfo:setBonusCount(-1, 3); "
              "gameInfo:DeletePlayer('Nobody'); gameInfo:setActivePlayer('Nobody'); "
              "gameInfo:getStageMainMusicName(99, 99); IncAch(999); UploadArtefactTexture(99); "
              "ReleaseArtefactElements(-1); AddAch(); SetAchNotNew()");
    // Restores the folder, then reloads the state from it, so the profile changes above do not
    // reach other tests.
    g_DataFolder = dataFolder;
    g_GameInfo.LoadGameState();

    ExpectClean("for _, name in ipairs({'GUI', 'Screen', 'Sound', 'controlFactory', 'kernel', 'gameInfo'}) do "
                "assert(_G[name] ~= nil, name) end");
    // Lua does not own them: collecting every reference leaves the objects in place.
    ExpectClean("local keep = GUI; GUI = nil; collectgarbage(); GUI = keep; assert(GUI:getLayer('x') == nil)");
}

} // namespace
} // namespace scripttest
