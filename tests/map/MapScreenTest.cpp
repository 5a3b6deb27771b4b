/*
 * Checks three things about the map screen. First, the textures made for item file names are freed
 * with the map, while shared "#" textures survive. Second, loaded items are sorted into elements,
 * borders and route points, and are drawn in a set order. Third, the Map widget reacts to video
 * and button messages. The fixture's recording of draws is cleared with Forget before each draw
 * that is checked. g_Clock, returned by Clock, is installed as the map clock's time source, so a
 * test moves time by setting tm_sec.
 */
#include "MapFixture.h"

#include "map/MapItems.h"
#include "map/Map.h"

namespace maptest {
namespace {

// Starts zeroed, and Clock hands out a copy, so each tm_sec change is seen on the next call.
std::tm g_Clock{};
std::tm Clock()
{
    return g_Clock;
}

class MapScreenTest : public MapTest {};

// Serves "#" ids from the fixture's textures and makes a new texture for a file name, which its holder frees.
class MakingHost : public buttontest::TextureHost {
public:
    // An empty name fails the '#' test and also gets a new texture. Upload runs before returning,
    // so the new texture has a device texture like the fixture's own.
    RectangleTexture* GetTexture(const std::string& name) override
    {
        if (!name.empty() && name[0] == '#')
            return TextureHost::GetTexture(name);
        auto* texture = new RectangleTexture(16, 8, uint8_t(255));
        texture->Upload(true);
        return texture;
    }
    // Gives the same split as GetTexture, empty names included. If the two disagreed, a made
    // texture would either outlive the map or a fixture texture would be freed, and the live
    // counts below would fail.
    bool CallerOwnsTexture(const std::string& name) override { return name.empty() || name[0] != '#'; }
};

TEST_F(MapScreenTest, PicturesMadeForTheItemsGoWithTheMapAndSharedOnesStay)
{
    // Registered under "#", so MakingHost passes it through from the fixture rather than making
    // it.
    RectangleTexture* shared = AddTexture("#Shared", 16, 8);
    MakingHost making;
    // Copies the fixture's table so that "#" lookups through the new host still resolve.
    making.textures = textureHost.textures;
    Core::SetGuiHost(&making);
    // Baseline taken before loading, so textures the fixture already holds do not affect the
    // counts.
    const int before = RectangleTexture::LiveCount();
    {
        // The first item has a file name but no position, and the last names four images through
        // its videobutton attributes.
        Items items(R"(<item textureId="land.png"><attributes type="texture"/></item>
                       <item textureId="#Shared"><attributes type="texture"/></item>
                       <item textureId="dot.png"><attributes type="routepoint" country="Italy" lvl="1"/><pos x="1" y="1"/></item>
                       <item textureId="star.png"><attributes type="star" absLvl="3"/><pos x="1" y="1"/></item>
                       <item textureId="ticket.png"><attributes type="ticket" tag="italy" effect="" sound=""/>
                         <pos x="1" y="1"/><hole x="0" y="0"/></item>
                       <item textureId="hand.png"><attributes type="clockwork" tag="hour"/></item>
                       <item textureId="frame.png"><attributes type="border"/><pos x="0" y="0"/></item>
                       <item><attributes type="videobutton" inactive="a.png" released="b.png" over="c.png" pressed="d.png"
                         publisher="P" name="videobtn_Italy" tip="T"/><position x="0" y="0"/></item>)");
        Map::MapItems map;
        map.Load(items.Root());
        // Ten comes from the six textureId file names (land, dot, star, ticket, hand, frame) plus
        // the videobutton's four images a to d. The "#Shared" item adds none.
        EXPECT_EQ(RectangleTexture::LiveCount(), before + 10);
    }
    // The map dies at the closing brace, and every texture it made must have been freed with it.
    EXPECT_EQ(RectangleTexture::LiveCount(), before);
    EXPECT_NE(shared->GetD3DTexture(), nullptr);
    // Puts back the fixture host, because making is a local that goes out of scope.
    Core::SetGuiHost(&textureHost);
}

TEST_F(MapScreenTest, ItemsGoToTheirPartsInFileOrderAndLightsAreDrawnLast)
{
    RectangleTexture* ground = AddTexture("#Ground", 50, 50);
    RectangleTexture* glow = AddTexture("#Glow", 10, 10);
    RectangleTexture* hill = AddTexture("#Hill", 20, 20);
    RectangleTexture* frame = AddTexture("#Frame", 800, 20);
    AddTexture("#Dot", 8, 8);
    // Seven items. The attribute-less ground, the volcano, the border and the route point make no
    // element. The light, the timed texture and the shadow do, in file order.
    Items items(R"(<item textureId="#Ground"><pos x="1" y="1"/></item>
                   <item textureId="#Glow"><attributes type="light" min="255" max="255" tag="x" add="0"/>
                     <rect x="0" y="0" w="10" h="10"/></item>
                   <item textureId="#Hill"><attributes type="volcano"/><pos x="1" y="1"/></item>
                   <item textureId="#Hill"><attributes type="texture" time_scale="2"/><pos x="5" y="6"/></item>
                   <item textureId="#Frame"><attributes type="border"/><pos x="0" y="580"/></item>
                   <item textureId="#Dot"><attributes type="routepoint" country="Italy" lvl="2"/><pos x="7" y="8"/></item>
                   <item textureId="#Ground"><attributes type="shadow" min="255" max="255" tag="x" amp="0" multiply="0"/>
                     <rect x="0" y="0" w="10" h="10"/></item>)");
    Map::MapItems map;
    map.Load(items.Root());
    ASSERT_EQ(map._elements.size(), 3u) << "no element from an item without attributes or of another type";
    EXPECT_EQ(map._elements[0]->GetType(), "light");
    // Element 1 is the timed "#Hill" texture, read at its pos of (5,6).
    EXPECT_EQ(map._elements[1]->GetPosition(), GamePoint(5, 6));
    ASSERT_EQ(map._borders.size(), 1u);
    EXPECT_EQ(map._borders[0].y, 580) << "a border's y is used as read";
    // The dot is 8x8 at (7,8), so its centre is (7+4, 8+4) = (11,12).
    EXPECT_EQ(map._routePoints.PointCentre(1, 2), GamePoint(11, 12));

    recording->Forget();
    // The false pass draws the non-light elements in file order (hill, then the shadow's ground).
    // The true pass draws the light. Borders come after both, so the frame is drawn last.
    map.DrawElements(false);
    map.DrawElements(true);
    map.DrawBorders();
    // Only the texture of each recorded draw is kept, so the check covers order and not geometry.
    std::vector<const IDirect3DTexture8*> order;
    for (const auto& draw : recording->draws)
        order.push_back(draw.texture);
    EXPECT_EQ(order, (std::vector<const IDirect3DTexture8*>{hill->GetD3DTexture(), ground->GetD3DTexture(),
                                                              glow->GetD3DTexture(), frame->GetD3DTexture()}))
        << "the hill and the shadow in file order, then the light, then the border";
}

TEST_F(MapScreenTest, TheMapLayerFollowsTheVideoAndTheButtonCommands)
{
    // Starting at second 1 lets the later changes to seconds 2 and 3 each count as a new tick.
    g_Clock.tm_sec = 1;
    Map::MapClock::SetTimeSource(&Clock);
    std::string stages;
    // Nine stages, numbered 0 to 8, each with first 1 and last 2.
    for (int num = 0; num <= 8; ++num)
        stages += "<stage num=\"" + std::to_string(num) + "\" first=\"1\" last=\"2\"/>";
    // The light path settings are written before the widget is created.
    WriteFile("MapLightPath.xml", "<MapLightPath><Stages>" + stages + R"(</Stages>
        <Params><delay min="1" max="2"/><jumptime value="5"/><dispersion xmin="0" xmax="0" ymin="0" ymax="0"/></Params>
        <Route><point x="10" y="10" size="1"/><point x="20" y="20" size="1"/></Route>
        <Effects><effect type="routelight" name="Light"/><effect type="lvlpoint" name="Burst"/>
        <effect type="stagepoint" name="Burst"/></Effects></MapLightPath>)");
    RectangleTexture* button = AddTexture("#Vb", 40, 30);
    TiXmlDocument document;
    // Both buttons use the 40x30 "#Vb" image. Italy's spans x 200 to 240 and y 100 to 130, which
    // the click near the end uses.
    document.Parse(R"(<Map name="Map"><Items>
        <item><attributes type="videobutton" inactive="#Vb" released="#Vb" over="#Vb" pressed="#Vb" publisher="PlayWildWest"
          name="videobtn_WildWest" tip="None"/><position x="100" y="100"/></item>
        <item><attributes type="videobutton" inactive="#Vb" released="#Vb" over="#Vb" pressed="#Vb" publisher="PlayItaly"
          name="videobtn_Italy" tip="None"/><position x="200" y="100"/></item>
      </Items></Map>)");
    WriteFile("challengeOpening_settings.xml", "<challengeOpening/>");
    // With maxStage 2, both the WildWest and Italy buttons are enabled once InitAboutText renews
    // them.
    Player().maxStage = 2;
    // The factory builds a Map from the document element, and the unique_ptr frees it at the end
    // of the test.
    std::unique_ptr<Widget> widget(g_WidgetFactory.Create(*document.RootElement()));
    auto* pieces = dynamic_cast<Map::Map*>(widget.get());
    ASSERT_NE(pieces, nullptr);
    Map::MapItems& items = pieces->_items;
    pieces->AcceptMessage(Message("InitAboutText"));
    EXPECT_TRUE(items._videoButtons.Button(1).IsEnabled()) << "buttons of the countries reached";
    EXPECT_EQ(pieces->GetRect().w, 800);

    // One update starts the light path, so the next check can see videoExpanded stop it.
    pieces->Update(0.1f);
    ASSERT_TRUE(items._lightPath.IsRunning());
    pieces->AcceptMessage(Message("videoExpanded"));
    EXPECT_TRUE(pieces->_videoExpanded);
    EXPECT_FALSE(items._lightPath.IsRunning()) << "the light path restarts";
    recording->Forget();
    pieces->Draw();
    EXPECT_TRUE(recording->draws.empty()) << "nothing drawn under an expanded video";
    pieces->AcceptMessage(Message("videoCollapsed"));
    recording->Forget();
    pieces->Draw();
    // One draw for each of the two buttons once the video is collapsed.
    EXPECT_EQ(DrawsOf(button).size(), 2u);

    // The message argument is one-based: "2" disables Button(1), Italy.
    pieces->AcceptMessage(Message("HideButton", "2"));
    EXPECT_FALSE(items._videoButtons.Button(1).IsEnabled());
    g_Clock.tm_sec = 2;
    pieces->Update(0.1f);
    // The second changes to 2, but no tick plays while hiding holds the audio focus.
    EXPECT_EQ(Samples("clockTick_2"), 0) << "hiding a button takes the audio focus";
    // Once audioFocus comes back, the change to second 3 plays one tick.
    pieces->AcceptMessage(Message("audioFocus", 1));
    g_Clock.tm_sec = 3;
    pieces->Update(0.1f);
    EXPECT_EQ(Samples("clockTick_2"), 1);
    // RenewStates enables the buttons again from the progress, undoing the hide.
    pieces->AcceptMessage(Message("RenewStates"));
    EXPECT_TRUE(items._videoButtons.Button(1).IsEnabled());

    // A full move, down and up at (210,110) lands inside Italy and posts its publisher.
    pieces->MouseMove(GamePoint{210, 110});
    pieces->MouseDown(GamePoint{210, 110});
    pieces->MouseUp(GamePoint{210, 110});
    Message posted;
    ASSERT_TRUE(g_MessageQueue.PopFront(posted));
    EXPECT_EQ(posted.getPublisher(), "PlayItaly");
}

} // namespace
} // namespace maptest
