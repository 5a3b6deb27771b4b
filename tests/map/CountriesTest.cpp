/*
 * Tests three pieces of the world map: the country tickets, the route points and the level stars,
 * each set from the player's cycle, progress and challenge list kept by the shared fixture.
 * Tickets get their states from UpdateTickets, RevealTicket and HideTickets, are loaded from item
 * XML together with the LevelMap.xml layouts, and unfold over a second of Update calls. Route
 * points are loaded per country and level, marked shown by SetProgress and drawn, with a glow on
 * the highlighted point. Stars are loaded per absolute level, read the challenge lists in Reset,
 * pick up newly done challenges in Refresh and spin in over timed Updates.
 */
#include "MapFixture.h"

#include "foundation/MathConstants.h"
#include "map/LevelMap.h"
#include "map/MapCommon.h"
#include "map/MapLevelStars.h"
#include "map/MapRoutePoints.h"

#include <cmath>

namespace maptest {
namespace {

class CountriesTest : public MapTest {
protected:
    // Reads the ticket state of countries 0 to 7, counting a missing ticket as 0, so each case
    // compares a fixed vector of eight.
    std::vector<int> States(const Map::LevelMap& map) const
    {
        std::vector<int> states;
        for (int i = 0; i < 8; ++i) {
            const auto found = map.Tickets().find(i);
            states.push_back(found == map.Tickets().end() ? 0 : found->second.state);
        }
        return states;
    }
};

TEST_F(CountriesTest, TicketsShowTheCountriesReachedAndAnnounceTheNewest)
{
    struct Case {
        int cycle, maxStage, maxLevel;
        bool announce;
        std::vector<int> states;
    };
    // Worked: cycle 1 at stage 3, level 1 with announce shows countries 1 and 2 (state 2) and
    // announces the third (state 1); without announce the third is shown outright, and at level 2
    // it is no longer announced. In the second cycle all eight are shown.
    const Case cases[] = {
        {1, 0, 5, true, {2, 0, 0, 0, 0, 0, 0, 0}},
        {1, 3, 1, true, {2, 2, 1, 0, 0, 0, 0, 0}},
        {1, 3, 1, false, {2, 2, 2, 0, 0, 0, 0, 0}},
        {1, 3, 2, true, {2, 2, 2, 0, 0, 0, 0, 0}},
        {1, 12, 1, true, {2, 2, 2, 2, 2, 2, 2, 1}},
        {2, 1, 1, true, {2, 2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        Player().cycle = c.cycle;
        Map::LevelMap map;
        // A fresh map for each case, so no state carries over from the one before.
        map.UpdateTickets(c.maxStage, c.maxLevel, c.announce);
        EXPECT_EQ(States(map), c.states) << c.cycle << " " << c.maxStage << " " << c.maxLevel << " " << c.announce;
    }
    Player().cycle = 1;
    Map::LevelMap map;
    map.UpdateTickets(8, 4, false);
    // RevealTicket takes country numbers from 1: 0 is clamped to the first country (key 0) and 20
    // to the eighth (key 7).
    map.RevealTicket(0);
    EXPECT_EQ(map.Tickets().at(0).state, 1) << "country numbers are clamped to 1..8";
    map.RevealTicket(20);
    EXPECT_EQ(map.Tickets().at(7).state, 1);
    // HideTickets puts every ticket back to state 0.
    map.HideTickets();
    EXPECT_EQ(States(map), std::vector<int>(8, 0));
}

TEST_F(CountriesTest, ATicketUnfoldsFromItsHoleWithAWobbleAndAFlash)
{
    RectangleTexture* ticket = AddTexture("#TicketItaly", 100, 40);
    WriteFile("LevelMap.xml", R"(<LevelMap><Stage name="Italy" x_t="5" y_t="6" align="2" angle="1.5" scale="0.5"/>
                                 <Stage name="Atlantis" x_t="9" y_t="9" align="1" angle="0" scale="1"/></LevelMap>)");
    Map::LevelMap map;
    // The layout file names Italy and a stage that is not one of the eight, so only Italy's layout
    // is kept.
    EXPECT_EQ(map.Layouts().size(), 1u) << "only the eight countries have layouts";
    Items items(R"(<item textureId="#TicketItaly"><attributes type="ticket" tag="italy" effect="TicketBurst" sound="ticket"/>
                     <pos x="200.9" y="300"/><hole x="80" y="20"/></item>
                   <item textureId="#TicketItaly"><attributes type="ticket" tag="france" effect="X" sound="y"/>
                     <pos x="1" y="1"/><hole x="0" y="0"/></item>)");
    // The second item's tag, france, is refused: nothing is loaded and one line is logged.
    map.LoadTicket(items.Item(0));
    map.LoadTicket(items.Item(1));
    ASSERT_EQ(map.Tickets().size(), 1u) << "an unknown tag loads nothing";
    EXPECT_EQ(LogCount("no country \"france\""), 1);
    // The italy ticket is stored under key 1, one below its country number.
    const Map::CountryTicket& loaded = map.Tickets().at(1);
    EXPECT_EQ(loaded.position, GamePoint(200, 300)) << "read as a float and truncated";
    EXPECT_EQ(loaded.name, "Country2");
    EXPECT_EQ(loaded.layout.x_t, 5);
    EXPECT_FLOAT_EQ(loaded.layout.scale, 0.5f);
    EXPECT_EQ(EffectNames(loaded.effects), std::vector<std::string>{"TicketBurst"});

    // Country 2 is key 1; a zero-length Update is enough to start the unfolding, with its sound
    // and a second burst.
    map.RevealTicket(2);
    map.Update(0.0f);
    EXPECT_EQ(Samples("ticket"), 1) << "the sound as the unfolding starts";
    EXPECT_EQ(EffectNames(loaded.effects).size(), 2u) << "a new burst at the hole";
    // At 0.4 s the fade and the width are full and flash and tilt equal their formulas at t = 0.4.
    map.Update(0.4f);
    EXPECT_FLOAT_EQ(loaded.fade, 1.0f);
    EXPECT_NEAR(1.0f / loaded.widthFactor, 1.0f, 1e-3f) << "full width at 0.4 s";
    EXPECT_NEAR(loaded.flash, std::sin(kPi * 0.5f), 1e-5f);
    EXPECT_NEAR(loaded.tilt, 0.6f * 20.0f * std::sin(4.8f), 1e-4f);

    // Hole in the right half: the picture unfolds from its right edge, which stays at x + 100. At pi/12 s the
    // wobble passes through 0, so the picture is upright.
    const float upright = kPi / 12.0f;
    // This step brings the total time to pi/12 s.
    map.Update(upright - 0.4f);
    recording->Forget();
    map.Draw();
    const auto draws = DrawsOf(ticket);
    ASSERT_EQ(draws.size(), 2u) << "the picture and its additive flash";
    float left = 1e9f, right = -1e9f;
    for (const auto& v : draws[0]->vertices) {
        left = std::min(left, v.eyeX);
        right = std::max(right, v.eyeX);
    }
    // The right edge stays at the truncated x 200 plus the 100-pixel width; worked for the left
    // edge: (pi/12) / 0.4 is about 0.6545, so the width is about 65.46 and the left edge about
    // 234.54.
    EXPECT_NEAR(right, 300.0f, 0.01f);
    EXPECT_NEAR(left, 300.0f - 100.0f * (upright / 0.4f + 0.0001f), 0.01f);
    // The second draw is the flash, blended additively, with an alpha of 150 times the flash
    // value.
    EXPECT_EQ(draws[1]->DestBlend(), DWORD(D3DBLEND_ONE));
    EXPECT_EQ(draws[1]->vertices[0].color >> 24, D3DCOLOR(int(loaded.flash * 150.0f)));

    // This step brings the total time to exactly 1 s.
    map.Update(1.0f - upright);
    EXPECT_EQ(loaded.state, 2) << "shown once the appear time reaches 1 s";
    EXPECT_FLOAT_EQ(loaded.tilt, 0.0f);
}

TEST_F(CountriesTest, RoutePointsFollowTheProgressAndCompletedChallengesHideThem)
{
    RectangleTexture* dot = AddTexture("#RouteDot", 8, 6);
    Map::MapRoutePoints points;
    std::string xml;
    // One point per level of the first two countries, at x = 100 * country + 10 * level and y =
    // 50, then three bad items: levels 9 and 0, and a country that does not exist.
    for (int country = 0; country < 2; ++country)
        for (int lvl = 1; lvl <= kLevels[country]; ++lvl)
            xml += std::string("<item textureId=\"#RouteDot\"><attributes type=\"routepoint\" country=\"") +
                   kCountries[country] + "\" lvl=\"" + std::to_string(lvl) + "\"/><pos x=\"" +
                   std::to_string(100 * country + 10 * lvl) + "\" y=\"50\"/></item>";
    xml += R"(<item textureId="#RouteDot"><attributes type="routepoint" country="Italy" lvl="9"/><pos x="1" y="1"/></item>
              <item textureId="#RouteDot"><attributes type="routepoint" country="Italy" lvl="0"/><pos x="1" y="1"/></item>
              <item textureId="#RouteDot"><attributes type="routepoint" country="Mars" lvl="1"/><pos x="1" y="1"/></item>)";
    Items items(xml);
    for (const TiXmlElement* item = items.Root().FirstChildElement("item"); item; item = item->NextSiblingElement())
        points.Load(*item);
    EXPECT_EQ(LogCount("outside 1..8"), 2) << "point numbers outside the country are refused with an error line";
    EXPECT_EQ(LogCount("no country \"Mars\""), 1);

    // Worked: level 3 of country 1 is placed at (130, 50), and half the 8x6 dot, (4, 3), gives the
    // centre (134, 53); a level or country out of range gives (0, 0).
    EXPECT_EQ(points.PointCentre(1, 3), GamePoint(134, 53));
    EXPECT_EQ(points.PointCentre(1, 0), GamePoint(0, 0));
    EXPECT_EQ(points.PointCentre(1, 9), GamePoint(0, 0));
    EXPECT_EQ(points.PointCentre(12, 1), GamePoint(0, 0));

    struct Case {
        int cycle, maxStage, maxLevel, shownInCountry0, shownInCountry1;
    };
    // Worked: stage 1, level 4 shows four points of the first country; stage 2, level 3 shows all
    // six of the first and three of Italy; level 30 is logged and shows all eight of Italy; the
    // second cycle shows everything; stage 0 is logged and still shows two points.
    const Case cases[] = {{1, 1, 4, 4, 0}, {1, 2, 3, 6, 3}, {1, 2, 30, 6, 8}, {2, 1, 1, 6, 8}, {1, 0, 2, 2, 0}};
    for (const Case& c : cases) {
        Player().cycle = c.cycle;
        points.SetProgress(c.maxStage, c.maxLevel);
        int shown[2] = {0, 0};
        for (int country = 0; country < 2; ++country)
            for (const auto& point : points.Country(country).points)
                shown[country] += point.state == 2;
        EXPECT_EQ(shown[0], c.shownInCountry0) << c.cycle << " " << c.maxStage << " " << c.maxLevel;
        EXPECT_EQ(shown[1], c.shownInCountry1) << c.cycle << " " << c.maxStage << " " << c.maxLevel;
    }

    EXPECT_EQ(LogCount("progress level 30 is beyond the 8 points of Italy"), 1);
    EXPECT_EQ(LogCount("progress stage 0 is outside 1..8"), 1);

    // Italy's third level has its challenge done: its point is skipped even when highlighted.
    Player().cycle = 1;
    points.SetProgress(2, 4);
    // The challenge list is indexed by absolute level number minus one; 2 marks the challenge as
    // done.
    Player().challenges[size_t(g_GameInfo.getLevelNumber(2, 3) - 1)] = 2;
    points.SetHighlight(1, 2);
    recording->Forget();
    points.Draw();
    // Progress (2, 4) shows six points plus four in Italy; the done challenge's point is skipped,
    // which leaves nine draws, and highlighting that point adds no glow.
    EXPECT_EQ(DrawsOf(dot).size(), 6u + 3u);
    points.SetHighlight(1, 1);
    // After 0.1 s the glow's alpha has the expected pulse value; the glow is the tenth draw, index
    // 8, blended additively.
    points.Update(0.1f);
    recording->Forget();
    points.Draw();
    const auto draws = DrawsOf(dot);
    ASSERT_EQ(draws.size(), 6u + 3u + 1u) << "the highlighted point glows";
    EXPECT_EQ(draws[8]->DestBlend(), DWORD(D3DBLEND_ONE));
    EXPECT_EQ(draws[8]->vertices[0].color >> 24, D3DCOLOR(int((std::sin(0.5f) * 0.5f + 0.5f) * 100.0f)));
}

TEST_F(CountriesTest, AStarOfANewlyDoneChallengeSpinsInAfterItsDelay)
{
    RectangleTexture* star = AddTexture("#Star", 20, 20);
    Map::MapLevelStars stars;
    // One star per entry of the challenge list.
    ASSERT_EQ(stars.Stars().size(), Player().challenges.size());
    Items items(R"(<item textureId="#Star"><attributes type="star" absLvl="1"/><pos x="10" y="20"/></item>
                   <item textureId="#Star"><attributes type="star" absLvl="2"/><pos x="40" y="20"/></item>
                   <item textureId="#Star"><attributes type="star" absLvl="3"/><pos x="70" y="20"/></item>
                   <item textureId="#Star"><attributes type="star" absLvl="0"/><pos x="1" y="1"/></item>
                   <item textureId="#Star"><attributes type="star" absLvl="87"/><pos x="1" y="1"/></item>)");
    // Stars for absLvl 0 and 87 are refused, each with a logged line.
    for (int i = 0; i < 5; ++i)
        stars.Load(items.Item(i));
    // Half the 20-pixel star texture.
    EXPECT_FLOAT_EQ(stars.Stars()[1].halfWidth, 10.0f);
    EXPECT_EQ(LogCount("Map star 0 is outside 1..86"), 1);
    EXPECT_EQ(LogCount("Map star 87 is outside 1..86"), 1);

    // Challenge 3 was done before: Reset shows it at once.
    Player().challenges[0] = 1;
    Player().challenges[1] = 1;
    Player().challenges[2] = 2;
    // Reset shows challenge 3, already done, at once, while challenge 1, which is not done, stays
    // hidden.
    stars.Reset();
    EXPECT_EQ(stars.Stars()[2].state, 2);
    EXPECT_EQ(stars.Stars()[0].state, 0);

    Player().challenges[0] = 2;
    Player().challenges[1] = 2;
    // Refresh marks the two newly done challenges as appearing (state 1) and leaves the star
    // already shown at 2.
    stars.Refresh();
    EXPECT_EQ(stars.Stars()[0].state, 1);
    EXPECT_EQ(stars.Stars()[1].state, 1);
    EXPECT_EQ(stars.Stars()[2].state, 2);

    // Two stars appear at once: only the higher one is drawn until it is shown.
    recording->Forget();
    stars.Draw();
    EXPECT_EQ(DrawsOf(star).size(), 1u + 2u) << "the shown star, then star 2 with its glow";

    // Frames of 0.1 s: the sound after the 1.2 s delay, the bursts stopped 1.5 s and the star shown 2 s later.
    const Map::LevelStar& first = stars.Stars()[0];
    int soundFrame = -1, stopFrame = -1, shownFrame = -1, burstsAfterSound = 0;
    // Runs up to 50 frames of 0.1 s until the first star is shown, noting the frames of the sound,
    // of the first burst finishing and of the star being shown.
    for (int frame = 1; frame <= 50 && shownFrame < 0; ++frame) {
        stars.Update(0.1f);
        if (soundFrame < 0 && Samples("starAppear") > 0) {
            soundFrame = frame;
            EXPECT_EQ(Samples("starAppear"), 2) << "one sound per star";
            for (std::size_t i = 0; i < 5; ++i)
                burstsAfterSound += Map::LiveEffect(first.slotEffects[i], first.slots[i]) != nullptr;
        }
        if (soundFrame > 0 && stopFrame < 0 && Particles(first.slotEffects[0]->Effects()[0]).GetSystem(0).IsFinished())
            stopFrame = frame;
        if (first.state == 2)
            shownFrame = frame;
    }
    // 1.2 s of 0.1 s frames is frame 12 or 13, so a tolerance of one frame is allowed.
    EXPECT_NEAR(soundFrame, 13, 1) << "nothing for 1.2 s";
    EXPECT_EQ(burstsAfterSound, 5);
    EXPECT_EQ(EffectNames(first.slotEffects[0]), std::vector<std::string>{"Challenge_star"});
    EXPECT_NEAR(stopFrame - soundFrame, 16, 1);
    EXPECT_NEAR(shownFrame - soundFrame, 21, 1);
    EXPECT_EQ(Samples("starAppear"), 2);

    // Highlighting a shown star adds one glow draw.
    stars.SetHighlight(2);
    stars.Update(0.2f);
    recording->Forget();
    stars.Draw();
    EXPECT_EQ(DrawsOf(star).size(), 3u + 1u) << "three shown stars and the highlighted one's glow";

    stars.SetHighlight(200);
    recording->Forget();
    stars.Draw();
    EXPECT_EQ(DrawsOf(star).size(), 3u) << "a highlight beyond the stars is ignored";
    EXPECT_EQ(ErrorLines(), 2) << "only the two star numbers outside the list";
}

TEST_F(CountriesTest, StarsReadTheListsAgainOnlyForAnotherPlayer)
{
    AddTexture("#Star", 20, 20);
    Map::MapLevelStars stars;
    Items items(R"(<item textureId="#Star"><attributes type="star" absLvl="1"/><pos x="10" y="20"/></item>)");
    // A single star, for absolute level 1.
    stars.Load(items.Item(0));
    Player().challenges[0] = 2;
    stars.Reset();
    EXPECT_EQ(stars.Stars()[0].state, 2) << "the first Reset of a map reads the lists";

    // Later Resets for the same player keep the list read last.
    Player().challenges[0] = 1;
    stars.Refresh();
    EXPECT_EQ(stars.Stars()[0].state, 0);
    Player().challenges[0] = 2;
    stars.Reset();
    EXPECT_EQ(stars.Stars()[0].state, 0) << "same player: nothing read again";
    stars.Refresh();
    EXPECT_EQ(stars.Stars()[0].state, 1) << "the challenge is seen as newly done";

    // A second player makes the next Reset read the lists again; afterwards the original player is
    // made active again and the new one deleted, so later tests find the fixture as before.
    ASSERT_TRUE(g_GameInfo.AddNewPlayer("other"));
    g_GameInfo.setActivePlayer("other");
    Player().challenges[0] = 2;
    stars.Reset();
    EXPECT_EQ(stars.Stars()[0].state, 2) << "another player: both lists read again";
    g_GameInfo.setActivePlayer("tester");
    g_GameInfo.DeletePlayer("other");
}

} // namespace
} // namespace maptest
