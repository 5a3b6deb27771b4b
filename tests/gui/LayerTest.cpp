/*
 * Tests for loading GUI layers from XML text and for how a loaded Layer draws, routes input,
 * dispatches queued messages and updates. Each case builds layers through the fixture's LoadLayer
 * or g_GUIManager.LoadLayers. It then checks one of three things: the trace the Probe widgets and
 * recording handlers leave in Calls(), the log through LogCount, or the widget tree through
 * getWidget and Find. Several cases clear Calls() after loading so that creation records do not
 * mix with the calls under test.
 */
#include "GuiTestSupport.h"

#include <random>

namespace guitest {
namespace {

class LayerTest : public GuiTest {};

TEST_F(LayerTest, NamesNotFileOrderDecideDrawingAndInput)
{
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L"><Controls>
        <Probe name="b"/>
        <Probe name="a" h="100"><Controls><Probe name="z"/><Probe name="y"/></Controls></Probe>
      </Controls></Layer></GUI>)",
                             "L");
    ASSERT_NE(layer, nullptr);
    // Clearing here drops the records that loading left behind.
    Calls().clear();
    layer->Draw();
    // Drawing follows name order, not file order: a comes before b, and a's children, also sorted
    // as y then z, are drawn right after their parent.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:Draw", "y:Draw", "z:Draw", "b:Draw"}));

    Calls().clear();
    layer->RegisterInput();
    InputBroadcastKeyPress(65);
    // Input reaches every widget, nested ones included, in one order sorted by name across the
    // whole layer: a, b, y, z.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:KeyPress=65", "b:KeyPress=65", "y:KeyPress=65", "z:KeyPress=65"}));
}

TEST_F(LayerTest, IncludesRunBeforeAnyLayerIsBuilt)
{
    LoadLayer(R"(<GUI>
        <Layer name="L"><Controls><Probe name="w"/></Controls></Layer>
        <include>scripts/first.lua</include>
        <include></include>
        <include>scripts/second.lua</include>
      </GUI>)",
              "L");
    // The Layer element comes first in the file, yet both scripts run in their own order before w
    // is created, and the empty include runs nothing.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"run:scripts/first.lua", "run:scripts/second.lua", "w:Created"}));
}

TEST_F(LayerTest, ChildPositionsCountDownFromTheParentsTop)
{
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L"><Controls>
        <Probe name="parent" x="50" y="400" w="300" h="100"><Controls>
          <Probe name="child" x="20" y="10" w="10" h="10"/>
        </Controls></Probe>
        <Probe name="orphan" x="5" y="100" w="1" h="1"/>
      </Controls></Layer></GUI>)",
                             "L");
    ASSERT_NE(layer, nullptr);
    // Trace: the parent's y=400 gives 200 and the orphan's y=100 gives 500, both 600 minus y. The
    // child's y=10 is taken from 300, which is the parent's 200 plus its height 100, giving 290.
    // Its x=20 is added to the parent's 50, giving 70.
    EXPECT_EQ(Find(layer, "parent")->GetPosition(), GamePoint(50, 200));
    EXPECT_EQ(Find(layer, "child")->GetPosition(), GamePoint(70, 290));
    // getWidget finds the child by name even though it is nested, and its parent link points at
    // the widget built for the outer Probe.
    EXPECT_EQ(Find(layer, "child")->GetParent(), layer->getWidget("parent"));
    EXPECT_EQ(Find(layer, "orphan")->GetPosition(), GamePoint(5, 500));
    EXPECT_EQ(Find(layer, "orphan")->GetLayerName(), "L");
}

TEST_F(LayerTest, FirstOfTwoNamesakesStays)
{
    LoadLayer(R"(<GUI>
        <Layer name="L"><Controls><Probe name="w" x="1"/><Probe name="w" x="2"/></Controls></Layer>
        <Layer name="L"><Controls><Probe name="other"/></Controls></Layer>
      </GUI>)",
              "L");
    Layer* layer = g_GUIManager.getLayer("L");
    ASSERT_NE(layer, nullptr);
    // The second w is dropped with a "used twice" log line. The second layer named L is not built
    // at all, so its widget "other" never appears.
    EXPECT_EQ(layer->GetWidgets().size(), 1u);
    EXPECT_EQ(layer->getWidget("w")->GetPosition().x, 1);
    EXPECT_EQ(LogCount("used twice"), 1);
    EXPECT_EQ(LogCount("already loaded"), 1);
}

TEST_F(LayerTest, OnlyNestedControlsMakeChildren)
{
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L"><Controls>
        <Probe name="p"><Probe name="direct"/><Controls><Probe name="nested"/></Controls>
          <Controls><Probe name="second"/></Controls></Probe>
      </Controls><Controls><Probe name="more"/></Controls></Layer></GUI>)",
                             "L");
    ASSERT_NE(layer, nullptr);
    // A Probe placed straight inside a Probe, outside any Controls, makes no widget, and only the
    // first Controls of a widget is read. A second Controls on the layer itself is still read.
    EXPECT_EQ(layer->getWidget("direct"), nullptr);
    EXPECT_EQ(layer->getWidget("second"), nullptr);
    EXPECT_NE(layer->getWidget("nested"), nullptr);
    EXPECT_NE(layer->getWidget("more"), nullptr);
}

