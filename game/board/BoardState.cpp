/*
 * Reads and writes the plain-text board-state format and moves it between a file and a GameBoard.
 * ReadBoardState parses into a local BoardState and checks each value as it goes, so the caller's
 * state changes only when the whole text is valid. WriteBoardState emits the same values in the
 * same order: one per line for the scalars, one line per column for each grid. LoadBoardState and
 * SaveBoardState wrap these with file opening and error logging, and copy the size, colours, kind
 * grid and padded cell grid to and from the board.
 */
#include "game/board/BoardState.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <locale>
#include <ostream>

#include "foundation/XmlReaders.h"
#include "game/board/SquareKinds.h"
#include "log/HtmlLog.h"

namespace {
// Every field read fails the same way: the stream's extraction result decides, and `what` names
// the field so the logged reason says where the text stopped matching.
template <class T>
bool ReadValue(std::istream& in, T& value, const char* what, std::string& error)
{
    if (in >> value)
        return true;
    error = std::string("the file ends or breaks at ") + what;
    return false;
}

// Both bounds are inclusive. The message carries the offending value, e.g. a column count of 0
// reads "column count 0 is outside 1.." followed by the maximum.
bool InRange(int value, int low, int high, const char* what, std::string& error)
{
    if (value >= low && value <= high)
        return true;
    error = std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) + ".." +
            std::to_string(high);
    return false;
}
}

bool ReadBoardState(std::istream& in, BoardState& state, std::string& error)
{
    // The classic locale makes number parsing independent of the user's locale, so decimal points
    // match what WriteBoardState produced.
    in.imbue(std::locale::classic());
    // Everything is read into this local copy and `state` is assigned only after the last check,
    // so any failure leaves the caller's object untouched.
    BoardState read;
    BoardStateValues& v = read.values;
    int pieces = 0;
    if (!ReadValue(in, read.cols, "the column count", error) || !ReadValue(in, read.rows, "the row count", error) ||
        !ReadValue(in, v.timeUsed, "the time used", error) ||
        !ReadValue(in, read.chipCount, "the colour count", error) ||
        !ReadValue(in, v.levelTime, "the level time", error) || !ReadValue(in, v.tipTime, "the tip time", error) ||
        !ReadValue(in, v.sunInc[0], "the sun energies", error) || !ReadValue(in, v.sunInc[1], "the sun energies", error) ||
        !ReadValue(in, v.sunInc[2], "the sun energies", error) ||
        !ReadValue(in, v.artefactIndex, "the artefact index", error) ||
        !ReadValue(in, pieces, "the piece count", error))
        return false;
    // The counts are checked before any loop uses them as bounds, so a corrupt count can never
    // index past the fixed arrays.
    if (!InRange(read.cols, 1, MAX_BOARD_SIZE, "column count", error) ||
        !InRange(read.rows, 1, MAX_BOARD_SIZE, "row count", error) ||
        !InRange(read.chipCount, 1, MAX_CHIP_COLOURS, "colour count", error) ||
        !InRange(pieces, 0, MAX_ARTEFACT_PIECES, "piece count", error))
        return false;

    for (int i = 0; i < pieces; ++i) {
        int piece = 0;
        if (!ReadValue(in, piece, "the piece numbers", error) ||
            !InRange(piece, 0, MAX_ARTEFACT_PIECES - 1, "piece number", error))
            return false;
        v.artefactIds.push_back(piece);
    }
    // Exactly chipCount colours follow the piece numbers, each in 0..15.
    for (int i = 0; i < read.chipCount; ++i) {
        int colour = 0;
        if (!ReadValue(in, colour, "the colours", error) || !InRange(colour, 0, 15, "colour", error))
            return false;
        read.chips.push_back(colour);
    }
    // The kind grid is column-major, all rows of x before x + 1, matching the order
    // WriteBoardState prints.
    for (int x = 0; x < read.cols; ++x)
        for (int y = 0; y < read.rows; ++y) {
            if (!ReadValue(in, read.kinds[x][y], "the kind grid", error))
                return false;
            if (!IsKnownKind(read.kinds[x][y])) {
                error = "unknown kind " + std::to_string(read.kinds[x][y]);
                return false;
            }
        }
    // The cell grid is padded by one on every side, so board cell (x, y) lives at [x + 1][y + 1].
    // The padding must hold CELL_NONE: for a 3 x 2 board the grid read is 5 x 4, and only
    // [1..3][1..2] may hold other codes.
    for (int x = 0; x < read.cols + 2; ++x)
        for (int y = 0; y < read.rows + 2; ++y) {
            int& code = read.cells[x][y];
            if (!ReadValue(in, code, "the cell grid", error))
                return false;
            const bool border = x == 0 || y == 0 || x == read.cols + 1 || y == read.rows + 1;
            if (!IsKnownCellCode(code) || (border && code != CELL_NONE)) {
                error = "bad cell code " + std::to_string(code) + " at " + std::to_string(x) + "," + std::to_string(y);
                return false;
            }
        }
    // Cross-check of the two grids: a kind on a position whose padded cell is a hole is refused,
    // and the error names the position in board coordinates.
    for (int x = 0; x < read.cols; ++x)
        for (int y = 0; y < read.rows; ++y)
            if (read.kinds[x][y] != KIND_NONE && read.cells[x + 1][y + 1] == CELL_NONE) {
                error = "a square stands on the hole " + std::to_string(x) + "," + std::to_string(y);
                return false;
            }
    state = read;
    return true;
}

