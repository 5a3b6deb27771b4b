// What a new player sees on the field of the real game: the level's goal, the artefact pieces, drawn on the
// board from the start and in the slot once collected; tutorial windows that nothing of the screen covers.
// With ORVANTHE_TEST_SCREENSHOTS set to a folder the screens are saved there as "look-*.png".
#include "support/DemoSession.h"
#include "support/DemoSteps.h"
#include "support/FieldMoves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/field/BonusMover.h"
#include "game/field/GameField.h"
#include "game/field/GameStatistics.h"
#include "game/backgrounds/Background.h"
#include "game/backgrounds/GameBackgrounds.h"
#include "game/backgrounds/GamefieldBorder.h"
#include "game/backgrounds/SE_Clouds.h"
#include "game/board/SquareKinds.h"
#include "gui/Layer.h"
#include "profile/Artefact.h"
#include "profile/GameInfo.h"
#include "render/Image.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "screens/Help.h"
#include "widgets/CheckButton.h"
#include "widgets/MessageWindow.h"

namespace {

using DemoTest::Field;

// Pixels of the square box (game coordinates, y up) that stand out from the box's middle colour: a drawn
// picture has some, a bare cell or an empty slot none.
int DetailIn(DemoTest::Driver& d, int cx, int cy, int half)
{
    // DetailIn collects every pixel of the box before comparing any, because each channel's median
    // needs them all. The box runs from cx - half to cx + half - 1 on both axes, so half 14 gives
    // 28 × 28 = 784 pixels. d.Pixel counts rows down from the top of the 600-row screen, so 599 -
    // y turns the y-up game coordinate into a pixel row.
    std::vector<unsigned> pixels;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x)
            pixels.push_back(d.Pixel(x, 599 - y));
    // Shifts of 0, 8 and 16 take the low, middle and high bytes of a pixel. The other checks in
    // this file read these as blue, green and red.
    const auto channel = [](unsigned c, int shift) { return int(c >> shift & 0xFF); };
    unsigned middle[3];
    for (int k = 0; k < 3; ++k) {
        std::vector<int> values;
        for (unsigned c : pixels)
            values.push_back(channel(c, 8 * k));
        // nth_element puts the median at index size / 2 without a full sort; with 784 values that
        // is index 392. A median stays at the background colour as long as the background covers
        // most of the box, where a mean would be pulled towards the picture.
        std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
        middle[k] = unsigned(values[values.size() / 2]);
    }
    // A pixel stands out when its absolute differences from the medians add up to more than 90
    // over the three channels. Differences of 40, 30 and 25 sum to 95 and count; 30 in each
    // channel sums to exactly 90 and does not.
    int standing = 0;
    for (unsigned c : pixels) {
        int difference = 0;
        for (int k = 0; k < 3; ++k)
            difference += std::abs(channel(c, 8 * k) - int(middle[k]));
        standing += difference > 90;
    }
    return standing;
}

// Every artefact piece on the board shows its picture in its cell.
void ExpectPiecesOnTheBoard(DemoTest::Driver& d)
{
    // An ASSERT here only leaves this helper. The calling step and the steps queued after it still
    // run.
    GameField* field = Field(d);
    ASSERT_NE(field, nullptr);
    const GameBoard& board = field->Board();
    int pieces = 0;
    for (const auto& square : board.Squares()) {
        if (!IsArtefactKind(square->_kind))
            continue;
        ++pieces;
        // The cell's centre in game coordinates is origin + cell index × cell size + half a cell.
        // With origin 100, column 2 and 50-pixel cells that is 225. The 28-pixel box around it
        // stays inside any cell wider than 28.
        const int cx = board._originX + square->_x * board._cellSize + board._cellSize / 2;
        const int cy = board._originY + square->_y * board._cellSize + board._cellSize / 2;
        // A drawn picture must put more than 20 of the box's 784 pixels away from its median
        // colour.
        EXPECT_GT(DetailIn(d, cx, cy, 14), 20) << "the piece in cell " << square->_x << ", " << square->_y;
    }
    // This catches a board without artefact kinds, where the loop above checks nothing and so
    // fails nothing.
    EXPECT_GT(pieces, 0) << "the level's goal is on the board";
}

// Every collected piece shows in the slot, where the level's artefact is put together.
void ExpectPiecesInTheSlot(DemoTest::Driver& d)
{
    GameField* field = Field(d);
    ASSERT_NE(field, nullptr);
    // Without collected ids there is nothing to look for in the slot, so the helper stops before
    // reaching the artefact table.
    ASSERT_FALSE(field->ArtefactIds().empty());
    Artefact& artefact = g_Artefacts.at(std::size_t(field->ArtefactIndex()));
    for (int id : field->ArtefactIds()) {
        const ArtefactElement& element = artefact.getElement(id);
        // Each element is looked for around its middle, offset from the slot's corner by the
        // element's x and y. The box's half size is width / 2 - 6, so a 60-pixel-wide element is
        // checked over 48 × 48 pixels. More than 30 of them must stand out.
        EXPECT_GT(DetailIn(d, field->SlotPoint().x + element.x + element.width / 2,
                           field->SlotPoint().y + element.y + element.height / 2, element.width / 2 - 6),
                  30)
            << "piece " << id << " in the slot";
    }
}

// A new player goes from the menu to the map.
DemoTest::DemoSession& ToTheMap(DemoTest::DemoSession& session)
{
    // The steps are only recorded here. The session is returned so callers can chain more steps,
    // and Run plays them all in order.
    return session.WaitFor("menu is up", DemoTest::TopIs("Menu"))
        .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp);
}

// ... and plays the level the map offers.
DemoTest::DemoSession& PlayTheMapsLevel(DemoTest::DemoSession& session)
{
    return ToTheMap(session).Do("play the map's level", [](DemoTest::Driver& d) {
        EXPECT_TRUE(d.ClickWidget("Map", "z_Play"));
    });
}

