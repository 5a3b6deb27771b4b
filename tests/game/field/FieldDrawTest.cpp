// The board's drawing on the recording device, with the demo's pictures: which pass draws what, which
// frame of which sheet each square kind shows, and the faded border.
#include "FieldDrawFixture.h"

#include <algorithm>
#include <array>

#include "game/field/FieldSheets.h"
#include "game/backgrounds/GamefieldBorder.h"
#include "foundation/MathHelpers.h"
#include "game/field/BonusMover.h"
#include "game/field/SunEffects.h"
#include "gui/EffectObserver.h"
#include "gui/GuiHost.h"
#include "gui/Layer.h"
#include "gui/ParticleEffectRunner.h"
#include "gui/WidgetFactory.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/ParticleEffectLibrary.h"
#include "profile/Artefact.h"
#include "render/FrameAnimation.h"
#include "render/RectangleTexture.h"
#include "support/EndlessParticles.h"

namespace {

// The names of the particle effects started, in order; each is the demo's own effect.
std::vector<std::string>& StartedEffects()
{
    static std::vector<std::string> names;
    return names;
}

std::unique_ptr<IEffect> MakeNotedEffect(const std::string& name)
{
    StartedEffects().push_back(name);
    return MakeParticleEffect(name);
}

class FieldDrawTest : public FieldDrawPixelTest {
protected:
    std::string OpenDevice() override
    {
        Render::g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        _recording = D3D8::GetRecording(Render::g_RenderDevice._device);
        return _recording ? std::string() : "no recording device";
    }

    struct Quad {
        float cx, cy;          // centre, screen pixels
        float u0, v0, u1, v1;  // texture extent
        IDirect3DTexture8* texture;
        int alpha;             // of the first vertex
    };

    std::vector<Quad> Quads() const
    {
        std::vector<Quad> quads;
        for (const D3D8::RecordedDraw& draw : _recording->draws) {
            Quad q{0, 0, 1e9f, 1e9f, -1e9f, -1e9f, draw.texture, 0};
            for (const auto& v : draw.vertices) {
                q.cx += v.eyeX / float(draw.vertices.size());
                q.cy += v.eyeY / float(draw.vertices.size());
                q.u0 = std::min(q.u0, v.u), q.v0 = std::min(q.v0, v.v);
                q.u1 = std::max(q.u1, v.u), q.v1 = std::max(q.v1, v.v);
            }
            if (!draw.vertices.empty())
                q.alpha = int(draw.vertices.front().color >> 24);
            quads.push_back(q);
        }
        return quads;
    }

    // The centre of a cell on the screen.
    void CellCentre(int x, int y, float& cx, float& cy) const
    {
        const GameBoard& board = _field->Board();
        cx = float(board._originX + x * 40 + 20);
        cy = float(board._originY + y * 40 + 20);
    }

    static IDirect3DTexture8* Sheet(const char* id) { return FieldSheets::Texture(id)->GetD3DTexture(); }

    // The demo's field and bonus effects, each start noted.
    void UseDemoEffects()
    {
        g_ParticleEffectLibrary.LoadXml("fx/field.xml");
        g_ParticleEffectLibrary.LoadXml("fx/bonus.xml");
        StartedEffects().clear();
        SetEffectMaker(&MakeNotedEffect);
    }

    void TearDown() override
    {
        // The artefacts own their pictures: they go while the device that holds them is still there.
        g_Artefacts.clear();
        SetEffectMaker(nullptr);
        g_ParticleEffectLibrary.Clear();
        g_GameInfo.getActivePlayer() = PlayerInfo();
        FieldDrawPixelTest::TearDown();
    }

    static bool Running(const EffectRef& effect) { return g_EffectObserver.Live(effect) != nullptr; }

    // One frame of the controllers and the particle effects; the mover, if any, is drawn alone.
    void MoveOn(GameEffect* mover)
    {
        g_ControllerManager.AcceptIfDirty();
        g_ControllerManager.Update(1.0f / 60.0f);
        g_EffectObserver.Update(1.0f / 60.0f);
        if (mover) {
            _recording->draws.clear();
            mover->Draw();
        }
    }

