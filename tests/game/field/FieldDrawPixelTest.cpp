#include "FieldDrawFixture.h"

namespace {

// A whole level screen on the demo's pictures: every square kind on the board, the frame, the HUD.
TEST_F(FieldDrawPixelTest, DemoFieldShowsBoardFrameAndDisplay)
{
    Build({"0 1 2 3 4 5 0 1",
           "16 33 48 64 65 66 67 76",
           "160 176 192 208 224 228 232 235",
           "1 2 3 4 5 0 1 2",
           "2 3 # # 0 1 2 3",
           "3 4 5 0 1 2 3 4",
           "4 5 0 1 2 3 4 5",
           "5 0 1 2 3 4 5 0"});
    _field->Hud().ShowScore(12345);
    _field->Clock().SetLevelTime(100.0f);
    _field->Clock().SetTimeUsed(25.0f);
    _field->Sun().Restart(0.5f);
    Square* bomb = _field->Board().GetSquare(1, 0);
    bomb->_hasTimeBomb = true;
    bomb->_timeBombTime = 65.7f;
    Frame();
    Shot("demo_field");
    EXPECT_EQ(0, ErrorLines());
    // The bomb's dynamite shows red above its cell's middle.
    const GameBoard& board = _field->Board();
    const D3DCOLOR dynamite = At(board._originX + 40 + 20, board._originY + 20 + 4);
    EXPECT_GT(Channel(dynamite, 16), Channel(dynamite, 8) + 60) << std::hex << dynamite;
}

// A time bomb's fuse burns in the field's own effect list: when the bomb leaves with its square, the fuse is
// stopped there and dies out with its sparks (the square never owned it, so it never deletes it).
TEST_F(FieldDrawPixelTest, ABombsFuseStopsInTheFieldsListWhenTheBombLeaves)
{
    ASSERT_TRUE(g_ParticleEffectLibrary.Load("fx/field.xml"));
    SetEffectMaker(&MakeParticleEffect);
    Build({"0 1 2", "1 2 0"});
    Square* bomb = _field->Board().GetSquare(1, 0);
    bomb->_hasTimeBomb = true;
    bomb->_timeBombTime = 30.0f;
    Frame();
    const EffectList& list = *_field->GetEffects();
    ASSERT_EQ(list.Size(), 1u);
    ASSERT_NE(bomb->_effect, nullptr);
    const IEffect* fuse = list.Effects().front();
    _field->Board().ClearSquares();
    ASSERT_EQ(list.Size(), 1u) << "the list still runs the fuse";
    for (int frame = 0; frame < 120 && !fuse->IsFinished(); ++frame)
        list.Effects().front()->Update(1.0f / 30.0f);
    EXPECT_TRUE(fuse->IsFinished()) << "stopped: its sparks die out";
    SetEffectMaker(nullptr);
    g_ParticleEffectLibrary.Clear();
}

// A sand storm is drawn by its own effect, whirling over its cell (the board draws nothing for the kind).
TEST_F(FieldDrawPixelTest, ASandStormWhirlsOverItsCell)
{
    ASSERT_TRUE(g_ParticleEffectLibrary.Load("fx/field.xml"));
    Build({"0 1 2", "1 233 0", "2 0 1"}, 3);  // England's grey cells
    Square* storm = _field->Board().GetSquare(1, 1);
    storm->_isSandstorm = true;
    storm->_isSand = true;
    const GameBoard& board = _field->Board();
    const int cx = board._originX + 60, cy = board._originY + 60;
    auto* effect = new ParticleEffect(g_ParticleEffectLibrary.Find("SandStorm"));
    effect->SetPositionXY(float(cx), float(cy));
    effect->Reset();
    storm->_stormEffect = effect;
    for (int i = 0; i < 30; ++i)
        effect->Update(1.0f / 30.0f);
    Frame();
    Shot("sand_storm");
    int sandy = 0;
    for (int dy = -16; dy <= 16; dy += 4)
        for (int dx = -16; dx <= 16; dx += 4) {
            const D3DCOLOR c = At(cx + dx, cy + dy);
            sandy += Channel(c, 16) > Channel(c, 0) + 40 ? 1 : 0;
        }
    EXPECT_GT(sandy, 5) << "sand-coloured points over the storm's cell";
    _field->Board().ClearSquares();
    g_ParticleEffectLibrary.Clear();
}

} // namespace

