// Each group of bound classes and functions used from Lua the way game scripts use it.
#include "ScriptTestSupport.h"

#include "gui/EffectList.h"
#include "profile/GameInfo.h"
#include "render/ResourceManagerImpl.h"
#include "script/DisplayModeScript.h"
#include "script/ScriptHooks.h"
#include "shell/ShellGlobals.h"

namespace scripttest {
namespace {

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

class BindingsTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        guiFile = WriteFile("screens.xml", kScreens);
    }
    void TearDown() override
    {
        SetScriptAppHooks({});
        ScriptTest::TearDown();
    }
    void ExpectClean(const std::string& text) { EXPECT_TRUE(RunsClean(text)) << text << "\n" << LogText(); }

    std::string guiFile;
};

// Every name the bindings publish today, as game scripts spell them.
TEST_F(BindingsTest, CensusOfPublishedNames)
{
    ExpectClean(R"(
        local functions = {"NeedGetScreensaver", "SetCustomCursor", "ResetSplash", "getPeriod", "ease", "lerp",
            "SetWindowedMode", "SetFullscreenMode", "LoadParticles", "CloseApplication", "ReleaseResource",
            "ReleaseResourceGroup", "UploadResource", "UploadResourceGroup", "LoadResource"}
        for _, name in ipairs(functions) do assert(type(_G[name]) == "function", name) end
        local methods = {
            GUI = {"getLayer", "LoadLayers", "LoadText"},
            Screen = {"pushLayer", "popLayer", "ShowDebug"},
            kernel = {"addController"},
            controlFactory = {"Create"},
            gameInfo = {"SetCorruptProfile", "IsCorruptProfile", "LoadGameState", "SaveGameState", "Load", "Save",
                "getFullscreen", "getSoundVolume", "getMusicVolume", "setFullscreen", "setSoundVolume",
                "setMusicVolume", "getCustomCursor", "setCustomCursor", "getUseExternalScreensaver",
                "getNumOfSplashes", "getUseScreensaver", "GetLanguageGame", "getCE", "needFreemiumLogo",
                "needShowTrailer"},
            [Message("m")] = {"is", "getPublisher", "getData", "getIntegerParam", "getVariables"},
            [Spline()] = {"addKey", "getFrame", "getGlobalFrame", "getGradient", "getSectors", "Clear",
                "CalculateGradient"},
            [VariableSet()] = {"getBool", "getInt", "getFloat", "getString", "getColor", "getPoint", "getWidget",
                "setBool", "setInt", "setFloat", "setString", "setColor", "setPoint", "setWidget"},
        }
        for object, names in pairs(methods) do
            if type(object) == "string" then object = _G[object] end
            for _, name in ipairs(names) do assert(object[name] ~= nil, name) end
        end
        for _, class in ipairs({"Layer", "Widget", "Effect", "IController", "ScreenImpl", "GUIManager",
                "ControllerManager", "TControllerFactory", "SoundSystem", "GameInfo", "GamePoint", "Color"}) do
            assert(_G[class] ~= nil, class)
        end)");
}

TEST_F(BindingsTest, ValuesBehaveAsScriptsExpect)
{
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
    for (const char* check : checks)
        ExpectClean(check);
}

TEST_F(BindingsTest, WrongUseIsAScriptErrorWithItsMessage)
{
    struct Case {
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"VariableSet():setString('s', 'x'); local v = VariableSet(); v:setString('s', 'x'); v:getInt('s')",
         "std::exception: 'boost::bad_get"},
        {"Message(1, 2, 3, 4, 5)", "No matching overload found"},
        {"GUI:getLayer('NeverLoaded'):getWidget('x')", "attempt to index"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(RunsClean(c.text)) << c.text;
        EXPECT_EQ(LogCount(c.logged), 1) << c.text << "\n" << LogText();
    }
}