    D3D8::Recording* _recording = nullptr;
};

// Pass 1 draws chips and obstacles, pass 2 bonuses over them; each stays on its own cell.
TEST_F(FieldDrawTest, PassOneDrawsChipsAndObstaclesAndPassTwoTheBonuses)
{
    Build({"1 48 64 224 65"});
    const auto cellsDrawn = [&](int pass) {
        _recording->draws.clear();
        _field->DrawBoard(pass);
        std::vector<int> cells;
        for (const Quad& q : Quads()) {
            const int x = int(std::floor((q.cx - float(_field->Board()._originX)) / 40.0f));
            if (cells.empty() || cells.back() != x)
                cells.push_back(x);
        }
        return cells;
    };
    EXPECT_EQ(cellsDrawn(1), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(cellsDrawn(2), (std::vector<int>{2, 4}));
}

// Every kind shows its own frame: the sheet and the lower-left texture corner of one of its quads.
TEST_F(FieldDrawTest, EverySquareKindShowsItsFrame)
{
    struct Case {
        int kind;
        const char* sheet;
        int frame;
        bool objects;  // a frame of the 42-pixel object sheet
        float uShift;  // the picture reaches this far left of the frame (texture units)
    };
    const float one = 1.0f / 256.0f;
    const Case cases[] = {
        {16, "squares_texture", 31, false, -one},     // the lock, one texel larger
        {33, "squares_texture", 31, false, -one},     // double lock
        {48, "squares_texture", 23, false, 0},        // stone
        {64, "squares_texture", 12, false, 0},        // button 0: flash
        {65, "squares_texture", 15, false, 0},        // button 1 holds the time bonus (kind 3)
        {66, "squares_texture", 14, false, 0},        // button 2: swap
        {67, "squares_texture", 13, false, 0},        // button 3 holds the bomb (kind 1)
        {76, "squares_texture", 28, false, 0},        // the pulsing bonus
        {160, "squares_texture", 32, false, 0},       // ice
        {176, "squares_texture", 33, false, 0},       // frozen
        {192, "squares_texture", 32, false, 0},       // double frozen
        {208, "squares_texture", 16, false, 0},       // debris
        {224, "new_match3_objects", 0, true, 0},      // boxes
        {227, "new_match3_objects", 3, true, 0},
        {228, "new_match3_objects", 6, true, 0},      // double boxes
        {231, "new_match3_objects", 9, true, 0},
        {232, "new_match3_objects", 20, true, -20 * one},  // sand, twice the cell
        {235, "new_match3_objects", 18, true, 0},     // rolling stone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        Build({std::to_string(c.kind)});
        _recording->draws.clear();
        _field->DrawBoard(1);
        _field->DrawBoard(2);
        const FieldSheets::Corner corner = c.objects ? FieldSheets::ObjectFrame(c.frame) : FieldSheets::ChipFrame(c.frame);
        bool found = false;
        for (const Quad& q : Quads()) {
            if (q.texture == Sheet(c.sheet) && std::fabs(q.u0 - (corner.u + c.uShift)) < 1e-4f &&
                std::fabs(q.v0 - (corner.v + c.uShift)) < 1e-4f)
                found = true;
        }
        EXPECT_TRUE(found) << "frame " << c.frame << " of " << c.sheet;
    }
}

// A chip turned beyond a quarter shows nothing, chain and lock included; a box too, unless the board reshuffles.
TEST_F(FieldDrawTest, SquaresTurnedAwayDrawNothingButReshuffledBoxes)
{
    for (int kind : {16, 224}) {
        Build({std::to_string(kind)});
        _field->Board().Squares().front()->_spin = 128.0f;
        _recording->draws.clear();
        _field->DrawBoard(1);
        EXPECT_TRUE(_recording->draws.empty()) << kind;
    }
    _field->ReshuffleStarted();
    _recording->draws.clear();
    _field->DrawBoard(1);
    ASSERT_EQ(_recording->draws.size(), 1u);
    EXPECT_EQ(Quads().front().texture, Sheet("new_match3_objects"));
}

// In the help window's field the cells take the window's fade rounded, the chips truncated.
TEST_F(FieldDrawTest, HelpViewFadesCellsRoundedAndChipsTruncated)
{
    Build({"1"});
    _field->SetHelpView(true);
    _field->FadeHelp(0.5f);
    _recording->draws.clear();
    _field->DrawCellBackground();
    _field->DrawBoard(1);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].texture, Sheet("FieldBG_1"));
    EXPECT_EQ(quads[0].alpha, 128);
    EXPECT_EQ(quads[1].alpha, 127);
}

