/*
 * Checks MatchFinder, which marks runs of three or more equal colours in a grid and joins them
 * into groups. FindLines returns how many row and column runs it found, and Groups lists the
 * joined cells. After a caller unmarks the cells of larger groups, TakeThrees returns the
 * remaining runs of three and clears their marks. Grid builds a finder from text rows, and
 * GroupTexts turns its groups into comparable strings.
 */
#include "game/board/MatchFinder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Rows top first, one character a cell: a letter is a colour, "." a cell without one.
MatchFinder Grid(const std::vector<std::string>& rows)
{
    const int height = int(rows.size());
    const int width = int(rows.front().size());
    MatchFinder finder(width, height);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            const char c = rows[size_t(row)][size_t(x)];
            // Text rows run top first but y grows upward, so the first of three rows lands at y =
            // 2. '.' becomes colour -1, and letters count from 'a' as 0.
            finder.SetColour(x, height - 1 - row, c == '.' ? -1 : c - 'a');
        }
    return finder;
}

std::string Cells(const std::vector<GamePoint>& cells)
{
    std::string text;
    // Cells are joined in the finder's own order, so a comparison also checks the order of the
    // walk.
    for (const GamePoint& cell : cells)
        text += "(" + std::to_string(cell.x) + "," + std::to_string(cell.y) + ")";
    return text;
}

std::vector<std::string> GroupTexts(const MatchFinder& finder)
{
    std::vector<std::string> texts;
    for (const auto& group : finder.Groups())
        texts.push_back(Cells(group));
    return texts;
}

TEST(MatchFinder, LinesJoinIntoGroupsThroughTheCellsTheyShare)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int lines;
        std::vector<std::string> groups;
    };
    // The expected groups list a row run's cells before a column run's, so the L starts with
    // (1,0)(2,0). A run of four counts as one line. Equal-colour runs that share no cell stay
    // separate groups, and so do touching runs of different colours.
    const std::vector<Case> cases = {
        {"no line of three", {"abab", "baba", "aabb"}, 0, {}},
        {"a column of three", {"a.", "ab", "ab"}, 1, {"(0,0)(0,1)(0,2)"}},
        {"a row of five on the top edge", {"ccccc", "ababa"}, 1, {"(0,1)(1,1)(2,1)(3,1)(4,1)"}},
        {"cells without colour never line up", {"...", "...", "..."}, 0, {}},
        {"two lines of one colour apart are two groups", {"a.a", "aba", "a.a"}, 2,
         {"(0,0)(0,1)(0,2)", "(2,0)(2,1)(2,2)"}},
        // A shared cell is listed once, in the walk of the second of its lines.
        {"an L joins through its corner", {"a..", "a..", "aaa"}, 2, {"(1,0)(2,0)(0,0)(0,1)(0,2)"}},
        {"a cross joins through its middle", {".a.", "aaa", ".a."}, 2, {"(0,1)(2,1)(1,0)(1,1)(1,2)"}},
        {"a run of four beside a different colour", {"aaaab"}, 1, {"(0,0)(1,0)(2,0)(3,0)"}},
        {"touching lines of two colours stay apart", {"aaa", "bbb"}, 2, {"(0,0)(1,0)(2,0)", "(0,1)(1,1)(2,1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchFinder finder = Grid(c.rows);
        EXPECT_EQ(finder.FindLines(), c.lines);
        EXPECT_EQ(GroupTexts(finder), c.groups);
    }
}

TEST(MatchFinder, ThreesAreWhatIsLeftOnceTheLargerGroupsAreUnmarked)
{
    // A column of three on the left, a cross of five on the right.
    MatchFinder finder = Grid({"a..c.",
                               "a.ccc",
                               "a..c."});
    // There are three lines: the left column, plus the cross's column and row, which join into one
    // group of five.
    ASSERT_EQ(finder.FindLines(), 3);
    for (const auto& group : finder.Groups())
        if (group.size() > 3)
            for (const GamePoint& cell : group)
                finder.Unmark(cell.x, cell.y);
    // Unmarking the five leaves the left column, returned from its bottom cell (0, 0) as vertical.
    const std::vector<MatchFinder::Three> threes = finder.TakeThrees();
    ASSERT_EQ(threes.size(), 1u);
    EXPECT_EQ(threes[0].start, GamePoint(0, 0));
    EXPECT_TRUE(threes[0].vertical);
    // Taken once: nothing is left marked.
    EXPECT_TRUE(finder.TakeThrees().empty());
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 3; ++y)
            EXPECT_FALSE(finder.InLine(x, y)) << x << "," << y;
}

TEST(MatchFinder, ARowOfThreeIsTakenFromItsLeftEnd)
{
    // "..aaa" is the bottom row, y = 0, so the run spans x = 2 to 4 and is marked only as a row.
    MatchFinder finder = Grid({"b....", "..aaa"});
    ASSERT_EQ(finder.FindLines(), 1);
    EXPECT_TRUE(finder.InRowLine(2, 0));
    EXPECT_FALSE(finder.InColumnLine(2, 0));
    const auto threes = finder.TakeThrees();
    ASSERT_EQ(threes.size(), 1u);
    EXPECT_EQ(threes[0].start, GamePoint(2, 0));
    EXPECT_FALSE(threes[0].vertical);
}

TEST(MatchFinder, ColoursOutsideTheGridAreIgnored)
{
    MatchFinder finder(3, 1);
    // x = -1 and x = 3 fall outside a grid 3 wide and are dropped, leaving the row of three at x =
    // 0 to 2. (0, 1) is above the only row, so it stays uncoloured.
    for (int x = -1; x <= 3; ++x)
        finder.SetColour(x, 0, 2);
    finder.SetColour(0, 1, 2);
    EXPECT_EQ(finder.FindLines(), 1);
    EXPECT_EQ(finder.Colour(0, 1), -1);
}

} // namespace