TEST_F(LayerTest, UnloadedLayerIsNullAndALaterLoadStillRegistersIt)
{
    // Asking for a layer that is not loaded returns null and adds no entry to the layer map.
    EXPECT_EQ(g_GUIManager.getLayer("Later"), nullptr);
    EXPECT_EQ(g_GUIManager.GetLayers().count("Later"), 0u);
    EXPECT_NE(LoadLayer(R"(<GUI><Layer name="Later"/></GUI>)", "Later"), nullptr);
}

TEST_F(LayerTest, BadFilesAreLoggedAndBuildNothing)
{
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {{"broken.xml", "<GUI><Layer name=\"X\"></GUI>"}, {"empty.xml", ""}};
    for (const Case& c : cases) {
        const std::string path = WriteFile(c.name, c.text);
        // Each bad file logs the load error once and names its path once.
        g_GUIManager.LoadLayers(path);
        EXPECT_EQ(LogCount("GUI file load error"), 1) << c.name;
        EXPECT_EQ(LogCount(path), 1) << c.name;
        // Reopening the log makes the next case's LogCount start from an empty log.
        g_Log.Open(logPath, true);
    }
    g_GUIManager.LoadLayers(dir + "/missing.xml");
    EXPECT_EQ(LogCount("GUI file load error"), 1);
    // A folder's name is no file either.
    g_GUIManager.LoadLayers(dir);
    EXPECT_EQ(LogCount("GUI file load error"), 2);
    // None of the bad inputs left a layer behind.
    EXPECT_TRUE(g_GUIManager.GetLayers().empty());
}

// GUI files damaged at random places load what they still hold, and every layer they give can be shown,
// drawn, updated and clicked.
TEST_F(LayerTest, RandomlyDamagedFilesLoadWhatTheyHold)
{
    const std::string file = R"(<GUI><include>scripts/a.lua</include>
        <Layer name="L"><Background><texture name="#back"/></Background><Script>OnL</Script><Controls>
          <Probe name="p" x="10" y="300" w="200" h="100"><Controls>
            <Probe name="c" x="5" y="5" w="20" h="20"><Controls><Probe name="g" w="2" h="2"/></Controls></Probe>
            <DemoButton name="d" x="50" y="50" w="20" h="20"/>
          </Controls></Probe>
          <Unknown name="u"><Controls><Probe name="lost"/></Controls></Unknown>
          <Probe name="p" x="1"/>
        </Controls><Handler>any</Handler></Layer>
        <Layer name="M"><Controls><Probe name="MainBanner" static="1"/></Controls></Layer></GUI>)";
    // The fixed seed makes all 200 rounds the same on every run.
    std::mt19937 random(1212);
    for (int round = 0; round < 200; ++round) {
        std::string damaged = file;
        // Each round makes one to three changes. Each change either overwrites one character with
        // one of eight picks, the last of them an embedded NUL, or erases up to eleven characters.
        for (int changes = 1 + int(random() % 3); changes > 0; --changes) {
            const std::size_t at = random() % damaged.size();
            if (random() % 2)
                damaged[at] = "<>/=\"x \0"[random() % 8];
            else
                damaged.erase(at, random() % 12);
        }
        // Every fourth round also cuts the text short at a random length.
        if (round % 4 == 0)
            damaged.resize(random() % damaged.size());
        // Each round starts from empty globals, so layers from earlier rounds cannot hide a broken
        // one.
        ResetGlobals();
        g_GUIManager.LoadLayers(WriteFile("damaged.xml", damaged));
        for (const auto& [name, layer] : g_GUIManager.GetLayers()) {
            // Whatever was left out, the tree that was built holds together.
            for (const auto& [widgetName, widget] : layer->GetWidgets()) {
                if (Widget* parent = widget->GetParent()) {
                    // A widget's parent must be registered in the same layer under its own name
                    // and must list the widget among its children.
                    EXPECT_EQ(layer->getWidget(parent->GetName()), parent) << damaged;
                    const auto& siblings = parent->GetChildren();
                    EXPECT_NE(std::find(siblings.begin(), siblings.end(), widget), siblings.end()) << damaged;
                }
            }
            g_Screen.pushLayer(layer);
            // Press, move and release at a point inside where p and d would lie, so the damaged
            // trees get real input.
            InputBroadcastMouseDown({70, 250});
            InputBroadcastMouseMove({75, 255});
            InputBroadcastMouseUp({75, 255});
            g_Screen.DispatchMessages();
            g_Screen.Update(0.1f);
            g_Screen.Draw();
            // The removal has to work whether or not c survived the damage.
            layer->RemoveWidget("c");
        }
    }
}