// The cell background tiles every 11 cells and shrinks from c + 20 to c while a cell appears.
TEST_F(FieldDrawTest, CellsTileTheStagePictureAndGrowInWhileAppearing)
{
    Build({". . . . . . . . . . . ."});
    _field->SetCellFade(0, 0, 0);
    _field->SetCellFade(1, 0, 25);
    _recording->draws.clear();
    _field->DrawCellBackground();
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 12u);
    EXPECT_EQ(quads[1].alpha, 127) << "a cell below 50 fades in: trunc(25 / 50 * 255) = 127";
    EXPECT_NEAR(quads[11].u0, 0.0f, 1e-5f) << "the twelfth cell starts the picture again";
    EXPECT_NEAR(quads[10].u0, 10.0f / 11.0f, 1e-5f);
}

// The time bomb's clock: a colon in the first half of each second, a semicolon in the second.
TEST(TimeBombText, ShowsMinutesAndSecondsWithABlinkingSeparator)
{
    struct Case {
        float left;
        const char* text;
        float blink;
    };
    const Case cases[] = {{65.7f, "1;05", 0.3f}, {9.2f, "0:09", 0.2f}, {0.0f, "0:00", 0.0f}, {-3.0f, "0:00", 0.0f},
                          {600.5f, "10;00", 0.5f}};
    for (const Case& c : cases) {
        float blink = -1.0f;
        EXPECT_EQ(FieldSheets::TimeBombText(c.left, blink), c.text) << c.left;
        EXPECT_NEAR(blink, c.blink, 1e-3f) << c.left;
    }
}

// Every frame the field sets its layer's border to its own fade.
TEST_F(FieldDrawTest, TheFieldFadesItsLayersBorder)
{
    RegisterWidgetType("GamefieldBorder", &CreateWidget<GamefieldBorder>);
    RegisterWidgetType("GameField", &CreateWidget<GameField>);
    const std::string gui = _temp->Write("border.xml", R"(<GUI><Layer name="Level"><Controls>
        <GamefieldBorder name="Y_border"><buttonSubstrate txID="#White" x="0" y="0"/></GamefieldBorder>
        <GameField name="Field"/>
        </Controls></Layer></GUI>)");
    g_GUIManager.LoadLayers(gui);
    Layer* layer = g_GUIManager.getLayer("Level");
    ASSERT_NE(layer, nullptr);
    auto* field = dynamic_cast<GameField*>(layer->getWidget("Field"));
    auto* border = dynamic_cast<GamefieldBorder*>(layer->getWidget("Y_border"));
    ASSERT_TRUE(field && border);
    BuildField(*field, {"1 2", "3 4"});
    for (const auto& [alpha, expected] : {std::pair<float, int>{1.0f, 255}, {0.5f, 128}, {0.0f, 0}}) {
        field->FadeField(alpha - field->FieldAlpha());
        field->Draw();
        EXPECT_EQ(int(border->GetAlpha()), expected) << alpha;
    }
    g_GUIManager.DeleteLayers();
}

