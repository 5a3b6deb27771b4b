// The end-to-end tests' move player foresees what a move does to the artefact pieces; a wrong forecast
// makes it dither on the demo's levels until their clocks or move limits run out.
#include "support/FieldMoves.h"

#include "tests/game/board/BoardFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MovePlayer, ForeseesHowFarAMoveBringsThePiecesDown)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;  // top row first; "A" is a piece
        Move move;
        int descent;                    // -1: the swap makes no line
    };
    const Case cases[] = {
        {"a line under the piece", {"12341", "3A413", "40243", "30020"}, {3, 0, 4, 0}, 1},
        {"the piece swapped down, its chip making a line", {"12341", "3A003", "40243", "31420"}, {1, 1, 1, 2}, 1},
        {"a line in the bottom row under the piece, which flies off", {"1234", "2A10", "4003"}, {3, 0, 3, 1}, 1 + 3},
        {"a cascade that reaches under the piece", {"13A42", "04234", "20323", "01134"}, {0, 1, 1, 1}, 1},
        {"a line beside the piece", {"A1230", "32104", "43211"}, {2, 0, 2, 1}, 0},
        {"a swap without a line", {"A1230", "32104", "43211"}, {0, 0, 1, 0}, -1},
    };
    for (const Case& c : cases) {
        GameBoard board;
        LayOutBoard(board, c.rows, {{'A', KIND_ARTEFACT}});
        DemoTest::BoardForecast forecast(board);
        EXPECT_EQ(forecast.Play(c.move), c.descent) << c.what;
    }
}

} // namespace