TEST_F(BindingsTest, ScreensAreLoadedPushedAndCommanded)
{
    ExpectClean("GUI:LoadLayers('" + guiFile + "')");
    ExpectClean("assert(GUI:getLayer('Nowhere') == nil)");
    ExpectClean("Screen:pushLayer(GUI:getLayer('Main')); Screen:pushLayer(GUI:getLayer('Options'))");
    EXPECT_EQ(g_Screen.GetTopLayerName(), "Options");
    ExpectClean("Screen:popLayer()");
    EXPECT_EQ(g_Screen.GetTopLayerName(), "Main");

    Layer* main = g_GUIManager.getLayer("Main");
    ProbeWidget* panel = Find(main, "panel");
    GamePoint received{0, 0};
    panel->onMessage = [&received](const Message& message) {
        received = Message(message).getVariables().getPoint("at");
    };
    // The widget's own AcceptMessage answers, with whatever the script put in the message.
    ExpectClean("local m = Message('Move'); m:getVariables():setPoint('at', GamePoint(7, -8)); "
                "GUI:getLayer('Main'):getWidget('panel'):AcceptMessage(m)");
    EXPECT_EQ(received, GamePoint(7, -8));
    EXPECT_EQ(Calls().back(), "panel:Move=0");

    ExpectClean("local w = GUI:getLayer('Main'):getWidget('panel'); w:setVisible(false); "
                "w:setColor(Color(10, 20, 30)); assert(w:QueryState(Message('State')) ~= nil)");
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(panel->GetColor(), Color(10, 20, 30, 255));
    EXPECT_EQ(Find(main, "inner")->GetColor(), Color(10, 20, 30, 255));
    ExpectClean("GUI:getLayer('Main'):getWidget('inner'):setColor(Color(10, 20, 30, 40))");
    EXPECT_EQ(Find(main, "inner")->GetColor().a, 40);

    ExpectClean("assert(GUI:getLayer('Main'):getWidget('panel'):AddEffect('Sparkle') ~= nil)");
    EXPECT_EQ(panel->GetEffects()->Size(), 1u);

    ExpectClean("Screen:ShowDebug(); Screen:ShowDebug()");
    EXPECT_FALSE(g_Screen.IsDebugShown());
}

TEST_F(BindingsTest, ControllersAreMadeByNameAndHandedToTheKernel)
{
    ExpectClean("GUI:LoadLayers('" + guiFile + "')");
    const std::size_t before = g_ControllerManager.PendingCount();
    ExpectClean("local v = VariableSet(); v:setWidget('Widget', GUI:getLayer('Main'):getWidget('panel')); "
                "v:setColor('To', Color(0, 0, 0, 0)); local c = controlFactory:Create('Fader', v); "
                "assert(c ~= nil); kernel:addController(c); "
                "assert(controlFactory:Create('NoSuchController', v) == nil)");
    EXPECT_EQ(g_ControllerManager.PendingCount(), before + 1);
    // Lua's collector leaves the controller to the kernel.
    ExpectClean("collectgarbage()");
    g_ControllerManager.AcceptNew();
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 1u);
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
    const char* checks[] = {
        "assert(lerp(2, 4, 0.25) == 2.5 and lerp(2, 4, 2) == 6)",
        "assert(getPeriod(7.5, 2) == 1.5 and getPeriod(-7.5, 2) == -1.5)",
        "assert(ease(0.3, 0, 0) == ease(0.3, 0, 0) and math.abs(ease(0.3, 0, 0) - 0.3) < 1e-6)",
        "assert(ease(0.5, 0.25, 0.25) == 0.5)",
        "LoadParticles('anything.xml')",
    };
    for (const char* check : checks)
        ExpectClean(check);

    std::vector<std::string> calls;
    ScriptAppHooks hooks;
    hooks.setCustomCursor = [&calls](bool on) { calls.push_back(on ? "cursor on" : "cursor off"); };
    hooks.resetSplash = [&calls] { calls.push_back("splash"); };
    hooks.switchDisplayMode = [&calls](int mode) { calls.push_back("mode " + std::to_string(mode)); };
    hooks.closeApplication = [&calls] { calls.push_back("close"); };
    SetScriptAppHooks(hooks);
    ExpectClean("SetCustomCursor(true); ResetSplash(); SetWindowedMode(); SetFullscreenMode(); CloseApplication()");
    EXPECT_EQ(calls, (std::vector<std::string>{"cursor on", "splash", "mode 1", "mode 0", "close"}));

    SetScriptAppHooks({});
    ExpectClean("CloseApplication()");
    EXPECT_EQ(LogCount("CloseApplication: not available"), 1);

    g_OfferScreensaver = false;
    ExpectClean("NeedGetScreensaver()");
    EXPECT_TRUE(g_OfferScreensaver);
    g_OfferScreensaver = false;

    const std::string resources = WriteFile("res.xml", R"(<Resources>
  <Textures2D basePath="textures/"><texture2D id="ScriptTexture" path="script.png"/></Textures2D>
</Resources>)");
    ExpectClean("LoadResource('" + resources + "'); UploadResourceGroup('NoGroup'); ReleaseResourceGroup('NoGroup'); "
                "UploadResource('NoSuchResource'); ReleaseResource('NoSuchResource')");
    EXPECT_EQ(g_ResourceManager._texturePaths.count("ScriptTexture"), 1u);
}