// In the screensaver the screen is covered in black at the cover's alpha, and the caption gets its frame of
// 18 x 2 tiles and a half-dark band.
TEST_F(FieldDrawTest, ScreensaverCoversTheScreenAndFramesItsCaption)
{
    Build({"1 2", "3 4"});
    _field->Screensaver().SetScreensaverMode(true);
    _field->Screensaver().Update(200.0f / 128.0f);  // the cover closes for the switch to the next level
    _recording->draws.clear();
    _field->Draw();
    int tiles = 0, covers = 0, bands = 0;
    for (const Quad& q : Quads()) {
        tiles += q.texture == Sheet("CaptionFrame");
        covers += q.texture == nullptr && q.alpha == 200 && std::fabs(q.cx - 400.0f) < 0.5f && std::fabs(q.cy - 300.0f) < 0.5f;
        bands += q.texture == nullptr && q.alpha == 128 && std::fabs(q.cx - 400.0f) < 0.5f && std::fabs(q.cy - 75.0f) < 0.5f;
    }
    EXPECT_EQ(tiles, 36);
    EXPECT_EQ(covers, 1);
    EXPECT_EQ(bands, 1);
}

// The screensaver's pointer is drawn where its plan has moved it, the picture's tip at the pointer.
TEST_F(FieldDrawTest, ScreensaverPointerIsDrawnWhereItMoves)
{
    Build({"2 1 3 4 2", "3 4 2 1 3", "1 2 0 3 1", "0 0 1 2 2"});
    _field->Screensaver().SetScreensaverMode(true);
    _field->Screensaver().SetScreensaverCover(true);
    for (int i = 0; i < 600 && _field->Screensaver().DemoPointer().x < 1.0f; ++i)
        _field->Screensaver().Update(1.0f / 60.0f);
    const FloatPoint pointer = _field->Screensaver().DemoPointer();
    ASSERT_GE(pointer.x, 1.0f) << "the pointer moved";
    _recording->draws.clear();
    _field->Draw();
    int pointers = 0;
    for (const Quad& q : Quads())
        pointers += std::fabs(q.u1 - 0.703125f) < 1e-4f && std::fabs(q.v1 - 0.703125f) < 1e-4f &&
                    std::fabs(q.cx - (float(int(pointer.x)) + 22.5f)) < 0.5f &&
                    std::fabs(q.cy - (float(int(pointer.y)) - 22.5f)) < 0.5f;
    EXPECT_EQ(pointers, 1);
}

// The amulet's rays follow the shown energy: whole rays at full alpha, the next one at the remaining share;
// at 99 % every ray, at 100 % the lens instead of the rays.
TEST_F(FieldDrawTest, AmuletRaysFollowTheShownEnergy)
{
    Build({"1"});
    FieldLook& look = _field->Look();
    // The shown energy whose eased value is e.
    const auto shownFor = [](float e) {
        float low = 0.0f, high = 1.0f;
        for (int i = 0; i < 60; ++i) {
            const float mid = (low + high) / 2.0f;
            (ease(mid, 0.0f, 0.2f) < e ? low : high) = mid;
        }
        return high;
    };
    std::vector<IDirect3DTexture8*> rays;
    for (int i = 0; i < 23; ++i)
        rays.push_back(Sheet(("amulet_ray_" + std::to_string(i)).c_str()));
    struct Case {
        float e;
        int percent;
        int full;     // rays at alpha 255
        int partial;  // alpha of the next ray, -1 for none
    };
    const Case cases[] = {{0.5f, 50, 11, 127}, {0.99f, 99, 23, -1}, {0.996f, 100, 0, -1}};
    for (const Case& c : cases) {
        _field->Sun().Restart(shownFor(c.e));
        _recording->draws.clear();
        _field->Draw();
        EXPECT_EQ(look.sunPercent, c.percent) << c.e;
        int full = 0, partial = -1;
        for (const Quad& q : Quads()) {
            const auto ray = std::find(rays.begin(), rays.end(), q.texture);
            if (ray == rays.end())
                continue;
            if (q.alpha == 255)
                ++full;
            else
                partial = q.alpha;
        }
        EXPECT_EQ(full, c.full) << c.e;
        EXPECT_EQ(partial, c.partial) << c.e;
    }
}

