/*
 * Finds same-colour runs of three or more on a colour grid. FindLines marks column and row
 * membership in two flag grids. Groups reads those flags to join crossing lines, while Unmark and
 * TakeThrees clear them, so the order of calls decides what each one sees. A cell with a negative
 * colour never joins a run.
 */
#include "game/board/MatchFinder.h"

#include <algorithm>

namespace {

// Marks the runs of three or more along one line of `length` cells; cell(i) gives the grid position.
// Returns the number of runs found.
template <class Cell, class Colour, class Mark>
int MarkRuns(int length, Cell cell, Colour colourAt, Mark mark)
{
    int runs = 0;
    int start = 0;
    // The loop runs one step past the end so that the last run closes at i == length. With colours
    // 2,2,2,1, at i = 3 the run of three is marked and start moves to 3; at i = 4 the run of one
    // is not marked.
    for (int i = 1; i <= length; ++i) {
        const int colour = colourAt(cell(start));
        // A negative colour is never "same", so each such cell closes its own run of one.
        const bool same = i < length && colour >= 0 && colourAt(cell(i)) == colour;
        if (same)
            continue;
        const int run = i - start;
        if (colour >= 0 && run >= 3) {
            ++runs;
            for (int k = 0; k < run; ++k)
                mark(cell(start + k));
        }
        start = i;
    }
    return runs;
}

} // namespace

MatchFinder::MatchFinder(int cols, int rows)
    : _cols(std::clamp(cols, 0, MAX_BOARD_SIZE)), _rows(std::clamp(rows, 0, MAX_BOARD_SIZE))
{
    for (int x = 0; x < MAX_BOARD_SIZE; ++x)
        for (int y = 0; y < MAX_BOARD_SIZE; ++y) {
            _colour[x][y] = -1;
            _vertical[x][y] = false;
            _horizontal[x][y] = false;
        }
}

void MatchFinder::SetColour(int x, int y, int colour)
{
    if (x >= 0 && x < _cols && y >= 0 && y < _rows)
        _colour[x][y] = colour;
}

int MatchFinder::FindLines()
{
    const auto colourAt = [this](const GamePoint& c) { return _colour[c.x][c.y]; };
    int runs = 0;
    // Marks are only set, never cleared, so a second call adds to the first.
    for (int x = 0; x < _cols; ++x)
        runs += MarkRuns(
            _rows, [x](int i) { return GamePoint(x, i); }, colourAt,
            [this](const GamePoint& c) { _vertical[c.x][c.y] = true; });
    for (int y = 0; y < _rows; ++y)
        runs += MarkRuns(
            _cols, [y](int i) { return GamePoint(i, y); }, colourAt,
            [this](const GamePoint& c) { _horizontal[c.x][c.y] = true; });
    return runs;
}

std::vector<std::vector<GamePoint>> MatchFinder::Groups() const
{
    // Groups works on copies of the flags, so the finder itself is left unchanged.
    bool copyH[MAX_BOARD_SIZE][MAX_BOARD_SIZE];
    bool copyV[MAX_BOARD_SIZE][MAX_BOARD_SIZE];
    for (int x = 0; x < _cols; ++x)
        for (int y = 0; y < _rows; ++y) {
            copyH[x][y] = _horizontal[x][y];
            copyV[x][y] = _vertical[x][y];
        }
    std::vector<std::vector<GamePoint>> groups;
    for (int x = 0; x < _cols; ++x) {
        for (int y = 0; y < _rows; ++y) {
            if (!copyH[x][y] && !copyV[x][y])
                continue;
            std::vector<GamePoint> group;
            std::vector<GamePoint> work{GamePoint(x, y)};
            while (!work.empty()) {
                // Take a row (0,0)-(2,0) and a column (0,0)-(0,2) of one colour. The row walk puts
                // (1,0) and (2,0) in the group and queues (0,0). The column walk from (0,0) then
                // adds (0,0), (0,1) and (0,2), giving a group of five.
                const GamePoint cell = work.front();
                work.erase(work.begin());
                const int cx = cell.x;
                const int cy = cell.y;
                const int colour = _colour[cx][cy];
                const bool alongX = copyH[cx][cy];
                if (!alongX && !copyV[cx][cy])
                    continue;
                auto& walked = alongX ? copyH : copyV;
                auto& other = alongX ? copyV : copyH;
                const auto& flags = alongX ? _horizontal : _vertical;
                const int dx = alongX ? 1 : 0;
                const int dy = alongX ? 0 : 1;
                int sx = cx, sy = cy;
                // Walks back to the start of the run, so a cell in the middle still lists the
                // whole line.
                while (sx - dx >= 0 && sy - dy >= 0 && flags[sx - dx][sy - dy] && _colour[sx - dx][sy - dy] == colour) {
                    sx -= dx;
                    sy -= dy;
                }
                for (; sx < _cols && sy < _rows && flags[sx][sy] && _colour[sx][sy] == colour; sx += dx, sy += dy) {
                    // Clearing the walked flag keeps a cell from being listed twice or from
                    // starting a second group.
                    walked[sx][sy] = false;
                    // A crossing cell waits for its walk along the other line, which lists it.
                    (other[sx][sy] ? work : group).push_back(GamePoint(sx, sy));
                }
            }
            groups.push_back(std::move(group));
        }
    }
    return groups;
}

void MatchFinder::Unmark(int x, int y)
{
    _vertical[x][y] = false;
    _horizontal[x][y] = false;
}

std::vector<MatchFinder::Three> MatchFinder::TakeThrees()
{
    std::vector<Three> threes;
    for (int x = 0; x < _cols; ++x) {
        for (int y = 0; y < _rows; ++y) {
            // Columns win when a cell could start both; the scan goes up each column, so a
            // vertical start is the lowest cell reached.
            const bool vertical = _vertical[x][y] && y + 2 < _rows;
            const bool horizontal = !vertical && _horizontal[x][y] && x + 2 < _cols;
            if (!vertical && !horizontal)
                continue;
            threes.push_back({GamePoint(x, y), vertical});
            for (int k = 0; k < 3; ++k)
                (vertical ? _vertical[x][y + k] : _horizontal[x + k][y]) = false;
        }
    }
    return threes;
}
