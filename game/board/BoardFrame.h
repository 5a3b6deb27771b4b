#pragma once

#include <string>
#include <vector>

#include "game/board/GameBoard.h"

// One quad of the board's frame, placed relative to the board origin, with its rectangle within the
// stage's frame atlas ("#scope_tex" + stage, 512 x 256 texels of 40-texel pictures, 11 per row).
struct FramePiece {
    float alpha = 0.0f;  // 0..255; the field's appearance effect raises it
    float x = 0.0f;
    float y = 0.0f;
    int mode = 0;
    int picture = 0;
    int width = 0;
    int height = 0;
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    bool animating = false;
    float animTimer = 0.0f;
    float animValue = 0.0f;
};

// An ornament hung under one of the board's lower corners.
struct Ornament {
    int anchorX = 0;  // screen pixels
    int anchorY = 0;
    float angle = 0.0f;
    float angularSpeed = 0.0f;
    int alphaPiece = 0;  // the frame piece whose alpha factor the ornament follows
    int type = 1;        // 1 a stiff picture, 2 hanging from a rope
    bool variant = false;
};

// The outline case of a lattice corner (cx, cy): bit 1 the upper-left cell, 2 upper-right, 4 lower-left,
// 8 lower-right, each set when that cell is a board cell.
int FrameCornerCase(const GameBoard& board, int cx, int cy);

// The frame quads along the board's outline, corner by corner.
std::vector<FramePiece> BuildFramePieces(const GameBoard& board);

// The ornaments of stages 1, 4, 6 and 8 (none in other stages); needs the board origin.
std::vector<Ornament> BuildOrnaments(const GameBoard& board, int stage, const std::vector<FramePiece>& pieces);

// Where a stage shows its artefact slot, and which artefact and slot picture it uses.
struct StagePictures {
    int artefactIndex = 0;
    int slotX = 24;
    int slotY = 350;
    std::string slotTexture;
};

// Bonus levels use slot 8 at (33, 307); stages 1..8 their own; any other stage keeps `current` except
// the slot picture name.
StagePictures StagePicturesFor(int stage, bool bonusLevel, const StagePictures& current);
