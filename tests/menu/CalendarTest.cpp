/*
 * Exercises the menu calendar: how items fill the ring of eight stone keys, how ShowStones turns
 * progress into stone states, the timed appear and disappear sequences, fewest-hop paths on edge
 * graphs, the travellers that run those paths and light up near each other, and the curves of a
 * stone's appear animation. A Listener registered as "StoneListener" stands for the artifact
 * screen and keeps each message's publisher in g_heard. LoadRing sets the edge file before loading
 * the eight stones, whose edge graphs the tests then find filled from kEdgeFile.
 */
#include "SceneFixture.h"

#include "gui/Widget.h"
#include "menu/MenuCalendar.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using namespace MainMenu;
using scenetest::SceneTest;
using scenetest::Started;

// Cleared in SetUp; the appear test expects exactly one "StoneAppeared" in it.
std::vector<std::string> g_heard;

// Stands for the artifact screen: remembers what it is told.
class Listener : public Widget {
public:
    explicit Listener(const std::string& name) : Widget(name) {}
    void AcceptMessage(const Message& message) override { g_heard.push_back(message.getPublisher()); }
};

// One "calendar" item; its blue of 300 does not fit a byte and is checked truncated, and its
// disappear sound is empty.
std::string StoneItem(const std::string& part, int x, int y)
{
    return R"(<item textureId="#stone"><attributes type="calendar" part=")" + part + R"("/>
        <pos x=")" + std::to_string(x) + R"(" y=")" + std::to_string(y) + R"("/><txpos x="1" y="2"/>
        <effects appear="StoneAppear" inner="StoneInner"/><sounds appear="stoneIn" disappear=""/>
        <color r="10" g="20" b="300" a="40"/></item>)";
}

// stone6's first graph is four points on y 100 from x 100 to 220, chained 0-1-2-3, with lastPoint
// 3; the repeated id 1 and the second stone6 entry are not used, and stone2, lacking lastPoint,
// ends up with an empty graph.
const char* kEdgeFile = R"(<Graphs>
    <stone name="stone6"><points>
        <point id="0" x="100" y="100"/><point id="1" x="140" y="100"/><point id="2" x="180" y="100"/>
        <point id="3" x="220" y="100"/><point id="1" x="999" y="999"/></points>
      <lastPoint id="3"/><edges><edge id1="0" id2="1"/><edge id1="1" id2="2"/><edge id1="2" id2="3"/></edges></stone>
    <stone name="stone2"><points/><edges/></stone>
    <stone name="stone6"><points/><lastPoint id="0"/><edges/></stone>
  </Graphs>)";

class CalendarTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // A 32 x 32 texture for the stone items.
        Picture("#stone", 32, 32);
        g_heard.clear();
        RegisterWidgetType("StoneListener", [](const TiXmlElement& element) -> Widget* {
            return new Listener(element.Attribute("name"));
        });
    }
    void TearDown() override
    {
        // Travellers register in a static list, so any still running are stopped before the next
        // test.
        EdgeTraveller::StopAll();
        SceneTest::TearDown();
    }
    // All eight stones, the graphs from kEdgeFile.
    void LoadRing(MenuCalendar& calendar)
    {
        // The edge file is set before the items are loaded.
        calendar.SetEdgeFile(WriteFile("edges.xml", kEdgeFile));
        for (int i = 0; i < 8; ++i)
            calendar.Load(Item(StoneItem("stone" + std::to_string(i), 100 + 10 * i, 200)));
    }
    // One letter per key in key order, indexing "HDAS" by the state, which relies on Hidden,
    // Disappearing, Appearing and Shown being 0 to 3.
    static std::string States(const MenuCalendar& calendar)
    {
        std::string states;
        for (const auto& [key, stone] : calendar.Stones())
            states += "HDAS"[stone.state];
        return states;
    }
};