// The armed bonus's icon follows the mouse, kept inside the screen's right edge.
TEST_F(FieldDrawTest, ArmedBonusIconFollowsTheMouseWithinTheScreen)
{
    struct Host : Core::GuiHost {
        GamePoint GetMousePoint() override { return GamePoint{790, 300}; }
    } host;
    Core::SetGuiHost(&host);
    Build({"1"});
    _field->Bonuses().Arm(1);
    for (const auto& [custom, x] : {std::pair<bool, float>{true, 765.0f}, {false, 770.0f}}) {
        g_GameInfo.setCustomCursor(custom);
        _recording->draws.clear();
        _field->Draw();
        const FieldSheets::Corner time = FieldSheets::ChipFrame(15);
        bool found = false;
        for (const Quad& q : Quads())
            if (q.texture == Sheet("squares_texture") && std::fabs(q.u0 - time.u) < 1e-4f &&
                std::fabs(q.cx - (x + 10.0f)) < 0.5f)
                found = true;
        EXPECT_TRUE(found) << (custom ? "custom cursor" : "system cursor");
    }
    g_GameInfo.setCustomCursor(false);
    Core::SetGuiHost(nullptr);
}

// The charged amulet's light play and eyes go out as soon as the sun is used, cleared or fires.
TEST_F(FieldDrawTest, TheSunsGlowGoesOutWhenTheSunIsUsed)
{
    UseDemoEffects();
    const std::pair<const char*, void (*)(GameField&)> ways[] = {
        {"pressed and released", [](GameField& field) { field.Sun().DoSunBonus(); }},
        {"cleared by its message", [](GameField& field) { field.AcceptMessage(Message("ClearSun")); }},
        {"fired at nothing", [](GameField& field) { g_ControllerManager.addController(new KillerSun({}, field)); }},
    };
    for (const auto& [way, use] : ways) {
        SCOPED_TRACE(way);
        RenewField();
        Build({"1 2 3", "2 3 1"});
        g_GameInfo.getActivePlayer().levelNotComp = true;
        _field->Sun().BeginLevel(1.0f);
        _field->Draw();
        const FieldLook& look = _field->Look();
        const EffectRef light = look.mapLight;
        const EffectRef eyes = look.amuletEyes;
        ASSERT_TRUE(Running(light));
        ASSERT_TRUE(Running(eyes));
        use(*_field);
        // Stopped, the effects live out their last particles and end.
        for (int frame = 0; frame < 30; ++frame)
            g_EffectObserver.Update(0.1f);
        EXPECT_FALSE(Running(light));
        EXPECT_FALSE(Running(eyes));
    }
}

// Chips flying into the sun flare the amulet's eyes once they arrive, in every frame the glow is drawn.
TEST_F(FieldDrawTest, ChipsArrivingInTheSunFlareTheAmuletsEyes)
{
    UseDemoEffects();
    Build({"1 1 1 1", "2 3 2 3"});
    ChipSunEnergy energy({GamePoint(0, 1), GamePoint(1, 1), GamePoint(2, 1), GamePoint(3, 1)}, *_field);
    const auto flares = [] {
        return std::count(StartedEffects().begin(), StartedEffects().end(), "match3_amulet_eyes_collect");
    };
    energy.Update(0.1f);
    energy.Draw();
    EXPECT_EQ(flares(), 0) << "nothing has arrived yet";
    while (energy.Flying() == 4)
        energy.Update(0.05f);
    energy.Draw();
    energy.Draw();
    EXPECT_EQ(flares(), 2);
}

