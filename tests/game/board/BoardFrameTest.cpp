/*
 * Checks the board frame builders against small boards laid out by SetBoard. It covers the frame
 * pieces drawn at each grid corner, the corner case numbers those pieces are chosen by, the
 * ornaments hung on the frame for each stage, and the stage pictures chosen for a stage or a bonus
 * level. The pieces are built first in the ornament test because BuildOrnaments takes them as an
 * argument.
 */
#include <gtest/gtest.h>

#include "game/board/BoardFrame.h"
#include "tests/game/board/BoardFixture.h"

TEST(BoardFrameTest, OneCellBoardGetsItsFourCorners)
{
    GameBoard board;
    SetBoard(board, {"0"});
    const auto pieces = BuildFramePieces(board);
    const struct {
        int picture, width, height;
        float x, y;
    } expected[] = {{44, 80, 80, -60, -60}, {11, 80, 80, -60, 20}, {47, 80, 80, 20, -60}, {14, 80, 80, 20, 20}};
    ASSERT_EQ(pieces.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pieces[i].picture, expected[i].picture) << i;
        EXPECT_EQ(pieces[i].width, expected[i].width) << i;
        EXPECT_EQ(pieces[i].x, expected[i].x) << i;
        EXPECT_EQ(pieces[i].y, expected[i].y) << i;
        EXPECT_EQ(pieces[i].alpha, 0.0f);
        EXPECT_FALSE(pieces[i].animating);
    }
    EXPECT_FLOAT_EQ(pieces[0].left, 0.0f);
    // Worked texture coordinates for the first piece: right is 80/512 = 0.15625, bottom is 1 -
    // 200/256 = 0.21875, and top is 0.21875 + 80/256 = 0.53125.
    EXPECT_FLOAT_EQ(pieces[0].right, 80.0f / 512.0f);
    EXPECT_FLOAT_EQ(pieces[0].bottom, 1.0f - 5 * 40.0f / 256.0f);
    EXPECT_FLOAT_EQ(pieces[0].top, 1.0f - 5 * 40.0f / 256.0f + 80.0f / 256.0f);
}

TEST(BoardFrameTest, CornerCasesAndTwoPieceCorners)
{
    GameBoard board;
    SetBoard(board, {"0 #", "# 0"});  // diagonal cells meet in one corner
    // The corner case is a bit set of the cells that meet at a grid corner. The diagonal pair sets
    // two bits (9). The corner on the lower edge, with one real cell above it, sets one bit. A
    // point off the board gives 0, and four cells give 15.
    EXPECT_EQ(FrameCornerCase(board, 1, 1), 1 | 8);
    EXPECT_EQ(FrameCornerCase(board, 1, 0), 2);
    EXPECT_EQ(FrameCornerCase(board, 5, 5), 0);
    int middle = 0;
    for (const FramePiece& piece : BuildFramePieces(board))
        if (piece.x == 20 && piece.y == 20)
            ++middle;
    EXPECT_EQ(middle, 2);  // case 9: pictures 6 and 16

    SetBoard(board, {"0 0 0", "0 0 0"});
    for (const FramePiece& piece : BuildFramePieces(board))
        EXPECT_FALSE(piece.x == 20 && piece.y == 20);  // inner corners (case 15) draw nothing
}

TEST(BoardFrameTest, OrnamentsPerStage)
{
    GameBoard board;
    SetBoard(board, {"0 1 2"});
    board.SetOrigin(1);
    const auto pieces = BuildFramePieces(board);
    const struct {
        int stage;
        std::vector<int> types;
        std::vector<bool> variants;
    } cases[] = {
        {1, {1, 2, 1, 2}, {false, false, true, true}},
        {4, {2, 2}, {false, true}},
        {6, {2, 2, 2, 2}, {false, false, true, true}},  // the straight lower edge hangs ornaments too
        {8, {2, 2}, {false, true}},
        {2, {}, {}},
    };
    for (const auto& c : cases) {
        const auto ornaments = BuildOrnaments(board, c.stage, pieces);
        ASSERT_EQ(ornaments.size(), c.types.size()) << c.stage;
        for (size_t i = 0; i < ornaments.size(); ++i) {
            EXPECT_EQ(ornaments[i].type, c.types[i]) << c.stage << " " << i;
            EXPECT_EQ(ornaments[i].variant, c.variants[i]) << c.stage << " " << i;
            // Every ornament on this one-row board hangs at the same height, 20 below the origin.
            EXPECT_EQ(ornaments[i].anchorY, board._originY - 20);
        }
    }
    const auto stage4 = BuildOrnaments(board, 4, pieces);
    // At stage 4 the two ornaments sit at the two ends: originX - 20, and originX + 3 columns × 40
    // - 20.
    EXPECT_EQ(stage4[0].anchorX, board._originX - 20);
    EXPECT_EQ(stage4[1].anchorX, board._originX + 3 * 40 - 20);
}

TEST(BoardFrameTest, StagePictures)
{
    StagePictures current;
    const StagePictures six = StagePicturesFor(6, false, current);
    EXPECT_EQ(six.artefactIndex, 5);
    EXPECT_EQ(six.slotX, 30);
    EXPECT_EQ(six.slotY, 320);
    EXPECT_EQ(six.slotTexture, "#SlotStage5");
    const StagePictures bonus = StagePicturesFor(3, true, current);
    EXPECT_EQ(bonus.artefactIndex, 8);
    EXPECT_EQ(bonus.slotX, 33);
    EXPECT_EQ(bonus.slotTexture, "#SlotStage8");
    // Stage 12 gives back the pictures passed in, so the result equals stage 6's.
    const StagePictures other = StagePicturesFor(12, false, six);
    EXPECT_EQ(other.slotX, 30);
    EXPECT_EQ(other.artefactIndex, 5);
}
