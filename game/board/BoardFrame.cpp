/*
 * Builds the board's frame from its cell grid. For each grid vertex, FrameCornerCase packs the
 * four neighbouring cells into a 0..15 case. BuildFramePieces turns each case into atlas pieces
 * with positions and texture coordinates. BuildOrnaments picks candidate vertices from the same
 * cases for four stages. StagePicturesFor chooses the slot picture and artefact for a stage.
 */
#include "game/board/BoardFrame.h"

#include <algorithm>

namespace {
struct PieceShape {
    int picture, width, height;
    bool leftColumn;  // placed at X' (the column to the left) instead of X
    bool lowerRow;    // placed at Y' (the row below) instead of Y
};

// Pieces per outline case; cases 0 and 15 draw nothing.
const std::vector<PieceShape>& ShapesFor(int corner)
{
    // The table is indexed by corner case; two-piece cases draw one 40-by-40 piece for each
    // diagonal cell.
    static const std::vector<PieceShape> kShapes[16] = {
        {},
        {{47, 80, 80, false, true}},
        {{44, 80, 80, true, true}},
        {{46, 40, 80, false, true}},
        {{14, 80, 80, false, false}},
        {{25, 80, 40, false, false}},
        {{5, 40, 40, false, false}, {17, 40, 40, false, false}},
        {{5, 40, 40, false, false}},
        {{11, 80, 80, true, false}},
        {{6, 40, 40, false, false}, {16, 40, 40, false, false}},
        {{22, 80, 40, true, false}},
        {{6, 40, 40, false, false}},
        {{13, 40, 80, false, false}},
        {{16, 40, 40, false, false}},
        {{17, 40, 40, false, false}},
        {},
    };
    return kShapes[corner];
}

bool IsCell(const GameBoard& board, int x, int y)
{
    // The index is shifted by one, so -1 reads the grid's margin row or column.
    return board._cells[x + 1][y + 1] > 0;
}
}

int FrameCornerCase(const GameBoard& board, int cx, int cy)
{
    // Bits: 1 is the left cell, 2 this cell, 4 the lower-left and 8 the lower cell. For example, a
    // lone cell at (cx, cy) gives 2.
    return (IsCell(board, cx - 1, cy) ? 1 : 0) | (IsCell(board, cx, cy) ? 2 : 0) |
           (IsCell(board, cx - 1, cy - 1) ? 4 : 0) | (IsCell(board, cx, cy - 1) ? 8 : 0);
}

std::vector<FramePiece> BuildFramePieces(const GameBoard& board)
{
    std::vector<FramePiece> pieces;
    if (!board.HasValidSize())
        return pieces;
    // The bounds are inclusive because vertices outnumber cells by one on each axis.
    for (int cx = 0; cx <= board._cols; ++cx) {
        for (int cy = 0; cy <= board._rows; ++cy) {
            for (const PieceShape& shape : ShapesFor(FrameCornerCase(board, cx, cy))) {
                FramePiece piece;
                // A cell is 40 units, and −20 centres the piece on the vertex.
                piece.x = float(40 * (shape.leftColumn ? cx - 1 : cx) - 20);
                piece.y = float(40 * (shape.lowerRow ? cy - 1 : cy) - 20);
                piece.picture = shape.picture;
                piece.width = shape.width;
                piece.height = shape.height;
                // The atlas is 512 by 256 with 11 pictures of 40 per row. For example, picture 47
                // has left = 120/512 and bottom = 1 − 200/256.
                piece.left = float(shape.picture % 11) * 40.0f / 512.0f;
                piece.right = piece.left + float(shape.width) / 512.0f;
                piece.bottom = 1.0f - float(shape.picture / 11 + 1) * 40.0f / 256.0f;
                piece.top = piece.bottom + float(shape.height) / 256.0f;
                pieces.push_back(piece);
            }
        }
    }
    return pieces;
}

std::vector<Ornament> BuildOrnaments(const GameBoard& board, int stage, const std::vector<FramePiece>& pieces)
{
    std::vector<Ornament> ornaments;
    // Only stages 1, 4, 6 and 8 have ornaments.
    if ((stage != 1 && stage != 4 && stage != 6 && stage != 8) || pieces.empty() || !board.HasValidSize())
        return ornaments;

    std::vector<Ornament> candidates;
    for (int cx = 0; cx <= board._cols; ++cx) {
        for (int cy = 0; cy <= board._rows; ++cy) {
            const int corner = FrameCornerCase(board, cx, cy);
            // The scan goes up each column from cy = 0 and stops at the first outline corner,
            // candidate or not.
            if (corner == 0 || corner == 15)
                continue;
            // The column's lowest outline corner decides.
            if (corner == 1 || corner == 2 || (corner == 3 && stage == 6)) {
                Ornament candidate;
                candidate.anchorX = board._originX + 40 * cx - 20;
                candidate.anchorY = board._originY + 40 * cy - 20;
                // On stage 6, case 3 takes the variant in the right half. For example, with 8
                // columns, that is cx ≥ 4.
                candidate.variant = corner == 1 || (corner == 3 && cx + 1 > (board._cols + 1) / 2);
                candidates.push_back(candidate);
            }
            break;
        }
    }
    if (candidates.empty())
        return ornaments;

    auto withType = [](Ornament ornament, int type) {
        ornament.type = type;
        return ornament;
    };
    if (stage == 1) {
        for (const Ornament& candidate : candidates) {
            // Stage 1 puts two ornaments, types 1 and 2, on every candidate.
            ornaments.push_back(withType(candidate, 1));
            ornaments.push_back(withType(candidate, 2));
        }
    } else if (stage == 4) {
        auto byX = [](const Ornament& a, const Ornament& b) { return a.anchorX < b.anchorX; };
        // The outermost candidates get one each; a single candidate is used twice.
        ornaments.push_back(withType(*std::min_element(candidates.begin(), candidates.end(), byX), 2));
        ornaments.push_back(withType(*std::max_element(candidates.begin(), candidates.end(), byX), 2));
    } else {
        for (const Ornament& candidate : candidates)
            ornaments.push_back(withType(candidate, 2));
    }
    return ornaments;
}

StagePictures StagePicturesFor(int stage, bool bonusLevel, const StagePictures& current)
{
    StagePictures pictures = current;
    // A bonus level always uses slot 8 whatever the stage.
    if (bonusLevel) {
        pictures.artefactIndex = 8;
        pictures.slotX = 33;
        pictures.slotY = 307;
        pictures.slotTexture = "#SlotStage8";
        return pictures;
    }
    // The slot texture is named for stage − 1 for any stage. For example, stage 3 gives
    // "#SlotStage2" and slot (29, 292).
    pictures.slotTexture = "#SlotStage" + std::to_string(stage - 1);
    static const int kSlots[8][2] = {{33, 307}, {30, 327}, {29, 292}, {29, 307},
                                     {29, 287}, {30, 320}, {30, 295}, {51, 286}};
    // Outside 1..8 the artefact and slot position are kept from current.
    if (stage >= 1 && stage <= 8) {
        pictures.artefactIndex = stage - 1;
        pictures.slotX = kSlots[stage - 1][0];
        pictures.slotY = kSlots[stage - 1][1];
    }
    return pictures;
}