// A bonus's flame burns around its mover all the way and goes out when the bonus lands.
TEST_F(FieldDrawTest, ABonusFlameFollowsItsMoverAndGoesOutWhenItLands)
{
    SetEffectMaker(&MakeEndlessParticles);
    Build({"1 2", "2 1"});
    const auto position = [](const EffectRef& effect) {
        const ParticleEffect& particles = static_cast<ParticleEffectRunner*>(g_EffectObserver.Live(effect))->Effect();
        return std::make_pair(particles.posX, particles.posY);
    };
    auto* bonus = new BonusMover(100.0f, 100.0f, 20.0f, 300.0f, KIND_BONUS_R, *_field);
    g_ControllerManager.addController(bonus);
    const EffectRef flame = bonus->Flame();
    ASSERT_TRUE(Running(flame));
    for (int i = 0; i < 90; ++i)
        MoveOn(bonus);
    // The flame burns on the bonus's point plus half a cell; the bonus is drawn two pixels lower, level with
    // its button's picture when it lands.
    ASSERT_FALSE(Quads().empty());
    const Quad drawn = Quads().back();
    EXPECT_NEAR(position(flame).first, drawn.cx, 0.5f);
    EXPECT_NEAR(position(flame).second - 2.0f, drawn.cy, 0.5f);
    EXPECT_GT(std::abs(drawn.cx - 120.0f) + std::abs(drawn.cy - 120.0f), 20.0f) << "it has flown on";
    while (!g_ControllerManager.AllFinished(_field->ControllerName("BonusMover")))
        MoveOn(nullptr);
    for (int i = 0; i < 60; ++i)
        MoveOn(nullptr);
    EXPECT_FALSE(Running(flame));
}

// An artefact piece's flame goes out when the piece settles into its place.
TEST_F(FieldDrawTest, AnArtefactFlameGoesOutWhenThePieceSettles)
{
    SetEffectMaker(&MakeEndlessParticles);
    Build({"1 2", "2 1"});
    auto* piece = new ArtefactMover(KIND_ARTEFACT, 100.0f, 100.0f, 30.0f, 350.0f, *_field);
    g_ControllerManager.addController(piece);
    const EffectRef flame = piece->Flame();
    ASSERT_TRUE(Running(flame));
    while (piece->Stage() == 1)
        MoveOn(nullptr);
    for (int i = 0; i < 60 && !g_ControllerManager.AllFinished(_field->ControllerName("ArtefactMover")); ++i)
        MoveOn(nullptr);
    EXPECT_FALSE(Running(flame)) << "settled, the piece's flame has gone out";
}

