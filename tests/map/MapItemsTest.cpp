/*
 * Checks the map's animated items in isolation, each stepped by hand with fixed time steps. The
 * items covered are the clock, compass, challenge tickets, hint, bonus-restoring flight and lock
 * fall. Wall-clock time reaches the clock only through FakeNow, which returns whatever g_Now
 * holds. Sounds are counted from the recorded "sample:" calls, and pictures are counted from the
 * recording device after Forget. The fixture's ResetMapState clears the shared pieces after each
 * test and reseeds the game's random source with 1: the light time, remembered players, the
 * compass's shared timer and the clock's time source.
 */
#include "MapFixture.h"

#include "foundation/MathConstants.h"
#include "map/BonusRestoring.h"
#include "map/ChallengeTickets.h"
#include "map/LockFall.h"
#include "map/MapClock.h"
#include "map/MapCompass.h"
#include "map/MapHint.h"

#include <cmath>

namespace maptest {
namespace {

// The clock's time source for these tests. Each test sets g_Now's fields to choose the second the
// clock sees.
std::tm g_Now{};
std::tm FakeNow()
{
    return g_Now;
}

class MapItemsTest : public MapTest {};

TEST_F(MapItemsTest, TheClockTicksOncePerSecondWhileHeardAndTurnsItsHands)
{
    g_Now.tm_hour = 3;
    g_Now.tm_min = 30;
    g_Now.tm_sec = 10;
    Map::MapClock::SetTimeSource(&FakeNow);
    Map::MapClock clock(208, 185);
    RectangleTexture* shaft = AddTexture("#Shaft", 10, 6);
    RectangleTexture* hour = AddTexture("#Hour", 4, 40);
    Items items(R"(<item textureId="#Shaft"><attributes type="clockwork" tag="shaft"/></item>
                   <item textureId="#Hour"><attributes type="clockwork" tag="hour"/></item>
                   <item textureId="#Hour"><attributes type="clockwork" tag="pendulum"/></item>)");
    for (int i = 0; i < 3; ++i)
        clock.Load(items.Item(i), items.Attributes(i));

    // The time source still reports 10 s, the same second the clock already saw, so no tick
    // sounds.
    clock.Tick(0.1f);
    EXPECT_EQ(Samples("clockTick_2"), 0) << "the same second";
    g_Now.tm_sec = 11;
    // Two ticks inside the new second 11 still make one sound: the tick plays on a change of the
    // second, not on each call.
    clock.Tick(0.1f);
    clock.Tick(0.1f);
    EXPECT_EQ(Samples("clockTick_2"), 1) << "once per change of the second";
    clock.SetSoundOn(false);
    g_Now.tm_sec = 12;
    clock.Tick(0.1f);
    EXPECT_EQ(Samples("clockTick_2"), 1) << "silent without the audio focus";
    clock.SetSoundOn(true);
    g_Now.tm_sec = 13;
    clock.Tick(0.1f);
    EXPECT_EQ(Samples("clockTick_2"), 2);

    // The hands are read at 3:30:13, and every hand starts from −17 degrees. The hour hand turns
    // 30 degrees per hour, so 3.5 h gives 105. The minute hand turns 6 per minute, so 30 min gives
    // 180. The second hand turns 6 per second, so 13 s gives 78.
    EXPECT_FLOAT_EQ(Map::MapClock::HourAngle(g_Now), -17.0f - 30.0f * 3.5f);
    EXPECT_FLOAT_EQ(Map::MapClock::MinuteAngle(g_Now), -17.0f - 180.0f);
    EXPECT_FLOAT_EQ(Map::MapClock::SecondAngle(g_Now), -17.0f - 78.0f);

    recording->Forget();
    clock.Draw();
    // Only the shaft and one draw of the #Hour texture appear, though the hour and pendulum items
    // both name #Hour.
    ASSERT_EQ(DrawsOf(hour).size(), 1u) << "hands that were not loaded are not drawn";
    ASSERT_EQ(DrawsOf(shaft).size(), 1u);
    // The 10-wide shaft centred on the clock's x of 208 starts at 208 − 10 / 2 = 203.
    EXPECT_FLOAT_EQ(DrawsOf(shaft)[0]->vertices[0].eyeX, 203.0f) << "the shaft centred on the clock";
    EXPECT_EQ(DrawsOf(hour)[0]->vertices[0].color >> 24, 200u);
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

TEST_F(MapItemsTest, TheCompassRestsUntilTheFirstLevelIsPassedAndSettlesOnItsTarget)
{
    struct Case {
        int maxLevel, requested, mode;
    };
    // Each case is {maxLevel, requested, mode}. At maxLevel 3, a request of 2 comes out as 1 and
    // −1 comes out as 0. At maxLevel 1 or 0, every request comes out as 0.
    const Case cases[] = {{3, 2, 1}, {3, 1, 1}, {3, 0, 0}, {3, -1, 0}, {1, 2, 0}, {0, 1, 0}};
    Map::MapCompass compass(576, 428);
    for (const Case& c : cases) {
        Player().maxLevel = c.maxLevel;
        compass.SetMode(c.requested);
        EXPECT_EQ(compass.GetMode(), c.mode) << c.maxLevel << " " << c.requested;
    }

    // Resting, far from the mouse, the needle swings to -60 degrees and stays there.
    compass.SetMode(0);
    // 600 steps of 0.02 s give 12 s, long enough for the needle to settle. The mouse at (0, 0) is
    // far from the compass at (576, 428).
    for (int frame = 0; frame < 600; ++frame)
        compass.Update(0.02f, GamePoint{0, 0});
    EXPECT_NEAR(compass.GetAngle(), Map::MapCompass::kRestTarget, 0.05f);
    // The mouse on the centre pulls it towards its rest angle.
    for (int frame = 0; frame < 600; ++frame)
        compass.Update(0.02f, GamePoint{576, 428});
    // With the mouse on the centre the needle settles above the rest target by more than 0.5, yet
    // below the upper bound checked next.
    const float pulled = compass.GetAngle();
    EXPECT_GT(pulled, Map::MapCompass::kRestTarget + 0.5f);
    EXPECT_LT(pulled, 1.0821042f);

    // Wandering: a new random target when the shared timer runs out.
    Player().maxLevel = 3;
    compass.SetMode(1);
    const float timer = Map::MapCompass::SharedTimer();
    EXPECT_GE(timer, 1.0f);
    EXPECT_LE(timer, 5.0f);
    // One step just longer than the timer runs it out. That draws a new timer of at least 1 s and
    // a random target in [0, 2π).
    compass.Update(timer + 0.01f, GamePoint{0, 0});
    EXPECT_GE(Map::MapCompass::SharedTimer(), 1.0f);
    EXPECT_GE(compass.GetTarget(), 0.0f);
    EXPECT_LT(compass.GetTarget(), 6.2832f);
}

TEST_F(MapItemsTest, AChallengeTicketSlidesInWhenItsCountrysFirstChallengeOpens)
{
    RectangleTexture* ticket = AddTexture("#ChTicket", 30, 20);
    RectangleTexture* glow = AddTexture("#ChStar", 30, 20);
    Items items(R"(<item textureId="#ChTicket"><attributes type="challengeTicket" tag="italy" star="#ChStar" denominator="8"/>
                     <pos x="300" y="200"/><hidepos x="100" y="0" angle="90"/>
                     <textattr x_t="5" y_t="6" align="2" angle="10" scale="0.5"/></item>
                   <item textureId="#ChTicket"><attributes type="challengeTicket" tag="britain" star="#ChStar" denominator="1"/>
                     <pos x="1" y="1"/><hidepos x="1" y="1" angle="0"/><textattr x_t="0" y_t="0" align="0" angle="0" scale="1"/></item>)");
    Map::ChallengeTickets tickets;
    tickets.Load(items.Item(0));
    tickets.Load(items.Item(1));
    // Only "italy" is a known key, so the "britain" item is logged and dropped, leaving one
    // ticket.
    ASSERT_EQ(tickets.Tickets().size(), 1u) << "\"britain\" is not a challenge-ticket key";
    EXPECT_EQ(LogCount("no country \"britain\""), 1);
    // The "italy" ticket is kept under index 6, the same index that challenges[6] uses below.
    const Map::ChallengeTicket& italy = tickets.Tickets().at(6);
    EXPECT_EQ(italy._hidePos, GamePoint(100, 0));
    EXPECT_FLOAT_EQ(italy._textScale, 0.5f);

    tickets.Refresh();
    EXPECT_EQ(italy._state, 0) << "no completed challenge: hidden";

    // Italy's first challenge opens, and the player has one done elsewhere.
    Player().completedChallenges = 1;
    Player().challenges[0] = 2;
    Player().challenges[6] = 1;
    Player().challenges[7] = 2;
    tickets.Refresh();
    EXPECT_EQ(italy._state, 1);
    EXPECT_EQ(italy._done, 1);

    float slide = -1.0f;
    // Step 0.1 s frames until the ticket leaves the sliding state 1, or 4 s have passed. Record
    // the time of the first "challengeTicket" sound as the start of the slide.
    for (int frame = 1; frame <= 40 && italy._state == 1; ++frame) {
        tickets.Update(0.1f);
        if (slide < 0.0f && Samples("challengeTicket") == 1)
            slide = 0.1f * float(frame);
        // At 0.35 s into the slide, 70 percent of it, the ticket overshoots to 1.2 of the way.
        // That puts x at 100 + 1.2 × (300 − 100) = 340 and the angle at 90 × (1 − 1.2) = −18
        // degrees.
        if (std::fabs(italy._time - 0.35f) < 0.01f) {
            // 70 percent of the slide: 1.2 of the way, overshooting.
            EXPECT_NEAR(italy._current.x, 100.0f + 1.2f * 200.0f, 1.0f);
            EXPECT_NEAR(italy._angle, 90.0f * (1.0f - 1.2f), 0.5f);
        }
    }
    // The slide's sound comes at 2.1 s, within one 0.1 s frame of the 2 s wait.
    EXPECT_NEAR(slide, 2.1f, 0.11f) << "the slide starts after 2 s";
    EXPECT_EQ(italy._state, 2);
    EXPECT_EQ(Samples("challengeTicket"), 1);

    recording->Forget();
    tickets.Draw();
    ASSERT_EQ(DrawsOf(ticket).size(), 1u);
    EXPECT_FLOAT_EQ(DrawsOf(ticket)[0]->vertices[0].eyeX, 300.0f);
    EXPECT_TRUE(DrawsOf(glow).empty()) << "the star glows only while sliding";
    EXPECT_FALSE(DrawsOf(atlas).empty()) << "the fraction is drawn";

    // Refreshed again without a change: shown at once.
    tickets.Refresh();
    EXPECT_EQ(italy._state, 2);
    // The developer key: the ticket slides in again.
    tickets.Reveal(2);
    EXPECT_EQ(italy._state, 1);
    // Reveal(0) and Reveal(9) name no ticket that is held. By the end exactly one ERROR line is
    // expected in the whole log.
    tickets.Reveal(0);
    tickets.Reveal(9);
    EXPECT_EQ(ErrorLines(), 1) << LogText();
}

TEST_F(MapItemsTest, AHintWaitsShowsForItsTimeAndFades)
{
    // The 7.0 is the hint's show time; the endless hint below passes −1 there instead.
    Map::MapHint timed(GamePoint{298, 185}, GamePoint{300, 85}, 0, "", 7.0f, GamePoint{0, 0});
    timed.Show(true);
    timed.Update(0.1f);
    EXPECT_EQ(Samples("ToolTipMatch3"), 1) << "no delay at first";
    // After 19 more steps, 2 s have passed in all, so the hint's half-second fade-in is long over.
    for (int frame = 0; frame < 19; ++frame)
        timed.Update(0.1f);
    EXPECT_FLOAT_EQ(timed.Visibility(), 1.0f);
    // The show time is 7 s, so from 6.75 s the hint is inside its last half second (6.5 to 7 s)
    // and partly faded.
    while (timed.GetTime() < 6.75f)
        timed.Update(0.05f);
    EXPECT_GT(timed.Visibility(), 0.0f);
    EXPECT_LT(timed.Visibility(), 1.0f) << "fading over its last half second";
    while (timed.IsVisible())
        timed.Update(0.05f);
    // Once hidden, the hint's time is back at 0 and its delay has become 3 s. Only the first
    // showing comes without a wait.
    EXPECT_NEAR(timed.GetTime(), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(timed.GetDelay(), 3.0f);
    timed.Show(true);
    timed.Update(2.9f);
    EXPECT_EQ(Samples("ToolTipMatch3"), 1) << "waits 3 s when shown again";
    // 2.9 + 0.2 = 3.1 s passes the 3 s delay, so after one more step the sound has played a second
    // time.
    timed.Update(0.2f);
    timed.Update(0.1f);
    EXPECT_EQ(Samples("ToolTipMatch3"), 2);

    Map::MapHint endless(GamePoint{0, 0}, GamePoint{10, 10}, 45, "", -1.0f, GamePoint{0, 0});
    endless.Show(true);
    // 200 steps of 0.1 s give 20 s. An endless hint is still fully shown after that.
    for (int frame = 0; frame < 200; ++frame)
        endless.Update(0.1f);
    EXPECT_TRUE(endless.IsVisible());
    EXPECT_FLOAT_EQ(endless.Visibility(), 1.0f) << "full after 0.5 s and for good";

    EXPECT_FALSE(endless.MoveTo(GamePoint{10, 10}, 1.0f)) << "already there";
    EXPECT_FALSE(endless.IsMoving());
    // A move from (10, 10) to (110, 60) over 1 s. After 0.5 s and a zero step, the arrow is
    // halfway: (10 + 50, 10 + 25) = (60, 35).
    EXPECT_TRUE(endless.MoveTo(GamePoint{110, 60}, 1.0f));
    endless.Update(0.5f);
    endless.Update(0.0f);
    EXPECT_EQ(endless.GetArrow(), GamePoint(60, 35));
    endless.Interrupt();
    EXPECT_EQ(endless.GetArrow(), GamePoint(110, 60)) << "an interrupted move ends at its target";
    EXPECT_FALSE(endless.IsVisible());
}

TEST_F(MapItemsTest, BonusesFlyBackToTheirLevelsAndTheSequenceEndsAfterSixSeconds)
{
    AddTexture("#BIG_BONUS", 256, 256);
    auto bursts = EffectList::Create();
    Map::BonusRestoring restoring(bursts, AddTexture("#BIG_BONUS", 256, 256));
    LevelProgress progress;
    // Level 0 of country 0 is marked as holding a taken bonus, so that Start can be seen clearing
    // it.
    progress.taken[0] = 1;
    g_GameInfo.setLevelProgress(0, 0, progress);
    Player().cycle = 3;
    restoring.Start();
    // Every country's first level holds one bonus of each kind: 8 flyers per slot.
    ASSERT_EQ(restoring.Flyers().size(), 32u);
    EXPECT_EQ(restoring.SlotCounters(), (std::array<int, 4>{8, 16, 24, 32}));
    EXPECT_EQ(Map::BonusRestoring::SlotOfKind(1), 3);
    EXPECT_EQ(Map::BonusRestoring::SlotOfKind(3), 1);
    const Map::BonusFlyer& second = restoring.Flyers()[1];
    EXPECT_EQ(second._slot, 3) << "kind 1 flies from slot 3";
    // 24 / 10 + 1.5 = 3.9 s before the second flyer sets off.
    EXPECT_FLOAT_EQ(second._delay, 24.0f / 10.0f + 1.5f);
    // Its target is the Wild West's first level, which the fixture puts at (100 × 0 + 10 × 0, 50 +
    // 20 × 0) = (0, 50).
    EXPECT_EQ(second._target, GamePoint(0, 50));
    EXPECT_EQ(g_GameInfo.getLevelProgress(0, 0).taken[0], 0) << "level progress cleared";
    EXPECT_TRUE(restoring.IsRestoring());

    float time = 0.0f;
    // Update and draw in 0.05 s steps until the sequence ends. The 20 s cap keeps a sequence that
    // never ends from hanging the test.
    while (restoring.IsRestoring() && time < 20.0f) {
        restoring.Update(0.05f);
        time += 0.05f;
        recording->Forget();
        restoring.Draw();
    }
    EXPECT_NEAR(time, 6.0f, 0.06f) << "ends 6 s after the start, whatever still flies";
    EXPECT_GT(Samples("ArtDrop"), 0);
    EXPECT_FALSE(EffectNames(bursts).empty());
    EXPECT_EQ(EffectNames(bursts)[0], "BonusStar");

    // Before the third cycle nothing shows, though the progress is cleared all the same.
    Player().cycle = 2;
    Map::BonusRestoring quiet(bursts, nullptr);
    quiet.Start();
    EXPECT_FALSE(quiet.IsRestoring());
}

TEST_F(MapItemsTest, AFlyingBonusHasItsBlackCopyOnItself)
{
    RectangleTexture* bonuses = AddTexture("#BIG_BONUS", 256, 256);
    Map::BonusRestoring restoring(EffectList::Create(), bonuses);
    Player().cycle = 3;
    restoring.Start();
    // 40 steps of 0.05 s give 2 s, by which time some flyers are in the air.
    for (int frame = 0; frame < 40; ++frame)
        restoring.Update(0.05f);
    recording->Forget();
    restoring.Draw();
    const std::vector<buttontest::Quad> quads = Quads();
    // The slot strip and its shadow come first, then each flying icon in white and in black.
    ASSERT_GT(quads.size(), 2u);
    // After the two strip quads, the rest must pair up: each flying icon is followed by its copy.
    ASSERT_EQ((quads.size() - 2) % 2, 0u);
    for (std::size_t i = 2; i < quads.size(); i += 2) {
        const buttontest::Quad& icon = quads[i];
        const buttontest::Quad& black = quads[i + 1];
        EXPECT_EQ(icon.color, 0xFFFFFFFFu);
        // The copy is black at alpha 0x46 and covers exactly the icon's corners.
        EXPECT_EQ(black.color, 0x46000000u);
        EXPECT_FLOAT_EQ(black.x0, icon.x0) << "icon " << (i - 2) / 2;
        EXPECT_FLOAT_EQ(black.y0, icon.y0) << "icon " << (i - 2) / 2;
        EXPECT_FLOAT_EQ(black.x1, icon.x1);
        EXPECT_FLOAT_EQ(black.y1, icon.y1);
    }
}

TEST_F(MapItemsTest, TheLockShakesSplitsAndFallsOnItsTimetable)
{
    RectangleTexture* lock = AddTexture("#Lock", 40, 50);
    RectangleTexture* partA = AddTexture("#PartA", 20, 30);
    RectangleTexture* glowA = AddTexture("#GlowA", 20, 30);
    RectangleTexture* partB = AddTexture("#PartB", 20, 30);
    RectangleTexture* glowB = AddTexture("#GlowB", 20, 30);
    RectangleTexture* after = AddTexture("#After", 40, 10);
    // The incomplete lock lacks part A's glow, so Start(true) leaves it stopped.
    Map::LockFall incomplete(3, 2);
    incomplete.Set(lock, GamePoint{100, 200}, partA, nullptr, GamePoint{100, 200}, partB, glowB, GamePoint{120, 200},
                   after, GamePoint{100, 190});
    incomplete.Start(true);
    EXPECT_FALSE(incomplete.IsRunning()) << "never runs without all its pictures";

    Map::LockFall fall(3, 2);
    fall.Set(lock, GamePoint{100, 200}, partA, glowA, GamePoint{100, 200}, partB, glowB, GamePoint{120, 200}, after,
             GamePoint{100, 190});
    ASSERT_TRUE(fall.IsReady());
    // A 3 × 2 cut gives 6 pieces of part A.
    ASSERT_EQ(fall.PiecesA().size(), 6u);
    for (const auto& piece : fall.PiecesA()) {
        EXPECT_GE(piece.speed, 100.0f);
        EXPECT_LE(piece.speed, 500.0f);
        EXPECT_GE(piece.spin, -130.0f);
        EXPECT_LE(piece.spin, 130.0f);
    }
    // These values match a 3 × 2 grid over the 20 × 30 part, read row by row. Piece 4 is column 1,
    // row 1, so x is 20 / 3 cut to 6 and y is 30 / 2 = 15. Piece 5, the last column, reaches the
    // right edge at u1 = 1.
    EXPECT_EQ(fall.PiecesA()[4].x, 6);
    EXPECT_EQ(fall.PiecesA()[4].y, 15);
    EXPECT_FLOAT_EQ(fall.PiecesA()[5].u1, 1.0f);

    fall.SetDelay(1.0f);
    EXPECT_FLOAT_EQ(fall.GetDelay(), 1.0f);
    fall.Start(true);
    // Once the lock is running the delay is fixed. The 5 s asked for here is ignored and GetDelay
    // still reports 1.
    fall.SetDelay(5.0f);
    EXPECT_FLOAT_EQ(fall.GetDelay(), 1.0f) << "not while running";
    fall.Update(0.5f);
    fall.Update(0.6f);
    // The sound has not played after the first two updates, of 0.5 s and 0.6 s.
    EXPECT_EQ(Samples("lockfall"), 0) << "waiting";
    fall.Update(0.1f);
    EXPECT_EQ(Samples("lockfall"), 1) << "the sound once the delay is over";
    // The sound comes on the third update, and the run's own clock reads 0.1 from there.
    EXPECT_FLOAT_EQ(fall.GetTime(), 0.1f);

    // Shaking until 2.5 s: the lock turns about its top centre.
    for (int frame = 0; frame < 23; ++frame)
        fall.Update(0.1f);
    // At 1.25 s the shake is 4 sin(10π), so the formula puts the lock back at its centre then.
    EXPECT_NEAR(Map::LockFall::ShakeAngle(1.25f), std::sin(10.0f * kPi) * 4.0f, 1e-3f);
    recording->Forget();
    fall.Draw();
    EXPECT_TRUE(DrawsOf(partA).empty()) << "no pieces before the split";
    EXPECT_EQ(DrawsOf(glowA).size(), 2u) << "the glow, plain and added";
    EXPECT_TRUE(fall.Effects()->Empty());

    // Two more steps reach 2.6 s, past the 2.5 s split.
    fall.Update(0.1f);
    fall.Update(0.1f);
    recording->Forget();
    fall.Draw();
    EXPECT_EQ(DrawsOf(partA).size(), 12u) << "six pieces, plain and added";
    EXPECT_EQ(DrawsOf(after).size(), 1u);
    EXPECT_EQ(EffectNames(fall.Effects()), (std::vector<std::string>{"np_text_burst", "lockfall"}));
    // The burst starts at the lock's x of 100 plus half its 40 width, 120, and at its y of 200
    // plus its 50 height, 250.
    EXPECT_FLOAT_EQ(Particles(fall.Effects()->Effects()[0]).posX, 120.0f) << "at the lock's pivot";
    EXPECT_FLOAT_EQ(Particles(fall.Effects()->Effects()[0]).posY, 250.0f);

    const Map::LockFall::Piece& piece = fall.PiecesA()[0];
    // After 1 s a piece has travelled speed − deceleration / 2 along its direction. Its y is
    // lowered by a further 65, and it has turned half its spin.
    const auto flight = Map::LockFall::PieceFlight(piece, 1.0f);
    const float s = piece.speed - piece.deceleration / 2.0f;
    EXPECT_NEAR(flight.dx, s * std::cos(piece.direction), 1e-3f);
    EXPECT_NEAR(flight.dy, s * std::sin(piece.direction) - 65.0f, 1e-3f);
    EXPECT_NEAR(flight.degrees, piece.spin / 2.0f, 1e-4f);

    // Step until the lock stops. The 10 s cap keeps a fall that never ends from hanging the test.
    while (fall.IsRunning() && fall.GetTime() < 10.0f)
        fall.Update(0.1f);
    EXPECT_FALSE(fall.IsRunning()) << "ends past 5 s";
    EXPECT_TRUE(Particles(fall.Effects()->Effects()[1]).GetSystem(0).IsFinished()) << "the trail stopped";
    EXPECT_FLOAT_EQ(fall.GetDelay(), Map::LockFall::kStartDelay) << "reset for the next start";
}

} // namespace
} // namespace maptest