// Each case gives a name, used in the session's and the screenshots' names, and the steps to take
// once the map is up.
struct GoalCase {
    const char* name;
    // From the menu to the level's first ready board.
    std::function<void(DemoTest::DemoSession&)> start;
    // Only the first-level case plays on until a piece is collected. The bonus-level case stops
    // after checking the board.
    bool playToTheFirstPiece;
};

TEST(DemoFieldLook, TheGoalShowsOnTheBoardFromTheStartAndInTheSlotOnceCollected)
{
    // Two cases share the same path: the map, the case's own way into a level, the board check,
    // and for the first level the slot check.
    const GoalCase cases[] = {
        {"first-level",
         [](DemoTest::DemoSession& session) {
             // For a new player, the map's Play button leads to the first level.
             session.Do("play the map's level", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); });
         },
         true},
        {"bonus-level",
         [](DemoTest::DemoSession& session) {
             // maxLevel is set to 2 directly on the active player, in place of winning a level,
             // before the bonus button is pressed.
             session.Do("a player past the first level", [](DemoTest::Driver&) { g_GameInfo.getActivePlayer().maxLevel = 2; })
                 .Do("press the bonus button", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Bonus")); })
                 .WaitFor("the first idol opens",
                          [](DemoTest::Driver& d) {
                              // The step waits for both conditions: the BonusLevels layer on top
                              // and the first idol in state 2. The half-second wait that follows
                              // comes before the click on its first level.
                              return d.TopLayer() == "BonusLevels" && g_GameInfo.getActivePlayer().idols.at(0).state == 2;
                          },
                          20)
                 .Wait(0.5)
                 .Do("click its first level", [](DemoTest::Driver& d) { d.ClickGamePoint(DemoTest::kFirstBonusItem); });
         },
         false},
    };
    // Each case builds and runs a session of its own, so the second starts from the menu again.
    for (const GoalCase& c : cases) {
        // Every failure raised later in this iteration carries the case's name, including failures
        // from lambdas that Run calls further down in the same scope.
        SCOPED_TRACE(c.name);
        // A std::string copy, so the lambdas below can capture the name by value.
        const std::string name = c.name;
        DemoTest::DemoSession session("goal-" + name);
        session.CountEveryFrameAsAFullStep();
        ToTheMap(session);
        c.start(session);
        // The screenshot is saved before the checks, so a failing board still leaves its picture
        // behind.
        session.WaitFor("the level takes moves", DemoTest::Ready, 20)
            .Do("the pieces on the board", [name](DemoTest::Driver& d) {
                DemoTest::SaveScreenshot("look-goal-" + name + ".png");
                ExpectPiecesOnTheBoard(d);
            });
        // PlayUntil keeps making moves until its predicate holds, within a limit of 300.
        if (c.playToTheFirstPiece)
            session.WaitFor("a piece is collected", DemoTest::PlayUntil([name](DemoTest::Driver& d) {
                                GameField* field = Field(d);
                                // While a flight runs, the collected piece is still on its way to
                                // the slot. The slot is checked only once no flight runs and at
                                // least one id is recorded.
                                if (!field || field->ArtefactIds().empty() || field->FlightsRunning() > 0)
                                    return false;
                                DemoTest::SaveScreenshot("look-slot-" + name + ".png");
                                // Returning true ends the wait even when the slot check fails; the
                                // failure is recorded all the same.
                                ExpectPiecesInTheSlot(d);
                                return true;
                            }),
                            300);
        EXPECT_TRUE(session.Run());
        session.ExpectNoErrorLines();
    }
}

// The piece flying off the board, if one flies.
const ArtefactMover* FlyingPiece(GameField& field)
{
    // This takes the first running effect that is an ArtefactMover; dynamic_cast gives null for
    // every other effect.
    for (GameEffect* effect : field.Effects().RunningEffects())
        if (const auto* mover = dynamic_cast<const ArtefactMover*>(effect))
            return mover;
    // nullptr tells the caller that no piece is flying yet.
    return nullptr;
}

