// The field's trace: its time stamps, its length limit, and the dump into "log2.txt".
#include "game/field/GameField.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <functional>
#include <memory>
#include <vector>

#include "game/effects/BoardLightEffects.h"
#include "game/field/BonusMover.h"
#include "game/field/Bonuses.h"
#include "game/field/EndLevelManager.h"
#include "game/field/GameFieldObserver.h"
#include "game/field/Reshuffle.h"
#include "game/field/SquareFall.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "profile/AchievementPopups.h"
#include "profile/GameInfo.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/game/field/FieldFixture.h"
#include "support/FieldSpies.h"

namespace {

// Reads the whole file in binary mode, so the CR LF endings reach the test as they were written; a
// file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each search resumes one character after the last hit, so overlapping hits count: "aa" in "aaa"
// counts 2.
int CountOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A field named "P", as the trace lines name it; a table renews it for each case.
class FieldTrace : public FieldFixture {
protected:
    // The trace lines end with the field's name, so every expected line in these tests ends in "
    // P".
    FieldTrace() : FieldFixture("P") {}
};

TEST_F(FieldTrace, StampsAreDayMonthYearAndTwoDigitTimes)
{
    // tm_mon counts from zero and tm_year from 1900, so 2 and 109 must print as "03" and "2009";
    // day 7, hour 9, minute 5 and second 3 each gain a leading zero.
    struct tm local {};
    local.tm_mday = 7;
    local.tm_mon = 2;
    local.tm_year = 109;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 3;
    EXPECT_EQ(GameField::TraceStamp(local), "<07.03.2009 - 09:05:03> ");
    // The top end of every field: month 11 prints as 12, and nothing gains a third digit.
    local.tm_mday = 31, local.tm_mon = 11, local.tm_hour = 23, local.tm_min = 59, local.tm_sec = 58;
    EXPECT_EQ(GameField::TraceStamp(local), "<31.12.2009 - 23:59:58> ");
}

TEST_F(FieldTrace, KeepsTheLastThousandLines)
{
    GameField& field = *_field;
    const std::size_t before = field.Trace().size();
    for (int i = 0; i < 1001; ++i)
        field.AddTrace("line " + std::to_string(i));
    ASSERT_EQ(field.Trace().size(), 1000u);
    EXPECT_NE(field.Trace().front().find("> line 1"), std::string::npos);
    EXPECT_EQ(field.Trace().front().find("> line 1"), field.Trace().front().size() - std::string("> line 1").size());
    EXPECT_NE(field.Trace().back().find("> line 1000"), std::string::npos);
    EXPECT_LE(before, 1000u);
}

// Every operation that blocks or frees the board, or takes or gives back the mouse, says so in the trace:
// the new value, the source (the field's own code or the board effects), the operation and the field.
TEST_F(FieldTrace, EveryBlockingAndMouseChangeNamesItsOperation)
{
    // One operation, the board it starts from, what it does to the field, and the lines it must
    // leave.
    struct Case {
        const char* operation;
        std::vector<std::string> rows;  // the board, rows from the top ("b" a bonus, "A" an artefact piece)
        std::function<void(GameField&)> drive;
        std::vector<std::string> lines;  // what the trace holds afterwards, without the time stamps
    };
    // Adds a SquareFall controller that takes the square at column x from row `from` to row `to`,
    // with 40 pixels to a cell.
    const auto fall = [](GameField& field, int x, int from, int to) {
        Square* square = field.Board().GetSquare(x, from);
        g_ControllerManager.addController(new SquareFall(square, x, to, FloatPoint(float(x * 40), float(from * 40)),
                                                         FloatPoint(float(x * 40), float(to * 40)), field, 255.0f,
                                                         255.0f, 0.0f, -80.0f, false));
    };
    // Each expected line ends with the source file, the operation and the field's name.
    const Case cases[] = {
        {"GameField::GameField", {"12", "21"}, [](GameField&) {},
         {"_canAcceptMouse = 1 in .\\GameField GameField::GameField P"}},
        {"GameField::Reset", {"12", "21"}, [](GameField& f) { f.Reset(); },
         {"_canAcceptMouse = 1 in .\\GameField GameField::Reset P"}},
        {"GameField::Restart", {"12", "21"}, [](GameField& f) { f.Restart(); },
         {"isBlocked=false in .\\GameField GameField::Restart P"}},
        {"GameField::RunFalling, a square falls", {"1.", "21"}, [](GameField& f) { f.RunFalling(-80.0f, 0.02f, 0.02f); },
         {"isBlocked=true in .\\GameField GameField::RunFalling P", "GamePoint 1"}},
        {"GameField::RunFalling, nothing falls", {"12", "21"}, [](GameField& f) { f.RunFalling(-80.0f, 0.02f, 0.02f); },
         {"isBlocked=true in .\\GameField GameField::RunFalling P", "isBlocked=false in .\\GameField GameField::CheckMatch3 P",
          "GamePoint 2"}},
        {"GameField::CheckCompleteLevel, won", {"12", "21"}, [](GameField& f) { f.CheckCompleteLevel(); },
         {"_canAcceptMouse1 = 0 in .\\GameField GameField::CheckCompleteLevel P"}},
        {"GameField::CheckCompleteLevel, lost", {"1A", "21"}, [](GameField& f) { f.LoseStuckBoard(); },
         {"_canAcceptMouse2 = 0 in .\\GameField GameField::CheckCompleteLevel P"}},
        {"GameField::CheckBonusOrArtefactDown", {"1A", "b1"}, [](GameField& f) { f.CheckBonusOrArtefactDown(false); },
         {"isBlocked=true in .\\GameField GameField::CheckBonusOrArtefactDown P"}},
        {"GameField::DoSunBonus", {"1A", "21"}, [](GameField& f) { f.Sun().DoSunBonus(); },
         {"isBlocked=true in .\\GameField GameField::DoSunBonus P"}},
        {"GameField::DoBombBonus", {"1A", "21"}, [](GameField& f) { f.DoBombBonus(0, 0); },
         {"isBlocked=true in .\\GameField GameField::DoBombBonus P"}},
        {"GameField::RunHelp", {"12", "21"}, [](GameField& f) { f.RunHelp("window1"); },
         {"_canAcceptMouse = 1 in .\\GameField GameField::RunHelp P", "isBlocked=false in .\\GameField GameField::RunHelp P"}},
        {"GameField::AcceptMessage", {"12", "21"}, [](GameField& f) { f.AcceptMessage(Message("FastCompleteLevel")); },
         {"_canAcceptMouse = 1 in .\\GameField GameField::AcceptMessage P"}},
        {"GameFieldObserver::Update", {"12", "21"},
         [](GameField& f) {
             // The field is made active with the help view on, and one frame lets the observer
             // update: it traces the mouse taken as 1 and then as 0.
             f.AcceptMessage(Message("SetActive", 1));
             f.SetHelpView(true);
             Run(1);
         },
         {"_canAcceptMouse = 1 in .\\GameField GameFieldObserver::Update P",
          "_canAcceptMouse = 0 in .\\GameField GameFieldObserver::Update P"}},
        {"SquareFall, landing", {"1", "."},
         [fall](GameField& f) {
             // The chip on row 1 falls to the empty row 0; 120 frames at 1/60 s give it two
             // seconds to land, so the controller is destroyed and its destructor also traces.
             fall(f, 0, 1, 0);
             Run(120);
         },
         {"isBlocked=true in .\\GameField SquareFall::SquareFall P", "isBlocked=false in .\\GameField SquareFall::~SquareFall P"}},
        {"SquareFall, collected at the bottom", {"A", "b", "."},
         [fall](GameField& f) {
             // The bonus on row 1 falls to the bottom row, under the artefact; the trace line
             // comes from the fall's Update.
             fall(f, 0, 1, 0);
             Run(60);
         },
         {"isBlocked=true in .\\GameField SquareFall::Update P"}},
        {"Reshuffle", {"123", "312"},
         [](GameField& f) {
             // 240 frames give the reshuffle four seconds to run, so both its constructor and its
             // destructor trace.
             g_ControllerManager.addController(new Reshuffle(f));
             Run(240);
         },
         {"isBlocked=true in .\\GameField Reshuffle::Reshuffle P", "isBlocked=false in .\\GameField Reshuffle::~Reshuffle P"}},
        {"WonderBonus", {"1A", "21"}, [](GameField& f) { g_ControllerManager.addController(new WonderBonus(0, 0, f)); },
         {"isBlocked=true in .\\GameField WonderBonus::WonderBonus P"}},
        {"EndLevelManager", {"1A", "21"},
         [](GameField& f) {
             // Four seconds of frames let the manager run its Update and be destroyed.
             g_ControllerManager.addController(new EndLevelManager(f, true));
             Run(4 * 60);
         },
         {"_canAcceptMouse = 0 in .\\GameField EndLevelManager::EndLevelManager P",
          "isBlocked=true in .\\GameField EndLevelManager::Update P",
          "_canAcceptMouse = 1 in .\\GameField EndLevelManager::~EndLevelManager P"}},
        {"FieldAppearance", {"12", "21"},
         [](GameField& f) { g_ControllerManager.addController(new FieldAppearance(0.5f, 0.0f, 0.0f, 4, &f, 0, 0.0f)); },
         {"isBlocked=true in .\\Effect FieldAppearance::FieldAppearance P"}},
        {"SwapBonusSquareMover", {"1A", "21"},
         [](GameField& f) {
             // The two movers aim the squares at (0,0) and (1,0) at each other's cell; 30 frames
             // let both finish and be destroyed.
             GameBoard& board = f.Board();
             g_ControllerManager.addController(new SwapBonusSquareMover(board.GetSquare(0, 0), 1, 0, f, 4.0f));
             g_ControllerManager.addController(new SwapBonusSquareMover(board.GetSquare(1, 0), 0, 0, f, 4.0f));
             Run(30);
         },
         {"isBlocked=true in .\\Effect SwapBonusSquareMover::SwapBonusSquareMover P",
          "isBlocked=false in .\\Effect SwapBonusSquareMover::~SwapBonusSquareMover P"}},
    };
    // Every case runs on a fresh field, so no line from an earlier case can satisfy a later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        RenewField();
        g_GameInfo.getActivePlayer().levelNotComp = true;
        // UseLevel comes before Build, since the level sets the board's outline.
        _field->UseLevel(PlayedLevel(0.0f));  // no time left to count into the score at the end
        g_GameInfo.getActivePlayer().timeToLevel = 100.0f;
        // The level's ending goes to a spy whose callback does nothing.
        _field->SetLevelEnding(std::make_unique<LevelEndSpy>([](bool) {}));
        // Three colours of plain chips; 'b' is a bonus and 'A' an artefact.
        Build(c.rows, {{'b', KIND_BONUS_L}, {'A', KIND_ARTEFACT}}, 3);
        // Controllers made while the board was laid out are taken in before the case acts.
        g_ControllerManager.AcceptNew();
        c.drive(*_field);
        // Each expected line must appear somewhere in the trace after its time stamp is cut away;
        // the order of the lines is not checked.
        for (const std::string& line : c.lines) {
            bool found = false;
            for (const std::string& traced : _field->Trace())
                found = found || traced.substr(traced.find("> ") + 2) == line;
            EXPECT_TRUE(found) << line;
        }
    }
}