// An artefact piece leaves its cell at the cell's size, centred on it, and settles at its place's size
// on its place: the picture's own size, or half of it in a bonus level's half-size slot.
TEST_F(FieldDrawTest, AnArtefactPieceLeavesAtItsCellsSizeAndArrivesAtItsPlaces)
{
    struct Case {
        const char* name;
        bool bonusLevel;
        float placeSize;  // along the piece's longer side
    };
    for (const Case& c : {Case{"stage", false, 80.0f}, Case{"bonus level", true, 60.0f}}) {
        SCOPED_TRACE(c.name);
        g_GameInfo.SetPlayBonusLevel(c.bonusLevel);
        LoadArtefacts();
        Build({"1 2", "2 1"});
        Artefact& artefact = g_Artefacts.at(std::size_t(_field->ArtefactIndex()));
        artefact.UploadElements();
        const int piece = 1;
        const ArtefactElement& place = artefact.getElement(piece);
        auto* mover = new ArtefactMover(KIND_ARTEFACT + piece, 100.0f, 60.0f, 30.0f, 300.0f, *_field);
        g_ControllerManager.addController(mover);
        // The piece is the last quad drawn, over its glow.
        const auto drawn = [&]() {
            const D3D8::RecordedDraw& draw = _recording->draws.back();
            float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
            for (const auto& v : draw.vertices)
                x0 = std::min(x0, v.eyeX), x1 = std::max(x1, v.eyeX), y0 = std::min(y0, v.eyeY), y1 = std::max(y1, v.eyeY);
            EXPECT_EQ(draw.texture, place.texture->GetD3DTexture());
            return std::array<float, 4>{(x0 + x1) / 2.0f, (y0 + y1) / 2.0f, x1 - x0, y1 - y0};
        };
        _recording->draws.clear();
        mover->Draw();
        const auto leaving = drawn();
        EXPECT_NEAR(leaving[0], 120.0f, 0.5f);
        EXPECT_NEAR(leaving[1], 80.0f, 0.5f);
        EXPECT_NEAR(leaving[2], 40.0f, 0.5f) << "the cell's size";
        EXPECT_NEAR(leaving[3], 40.0f, 0.5f);
        while (mover->Stage() == 1)
            MoveOn(mover);
        const auto settled = drawn();
        const float halfW = float(place.width) / 2.0f, halfH = float(place.height) / 2.0f;
        EXPECT_NEAR(settled[0], 30.0f + (c.bonusLevel ? (halfW - float(place.x)) / 2.0f : halfW), 0.5f);
        EXPECT_NEAR(settled[1], 300.0f + (c.bonusLevel ? (halfH - float(place.y)) / 2.0f : halfH), 0.5f);
        EXPECT_NEAR(settled[2], c.placeSize, 0.5f);
        EXPECT_NEAR(settled[3], c.placeSize, 0.5f);
        while (!g_ControllerManager.AllFinished(_field->ControllerName("ArtefactMover")))
            MoveOn(nullptr);
        g_Artefacts.clear();
    }
}

// A chip the swap bonus flies turns through one whole turn of its animation's frames on the way.
TEST_F(FieldDrawTest, ASwappedChipTurnsThroughItsFramesAsItFlies)
{
    Build({"1 2 3 4"});
    Square* chip = _field->Board().GetSquare(0, 0);
    auto* mover = new SwapBonusSquareMover(chip, 3, 0, *_field, 1.0f);
    g_ControllerManager.addController(mover);
    const FrameAnimation* animation = g_ResourceManager._animations.Get("ChipAnim2");
    ASSERT_NE(animation, nullptr);
    ASSERT_GE(animation->_frameCount, 36) << "the demo's chips turn in 36 frames";
    std::vector<int> seen;
    for (int step = 0; step < 50; ++step) {
        MoveOn(mover);
        const float t = std::min(mover->GetProgress(), 1.0f);
        const int f = int(36.0f * t) % 36;
        FrameAnimation expected = *animation;
        expected.SetFrame(f);
        const std::vector<Quad> quads = Quads();
        ASSERT_FALSE(quads.empty());
        const Quad& drawn = quads.front();
        EXPECT_EQ(drawn.texture, expected._texture->GetD3DTexture());
        EXPECT_NEAR(drawn.u0, expected._uLeft, 1e-4f) << "frame " << f << " at " << t;
        EXPECT_NEAR(drawn.v1, expected._vTop, 1e-4f) << "frame " << f << " at " << t;
        if (seen.empty() || seen.back() != f)
            seen.push_back(f);
    }
    EXPECT_GE(seen.size(), 25u) << "frame after frame";
    EXPECT_EQ(chip->_anim.frame, 0) << "the square keeps its own frame";
}

// A clicked lock's chains sway with the level's clock and come to rest after 0.7 s.
TEST_F(FieldDrawTest, ChainsSwayWithTheLevelClockAndComeToRest)
{
    Build({"16 1"});
    CellFloatList& sway = _field->Look().lockSway;
    sway.Add(0, 0);
    _field->Draw();  // the first frame only notes the clock
    _field->Clock().Advance(0.175f);
    _field->Draw();
    EXPECT_NEAR(sway.GetValueA(0, 0), 2.25f, 1e-3f);
    for (int i = 0; i < 10; ++i) {
        _field->Clock().Advance(0.1f);
        _field->Draw();
    }
    EXPECT_TRUE(sway.Empty());
}

} // namespace