// A piece that reaches the bottom row leaves it at its cell's size: the 40 pixels around the piece's centre
// show its whole picture, shrunk as the board drew it (not the middle of a picture drawn at its full size).
TEST(DemoFieldLook, APieceLeavesTheBottomRowAtItsCellsSize)
{
    DemoTest::DemoSession session("piece-leaves");
    session.CountEveryFrameAsAFullStep();
    // The tutorials are waited off before play, so play can go on with no tip window in the way.
    PlayTheMapsLevel(session)
        .WaitFor("the tutorials are switched off", DemoTest::TutorialsOff, 10)
        .WaitFor("the level takes moves", DemoTest::Ready, 20)
        .WaitFor("the piece reaches the bottom row", DemoTest::PlayUntil([](DemoTest::Driver& d) {
                     GameField* field = Field(d);
                     // A missing field and a missing flight both mean "not yet", and PlayUntil
                     // makes another move.
                     const ArtefactMover* mover = field ? FlyingPiece(*field) : nullptr;
                     if (!mover)
                         return false;
                     DemoTest::SaveScreenshot("look-piece-leaves.png");
                     // A progress under 0.05 means the flight has just started, so the piece is
                     // still drawn at the size its cell gave it.
                     EXPECT_LT(mover->GetProgress(), 0.05f);
                     // The game runs in its own folder, where the piece's picture is.
                     const Artefact& artefact = g_Artefacts.at(size_t(field->ArtefactIndex()));
                     // The picture's file is the artefact's path plus the piece's number, counted
                     // from KIND_ARTEFACT: the kind KIND_ARTEFACT itself reads "1.png", the next
                     // kind "2.png".
                     Image picture(artefact.getPath() + std::to_string(mover->Kind() - KIND_ARTEFACT + 1) + ".png");
                     // After ExpandToBgra each pixel is read below as four bytes: blue, green,
                     // red, alpha.
                     picture.ExpandToBgra();
                     // EXPECT does not stop the step. A picture 40 pixels wide or narrower is
                     // reported, and the comparison still goes on if it has pixels.
                     EXPECT_GT(picture.GetWidth(), 40);
                     // An image with no pixels ends the wait here, so the loop below never indexes
                     // into it.
                     if (picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
                         return true;
                     // The centre is in game coordinates with y up, like the offsets added to it
                     // below.
                     const FloatPoint c = mover->Centre();
                     int alike = 0, points = 0;
                     // dx and dy take the ten values -18, -14, …, 18, which gives a grid of 100
                     // points.
                     for (int dy = -18; dy <= 18; dy += 4)
                         for (int dx = -18; dx <= 18; dx += 4) {
                             // Each point on the 40-pixel cell maps to the whole picture. For a
                             // 120-pixel-wide picture, dx -18 gives px 2 × 120 / 40 = 6, and dx 18
                             // gives 38 × 120 / 40 = 114. A picture drawn at full size would not
                             // match these.
                             const int px = (dx + 20) * picture.GetWidth() / 40;
                             const int py = (dy + 20) * picture.GetHeight() / 40;
                             // Pixels lie row after row, four bytes each. bgra[2], [1] and [0]
                             // hold red, green and blue, matched below against the screen pixel's
                             // high, middle and low bytes.
                             const uint8_t* bgra = picture.GetPixels() + (size_t(py) * picture.GetWidth() + px) * 4;
                             const unsigned drawn = d.Pixel(int(c.x) + dx, 599 - (int(c.y) + dy));
                             const int difference = std::abs(int(drawn >> 16 & 0xFF) - bgra[2]) +
                                                    std::abs(int(drawn >> 8 & 0xFF) - bgra[1]) +
                                                    std::abs(int(drawn & 0xFF) - bgra[0]);
                             // A point is alike when its three channel differences add up to less
                             // than 60.
                             alike += difference < 60 ? 1 : 0;
                             ++points;
                         }
                     // With 100 points, at least 97 must be alike.
                     EXPECT_GE(alike, points * 97 / 100) << "of " << points << " points of the piece's picture";
                     return true;
                 }),
                 120);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// Boxes are half-open and y-up. Meets is true only when the two share some area: {0, 0, 10, 10}
// and {10, 0, 20, 10} only touch, since 10 < 10 fails.
struct IntBox {
    int left, bottom, right, top;
    bool Meets(const IntBox& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

IntBox BoxOf(const IntRect& r)
{
    // The rectangle's x and y become the box's left and bottom; adding the width and height gives
    // its right and top.
    return IntBox{r.x, r.y, r.x + r.w, r.y + r.h};
}

// What the field's layer draws after the field and its children (the tutorial windows): the widgets whose
// names sort after the field's, each frame part of a border on its own.
std::vector<std::pair<std::string, IntBox>> DrawnOverTheField(DemoTest::Driver& d)
{
    // With no Field layer the list stays empty, so callers find nothing drawn over the field.
    std::vector<std::pair<std::string, IntBox>> boxes;
    Layer* layer = d.FindLayer("Field");
    if (!layer)
        return boxes;
    for (const auto& [name, widget] : layer->GetWidgets()) {
        // Children are skipped, and so are hidden widgets and any name that does not sort after
        // "Field". For example, "z_FieldHelp" is kept, while "0_AStageLayer_1_bg" is dropped
        // because '0' sorts before 'F'.
        if (widget->GetParent() || !widget->IsVisible() || name <= std::string("Field"))
            continue;
        // A border is boxed part by part, so the open middle of its frame does not count as drawn
        // over anything.
        if (auto* border = dynamic_cast<GamefieldBorder*>(widget)) {
            std::vector<GamefieldBorder::Part> parts = border->GetBorders();
            // The substrate goes into the list as one more part, boxed only if it has a texture.
            parts.push_back(border->GetSubstrate());
            for (const GamefieldBorder::Part& part : parts)
                if (part.texture)
                    boxes.emplace_back(name, IntBox{part.x, part.y, part.x + part.texture->GetWidth(),
                                                    part.y + part.texture->GetHeight()});
        } else {
            // Every other widget counts by its whole rectangle.
            boxes.emplace_back(name, BoxOf(widget->GetRect()));
        }
    }
    return boxes;
}

// The frame images the field's layer draws before the field: over the stage's sky, under the board.
std::vector<IntBox> FrameUnderTheField(DemoTest::Driver& d)
{
    // Only borders whose names sort before "Field" are kept, and only their border parts; the
    // substrate is left out here.
    std::vector<IntBox> boxes;
    if (Layer* layer = d.FindLayer("Field"))
        for (const auto& [name, widget] : layer->GetWidgets())
            if (auto* border = dynamic_cast<GamefieldBorder*>(widget); border && name < std::string("Field"))
                for (const GamefieldBorder::Part& part : border->GetBorders())
                    if (part.texture)
                        boxes.push_back(IntBox{part.x, part.y, part.x + part.texture->GetWidth(),
                                               part.y + part.texture->GetHeight()});
    return boxes;
}

int Sum(unsigned c)
{
    // The sum of red, green and blue, from 0 for black to 765 for white.
    return int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF);
}

// Of the points of a box (y up), those dark enough for light letters and those as light as the letters.
std::pair<int, int> DarkAndLight(DemoTest::Driver& d, const IntBox& box)
{
    // Every second pixel is sampled in each direction.
    int dark = 0, light = 0;
    for (int y = box.bottom; y < box.top; y += 2)
        for (int x = box.left; x < box.right; x += 2) {
            const int sum = Sum(d.Pixel(x, 599 - y));
            // A sum under 300 counts as dark and one over 600 as light; sums in between count as
            // neither.
            dark += sum < 300 ? 1 : 0;
            light += sum > 600 ? 1 : 0;
        }
    return {dark, light};
}

// What belongs behind the board stays behind it: the sky's clouds drift behind the level's titles, which
// keep their dark plate; new chips fall in over the board's back wall, never over the sky; and sand lies
// on its own cells, not over the board's frame beside them.
TEST(DemoFieldLook, TheSkyAndTheSandStayBehindTheTitlesAndInsideTheBoard)
{
    // The first session checks the falling chips, the wall above the board and the titles. A
    // second session, further down, checks the sand.
    DemoTest::DemoSession session("behind");
    session.CountEveryFrameAsAFullStep();
    // The counter is shared between the wait's lambda and the later Do step, because both lambdas
    // copy the same shared_ptr.
    auto squaresAbove = std::make_shared<int>(0);
    PlayTheMapsLevel(session)
        .WaitFor("the field is up", DemoTest::TopIs("Field"))
        .WaitFor("the chips have fallen in, each over the board's back wall",
                 [=](DemoTest::Driver& d) {
                     GameField* field = Field(d);
                     if (!field)
                         return false;
                     const GameBoard& board = field->Board();
                     const std::vector<IntBox> frame = FrameUnderTheField(d);
                     for (const auto& square : board.Squares()) {
                         // Only visible squares count whose position is at or above the board's
                         // top row, that is, chips still falling in.
                         if (square->_alpha <= 0.0f || square->_posY < float(board._rows * board._cellSize))
                             continue;
                         ++*squaresAbove;
                         const int x = board._originX + int(square->_posX), y = board._originY + int(square->_posY);
                         // The chip's box is cut at the screen's top, 600.
                         const IntBox drawn{x, y, x + board._cellSize, std::min(y + board._cellSize, 600)};
                         // A chip either lies wholly above the screen or fits inside a single
                         // frame part. A chip that straddles two parts, or shows over open sky,
                         // fails.
                         EXPECT_TRUE(drawn.bottom >= 600 ||
                                     std::any_of(frame.begin(), frame.end(), [&](const IntBox& b) {
                                         return b.left <= drawn.left && b.right >= drawn.right &&
                                                b.bottom <= drawn.bottom && b.top >= drawn.top;
                                     }))
                             << "a chip over the sky at " << x << ", " << y;
                     }
                     // Every fifteenth frame overwrites the same file, so the screenshot left
                     // behind is one of the last before the board is ready.
                     if (d.Frame() % 15 == 0)
                         DemoTest::SaveScreenshot("look-falling-in.png");
                     // The check runs on every frame until the board takes moves.
                     return DemoTest::Ready(d);
                 },
                 30)
        .Do("above the board, its wall", [=](DemoTest::Driver& d) {
            // Chips are counted again on every frame, so one chip seen over ten frames adds ten.
            EXPECT_GT(*squaresAbove, 50) << "chips seen above the board";
            const GameBoard& board = Field(d)->Board();
            // Samples that fall under anything drawn over the field, such as the Help button, are
            // skipped.
            const auto over = DrawnOverTheField(d);  // the Help button
            // The samples start 6 pixels above the board's top and stop below 596, 12 pixels apart
            // in each direction across the board's width.
            for (int y = board._originY + board._rows * board._cellSize + 6; y < 596; y += 12)
                for (int x = board._originX + 4; x < board._originX + board._cols * board._cellSize; x += 12) {
                    // The sample point becomes a 1 × 1 box, so Meets can test it against each box
                    // drawn over the field.
                    if (std::any_of(over.begin(), over.end(), [&](const auto& o) { return o.second.Meets({x, y, x + 1, y + 1}); }))
                        continue;
                    const unsigned c = d.Pixel(x, 599 - y);
                    // Each sample's red must beat its blue by more than 25; a failure is reported
                    // as sky.
                    EXPECT_GT(int(c >> 16 & 0xFF), int(c & 0xFF) + 25) << "sky at " << x << ", " << y << std::hex << " " << c;
                }
        })
        .WaitFor("a cloud drifts behind the titles",
                 [](DemoTest::Driver& d) {
                     // The stage's background widget, found by its name in the Field layer. Only
                     // its first background's sprites are searched.
                     auto* sky = dynamic_cast<GameBackgrounds*>(d.FindWidget("Field", "0_AStageLayer_1_bg"));
                     if (!sky || sky->GetBackgrounds().empty())
                         return false;
                     for (const auto& sprite : sky->GetBackgrounds().front()->GetSprites())
                         if (const auto* cloud = dynamic_cast<const SE_Clouds*>(sprite.get()); cloud && cloud->GetTexture()) {
                             const float middle = cloud->GetX() + float(cloud->GetTexture()->GetWidth()) / 2.0f;
                             // A middle between 90 and 180 puts the cloud behind the titles'
                             // columns, which span 84 to 184.
                             if (middle > 90.0f && middle < 180.0f)
                                 return true;
                         }
                     return false;
                 },
                 120)
        .Do("the titles stand out on their plate", [](DemoTest::Driver& d) {
            DemoTest::SaveScreenshot("look-titles.png");
            // "Level 1" in 27 points about (134, 559), the country in 18 about (134, 525).
            for (const IntBox& title : {IntBox{90, 549, 178, 570}, IntBox{84, 518, 184, 532}}) {
                const auto [dark, light] = DarkAndLight(d, title);
                // The point count uses the halved width and halved height. For the first title
                // that is 44 × 10 = 440, so it needs more than 146 dark and 36 light samples; the
                // second gives 50 × 7 = 350, needing 116 and 29.
                const int points = (title.right - title.left) / 2 * ((title.top - title.bottom) / 2);
                EXPECT_GT(dark, points / 3) << "behind the title at " << title.bottom;
                EXPECT_GT(light, points / 12) << "the title's letters at " << title.bottom;
            }
        });
    // ASSERT ends the test here if the first session fails, so the sand session never starts.
    ASSERT_TRUE(session.Run());
    session.ExpectNoErrorLines();

    // England's second level holds sand in its left column.
    DemoTest::DemoSession england("behind-sand");
    // A fresh session starting from the menu, with its player placed on stage 3, level 2.
    england.CountEveryFrameAsAFullStep();
    england.WaitFor("menu is up", DemoTest::TopIs("Menu"))
        .Do("a traveller on England's second level", [](DemoTest::Driver&) { DemoTest::NewPlayerAt("Traveller", 3, 2); })
        .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp)
        .Do("press Play on the map", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the level takes moves", DemoTest::Ready, 30)
        .Do("the sand lies on its cells", [](DemoTest::Driver& d) {
            DemoTest::SaveScreenshot("look-sand.png");
            const GameBoard& board = Field(d)->Board();
            int piles = 0;
            for (const auto& square : board.Squares()) {
                // Only sand in column 0 is checked, because it lies against the frame's left side.
                if (square->_kind != KIND_SAND || square->_x != 0)
                    continue;
                ++piles;
                // y is the bottom edge of the sand's cell, y-up.
                const int y = board._originY + square->_y * board._cellSize;
                // Samples go up through the cell every 4 pixels and across the 14 pixels left of
                // the board every 2.
                for (int dy = 4; dy < board._cellSize; dy += 4)
                    for (int x = board._originX - 14; x < board._originX; x += 2) {
                        const unsigned c = d.Pixel(x, 599 - (y + dy));
                        const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
                        // A sandy sample has strong red, red over blue by more than 60 and green
                        // over blue by more than 40; (200, 170, 100) is one. No sample of the
                        // frame may look like that.
                        EXPECT_FALSE(r > 180 && r > b + 60 && g > b + 40) << "sand on the frame at " << x << ", " << y + dy;
                    }
            }
            // The level is expected to hold at least two piles in its left column.
            EXPECT_GE(piles, 2) << "sand in the left column";
        });
    EXPECT_TRUE(england.Run());
    england.ExpectNoErrorLines();
}

// The button is drawn whole: a few pixels above its lower edge, across its middle, it shows its own blue,
// not what lies over it.
void ExpectButtonWhole(DemoTest::Driver& d, const std::string& layer, const std::string& name)
{
    // ASSERT ends only this helper, so a missing or hidden button skips its pixel check.
    Widget* button = d.FindWidget(layer, name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->IsVisible()) << name;
    const IntRect& r = button->GetRect();
    // The samples lie at a quarter, a half and three quarters of the width: for a button 100 wide
    // at x 200, these are 225, 250 and 275.
    for (int x = r.x + r.w / 4; x <= r.x + 3 * r.w / 4; x += r.w / 4) {
        // The sampled row is 8 pixels above the button's lower edge, y-up.
        const unsigned c = d.Pixel(x, 599 - (r.y + 8));
        // Blue must beat red by more than 40 at each sample.
        EXPECT_GT(int(c & 0xFF), int(c >> 16 & 0xFF) + 40) << layer << " " << name << " at " << x << std::hex << " " << c;
    }
}

bool Inside(const IntRect& inner, const IntRect& outer)
{
    // Edges may touch: a rectangle equal to the outer one counts as inside.
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool Overlap(const IntRect& a, const IntRect& b)
{
    // Strict comparisons, so rectangles that only share an edge do not overlap.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The lost level's screen of a player on the way through a new country: "Restart country" with "Play again"
// and "Menu", each drawn whole inside the frame, none over another, each caption within its button (in the
// font and the larger scale the screen's file gives it under the mouse).
void ExpectTheLostScreensButtonsApart(DemoTest::Driver& d)
{
    // The button's name, the font its caption is measured in, and the caption's scale under the
    // mouse.
    struct Caption {
        const char* button;
        const char* font;
        float scale;
    };
    const Caption captions[] = {{"Again", "Kabel22", 1.1f}, {"Restart", "Europe18", 1.05f}, {"Menu", "Kabel22", 1.1f}};
    Widget* frame = d.FindWidget("OutOfTime", "OutOfTime");
    ASSERT_NE(frame, nullptr);
    std::vector<IntRect> rects;
    // Each button is checked in turn: it is found, drawn whole, inside the frame, captioned, its
    // caption fits, and it stays clear of the buttons already checked.
    for (const Caption& caption : captions) {
        Widget* button = d.FindWidget("OutOfTime", caption.button);
        ASSERT_NE(button, nullptr) << caption.button;
        ExpectButtonWhole(d, "OutOfTime", caption.button);
        const IntRect& r = button->GetRect();
        EXPECT_TRUE(Inside(r, frame->GetRect())) << caption.button;
        EXPECT_FALSE(button->GetText().empty()) << caption.button;
        // The caption's width, scaled up, must leave 8 pixels spare. A 100-wide button allows 92,
        // so a caption measuring 84 in Kabel22 at 1.1 gives 92.4 and fails.
        EXPECT_LE(Render::g_RenderDevice.GetTextWidth(button->GetText(), caption.font) * caption.scale, float(r.w - 8))
            << caption.button << ": " << button->GetText();
        // Each button is only compared with those before it, so every pair is checked exactly
        // once.
        for (const IntRect& other : rects)
            EXPECT_FALSE(Overlap(r, other)) << caption.button;
        rects.push_back(r);
    }
    // The line that says why the level was lost stands above the buttons.
    Widget* reason = d.FindWidget("OutOfTime", "Reason");
    ASSERT_NE(reason, nullptr);
    // The reason's lower edge, y-up. Each button's top, r.y + r.h, must lie below it.
    const int line = reason->GetRect().y;
    for (const IntRect& r : rects)
        EXPECT_LT(r.y + r.h, line) << "a button reaches the line of the reason";
    // On the screen: the reason's light letters over the panel, and no button's blue among them.
    int letters = 0, blue = 0;
    // The scan covers 15 rows from the reason's lower edge upward, taking every second column
    // inside the frame, 10 pixels in from each side.
    for (int y = line; y <= line + 14; ++y)
        for (int x = frame->GetRect().x + 10; x < frame->GetRect().x + frame->GetRect().w - 10; x += 2) {
            const unsigned c = d.Pixel(x, 599 - y);
            const int red = int(c >> 16 & 0xFF), green = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            // A letter pixel has all three channels above 190. A button-blue pixel has blue over
            // 150 and more than 80 above red.
            letters += red > 190 && green > 190 && b > 190 ? 1 : 0;
            blue += b > red + 80 && b > 150 ? 1 : 0;
        }
    EXPECT_GT(letters, 20) << "the reason's letters";
    EXPECT_EQ(blue, 0) << "a button over the reason";
}

TEST(DemoFieldLook, TheEndOfALevelShowsItsButtonsWholeAndALostLevelIsPlayedAgain)
{
    DemoTest::DemoSession session("level-end");
    session.CountEveryFrameAsAFullStep();
    PlayTheMapsLevel(session)
        .WaitFor("the level is won", DemoTest::PlayUntil(DemoTest::TopIs("Statistics")), 300)
        .WaitFor("the result page opens", DemoTest::ResultPageOpen, 10)
        .WaitFor("every result has burnt in", [](DemoTest::Driver& d) {
            // page stays null unless the widget is a GameStatistics. The step waits until all its
            // text is shown and Ok is visible.
            auto* page = dynamic_cast<GameStatistics*>(d.FindWidget("Statistics", "GameStatistics"));
            return page && page->_text._allShown && d.FindWidget("Statistics", "Ok")->IsVisible();
        }, 20)
        .Wait(0.5)
        .Do("its buttons lie above the scroll's rod", [](DemoTest::Driver& d) {
            DemoTest::SaveScreenshot("look-result.png");
            ExpectButtonWhole(d, "Statistics", "Ok");
            ExpectButtonWhole(d, "Statistics", "Menu");
        })
        .Do("back to the map", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Statistics", "Menu")); })
        .WaitFor("the map again", DemoTest::MapIsUp)
        .Do("play the next level", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("it takes moves", DemoTest::Ready, 20)
        .Do("its clock cut short for the test", [](DemoTest::Driver& d) {
            // The level's time is cut to one second on the field and in the player's profile, so
            // the level is lost soon after the first move.
            Field(d)->Clock().SetLevelTime(1.0f);
            g_GameInfo.getActivePlayer().timeToLevel = 1.0f;
        })
        .WaitFor("a move starts the clock and the level is lost",
                 DemoTest::PlayUntil(DemoTest::TopIs("OutOfTime"), DemoTest::Aim::SparePieces), 60)
        .Wait(1.0)
        .Do("the lost level's screen offers to play it again or the country from its start", [](DemoTest::Driver& d) {
            DemoTest::SaveScreenshot("look-lost.png");
            // Restart must be visible on the lost screen.
            EXPECT_TRUE(d.FindWidget("OutOfTime", "Restart")->IsVisible());
            ExpectTheLostScreensButtonsApart(d);
            // Again is clicked only after the layout checks have run.
            EXPECT_TRUE(d.ClickWidget("OutOfTime", "Again"));
        })
        .WaitFor("the level takes moves again", DemoTest::Ready, 20)
        .Do("it is the same level from its start", [](DemoTest::Driver& d) {
            GameField* field = Field(d);
            // The level lost was the one after the won first level, so replaying it must give
            // stage 1, level 2.
            EXPECT_EQ(field->Stage(), 1);
            EXPECT_EQ(field->Level(), 2);
            EXPECT_EQ(field->MovesMade(), 0);
            // No moves made, and a clock above the shortened second, show that the level started
            // over with its full time.
            EXPECT_GT(field->Clock().LevelTime(), 1.0f);
        })
        .WaitFor("it plays", DemoTest::PlayUntil(DemoTest::AMoveIsMade), 30);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// A fresh player's first challenge, won: the level after it shows its own time bar, with nothing of the
// challenge (its panel, its moves counter) left over it.
TEST(DemoFieldLook, NothingOfAWonChallengeStaysOnTheNextLevel)
{
    DemoTest::DemoSession session("challenge-after");
    session.CountEveryFrameAsAFullStep();
    ToTheMap(session);
    // The first two levels are won one after another, with a three-second pause on the map between
    // them.
    DemoTest::WinLevelFromTheMap(session);
    // The three-second wait on the map comes before the second win.
    session.WaitFor("the map again", DemoTest::MapIsUp).Wait(3.0);
    DemoTest::WinLevelFromTheMap(session);
    session.WaitFor("the map again", DemoTest::MapIsUp)
        .Wait(4.0)
        .Do("click the first, completed level", [](DemoTest::Driver& d) { d.ClickGamePoint(DemoTest::kFirstPoint); })
        .WaitFor("take its challenge", DemoTest::PressOnTheChoice("z_Take"), 20)
        .WaitFor("the challenge takes moves", DemoTest::Ready, 40)
        .WaitFor("the challenge is won", DemoTest::PlayUntil(DemoTest::TopIs("Statistics")), 240)
        .WaitFor("its Ok shows", [](DemoTest::Driver& d) { return d.FindWidget("Statistics", "Ok")->IsVisible(); }, 30)
        .Do("Ok", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Statistics", "Ok")); })
        .WaitFor("the map tells of the won challenge", DemoTest::TopIs("ChallengeTutorialEnding"), 20)
        .WaitFor("its message closed", [](DemoTest::Driver& d) {
            // w stays null unless the widget is a MessageWindow. Ok is pressed only while its
            // layer is on top, after a second of the step, and on every thirtieth frame, which
            // spaces out the presses.
            auto* w = dynamic_cast<MessageWindow*>(d.FindWidget("ChallengeTutorialEnding", "ChallengeTutorialEnding"));
            if (w && d.TopLayer() == "ChallengeTutorialEnding" && d.StepSeconds() > 1.0 && d.Frame() % 30 == 0)
                DemoTest::PressOk(d, *w);
            // The wait ends as soon as the map is up, whether or not a press was needed.
            return DemoTest::MapIsUp(d);
        }, 20)
        .Wait(2.0)
        .Do("play on", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the next level takes moves", DemoTest::Ready, 40)
        .Wait(1.0)
        .Do("its time bar shows, free", [](DemoTest::Driver& d) {
            DemoTest::SaveScreenshot("look-after-challenge.png");
            GameField* field = Field(d);
            // The next level must not be played as a challenge.
            EXPECT_FALSE(field->ChallengePlay());
            // The three samples lie 8 pixels above the screen's bottom edge, across the time bar.
            for (int x : {315, 400, 500}) {
                const unsigned bar = d.Pixel(x, 599 - 8);
                // Green must beat red by more than 40, meaning the bar's own colour shows there
                // and no challenge panel covers it.
                EXPECT_GT(int(bar >> 8 & 0xFF), int(bar >> 16 & 0xFF) + 40) << "time bar at " << x << std::hex << " " << bar;
            }
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// What of each square a help window shows (its rectangle on the screen clipped to the window) lies on the
// window's board; false, naming the square, for the first that shows off its board.
// Only windows whose view stands at its place count (a drifting view shows what it drifts to).
bool HelpSquaresOnTheirBoards(DemoTest::Driver& d, std::vector<GamePoint>& places, std::string& where)
{
    // With no help screen up there is nothing to check, so the frame passes.
    auto* help = dynamic_cast<Help::Help*>(d.FindWidget("HelpScreen", "Help"));
    if (!help)
        return true;
    for (const Help::HelpSubWindow& sub : help->SubWindows()) {
        // n is this window's index within SubWindows, found from how far its address lies from the
        // start of data().
        const std::size_t n = std::size_t(&sub - help->SubWindows().data());
        // On the first frame a window is seen, its field offset is recorded as its place.
        if (places.size() <= n)
            places.push_back(GamePoint{sub.fieldX, sub.fieldY});
        // On later frames a window whose offset has moved away from its place is skipped, because
        // its view is drifting.
        if (places[n].x != sub.fieldX || places[n].y != sub.fieldY)
            continue;
        const GameBoard& board = sub.field->Board();
        // A board coordinate reaches the screen through the window's corner plus the field's
        // offset, then the scale. With sub.x 100, fieldX 20 and scale 0.5, x 60 lands at 150.
        const auto screenX = [&](float x) { return float(sub.x + sub.fieldX) + sub.scale * x; };
        const auto screenY = [&](float y) { return float(sub.y + sub.fieldY) + sub.scale * y; };
        const float cell = float(board._cellSize);
        // The board's edges on the screen, set by its origin and its number of columns and rows.
        const float boardLeft = screenX(float(board._originX)), boardBottom = screenY(float(board._originY));
        const float boardRight = screenX(float(board._originX) + cell * float(board._cols));
        const float boardTop = screenY(float(board._originY) + cell * float(board._rows));
        for (const auto& square : board.Squares()) {
            // Each square's rectangle is cut to the window's rectangle before it is tested against
            // the board.
            const float left = std::max(screenX(float(board._originX) + square->_posX), float(sub.x));
            const float bottom = std::max(screenY(float(board._originY) + square->_posY), float(sub.y));
            const float right = std::min(screenX(float(board._originX) + square->_posX + cell), float(sub.x + sub.w));
            const float top = std::min(screenY(float(board._originY) + square->_posY + cell), float(sub.y + sub.h));
            // What is left after cutting may be empty, meaning the square lies wholly outside the
            // window.
            if (left >= right || bottom >= top)
                continue;  // not in the window at all
            // Half a pixel of slack on each side absorbs float rounding in the scaling.
            if (left < boardLeft - 0.5f || right > boardRight + 0.5f || bottom < boardBottom - 0.5f ||
                top > boardTop + 0.5f) {
                where = sub.field->GetName() + ": the square of cell " + std::to_string(square->_x) + ", " +
                        std::to_string(square->_y) + " shows at " + std::to_string(int(left)) + ", " +
                        std::to_string(int(bottom)) + " .. " + std::to_string(int(right)) + ", " +
                        std::to_string(int(top)) + ", off its board's top " + std::to_string(int(boardTop));
                // Only the first square found off its board is described; the search stops there.
                return false;
            }
        }
    }
    return true;
}

TEST(DemoFieldLook, HelpDemonstrationsShowTheirChipsOnlyOnTheirBoards)
{
    DemoTest::DemoSession session("help-boards");
    session.CountEveryFrameAsAFullStep();
    PlayTheMapsLevel(session)
        .WaitFor("the level takes moves", DemoTest::Ready, 20)
        .Do("press Help", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Field", "z_FieldHelp")); })
        .WaitFor("the help screen is up", DemoTest::TopIs("HelpScreen"))
        // A whole cycle of the script: both demonstrations swap, clear lines and refill their boards.
        .WaitFor("a cycle of the demonstrations", [places = std::make_shared<std::vector<GamePoint>>()](DemoTest::Driver& d) {
            // places lives in a shared_ptr captured by the lambda, so the recorded places persist
            // from frame to frame.
            std::string where;
            // On a square shown off its board, the screen is saved, the failure is named and the
            // wait ends at once.
            if (!HelpSquaresOnTheirBoards(d, *places, where)) {
                DemoTest::SaveScreenshot("look-help-off-board.png");
                ADD_FAILURE() << where;
                return true;
            }
            // Otherwise the wait ends after 10.5 seconds of this step, one whole cycle of the
            // help's script.
            return d.StepSeconds() > 10.5;
        }, 20);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// A tutorial as the field's developer display opens it, at the place its trigger gives it in play.
struct Tutorial {
    // trigger, index and kind go to ShowTutorialMessage as they are; key is the name the window
    // gets in the Field layer.
    int trigger, index, kind;
    const char* key;
};

TEST(DemoFieldLook, TutorialWindowsLieOnTheScreenWithNothingDrawnOverThem)
{
    // Fifteen tutorials, each opened, checked and closed in turn in the same session.
    const Tutorial tutorials[] = {
        {1, 0, 0, "msg_2"},          {2, 0, 0, "msg_4"},         {3, 0, 0, "msg_3"},
        {4, 0, 64, "bonus_1"},       {4, 0, 66, "bonus_3"},      {4, 0, 16, "locked_chip"},
        {5, 0, 0, "clickBonus_1"},   {5, 1, 0, "clickBonus_2"},  {5, 2, 0, "clickBonus_3"},
        {5, 3, 0, "clickBonus_4"},   {6, 0, 0, "thisIsTimer"},   {7, 0, 0, "artefactSwap"},
        {8, 0, 0, "soYouCollectSun"}, {9, 0, 0, "youTakeSun"},   {10, 0, 0, "FirstChallenge"},
    };
    DemoTest::DemoSession session("tutorial-windows");
    session.CountEveryFrameAsAFullStep();
    // The tutorials are opened on a board where at least one move has been made.
    PlayTheMapsLevel(session)
        .WaitFor("the level takes moves", DemoTest::Ready, 20)
        // Tips open once squares have fallen.
        .WaitFor("a move that spares the pieces",
                 DemoTest::PlayUntil(DemoTest::AMoveIsMade, DemoTest::Aim::SparePieces), 30);
    // The steps for every tutorial are queued first; Run plays them one window after another.
    for (const Tutorial& t : tutorials) {
        // A std::string copy of the key, captured by value in the lambdas below.
        const std::string key = t.key;
        session
            .WaitFor("no tutorial is open before " + key,
                     [](DemoTest::Driver& d) { return !DemoTest::CloseTutorial(d) && DemoTest::Ready(d); }, 20)
            .Do("open " + key, [t](DemoTest::Driver& d) {
                // The OK of a window whose "Show hints" stays ticked keeps the tutorials on.
                EXPECT_TRUE(g_GameInfo.getActivePlayer().hintsEnabled);
                // The tutorial is opened directly through the field's tutor, with the values in
                // this tutorial's entry.
                Field(d)->Tutor().ShowTutorialMessage(t.trigger, t.index, t.kind);
            })
            .WaitFor(key + " has popped in",
                     [key](DemoTest::Driver& d) {
                         // A message time past 0.6 means the window has finished popping in, so
                         // its rectangle is final.
                         return d.FindWidget("Field", key) && Field(d)->MessageTime() > 0.6f;
                     },
                     5)
            .Do(key + " lies on the screen under nothing", [key](DemoTest::Driver& d) {
                DemoTest::SaveScreenshot("look-tutorial-" + key + ".png");
                // The window is taken as a box, y-up, for the tests below.
                const IntBox window = BoxOf(d.FindWidget("Field", key)->GetRect());
                // The window must fit on the 800 × 600 screen.
                EXPECT_TRUE(window.left >= 0 && window.bottom >= 0 && window.right <= 800 && window.top <= 600)
                    << key << " at " << window.left << ", " << window.bottom << " .. " << window.right << ", "
                    << window.top;
                // No box drawn over the field, as DrawnOverTheField lists them, may meet the
                // window.
                for (const auto& [name, box] : DrawnOverTheField(d))
                    EXPECT_FALSE(window.Meets(box)) << key << " under " << name << " at " << box.left << ", "
                                                    << box.bottom;
            })
            .WaitFor(key + " is closed", [key](DemoTest::Driver& d) {
                // The wait ends only when nothing was left to close and the key's widget is gone.
                return !DemoTest::CloseTutorial(d) && !d.FindWidget("Field", key);
            }, 10);
    }
    // Trigger 10, index 0, kind 0 opens FirstChallenge again, this time to untick its box.
    session.Do("open the last one again", [](DemoTest::Driver& d) { Field(d)->Tutor().ShowTutorialMessage(10, 0, 0); })
        .WaitFor("it has popped in", [](DemoTest::Driver& d) {
            return d.FindWidget("Field", "FirstChallenge") && Field(d)->MessageTime() > 0.6f;
        }, 5)
        .Do("untick its \"Show hints\"", [](DemoTest::Driver& d) {
            auto* window = dynamic_cast<MessageWindow*>(d.FindWidget("Field", "FirstChallenge"));
            // The hit rectangle of the window's "Show hints" box gives the point to click.
            const IntRect box = window->GetCheckButton()->GetHitRect();
            // The pop offset moves the window while it opens, so the click point is shifted by it.
            const int o = int(window->GetPopOffset());
            // The click goes to the box's middle, moved left and up by the pop offset.
            d.ClickGamePoint(GamePoint(box.x + box.w / 2 - o, box.y + box.h / 2 + o));
        })
        .WaitFor("it is closed", [](DemoTest::Driver& d) {
            return !DemoTest::CloseTutorial(d) && !d.FindWidget("Field", "FirstChallenge");
        }, 10)
        .Do("the tutorials are off", [](DemoTest::Driver&) { EXPECT_FALSE(g_GameInfo.getActivePlayer().hintsEnabled); });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