void WriteBoardState(std::ostream& out, const BoardState& state)
{
    // The same locale as the reader, so the written text reads back identically.
    out.imbue(std::locale::classic());
    const BoardStateValues& v = state.values;
    // The field order must stay in step with ReadBoardState, which reads the values by position
    // without names.
    out << state.cols << '\n' << state.rows << '\n' << FloatToString(v.timeUsed) << '\n' << state.chipCount << '\n'
        << FloatToString(v.levelTime) << '\n' << FloatToString(v.tipTime) << '\n';
    for (float sun : v.sunInc)
        out << FloatToString(sun) << '\n';
    // The piece count is written from the vector's size, so it always agrees with the numbers that
    // follow.
    out << v.artefactIndex << '\n' << v.artefactIds.size() << '\n';
    for (int piece : v.artefactIds)
        out << piece << '\n';
    for (int colour : state.chips)
        out << colour << '\n';
    for (int x = 0; x < state.cols; ++x) {
        for (int y = 0; y < state.rows; ++y)
            out << (y ? " " : "") << state.kinds[x][y];
        out << '\n';
    }
    // The cell grid includes its border, giving cols + 2 lines of rows + 2 values.
    for (int x = 0; x < state.cols + 2; ++x) {
        for (int y = 0; y < state.rows + 2; ++y)
            out << (y ? " " : "") << state.cells[x][y];
        out << '\n';
    }
}

bool LoadBoardState(const std::string& path, GameBoard& board, BoardStateValues& values, bool helpView)
{
    std::ifstream in(path);
    BoardState state;
    std::string error;
    // An unopened stream would also fail the read; setting the message here gives the log line a
    // clearer reason.
    if (!in)
        error = "the file cannot be opened";
    if (!in || !ReadBoardState(in, state, error)) {
        LogError("Board state \"" + path + "\" is not loaded: " + error);
        return false;
    }

    // Nothing reaches the board until the whole file has validated.
    board._cols = state.cols;
    board._rows = state.rows;
    board._chipCount = state.chipCount;
    for (int i = 0; i < state.chipCount; ++i)
        board._chips[size_t(i)] = state.chips[size_t(i)];
    // The whole fixed arrays are copied, so positions outside the new size also take the file
    // state's values rather than keeping an older board's.
    for (int x = 0; x < MAX_BOARD_SIZE; ++x)
        for (int y = 0; y < MAX_BOARD_SIZE; ++y)
            board._kinds[x][y] = state.kinds[x][y];
    for (int x = 0; x < MAX_BOARD_SIZE + 2; ++x)
        for (int y = 0; y < MAX_BOARD_SIZE + 2; ++y)
            board._cells[x][y] = state.cells[x][y];

    // The caller's piece numbers are set aside so that a normal load keeps them, while a help view
    // takes the file's numbers.
    std::vector<int> pieces = values.artefactIds;
    values = state.values;
    if (!helpView)
        values.artefactIds = pieces;

    // Existing squares are discarded, and one square is created for each non-empty kind, fully
    // opaque so it shows at once.
    board.ClearSquares();
    for (int x = 0; x < board._cols; ++x)
        for (int y = 0; y < board._rows; ++y)
            if (board._kinds[x][y] != KIND_NONE)
                board.AddSquare(x, y, board._kinds[x][y])->_alpha = 255.0f;
    return true;
}

bool SaveBoardState(const std::string& path, GameBoard& board, const BoardStateValues& values)
{
    if (!board.HasValidSize())
        return LogErrorAndReturn("Board state \"" + path + "\" not written: the board has no valid size", false);
    std::ofstream out(path, std::ios::trunc);
    if (!out)
        return LogErrorAndReturn("Board state \"" + path + "\" cannot be written", false);

    // The kind grid is rebuilt from the live squares first, so the file reflects the board as
    // played rather than a stale grid.
    board.RebuildKindGrid();
    // Every positive cell code is flattened to a plain chip cell before the special squares write
    // their codes back.
    for (int x = 0; x < board._cols; ++x)
        for (int y = 0; y < board._rows; ++y)
            if (board.CellCode(x, y) > 0)
                board.SetCellCode(x, y, CELL_CHIP);
    for (const auto& square : board.Squares()) {
        if (!board.OnBoard(square->_x, square->_y))
            continue;
        const int kind = square->_kind;
        // Kinds 16..63 store their family code with the low four bits dropped, e.g. kind 37
        // becomes 37 & 0xf0 = 32; kinds 64..79 store the kind itself.
        if (kind >= 16 && kind <= 63)
            board.SetCellCode(square->_x, square->_y, kind & 0xf0);
        else if (kind >= 64 && kind <= 79)
            board.SetCellCode(square->_x, square->_y, kind);
    }

    BoardState state;
    state.cols = board._cols;
    state.rows = board._rows;
    state.chipCount = board._chipCount;
    state.values = values;
    // At most MAX_CHIP_COLOURS colours are copied, even when the board's count is larger.
    state.chips.assign(board._chips.begin(), board._chips.begin() + std::min(board._chipCount, MAX_CHIP_COLOURS));
    for (int x = 0; x < MAX_BOARD_SIZE; ++x)
        for (int y = 0; y < MAX_BOARD_SIZE; ++y)
            state.kinds[x][y] = board._kinds[x][y];
    for (int x = 0; x < MAX_BOARD_SIZE + 2; ++x)
        for (int y = 0; y < MAX_BOARD_SIZE + 2; ++y)
            state.cells[x][y] = board._cells[x][y];
    WriteBoardState(out, state);
    // Closing flushes the buffer; checking the stream afterwards catches write errors that
    // buffered output would otherwise hide.
    out.close();
    if (!out)
        return LogErrorAndReturn("Board state \"" + path + "\" cannot be written", false);
    return true;
}
