#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "game/board/ReshuffleWave.h"
#include "game/board/SquareKinds.h"
#include "tests/game/board/BoardFixture.h"

TEST(ReshuffleWaveTest, SquaresShowOldKindsUntilAQuarterTurnThenTheNewBoard)
{
    GameBoard board;
    // Stuck: no swap makes a line; a stone and a box must come through unchanged.
    SetBoard(board, {"0 1 2 48", "1 2 0 1", "2 0 1 224", "0 1 2 0"}, 3);
    ASSERT_TRUE(board.FindMoves(false).empty());
    int before[4][4];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            before[x][y] = board._kinds[x][y];

    ReshuffleWave wave(board, 0, 0, 42u);
    for (const auto& s : board.Squares()) {
        EXPECT_EQ(s->_kind, before[s->_x][s->_y]);
        const int distance = int(std::sqrt(float(s->_x * s->_x + s->_y * s->_y)));
        EXPECT_LE(s->_spin, float(-15 * distance));
        EXPECT_GT(s->_spin, float(-15 * distance - 35));
    }

    ReshuffleWave::CellFadeGrid fade = {};
    float flash[MAX_ARTEFACT_PIECES];
    std::fill(std::begin(flash), std::end(flash), 2.0f);
    EXPECT_FALSE(wave.Update(1.0f, &fade, flash));  // still waiting: nothing turns
    EXPECT_EQ(board.Squares().front()->_spin <= 0.0f, true);
    EXPECT_EQ(flash[0], 2.0f);

    EXPECT_FALSE(wave.Update(0.4f, &fade, flash));
    EXPECT_FALSE(wave.Update(0.1f, &fade, flash));
    EXPECT_GT(flash[5], 2.0f);  // the artefact pieces pulse while the wave starts

    int steps = 0;
    while (!wave.Update(0.05f, &fade, flash) && ++steps < 1000) {
    }
    ASSERT_TRUE(wave.IsFinished());
    EXPECT_EQ(flash[0], 2.0f);
    const auto& squares = board.Squares();
    board.RebuildKindGrid();
    EXPECT_FALSE(board.FindMoves(false).empty());
    EXPECT_FALSE(board.HasAnyLine());
    for (const auto& s : squares)
        EXPECT_EQ(fade[s->_x][s->_y], 255);
    EXPECT_EQ(board._kinds[3][3], KIND_STONE);
    EXPECT_EQ(board._kinds[3][1], KIND_BOX_A);
    EXPECT_EQ(wave.OldKind(0, 0), 0);
}

TEST(ReshuffleWaveTest, FartherSquaresTurnLater)
{
    GameBoard board;
    SetBoard(board, {"0 1 2 0 1 2 0 1"}, 3);
    ReshuffleWave wave(board, 0, 0, 7u);
    wave.Update(1.19f, nullptr, nullptr);
    wave.Update(0.3f, nullptr, nullptr);  // 54 units into the turn
    // The origin square has turned past a quarter at most 35 units late; the far end is 105 behind.
    EXPECT_GT(board.GetSquare(0, 0)->_spin, 0.0f);
    EXPECT_LT(board.GetSquare(7, 0)->_spin, 0.0f);
    EXPECT_EQ(board.GetSquare(7, 0)->_kind, wave.OldKind(7, 0));
}
