#pragma once

// Square kinds and cell codes of the match-3 board. Chip families keep the colour in the low four bits;
// the other kinds are single values. Cell codes are what the level file writes into the board's outline.

constexpr int KIND_NONE = -1;

constexpr int KIND_LOCKED = 16;
constexpr int KIND_DOUBLE_LOCKED = 32;
constexpr int KIND_STONE = 48;
constexpr int KIND_BONUS_L = 64;
constexpr int KIND_BONUS_T = 65;
constexpr int KIND_BONUS_R = 66;
constexpr int KIND_BONUS_B = 67;
constexpr int KIND_BONUS_S = 72;
constexpr int KIND_BONUS_D = 73;
constexpr int KIND_BONUS_V = 76;
constexpr int KIND_ICE = 160;
constexpr int KIND_FROZEN = 176;
constexpr int KIND_DOUBLE_FROZEN = 192;
constexpr int KIND_DEBRIS = 208;
constexpr int KIND_BOX_A = 224;
constexpr int KIND_BOX_B = 228;
constexpr int KIND_SAND = 232;
constexpr int KIND_SANDSTORM = 233;
constexpr int KIND_GARBAGE = 235;
constexpr int KIND_ARTEFACT = 256;

constexpr int CELL_NONE = 0;
constexpr int CELL_CHIP = 1;
constexpr int CELL_TIME_BOMB = 234;
constexpr int CELL_EMPTY_START = 236;
// Marks a cell to be filled while the board is regenerated for a reshuffle.
constexpr int CELL_TO_FILL = -2;

// The artefact pieces of one picture; piece numbers index per-piece tables of this size.
constexpr int MAX_ARTEFACT_PIECES = 160;
constexpr int MAX_CHIP_COLOURS = 16;

// The chip families, each a colour in the low four bits.
inline bool IsPlainChipKind(int kind) { return kind >= 0 && kind < KIND_LOCKED; }
// Locked once or twice.
inline bool IsLockedKind(int kind) { return kind >= KIND_LOCKED && kind < KIND_STONE; }
inline bool IsDoubleLockedKind(int kind) { return kind >= KIND_DOUBLE_LOCKED && kind < KIND_STONE; }
inline bool IsStoneKind(int kind) { return kind >= KIND_STONE && kind < KIND_BONUS_L; }
inline bool IsIceKind(int kind) { return kind >= KIND_ICE && kind < KIND_FROZEN; }
// Frozen once or twice.
inline bool IsFrozenKind(int kind) { return kind >= KIND_FROZEN && kind < KIND_DEBRIS; }
inline bool IsDoubleFrozenKind(int kind) { return kind >= KIND_DOUBLE_FROZEN && kind < KIND_DEBRIS; }

// Chip families that carry a colour: plain, locked, double-locked, ice, frozen, double-frozen.
inline bool IsMovableKind(int kind)
{
    return IsPlainChipKind(kind) || IsLockedKind(kind) || IsIceKind(kind) || IsFrozenKind(kind);
}

// The colour that takes part in lines, or -1 for kinds without one (and for an empty cell).
inline int KindColour(int kind)
{
    return IsMovableKind(kind) ? (kind & 15) : -1;
}

inline bool IsBoxKind(int kind) { return kind >= 224 && kind <= 231; }
inline bool IsSandKind(int kind) { return kind == KIND_SAND || kind == KIND_SANDSTORM; }
inline bool IsBonusKind(int kind) { return kind >= 64 && kind <= 79; }
inline bool IsArtefactKind(int kind) { return kind >= KIND_ARTEFACT; }

// Kinds the board tests treat as fixed in place: locks, stones, ice and frozen chips, debris, boxes, sand.
inline bool IsFixedKind(int kind)
{
    if (kind < 0 || kind >= 256)
        return false;
    switch (kind & 0xf0) {
    case 16: case 32: case 48: case 160: case 176: case 192:
        return true;
    default:
        return kind == KIND_DEBRIS || (kind >= 224 && kind <= 233);
    }
}

// Kinds that stay where they are while the board refills.
inline bool IsNonFallingKind(int kind)
{
    return IsFrozenKind(kind) || IsBoxKind(kind) || IsSandKind(kind);
}

// Every cell code the board understands: what the level file writes plus 208 of board-state files and
// the 232 that sand growth writes.
inline bool IsKnownCellCode(int code)
{
    if (code == 0 || code == 1 || (code >= 0x40 && code <= 0x4f))
        return true;
    if (code >= KIND_ARTEFACT)
        return code < KIND_ARTEFACT + MAX_ARTEFACT_PIECES;
    switch (code) {
    case 0x10: case 0x20: case 0x30: case 0xa0: case 0xb0: case 0xc0: case 0xd0: case 0xe0: case 0xe4:
    case 0xe8: case 0xe9: case 0xea: case 0xeb: case 0xec:
        return true;
    default:
        return false;
    }
}

// A kind a square may have on a stable board (board-state files are checked against this).
inline bool IsKnownKind(int kind)
{
    if (kind == KIND_NONE || IsMovableKind(kind))
        return true;
    if (IsArtefactKind(kind))
        return kind < KIND_ARTEFACT + MAX_ARTEFACT_PIECES;
    return IsStoneKind(kind) || IsBonusKind(kind) || kind == KIND_DEBRIS || IsBoxKind(kind) ||
           IsSandKind(kind) || kind == KIND_GARBAGE;
}