// A press writes its two lines once the achievement pop-ups have let it through to the field, wherever it
// lands; a press that a pop-up takes never reaches the field.
TEST_F(FieldTrace, APressIsTracedUnlessAPopUpTakesIt)
{
    struct Case {
        const char* name;
        bool popup;       // a pop-up is on the screen at (650, 550)
        GamePoint point;
        bool traced;
    };
    // The last case shows that a press at (701, 561) is still traced even though the field refuses
    // that corner.
    const Case cases[] = {
        {"the pop-up takes it", true, GamePoint(650, 550), false},
        {"beside the pop-up", true, GamePoint(100, 100), true},
        {"no pop-up", false, GamePoint(650, 550), true},
        {"the corner the field refuses", false, GamePoint(701, 561), true},
    };
    // The header names the field as "GameField" followed by its name, here "P".
    const std::string head = "-------- MouseDown in GameFieldP --------";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenewField();
        // The pop-ups are global, so they are cleared to keep one case's pop-up out of the next.
        g_AchievementPopups.Clear();
        if (c.popup) {
            // One second of Update puts the added pop-up on the screen.
            g_AchievementPopups.AddPopup(1);
            g_AchievementPopups.Update(1.0f);
        }
        const auto& trace = _field->Trace();
        // Only the lines this press adds are compared.
        const std::size_t before = trace.size();
        _field->MouseDown(c.point);
        std::vector<std::string> added;
        for (std::size_t i = before; i < trace.size(); ++i)
            added.push_back(trace[i].substr(trace[i].find("> ") + 2));
        // A traced press adds the header and then an empty line; a press the pop-up takes adds
        // nothing.
        const std::vector<std::string> expected = c.traced ? std::vector<std::string>{head, ""} : std::vector<std::string>();
        EXPECT_EQ(added, expected);
    }
    // Cleared again so no pop-up is left over for other tests.
    g_AchievementPopups.Clear();
}