namespace {

// Every country decorates the board's outline from its own sheet, and leaves the cells' insides free.
TEST_F(FieldDrawPixelTest, EveryCountryDecoratesTheOutlineAndLeavesTheCellsFree)
{
    for (int country = 1; country <= 8; ++country) {
        SCOPED_TRACE("country " + std::to_string(country));
        Build({"0 1 2 3 4 5 0",
               "1 2 3 4 5 0 1",
               "2 3 4 5 0 1 2",
               "# 4 5 0 1 2 #",
               "# 5 0 1 2 3 #",
               "# 0 1 2 3 4 #",
               "5 0 1 2 3 4 5",
               "0 1 2 3 4 5 0"},
            country);
        FieldLook& look = _field->Look();
        Render::RenderDevice& device = Render::g_RenderDevice;
        device.BeginFrame();
        device.SetVirtualScreen();
        device.SetAlphaBlending(true);
        device.SetBlendMode(0);
        Render::g_RenderDevice.SetVertexColor(0xFFFFFFFF);
        const GameBoard& board = _field->Board();
        look.decoles.Draw(board._originX, board._originY);
        std::vector<D3DCOLOR> pixels;
        ASSERT_TRUE(D3D8::ReadBackBuffer(device._device, 0, 0, 800, 600, pixels));
        device.PopVirtualScreen();
        device.EndFrame();
        _pixels = pixels;
        Shot("decorations_" + std::to_string(country));
        int lit = 0, litInside = 0;
        const D3DCOLOR background = At(799, 599);
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                if (At(x, y) == background)
                    continue;
                ++lit;
                int cx = 0, cy = 0;
                // A cell's middle, away from the outline by more than the pieces may reach.
                if (board.CellFromPoint(x, y, cx, cy) && board.CellCode(cx, cy) > 0) {
                    const int inX = (x - board._originX) % 40, inY = (y - board._originY) % 40;
                    if (inX > 24 && inX < 36 && inY > 24 && inY < 36 && cx > 0 && cx < board._cols - 1 &&
                        cy > 0 && cy < board._rows - 1)
                        ++litInside;
                }
            }
        }
        EXPECT_GT(lit, 800) << "the decorations show";
        EXPECT_EQ(0, litInside) << "no decoration over the cells' middles";
    }
}

// The whole screen of each country, to look at with ORV_FIELD_SHOT.
TEST_F(FieldDrawPixelTest, EveryCountryShowsItsFrame)
{
    for (int country = 1; country <= 8; ++country) {
        Build({"0 1 2 3 4 5 0 1",
               "1 2 3 4 5 0 1 2",
               "# # 4 5 0 1 # #",
               "# # 5 0 1 2 # #",
               "4 5 0 1 2 3 4 5",
               "5 0 1 2 3 4 5 0"},
            country);
        Frame();
        Shot("field_" + std::to_string(country));
        // The frame's band lies just outside the lowest row's left edge.
        const GameBoard& board = _field->Board();
        EXPECT_NE(At(board._originX + 60, board._originY - 4), 0u) << "country " << country;
    }
    EXPECT_EQ(0, ErrorLines());
}

} // namespace