TEST_F(CalendarTest, ItemsFillTheStonesOfTheirRingPlace)
{
    MenuCalendar calendar;
    LoadRing(calendar);
    // Neither "stamina" nor "stone8" names a ring place, so the calendar still holds eight stones.
    calendar.Load(Item(R"(<item textureId="#stone"><attributes part="stamina"/><pos x="5" y="6"/></item>)"));
    calendar.Load(Item(R"(<item textureId="#stone"><attributes part="stone8"/><pos x="5" y="6"/></item>)"));
    // The ring key of each stone name: stone6 is key 0, stone2 key 1, stone1 key 2, and so on;
    // each key's effectX keeps its item's x, 100 + 10 i.
    const int keys[8] = {4, 2, 1, 5, 3, 6, 0, 7};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(MenuCalendar::StoneKey("stone" + std::to_string(i)), keys[i]);
        EXPECT_EQ(calendar.Stones().at(keys[i]).effectX, 100 + 10 * i);
    }
    EXPECT_EQ(calendar.Stones().size(), 8u);
    // Key 0 holds stone6, so its edge is stone6's four-point graph.
    const CalendarStone& stone = calendar.Stones().at(0);
    EXPECT_EQ(stone.textureY, 2);
    EXPECT_EQ(stone.appearEffect, "StoneAppear");
    EXPECT_EQ(stone.innerEffect, "StoneInner");
    EXPECT_EQ(stone.color.b, 300 & 0xFF) << "truncated to a byte";
    EXPECT_EQ(stone.state, Hidden);
    EXPECT_EQ(stone.edge->Graph().Size(), 4u) << "stone6's first graph";
    EXPECT_EQ(stone.edge->Graph().Find(1)->x, 140) << "the first definition of an id wins";
    EXPECT_EQ(calendar.Stones().at(1).edge->Graph().Size(), 0u) << "stone2 lacks lastPoint";
    EXPECT_EQ(LogCount("needs \"points\""), 1);
}

TEST_F(CalendarTest, ShowStonesFollowsTheProgress)
{
    // Each case gives count, appear, replay, progress {cycle, stage, maxStage}, and the key states
    // before and after the call. In cycle 1 without replay, count n shows keys 0 to n - 2 and,
    // with appear, sets key n - 1 appearing; for example count 3 with appear gives "SSAHHHHH".
    // Count 0 behaves as 1, and count 9 shows all eight.
    const struct {
        int count;
        bool appear, replay;
        StoneProgress progress;
        std::string before, after;  // states of keys 0..7: Hidden, Disappearing, Appearing, Shown
    } cases[] = {
        {1, false, false, {1, 1, 1}, "SSSSSSSS", "HHHHHHHH"},  // a new player
        {0, false, false, {1, 1, 1}, "SSSSSSSS", "HHHHHHHH"},  // 0 counts as 1
        {3, false, false, {1, 4, 4}, "HHHHHHHH", "SSHHHHHH"},  // before a stone appears
        {3, true, false, {1, 4, 4}, "HHHHHHHH", "SSAHHHHH"},   // it appears
        {8, true, false, {1, 1, 1}, "HHHHHHHH", "SSSSSSSA"},   // every stone on request
        {4, false, false, {2, 1, 1}, "HHHHHHHH", "SSSSSSSS"},  // the second play-through shows all
        {9, false, false, {1, 1, 1}, "HHHHHHHH", "SSSSSSSS"},
        {2, true, true, {1, 3, 5}, "SSSSSSSS", "SSASHHHS"},   // replaying stage 3 of 5; key 7 kept
        {-1, true, true, {1, 1, 4}, "SSSSSSSD", "SSSHHHHA"},   // replaying stage 1: key 7
        {3, false, true, {2, 5, 1}, "HHHHHHHA", "SSSHSSSA"},   // cycle 2: 0..6 shown, key 7 kept
    };
    for (const auto& c : cases) {
        MenuCalendar calendar;
        LoadRing(calendar);
        for (int key = 0; key < 8; ++key)
            calendar.Stone(key).state = StoneState(std::string("HDAS").find(c.before[key]));
        calendar.ShowStones(c.count, c.appear, c.replay, c.progress);
        EXPECT_EQ(States(calendar), c.after) << c.count << " " << c.appear << c.replay;
    }
    // An animated key outside the ring is refused with an error line.
    MenuCalendar calendar;
    LoadRing(calendar);
    // With key 12 refused, only keys 0 and 1 end up shown.
    calendar.ShowStones(12, true, true, StoneProgress{1, 1, 3});
    EXPECT_EQ(States(calendar), "SSHHHHHH");
    EXPECT_EQ(LogCount("no calendar stone 12"), 1);
}

TEST_F(CalendarTest, AStoneAppearsOverTenSecondsAndTellsTheArtifactScreen)
{
    // The listener takes the name "4_artifact", the widget the calendar tells "StoneAppeared".
    g_GUIManager.LoadLayers(WriteFile("artifact.xml",
                                      R"(<GUI><Layer name="Artifact"><Controls><StoneListener name="4_artifact"/></Controls></Layer></GUI>)"));
    MenuCalendar calendar;
    LoadRing(calendar);
    calendar.AppearStone(12);  // clamped to 7
    // Key 7 is stone7, loaded at x 170, which is where the first update starts the StoneAppear
    // effect.
    const CalendarStone& stone = calendar.Stones().at(7);
    EXPECT_EQ(stone.state, Appearing);
    calendar.Update(0.1f);
    ASSERT_EQ(Started().size(), 1u);
    EXPECT_EQ(Started()[0].name, "StoneAppear");
    EXPECT_EQ(Started()[0].x, 170.0f);
    EXPECT_EQ(widgetstest::PlayedSamples(), std::vector<std::string>{"stoneIn"});

    // Checkpoints of the 10 s appearance: alpha still 0 near 2.8 s, about half at 6.3 s, near
    // 0.986 at 9.7 s, and at 10 s alpha 1 with the state turned to Shown.
    const struct {
        float until;
        float alpha;
        StoneState state;
    } steps[] = {{2.8f, 0.0f, Appearing}, {6.3f, 0.5f, Appearing}, {9.7f, 0.9857f, Appearing}, {10.0f, 1.0f, Shown}};
    // The first update above already took 0.1 s.
    float timer = 0.1f;
    for (const auto& step : steps) {
        // Runs up to just before the checkpoint, then one more update; the 1e-4 margin absorbs
        // float drift in the summed 0.1 s steps.
        while (timer < step.until - 1e-4f) {
            calendar.Update(0.1f);
            timer += 0.1f;
        }
        calendar.Update(0.1f);
        timer += 0.1f;
        EXPECT_NEAR(stone.alpha, step.alpha, 0.02f) << step.until;
        EXPECT_EQ(stone.state, step.state) << step.until;
    }
    EXPECT_EQ(g_heard, std::vector<std::string>{"StoneAppeared"});

    // Without the artifact screen the stone appears all the same.
    g_GUIManager.DeleteLayers();
    // With the layers deleted, nothing more reaches g_heard, yet the stone still ends Shown.
    calendar.AppearStone(0);
    calendar.InterruptAppearing();
    calendar.Update(0.1f);
    EXPECT_EQ(calendar.Stones().at(0).state, Shown);
    EXPECT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(Started().back().name, "StoneAppear") << "interrupted before its first update, it still starts";
}

TEST_F(CalendarTest, StonesDisappearOneASecondAndTheSequenceEnds)
{
    MenuCalendar calendar;
    LoadRing(calendar);
    // Cycle 2 shows all eight stones.
    calendar.ShowStones(8, false, false, StoneProgress{2, 1, 1});
    calendar.StartDisappearing();
    // The timing checked below is that of one start, so a second call adds no extra sequence.
    calendar.StartDisappearing();
    EXPECT_TRUE(calendar.IsDisappearing());
    // The sequence timer starts at 0.85, the value an interrupt is shown to leave, so one 0.125 s
    // step gives 0.975 and the next 1.1, which crosses 1 and starts key 0.
    calendar.Update(0.125f);  // 0.975: nothing yet
    EXPECT_EQ(States(calendar), "SSSSSSSS");
    calendar.Update(0.125f);  // the first
    EXPECT_EQ(States(calendar), "DSSSSSSS");
    float seconds = 0.0f;
    // Seven more keys at one a second take 7 s of 0.125 s steps; the 20 s cap ends the loop if key
    // 7 never turns.
    while (States(calendar)[7] != 'D' && seconds < 20.0f) {
        calendar.Update(0.125f);
        seconds += 0.125f;
    }
    EXPECT_FLOAT_EQ(seconds, 7.0f) << "one a second";
    const CalendarStone& first = calendar.Stones().at(0);
    EXPECT_EQ(first.alpha, 0.0f) << "transparent after 3.5 s";
    calendar.Update(0.125f);
    EXPECT_EQ(first.state, Hidden) << "7 s of transition are over";
    // Runs out the sequence; it ends with its timer near 10 s, every key Hidden, and one
    // StoneInner effect started per key.
    while (calendar.IsDisappearing())
        calendar.Update(0.125f);
    EXPECT_NEAR(calendar.SequenceTimer(), 10.0f, 0.13f);
    EXPECT_EQ(States(calendar), "HHHHHHHH");
    EXPECT_EQ(std::count_if(Started().begin(), Started().end(), [](const auto& e) { return e.name == "StoneInner"; }),
              8);

    // The next sequence starts its first stone at once: the timer still holds 10.
    calendar.ShowStones(8, false, false, StoneProgress{2, 1, 1});
    calendar.StartDisappearing();
    calendar.Update(0.01f);
    EXPECT_EQ(States(calendar), "DSSSSSSS");
}

TEST_F(CalendarTest, InterruptingEndsTransitionsAtOnce)
{
    MenuCalendar calendar;
    LoadRing(calendar);
    // Stage 4 of 4 with appear: keys 0 to 2 shown and key 3 appearing.
    calendar.ShowStones(4, true, false, StoneProgress{1, 4, 4});
    calendar.InterruptDisappearing();  // no sequence: nothing changes
    EXPECT_EQ(States(calendar), "SSSAHHHH");
    calendar.InterruptAppearing();
    // A zero update is enough to apply the interrupt, and key 3 turns to Shown.
    calendar.Update(0.0f);
    EXPECT_EQ(States(calendar), "SSSSHHHH");

    calendar.StartDisappearing();
    // From 0.85, the two 1 s updates reach 1.85 and 2.85, so keys 0 and 1 have started
    // disappearing.
    calendar.Update(1.0f);
    calendar.Update(1.0f);
    EXPECT_EQ(States(calendar), "DDSSSSSS") << "starting the sequence shows every stone first";
    // Interrupting hides every key at once and puts the timer and index back to their starting
    // values, 0.85 and 0.
    calendar.InterruptDisappearing();
    EXPECT_EQ(States(calendar), "HHHHHHHH");
    EXPECT_FALSE(calendar.IsDisappearing());
    EXPECT_FLOAT_EQ(calendar.SequenceTimer(), 0.85f);
    EXPECT_EQ(calendar.SequenceIndex(), 0);
}

TEST_F(CalendarTest, PathsTakeFewestHops)
{
    // Points 0 to 3 lie at x 0, 10, 20 and 30, so x / 10 gives back the id; a returned path leaves
    // out its start.
    const struct {
        std::vector<std::pair<int, int>> edges;
        int start, target;
        std::vector<int> path;  // x / 10 of the points, from the one after the start
    } cases[] = {
        {{{0, 1}}, 0, 1, {1}},
        {{{0, 1}, {1, 2}, {2, 3}}, 0, 3, {1, 2, 3}},
        {{{0, 1}, {1, 2}, {2, 3}}, 3, 3, {1, 2, 3}},       // the last index starts at the first point
        {{{0, 1}, {1, 2}, {2, 3}, {1, 3}}, 0, 3, {1, 3}},
        {{{0, 1}}, 7, 1, {1}},                              // an unknown start is the first point
        {{{0, 1}}, 0, 2, {}},                               // the target cannot be reached
        {{{0, 1}}, 0, 0, {}},                               // start and target are one
        {{{0, 1}, {2, 3}}, 0, 3, {}},
    };
    for (const auto& c : cases) {
        EdgeGraph graph;
        for (int id = 0; id < 4; ++id)
            graph.AddPoint(id, id * 10, 0);
        for (const auto& [a, b] : c.edges)
            graph.AddEdge(a, b);
        std::vector<int> path;
        for (const GamePoint& point : graph.FindPath(c.start, c.target))
            path.push_back(point.x / 10);
        EXPECT_EQ(path, c.path) << c.start << "->" << c.target;
        // The search resets its marks afterwards: every point's distance is back to 9999.
        for (int id = 0; id < 4; ++id)
            EXPECT_EQ(graph.Find(id)->distance, 9999);
    }
    // Two equally short routes: both are taken over many runs.
    EdgeGraph diamond;
    for (int id = 0; id < 4; ++id)
        diamond.AddPoint(id, id * 10, 0);
    diamond.AddEdge(0, 1);
    diamond.AddEdge(0, 2);
    diamond.AddEdge(1, 3);
    diamond.AddEdge(2, 3);
    // A self-edge on point 2: its neighbours are 0, 3 and itself, counted once.
    diamond.AddEdge(2, 2);
    EXPECT_EQ(diamond.Find(2)->neighbours.size(), 3u) << "a point is its own neighbour once";
    std::set<int> middles;
    // Routes 0-1-3 and 0-2-3 are both two hops; over 40 runs the first step must hit both 1 and 2,
    // so ties are not always broken the same way.
    for (int run = 0; run < 40; ++run)
        middles.insert(diamond.FindPath(0, 3).front().x / 10);
    EXPECT_EQ(middles, (std::set<int>{1, 2}));
}

TEST_F(CalendarTest, TravellersRunToTheLastPointAndCloseOnesLightUp)
{
    auto effects = EffectList::Create();
    // A traveller on a one-point path stops at its second step.
    {
        // On a one-point path the first step registers the traveller; the second stops it, clears
        // its effect and unregisters it.
        EdgeTraveller traveller(effects, {GamePoint{5, 5}});
        traveller.Step(0.1f);
        EXPECT_TRUE(traveller.active);
        EXPECT_EQ(EdgeTraveller::Registered().size(), 1u);
        traveller.Step(0.1f);
        EXPECT_FALSE(traveller.active);
        EXPECT_EQ(traveller.effect, nullptr);
        EXPECT_TRUE(EdgeTraveller::Registered().empty());
    }
    // A zero first step starts one effect only.
    Started().clear();
    {
        // Three zero steps start one effect, so a step that does not move starts no other.
        EdgeTraveller traveller(effects, {GamePoint{0, 0}, GamePoint{100, 0}});
        traveller.Step(0.0f);
        traveller.Step(0.0f);
        traveller.Step(0.0f);
        EXPECT_EQ(Started().size(), 1u);
    }
    // Along a segment: position by half units, speeding up; passing the end holds the position one step.
    Started().clear();
    // a runs from 0 to 100 and b from 150 to 300, both on y 0.
    EdgeTraveller a(effects, {GamePoint{0, 0}, GamePoint{100, 0}});
    EdgeTraveller b(effects, {GamePoint{150, 0}, GamePoint{300, 0}});
    a.Step(0.5f);
    b.Step(0.5f);
    EXPECT_EQ(a.position.x, 0);
    a.Step(1.0f);  // progress 0.5 of 200: x 0, then progress 1.5
    a.Step(1.0f);  // x 0 (1.5 / 200 * 100 = 0.75), acceleration 15
    a.Step(1.0f);
    // The third step adds 16 to progress 1.5, giving 17.5 of 200 half units: 100 x 17.5 / 200 =
    // 8.75, truncated to 8; acceleration has then reached 45.
    EXPECT_EQ(a.position.x, int(100 * (1.5f + 16.0f) / 200.0f));
    EXPECT_FLOAT_EQ(a.acceleration, 45.0f);
    CalendarLight::Instance().Clear();
    b.Step(0.0f);  // b at 150, a at 8: too far
    EXPECT_TRUE(CalendarLight::Instance().Queue().empty());
    // Moves a until it reaches x 80, close enough to b at 150 to light up; the 60-step cap ends
    // the loop otherwise.
    for (int i = 0; i < 60 && a.position.x < 80; ++i)
        a.Step(0.1f);
    CalendarLight::Instance().Clear();
    // Each traveller's step queues one lightning toward the other, and the second one, from b,
    // starts at x 150.
    a.Step(0.0f);
    b.Step(0.0f);
    ASSERT_EQ(CalendarLight::Instance().Queue().size(), 2u) << "one lightning from each side";
    EXPECT_EQ(CalendarLight::Instance().Queue()[1].x1, 150);

    widgetstest::PlayedSamples().clear();
    // The lightning texture is 64 x 16; the instance is destroyed so Instance() builds a new one
    // after the texture is registered.
    Picture("#menu_calendar_light", 64, 16);
    CalendarLight::Destroy();
    CalendarLight::Instance().AddLightning(GamePoint{100, 100}, GamePoint{100, 200});
    // Forgets earlier draws so only the lightning's draw is counted.
    recording->Forget();
    CalendarLight::Instance().Draw();
    EXPECT_EQ(widgetstest::PlayedSamples(), std::vector<std::string>{"stoneLightning"});
    ASSERT_EQ(recording->draws.size(), 1u);
    // Additive blending, with a destination factor of one and vertex alpha 150.
    EXPECT_EQ(recording->draws[0].DestBlend(), DWORD(D3DBLEND_ONE));
    EXPECT_EQ(widgetstest::Alpha(recording->draws[0].vertices[0].color), 150);
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& v : recording->draws[0].vertices) {
        minX = std::min(minX, v.eyeX);
        maxX = std::max(maxX, v.eyeX);
    }
    EXPECT_NEAR(minX, 87.5f, 0.1f) << "centred on the segment, 100 x 16 / 64 = 25 thick";
    EXPECT_NEAR(maxX, 112.5f, 0.1f);
    CalendarLight::Destroy();

    // StopAll deactivates both travellers still in the list and empties it.
    EdgeTraveller::StopAll();
    EXPECT_FALSE(a.active);
    EXPECT_FALSE(b.active);
    EXPECT_TRUE(EdgeTraveller::Registered().empty());
}

TEST_F(CalendarTest, AShownStoneSendsTravellersAlongItsGraph)
{
    MenuCalendar calendar;
    LoadRing(calendar);
    // Cycle 2 shows every stone, and key 0 is stone6 with its four-point graph.
    calendar.ShowStones(8, false, false, StoneProgress{2, 1, 1});
    CalendarEdgeEffect& edge = *calendar.Stone(0).edge;
    // A zero countdown makes the next update spawn a traveller, whose effect starts one update
    // later.
    edge.SetSpawnCountdown(0.0f);
    calendar.Update(0.1f);  // spawns
    ASSERT_EQ(edge.Travellers().size(), 1u);
    calendar.Update(0.1f);  // starts its effect
    EXPECT_EQ(Started().back().name, "Menu_calendar_Edge");
    // Steps in 0.05 s until the traveller stops, at most 200 times; its last effect lies on the
    // segment from x 180 to 220 that ends at lastPoint 3.
    for (int i = 0; i < 200 && !edge.Travellers().empty() && edge.Travellers().begin()->second->active; ++i)
        calendar.Update(0.05f);
    EXPECT_GT(Started().back().x, 180.0f) << "it runs the last segment";
    EXPECT_LE(Started().back().x, 220.0f);
    // One more update removes the stopped traveller.
    calendar.Update(0.05f);
    EXPECT_TRUE(edge.Travellers().empty());

    // Disappearing stops the stone's travellers.
    edge.SetSpawnCountdown(0.0f);
    calendar.Update(0.1f);
    calendar.Update(0.1f);
    ASSERT_EQ(edge.Travellers().size(), 1u);
    // After one 1 s update the sequence timer is at 1.85 and has reached key 0, whose traveller is
    // stopped and unregistered.
    calendar.StartDisappearing();
    calendar.Update(1.0f);
    EXPECT_FALSE(edge.Travellers().begin()->second->active);
    EXPECT_TRUE(EdgeTraveller::Registered().empty());
}

TEST_F(CalendarTest, StoneColumnWidthsShadeAndDrop)
{
    // Checkpoints in seconds: the column widens to 25 by 0.7 s and to 75 by 2.1 s, holds to 4.9 s
    // and is gone by 7 s; the shade peaks at 55 at 3.5 s; the drop offset falls from 1000 to 0
    // over the first 0.7 s, passing 500 at 0.35 s.
    const struct {
        float t, width;
        int shade;
        float offset;
    } cases[] = {
        {0.0f, 0.0f, 0, 1000.0f}, {0.35f, 12.5f, 8, 500.0f}, {0.7f, 25.0f, 16, 0.0f}, {2.1f, 75.0f, 44, 0.0f},
        {3.5f, 75.0f, 55, 0.0f},  {4.9f, 75.0f, 44, 0.0f},   {7.0f, 0.0f, 0, 0.0f},   {9.0f, 0.0f, 0, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(CalendarStone::AppearColumnWidth(c.t), c.width, 1e-3f) << c.t;
        EXPECT_EQ(CalendarStone::ShadeAlpha(c.t), c.shade) << c.t;
        float offset = 0.0f, sway = 0.0f;
        CalendarStone::AppearDrop(c.t, offset, sway);
        EXPECT_NEAR(offset, c.offset, 1e-2f) << c.t;
        // Sway is checked only where the table expects none: before the drop lands and from 7 s
        // on.
        if (c.t < 0.7f || c.t >= 7.0f) {
            EXPECT_NEAR(sway, 0.0f, 1e-4f) << c.t;
        }
    }
}

} // namespace