TEST_F(BindingsTest, DisplayModeTextsOfTheApplicationRun)
{
    g_GUIManager.LoadLayers(WriteFile("options.xml", "<GUI><Layer name='Options'><Controls>"
                                                      "<Probe name='Fullscreen'/></Controls></Layer></GUI>"));
    ProbeWidget* box = Find(g_GUIManager.getLayer("Options"), "Fullscreen");
    std::string data;
    box->onMessage = [&data](const Message& message) { data = message.getPublisher() + " " + message.getData(); };
    std::vector<int> modes;
    ScriptAppHooks hooks;
    hooks.switchDisplayMode = [&modes](int mode) { modes.push_back(mode); };
    SetScriptAppHooks(hooks);
    const bool fullscreen = g_GameInfo.getFullscreen();

    ExpectClean(DisplayModeScript(true));
    EXPECT_TRUE(g_GameInfo.getFullscreen());
    EXPECT_EQ(data, "SetState 1");
    ExpectClean(DisplayModeScript(false));
    EXPECT_FALSE(g_GameInfo.getFullscreen());
    EXPECT_EQ(data, "SetState 0");
    EXPECT_EQ(modes, (std::vector<int>{0, 1}));
    g_GameInfo.setFullscreen(fullscreen);
}

TEST_F(BindingsTest, ProfileStoreAndGlobalObjects)
{
    const int sound = g_GameInfo.getSoundVolume();
    ExpectClean("gameInfo:setSoundVolume(30); gameInfo:setCustomCursor(true); gameInfo:SetCorruptProfile(true)");
    EXPECT_EQ(g_GameInfo.getSoundVolume(), 30);
    EXPECT_TRUE(g_GameInfo.getCustomCursor());
    ExpectClean("assert(gameInfo:getSoundVolume() == 30 and gameInfo:IsCorruptProfile())");
    g_GameInfo.setSoundVolume(sound);
    g_GameInfo.setCustomCursor(false);
    g_GameInfo.SetCorruptProfile(false);

    ExpectClean("for _, name in ipairs({'GUI', 'Screen', 'Sound', 'controlFactory', 'kernel', 'gameInfo'}) do "
                "assert(_G[name] ~= nil, name) end");
    // Lua does not own them: collecting every reference leaves the objects in place.
    ExpectClean("local keep = GUI; GUI = nil; collectgarbage(); GUI = keep; assert(GUI:getLayer('x') == nil)");
}

} // namespace
} // namespace scripttest