TEST_F(LayerTest, DeveloperFlagAddsTheLoadAndMemoryLines)
{
    // An empty GUI loaded without the developer flag writes no load lines.
    LoadLayer("<GUI/>", "");
    EXPECT_EQ(LogCount("Load GUI"), 0);
    host.devMode = true;
    LoadLayer("<GUI/>", "");
    // With the flag, the load writes one header line and three memory lines, and the usage line
    // must hold ">100" somewhere after its label.
    EXPECT_EQ(LogCount("Load GUI"), 1);
    EXPECT_EQ(LogCount("\tRAM before: "), 1);
    EXPECT_EQ(LogCount("\tRAM after: "), 1);
    EXPECT_EQ(LogCount("\tRAM usage: "), 1);
    const std::string text = LogText();
    const std::size_t usage = text.find("\tRAM usage: ");
    ASSERT_NE(usage, std::string::npos);
    EXPECT_NE(text.find(">100", usage), std::string::npos);
}

TEST_F(LayerTest, BackgroundHandlerAndScriptElements)
{
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L">
        <Background><texture/></Background>
        <Background><texture name="bg.png"/></Background>
        <Script>FirstHandler</Script>
        <Script></Script>
        <Script>MainHandler</Script>
      </Layer></GUI>)",
                             "L");
    ASSERT_NE(layer, nullptr);
    // The Background with an unnamed texture requests nothing, so bg.png is the only texture asked
    // for.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"texture:bg.png"}));
    auto* handler = dynamic_cast<RecordingHandler*>(layer->GetHandler());
    ASSERT_NE(handler, nullptr);
    // The handler ends up bound to MainHandler, the last non-empty Script, and it knows its layer.
    EXPECT_EQ(handler->function, "MainHandler");
    EXPECT_EQ(handler->GetLayer(), layer);

    Layer* plain = LoadLayer(R"(<GUI><Layer name="P"><Script>S</Script><Handler>x</Handler></Layer></GUI>)", "P");
    ASSERT_NE(plain, nullptr);
    // With both a Script and a Handler element, the layer still gets a handler, but not a
    // RecordingHandler.
    EXPECT_EQ(dynamic_cast<RecordingHandler*>(plain->GetHandler()), nullptr);
    EXPECT_NE(plain->GetHandler(), nullptr);
}

TEST_F(LayerTest, DispatchDrainsTheQueueIncludingMessagesPostedMeanwhile)
{
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L"><Script>H</Script></Layer>
        <Layer name="Silent"><Handler>ignore</Handler></Layer><Layer name="None"/></GUI>)",
                             "L");
    ASSERT_NE(layer, nullptr);
    auto* handler = dynamic_cast<RecordingHandler*>(layer->GetHandler());
    handler->onCall = [](const Message& message) {
        // Posting from inside the handler checks that DispatchMessages goes on until the queue is
        // empty, not just over what was queued when it started.
        if (message.is("first"))
            g_MessageQueue.Post(Message("second", "x"));
    };
    g_MessageQueue.Post(Message("first", "press"));
    layer->DispatchMessages();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"H<-first/press", "H<-second/x"}));
    EXPECT_TRUE(g_MessageQueue.Empty());

    for (const char* name : {"Silent", "None"}) {
        // Layers without a script handler still consume the queue.
        g_MessageQueue.Post(Message("m"));
        g_GUIManager.getLayer(name)->DispatchMessages();
        EXPECT_TRUE(g_MessageQueue.Empty()) << name;
    }
}

TEST_F(LayerTest, EndlessMessageChainIsCutAndLogged)
{
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L"><Script>H</Script></Layer></GUI>)", "L");
    // Every handled message posts another, so the queue never empties on its own.
    dynamic_cast<RecordingHandler*>(layer->GetHandler())->onCall = [](const Message&) {
        g_MessageQueue.Post(Message("again"));
    };
    g_MessageQueue.Post(Message("again"));
    layer->DispatchMessages();
    // Dispatch stops with messages still queued and writes one "messages in one frame" log line.
    EXPECT_FALSE(g_MessageQueue.Empty());
    EXPECT_EQ(LogCount("messages in one frame"), 1);
}

TEST_F(LayerTest, UpdateReachesTopLevelWidgetsOnlyAndSurvivesRemoval)
{
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L"><Controls>
        <Probe name="a"/><Probe name="b" h="10"><Controls><Probe name="c"/></Controls></Probe><Probe name="d"/>
      </Controls></Layer></GUI>)",
                             "L");
    ASSERT_NE(layer, nullptr);
    // A widget that closes itself and its neighbour while the layer updates.
    Find(layer, "a")->onUpdate = [layer](float) {
        layer->RemoveWidget("d");
        layer->RemoveWidget("a");
    };
    Calls().clear();
    layer->Update(0.1f);
    // Only top-level widgets update: c, a child of b, gets no Update, and d was removed before its
    // turn. That leaves two widgets, b and c.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:Update", "b:Update"}));
    EXPECT_EQ(layer->GetWidgets().size(), 2u);
}

} // namespace
} // namespace guitest