namespace {

bool Green(D3DCOLOR c)
{
    return int(c >> 8 & 0xFF) > int(c >> 16 & 0xFF) + 40;
}

// The time bar's filling covers the share of the level's time left, from x = 309 over 307 pixels; in its last
// tenth it blinks, hidden in the second half of each second; in relax mode there is no bar.
TEST_F(FieldDrawPixelTest, TimeBarShrinksWithTheClock)
{
    Build({"0 1", "2 3"});
    _field->Clock().SetLevelTime(100.0f);
    g_GameInfo.getActivePlayer().levelNotComp = true;
    struct Case {
        float used;
        float clock;
        int end;  // the filling's last pixel, -1 for none
    };
    const Case cases[] = {{0.0f, 0.0f, 309 + 307 - 1}, {50.0f, 0.0f, 309 + 153 - 1}, {90.0f, 0.0f, 309 + 30 - 1},
                          {95.0f, 0.2f, 309 + 15 - 1}, {95.0f, 0.7f, -1}};
    for (const Case& c : cases) {
        _field->Clock().SetTimeUsed(c.used);
        _field->Clock().SetNow(c.clock);
        Frame();
        int end = -1;
        for (int x = 300; x < 640; ++x)
            if (Green(At(x, 8)))
                end = x;
        if (c.end < 0) {
            EXPECT_EQ(end, -1) << c.used << " at " << c.clock;
        } else {
            EXPECT_NEAR(end, c.end, 2) << c.used << " at " << c.clock;
        }
    }
    Shot("time_bar");
    g_GameInfo.setRelaxMode(true);
    _field->Clock().SetTimeUsed(0.0f);
    Frame();
    EXPECT_FALSE(Green(At(315, 8))) << "no bar in relax mode";
    g_GameInfo.setRelaxMode(false);
}

// A moves challenge shows the moves plate with the moves left instead of the time bar.
TEST_F(FieldDrawPixelTest, MovesChallengeShowsTheMovesLeftInsteadOfTheTimeBar)
{
    Build({"0 1", "2 3"});
    _field->Clock().SetLevelTime(100.0f);
    _field->AcceptMessage(Message("ChallengeMode", 1));
    _field->TakeChallenge(ChallengeLevel(2, 25.0f));
    CountMoves(*_field, 7);
    EXPECT_EQ(_field->MovesLeft(), 18);
    const auto numberArea = [this] {
        std::vector<D3DCOLOR> area;
        for (int y = 2; y < 24; ++y)
            for (int x = 560; x < 632; ++x)
                area.push_back(At(x, y));
        return area;
    };
    Frame();
    Shot("moves");
    EXPECT_FALSE(Green(At(315, 8))) << "no time bar";
    const D3DCOLOR plate = At(560, 20);
    EXPECT_LT(Channel(plate, 16), 90) << std::hex << plate << " the plate's dark face";
    const auto eighteen = numberArea();
    CountMoves(*_field, 10);
    Frame();
    EXPECT_NE(numberArea(), eighteen) << "the number changes with the moves made";
}

// The score is written centred on (130, 234).
TEST_F(FieldDrawPixelTest, ScoreIsCentredUnderTheSlot)
{
    Build({"0 1", "2 3"});
    const auto light = [this](int& count, float& centre) {
        count = 0;
        float sum = 0.0f;
        for (int y = 220; y < 250; ++y)
            for (int x = 40; x < 220; ++x)
                if (Channel(At(x, y), 8) > 200 && Channel(At(x, y), 0) > 200) {
                    ++count;
                    sum += float(x);
                }
        centre = count ? sum / float(count) : 0.0f;
    };
    int small = 0, large = 0;
    float centreSmall = 0.0f, centreLarge = 0.0f;
    _field->Hud().ShowScore(7);
    Frame();
    light(small, centreSmall);
    _field->Hud().ShowScore(88888);
    Frame();
    light(large, centreLarge);
    EXPECT_GT(small, 10);
    EXPECT_GT(large, 3 * small);
    EXPECT_NEAR(centreSmall, 130.0f, 4.0f);
    EXPECT_NEAR(centreLarge, 130.0f, 4.0f);
}

} // namespace

namespace {

// A hovered locked chip gets its framed tooltip once the shared hover timer has shown it.
TEST_F(FieldDrawPixelTest, HoveredLockedChipShowsItsTooltip)
{
    Build({"0 1 2 3", "16 1 2 3", "0 1 2 3"});
    const GameBoard& board = _field->Board();
    struct Host : Core::GuiHost {
        GamePoint point;
        GamePoint GetMousePoint() override { return point; }
    } host;
    host.point = GamePoint(board._originX + 20, board._originY + 60);
    Core::SetGuiHost(&host);
    // The pointer comes to rest on the chip: the tip waits a second and a quarter.
    _field->MouseMove(host.point);
    _field->MouseMove(host.point);
    _field->Update(0.0f);
    _field->Update(1.2f);
    ASSERT_FALSE(_field->SquareTipShown());
    Frame();
    const std::vector<D3DCOLOR> without = _pixels;
    _field->Update(0.1f);
    ASSERT_TRUE(_field->SquareTipShown());
    g_ToolTipFade.hoverTime = 5.0f;
    g_ToolTipFade.alpha = 255.0f;
    Frame();
    Shot("square_tip");
    int changed = 0;
    for (std::size_t i = 0; i < _pixels.size(); ++i)
        changed += _pixels[i] != without[i];
    EXPECT_GT(changed, 2000) << "a framed tip with its text";
    Core::SetGuiHost(nullptr);
    EXPECT_EQ(0, ErrorLines());
}

} // namespace