TEST_F(FieldTrace, WriteDebugInfoDumpsTheTraceWithItsFlagBlockTwice)
{
    // With the working folder moved into a temporary folder, the relative "log2.txt" is written
    // there.
    const TempFolder work("orv_field_trace");
    const WorkingFolder inside(work.Path());
    // Stage 2 and level 3 are what the flag block must print.
    _field->PlaceLevel(2, 3);
    _field->WriteDebugInfo();
    const std::string first = ReadFile("log2.txt");
    EXPECT_EQ(CountOf(first, "------------------- FLAGS --------------------\r\n"), 1);
    // No board is laid out, so the square count is zero.
    EXPECT_NE(first.find("> _squares.size() = 0\r\n"), std::string::npos);
    EXPECT_NE(first.find("> Stage = 2\r\n"), std::string::npos);
    EXPECT_NE(first.find("> Level = 3\r\n"), std::string::npos);
    // Each "\n" must belong to a "\r\n".
    EXPECT_EQ(CountOf(first, "\n"), CountOf(first, "\r\n")) << "every line ends in CR LF";
    // The second file holds two flag blocks, the first dump's and the new one's, so a dump adds
    // its block to the trace and writes the whole trace.
    _field->WriteDebugInfo();
    EXPECT_EQ(CountOf(ReadFile("log2.txt"), "FLAGS"), 2) << "the trace is kept between dumps";
}

} // namespace
