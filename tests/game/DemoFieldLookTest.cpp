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

#include "game/GameField.h"
#include "game/GamefieldBorder.h"
#include "game/SquareKinds.h"
#include "gui/Layer.h"
#include "profile/Artefact.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "widgets/CheckButton.h"
#include "widgets/MessageWindow.h"

namespace {

using DemoTest::Field;

// Pixels of the square box (game coordinates, y up) that stand out from the box's middle colour: a drawn
// picture has some, a bare cell or an empty slot none.
int DetailIn(DemoTest::Driver& d, int cx, int cy, int half)
{
    // Collects every pixel of a square 2*half wide around (cx, cy); the driver's rows run top down
    // on a 600-pixel-high screen, so game row y is read as row 599 - y, and half 14 gives 28 * 28
    // = 784 pixels.
    std::vector<unsigned> pixels;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x)
            pixels.push_back(d.Pixel(x, 599 - y));
    // Takes one byte of a packed colour: shifts 0, 8 and 16 give the three colour channels the
    // loop below compares.
    const auto channel = [](unsigned c, int shift) { return int(c >> shift & 0xFF); };
    unsigned middle[3];
    for (int k = 0; k < 3; ++k) {
        std::vector<int> values;
        for (unsigned c : pixels)
            values.push_back(channel(c, 8 * k));
        // nth_element puts the median at index size / 2 (392 of 784 pixels) without sorting the
        // rest, so the reference colour is the box's most common background and a small picture
        // cannot pull it the way a mean would.
        std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
        middle[k] = unsigned(values[values.size() / 2]);
    }
    int standing = 0;
    for (unsigned c : pixels) {
        // A pixel stands out when its three channel distances from the median add up to more than
        // 90: differences 40 + 30 + 25 = 95 count, 30 + 30 + 30 = 90 do not.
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
    GameField* field = Field(d);
    ASSERT_NE(field, nullptr);
    const GameBoard& board = field->Board();
    int pieces = 0;
    for (const auto& square : board.Squares()) {
        if (!IsArtefactKind(square->_kind))
            continue;
        ++pieces;
        // The cell's middle in game coordinates: with origin 100, cell size 40 and column 3 this
        // is 100 + 120 + 20 = 240.
        const int cx = board._originX + square->_x * board._cellSize + board._cellSize / 2;
        const int cy = board._originY + square->_y * board._cellSize + board._cellSize / 2;
        // Over 20 standing pixels in the 28 by 28 box around the middle counts as a drawn picture.
        EXPECT_GT(DetailIn(d, cx, cy, 14), 20) << "the piece in cell " << square->_x << ", " << square->_y;
    }
    // Without this check a board with no pieces would pass, since the loop above would expect
    // nothing.
    EXPECT_GT(pieces, 0) << "the level's goal is on the board";
}

// Every collected piece shows in the slot, where the level's artefact is put together.
void ExpectPiecesInTheSlot(DemoTest::Driver& d)
{
    GameField* field = Field(d);
    ASSERT_NE(field, nullptr);
    // An ASSERT ends this helper at once, so the loop below never runs on an empty collection.
    ASSERT_FALSE(field->_artefactIds.empty());
    // at() throws on an index outside the artefact table instead of reading past it.
    Artefact& artefact = g_Artefacts.at(std::size_t(field->_artefactIndex));
    for (int id : field->_artefactIds) {
        const ArtefactElement& element = artefact.getElement(id);
        // Measures each element around its middle in the slot, trimming 6 pixels off each side of
        // half its width, and asks for more than 30 standing pixels.
        EXPECT_GT(DetailIn(d, field->_slotX + element.x + element.width / 2,
                           field->_slotY + element.y + element.height / 2, element.width / 2 - 6),
                  30)
            << "piece " << id << " in the slot";
    }
}

struct GoalCase {
    const char* name;
    // From the menu to the level's first ready board.
    std::function<void(DemoTest::DemoSession&)> start;
    // Only the first-level case plays on until a piece is collected; the bonus case checks the
    // board alone.
    bool playToTheFirstPiece;
};

TEST(DemoFieldLook, TheGoalShowsOnTheBoardFromTheStartAndInTheSlotOnceCollected)
{
    const GoalCase cases[] = {
        {"first-level",
         [](DemoTest::DemoSession& session) {
             session.Do("play the map's level", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); });
         },
         true},
        {"bonus-level",
         [](DemoTest::DemoSession& session) {
             // Waits up to 20 for the bonus screen to be on top with the first idol in state 2,
             // then half a second more before clicking the first item.
             session.Do("a player past the first level", [](DemoTest::Driver&) { g_GameInfo.getActivePlayer().maxLevel = 2; })
                 .Do("press the bonus button", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Bonus")); })
                 .WaitFor("the first idol opens",
                          [](DemoTest::Driver& d) {
                              return d.TopLayer() == "BonusLevels" && g_GameInfo.getActivePlayer().idols.at(0).state == 2;
                          },
                          20)
                 .Wait(0.5)
                 .Do("click its first level", [](DemoTest::Driver& d) { d.ClickGamePoint(DemoTest::kFirstBonusItem); });
         },
         false},
    };
    for (const GoalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // Each case runs in its own session named after it, so screenshots and error lines of one
        // case never mix with the other's.
        DemoTest::DemoSession session("goal-" + name);
        session.CountEveryFrameAsAFullStep();
        session.WaitFor("menu is up", DemoTest::TopIs("Menu"))
            .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
            .WaitFor("the map is up", DemoTest::MapIsUp);
        c.start(session);
        session.WaitFor("the level takes moves", DemoTest::Ready, 20)
            .Do("the pieces on the board", [name](DemoTest::Driver& d) {
                DemoTest::SaveScreenshot("look-goal-" + name + ".png");
                ExpectPiecesOnTheBoard(d);
            });
        if (c.playToTheFirstPiece)
            session.WaitFor("a piece is collected", DemoTest::PlayUntil([name](DemoTest::Driver& d) {
                                GameField* field = Field(d);
                                // A piece still in flight (_artInFly above zero) has not reached
                                // the slot, so the slot is measured only after every flight has
                                // ended.
                                if (!field || field->_artefactIds.empty() || field->_artInFly > 0)
                                    return false;
                                DemoTest::SaveScreenshot("look-slot-" + name + ".png");
                                ExpectPiecesInTheSlot(d);
                                // Returning true ends the play; each false lets PlayUntil make
                                // another move.
                                return true;
                            }),
                            300);
        EXPECT_TRUE(session.Run());
        // Any error line the run wrote to the log fails the case.
        session.ExpectNoErrorLines();
    }
}

struct IntBox {
    int left, bottom, right, top;
    // Edges are compared strictly, so boxes that only touch do not meet: a right edge of 100 and
    // another box's left edge of 100 give 100 < 100, which is false.
    bool Meets(const IntBox& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

IntBox BoxOf(const IntRect& r)
{
    // IntRect gives a corner and a size; the box turns them into edges, so x 10 and w 30 become
    // left 10 and right 40.
    return IntBox{r.x, r.y, r.x + r.w, r.y + r.h};
}

// What the field's layer draws after the field and its children (the tutorial windows): the widgets whose
// names sort after the field's, each frame part of a border on its own.
std::vector<std::pair<std::string, IntBox>> DrawnOverTheField(DemoTest::Driver& d)
{
    std::vector<std::pair<std::string, IntBox>> boxes;
    Layer* layer = d.FindLayer("Field");
    // Without a Field layer the list is empty and the window is checked against nothing.
    if (!layer)
        return boxes;
    for (const auto& [name, widget] : layer->GetWidgets()) {
        // Children of other widgets, hidden widgets and every name that compares at or before
        // "Field" (the field itself included) are skipped, leaving only later top-level widgets.
        if (widget->GetParent() || !widget->IsVisible() || name <= std::string("Field"))
            continue;
        // A border gets one box per textured frame part plus its substrate, sized by each texture,
        // because a single rectangle around the whole frame would also cover the open board inside
        // it.
        if (auto* border = dynamic_cast<GamefieldBorder*>(widget)) {
            std::vector<GamefieldBorder::Part> parts = border->GetBorders();
            parts.push_back(border->GetSubstrate());
            for (const GamefieldBorder::Part& part : parts)
                if (part.texture)
                    boxes.emplace_back(name, IntBox{part.x, part.y, part.x + part.texture->GetWidth(),
                                                    part.y + part.texture->GetHeight()});
        } else {
            boxes.emplace_back(name, BoxOf(widget->GetRect()));
        }
    }
    return boxes;
}

// A tutorial as the field's developer display opens it, at the place its trigger gives it in play.
struct Tutorial {
    // The three numbers go straight to ShowTutorialMessage; the key is the name the opened window
    // has in the Field layer.
    int trigger, index, kind;
    const char* key;
};

TEST(DemoFieldLook, TutorialWindowsLieOnTheScreenWithNothingDrawnOverThem)
{
    const Tutorial tutorials[] = {
        {1, 0, 0, "msg_2"},          {2, 0, 0, "msg_4"},         {3, 0, 0, "msg_3"},
        {4, 0, 64, "bonus_1"},       {4, 0, 66, "bonus_3"},      {4, 0, 16, "locked_chip"},
        {5, 0, 0, "clickBonus_1"},   {5, 1, 0, "clickBonus_2"},  {5, 2, 0, "clickBonus_3"},
        {5, 3, 0, "clickBonus_4"},   {6, 0, 0, "thisIsTimer"},   {7, 0, 0, "artefactSwap"},
        {8, 0, 0, "soYouCollectSun"}, {9, 0, 0, "youTakeSun"},   {10, 0, 0, "FirstChallenge"},
    };
    DemoTest::DemoSession session("tutorial-windows");
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", DemoTest::TopIs("Menu"))
        .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp)
        .Do("play the map's level", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the level takes moves", DemoTest::Ready, 20)
        // Tips open once squares have fallen.
        .WaitFor("a move that spares the pieces", DemoTest::PlayUntil([](DemoTest::Driver& d) {
                     // A first move is needed before tips can open; Aim::SparePieces picks it and
                     // the wait allows up to 30.
                     return Field(d) && Field(d)->_movesMade > 0;
                 }, DemoTest::Aim::SparePieces), 30);
    for (const Tutorial& t : tutorials) {
        const std::string key = t.key;
        session
            .WaitFor("no tutorial is open before " + key,
                     [](DemoTest::Driver& d) { return !DemoTest::CloseTutorial(d) && DemoTest::Ready(d); }, 20)
            .Do("open " + key, [t](DemoTest::Driver& d) {
                // The OK of a window whose "Show hints" stays ticked keeps the tutorials on.
                EXPECT_TRUE(g_GameInfo.getActivePlayer().hintsEnabled);
                Field(d)->ShowTutorialMessage(t.trigger, t.index, t.kind);
            })
            .WaitFor(key + " has popped in",
                     [key](DemoTest::Driver& d) {
                         // Measuring waits until the window exists and the field's message time
                         // has passed 0.6, so the box is taken after the window has popped in.
                         return d.FindWidget("Field", key) && Field(d)->_messageTime > 0.6f;
                     },
                     5)
            .Do(key + " lies on the screen under nothing", [key](DemoTest::Driver& d) {
                DemoTest::SaveScreenshot("look-tutorial-" + key + ".png");
                const IntBox window = BoxOf(d.FindWidget("Field", key)->GetRect());
                // The whole window must fit the 800 by 600 screen.
                EXPECT_TRUE(window.left >= 0 && window.bottom >= 0 && window.right <= 800 && window.top <= 600)
                    << key << " at " << window.left << ", " << window.bottom << " .. " << window.right << ", "
                    << window.top;
                for (const auto& [name, box] : DrawnOverTheField(d))
                    EXPECT_FALSE(window.Meets(box)) << key << " under " << name << " at " << box.left << ", "
                                                    << box.bottom;
            })
            .WaitFor(key + " is closed", [key](DemoTest::Driver& d) {
                // Closing is done through CloseTutorial, repeated until it reports no window and
                // the key has left the layer.
                return !DemoTest::CloseTutorial(d) && !d.FindWidget("Field", key);
            }, 10);
    }
    // The last tutorial is opened once more to click its check button instead of its OK.
    session.Do("open the last one again", [](DemoTest::Driver& d) { Field(d)->ShowTutorialMessage(10, 0, 0); })
        .WaitFor("it has popped in", [](DemoTest::Driver& d) {
            return d.FindWidget("Field", "FirstChallenge") && Field(d)->_messageTime > 0.6f;
        }, 5)
        .Do("untick its \"Show hints\"", [](DemoTest::Driver& d) {
            auto* window = dynamic_cast<MessageWindow*>(d.FindWidget("Field", "FirstChallenge"));
            const IntRect box = window->GetCheckButton()->GetHitRect();
            const int o = int(window->GetPopOffset());
            // The hit rectangle's middle is moved by the pop offset, left in x and up in y: a box
            // at 200, 100 of 40 by 20 with offset 4 is clicked at 216, 114.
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
