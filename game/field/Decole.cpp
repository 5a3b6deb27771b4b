/*
 * Builds country-specific decorations around the board's filled cells and draws them from a
 * 512×256 texture sheet. A Decole copies the cell grid, and Build runs scans over the grid's
 * vertices. Each vertex gets a four-bit code saying which of its four neighbouring cells are
 * filled. Scan walks lines of vertices in one of six directions. Corner, edge-run, side-run and
 * side-piece passes turn what it reports into corners and runs, and each country's Draw maps them
 * to sheet rectangles. DecoleSet creates the country's subclass, builds it once in Init and draws
 * it on request.
 */
#include "game/field/Decole.h"

#include <algorithm>
#include <cstring>

#include "gui/EffectList.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"

namespace {

// DrawPiece divides pixel coordinates by the sheet size to get texture coordinates from 0 to 1.
constexpr float kSheetWidth = 512.0f;
constexpr float kSheetHeight = 256.0f;

RectangleTexture* SheetTexture(const char* id)
{
    // An unknown id would make the manager load a stray picture: a country without a sheet draws nothing.
    if (!g_ResourceManager._textures.Find(id))
        return nullptr;
    return g_ResourceManager.GetTexture(std::string("#") + id);
}

// The run tracker of one pass.
struct Tracker {
    // open: a run is being counted; count: its length in vertices; startX and startY: the anchor
    // of the run's first counted vertex.
    bool open = false;
    int count = 0;
    int startX = 0;
    int startY = 0;
};

} // namespace

// The clamp keeps columns + 1 and rows + 1, the largest vertex indices the scans use, at most GRID
// − 1.
Decole::Decole(int columns, int rows, const Grid& cells, const char* texture)
    : _columns(std::clamp(columns, 0, GRID - 2)), _rows(std::clamp(rows, 0, GRID - 2))
{
    // The grid is copied, so later changes to the caller's cells do not change the decoration.
    std::memcpy(_cells, cells, sizeof(_cells));
    if (texture)
        _texture = SheetTexture(texture);
}

int Decole::VertexCode(int k, int r) const
{
    // Vertex (k, r) touches cells (k−1, r), (k, r), (k−1, r−1) and (k, r−1), which set bits 1, 2,
    // 4 and 8 when filled. Cells outside the grid count as empty. Code 0 lies outside the shape
    // and 15 inside; for example, 8 means that only cell (k, r−1) is filled.
    const auto filled = [this](int c, int w) { return c >= 0 && c < GRID && w >= 0 && w < GRID && _cells[c][w] > 0; };
    return (filled(k - 1, r) ? 1 : 0) | (filled(k, r) ? 2 : 0) | (filled(k - 1, r - 1) ? 4 : 0) |
           (filled(k, r - 1) ? 8 : 0);
}

Decole::PassCodes Decole::CodesOf(Pass pass)
{
    // Each pass has three codes, used as its start, straight and end codes. For example, 12 is a
    // vertex with cells (k−1, r−1) and (k, r−1) filled and the other two empty.
    switch (pass) {
    case Pass::Top: return {8, 12, 4};
    case Pass::Bottom: return {2, 3, 1};
    case Pass::LeftUp: return {2, 10, 8};
    case Pass::LeftDown: return {8, 10, 2};
    case Pass::RightDown: return {4, 5, 1};
    case Pass::RightUp: return {1, 5, 4};
    }
    return {0, 0, 0};
}

template <class Visit> void Decole::Scan(Pass pass, Visit visit) const
{
    // Top walks each column from r = rows + 1 down to 1, and Bottom from 1 upward. Left passes
    // walk each row from k 1 rightward, Right passes from k = columns + 1 leftward. Up passes take
    // the rows from r 1, Down passes from the last row. Vertex index 0 is never visited.
    const int kMax = _columns + 1;
    const int rMax = _rows + 1;
    const bool columnLines = pass == Pass::Top || pass == Pass::Bottom;
    const int lines = columnLines ? kMax : rMax;
    const int length = columnLines ? rMax : kMax;
    const int end = CodesOf(pass).end;
    for (int line = 0; line < lines; ++line) {
        bool found = false;
        for (int step = 0; step < length; ++step) {
            int k = 0, r = 0;
            switch (pass) {
            case Pass::Top: k = line + 1, r = rMax - step; break;
            case Pass::Bottom: k = line + 1, r = step + 1; break;
            case Pass::LeftUp: r = line + 1, k = step + 1; break;
            case Pass::LeftDown: r = rMax - line, k = step + 1; break;
            case Pass::RightDown: r = rMax - line, k = kMax - step; break;
            case Pass::RightUp: r = line + 1, k = kMax - step; break;
            }
            const int code = VertexCode(k, r);
            // Vertices with code 0 or 15 are skipped. The first remaining vertex of a line is
            // visited with first set to true; later ones are visited only when they carry the
            // pass's end code.
            if (code == 0 || code == 15)
                continue;
            if (!found) {
                found = true;
                visit(k, r, code, true);
            } else if (code == end) {
                visit(k, r, code, false);
            }
        }
    }
}

void Decole::CornerPass(Pass pass, std::vector<DecoleCorner>& out) const
{
    // Only a line's first border vertex counts, and only the four one-cell codes of Top and
    // Bottom. The first flag is set for codes 8 and 2, the second for the Top pass.
    Scan(pass, [&](int k, int r, int code, bool first) {
        if (!first)
            return;
        const int x = AnchorX(k), y = AnchorY(r);
        if (pass == Pass::Top && code == 8)
            out.push_back({x, y, true, true, code});
        else if (pass == Pass::Top && code == 4)
            out.push_back({x, y, false, true, code});
        else if (pass == Pass::Bottom && code == 2)
            out.push_back({x, y, true, false, code});
        else if (pass == Pass::Bottom && code == 1)
            out.push_back({x, y, false, false, code});
    });
}

void Decole::EdgeRunPass(Pass pass, int threshold, bool closeOnEnd, std::vector<DecoleRun>& out) const
{
    const PassCodes codes = CodesOf(pass);
    Tracker run;
    // The tracker lives across lines, so a run spans consecutive lines whose first vertex is
    // straight. A start or end vertex emits an open run that reached the threshold, resets the
    // tracker and reopens it, except that with closeOnEnd an end vertex leaves it closed. Straight
    // vertices lengthen only an open run and anchor it at the first one. With threshold 4, a
    // start, five straights and an end emit one run of 5.
    Scan(pass, [&](int k, int r, int code, bool first) {
        if (!first)
            return;
        if (code == codes.start || code == codes.end) {
            const bool wasOpen = run.open;
            if (run.open && run.count >= threshold)
                out.push_back({run.startX, run.startY, run.count});
            if (wasOpen)
                run.count = 0, run.startX = 0, run.startY = 0;
            run.open = !(closeOnEnd && code == codes.end);
        } else if (code == codes.straight && run.open) {
            if (run.count == 0)
                run.startX = AnchorX(k), run.startY = AnchorY(r);
            ++run.count;
        }
    });
}

void Decole::SideRunPass(Pass pass, int startThreshold, int endThreshold, std::vector<DecoleRun>& out) const
{
    const PassCodes codes = CodesOf(pass);
    Tracker run;
    // A start vertex emits the previous run if it reached startThreshold, then opens a new run of
    // count 1 anchored there. Straight vertices lengthen an open run. An end vertex adds one if
    // the run is open, emits at endThreshold and resets. With thresholds of 3, a start, a straight
    // and an end emit a run of 3.
    Scan(pass, [&](int k, int r, int code, bool first) {
        if (!first) {
            // An end corner further inside the line closes the run; count and start stay.
            run.open = false;
            return;
        }
        if (code == codes.start) {
            if (run.count >= startThreshold)
                out.push_back({run.startX, run.startY, run.count});
            run.open = true, run.startX = AnchorX(k), run.startY = AnchorY(r), run.count = 1;
        } else if (code == codes.straight) {
            if (run.open)
                ++run.count;
        } else if (code == codes.end) {
            if (run.open)
                ++run.count;
            if (run.count >= endThreshold)
                out.push_back({run.startX, run.startY, run.count});
            run.open = false, run.count = 0, run.startX = 0, run.startY = 0;
        }
    });
}

void Decole::SidePiecePass(Pass pass, std::vector<DecoleRun>& out) const
{
    const PassCodes codes = CodesOf(pass);
    Tracker run;
    // Cuts sides into pieces: once the count reaches 3, the next straight vertex emits the piece
    // and starts a new one there. An end vertex emits the remainder, plus one if the run is open,
    // when that makes at least 3. A start, five straights and an end give pieces of 3 and 4.
    Scan(pass, [&](int k, int r, int code, bool first) {
        if (!first) {
            run.open = false;
            return;
        }
        if (code == codes.start) {
            run.open = true;
            if (run.count >= 3)
                out.push_back({run.startX, run.startY, run.count});
            run.startX = AnchorX(k), run.startY = AnchorY(r), run.count = 1;
        } else if (code == codes.straight) {
            run.open = true;
            if (run.count >= 3) {
                out.push_back({run.startX, run.startY, run.count});
                run.startX = AnchorX(k), run.startY = AnchorY(r), run.count = 0;
            }
            ++run.count;
        } else if (code == codes.end) {
            const int sum = run.count + (run.open ? 1 : 0);
            if (sum >= 3)
                out.push_back({run.startX, run.startY, sum});
            run.count = 0, run.startX = 0, run.startY = 0, run.open = false;
        }
    });
}

void Decole::BindSheet() const
{
    if (_texture)
        _texture->Bind();
}

void Decole::DrawPiece(int x, int y, int w, int h, int tx0, int tx1, int ty0, int ty1) const
{
    if (!_texture)
        return;
    // Draws the sheet rectangle tx0..tx1 × ty0..ty1, given in pixels, as a w×h quad at x, y; for
    // example, x pixels 200..280 become 0.390625..0.546875.
    Render::g_RenderDevice.DrawTextureOriented(x, y, w, h, float(tx0) / kSheetWidth, float(tx1) / kSheetWidth,
                                               float(ty0) / kSheetHeight, float(ty1) / kSheetHeight, 0);
}

// ---------------------------------------------------------------------------------------------------------

void WildWestDecole::Build()
{
    // Top corners, plus top edge runs of at least 4 straight vertices.
    CornerPass(Pass::Top, _topCorners);
    EdgeRunPass(Pass::Top, 4, false, _topRuns);
}

void WildWestDecole::Draw(int ox, int oy)
{
    BindSheet();
    for (const DecoleCorner& c : _topCorners) {
        if (c.leftEnd)
            DrawPiece(ox + c.x - 3, oy + c.y + 24, 23, 40, 37, 60, 15, 55);
        else
            DrawPiece(ox + c.x + 20, oy + c.y + 24, 23, 40, 60, 83, 15, 55);
    }
    for (const DecoleRun& run : _topRuns)
        DrawPiece(ox + run.x + 20 * run.count - 84, oy + run.y, 168, 80, 200, 368, 56, 136);
}

void ItalyDecole::Build()
{
    EdgeRunPass(Pass::Top, 5, false, _topRuns);
}

void ItalyDecole::Draw(int ox, int oy)
{
    BindSheet();
    for (const DecoleRun& run : _topRuns)
        DrawPiece(ox + run.x + 20 * (run.count - 1) - 84, oy + run.y, 216, 80, 200, 416, 55, 135);
}

// The torch particle list is created along with the decoration.
EnglandDecole::EnglandDecole(int columns, int rows, const Grid& cells)
    : Decole(columns, rows, cells, "scope_tex3"), _torches(EffectList::Create())
{
}

void EnglandDecole::Build()
{
    CornerPass(Pass::Top, _corners);
    CornerPass(Pass::Bottom, _corners);
    SideRunPass(Pass::LeftDown, 3, 3, _leftRuns);
    SideRunPass(Pass::RightDown, 3, 3, _rightRuns);
}

namespace {

int EnglandRunY(int oy, const DecoleRun& run)
{
    // Raises the side piece by 40 pixels per half run, with one more step for even counts: a count
    // of 3 gives 80, a count of 4 gives 120.
    const int g = run.count % 2 == 0 ? 2 : 1;
    return oy + run.y - 40 * ((run.count + g) / 2);
}

} // namespace

void EnglandDecole::Draw(int ox, int oy)
{
    BindSheet();
    for (const DecoleCorner& c : _corners) {
        const int y = c.topSide ? oy + c.y : oy + c.y - 40;
        const int ty0 = c.topSide ? 175 : 95;
        if (c.leftEnd)
            DrawPiece(ox + c.x, y, 40, 80, 360, 400, ty0, ty0 + 80);
        else
            DrawPiece(ox + c.x, y, 40, 80, 400, 440, ty0, ty0 + 80);
    }
    // Torches are placed only once, on the first Draw, because their positions need the draw
    // origin; a later change of origin does not move them.
    if (!_torchesPlaced) {
        for (const DecoleRun& run : _leftRuns) {
            if (IEffect* torch = _torches->AddEffect("match3_England_torch"))
                torch->SetPosition(float(ox + run.x - 40 + 43), float(EnglandRunY(oy, run) + 97));
        }
        for (const DecoleRun& run : _rightRuns) {
            if (IEffect* torch = _torches->AddEffect("match3_England_torch"))
                torch->SetPosition(float(ox + run.x + 41), float(EnglandRunY(oy, run) + 97));
        }
        _torchesPlaced = true;
    }
    _torches->DrawAll();
    // The sheet is bound again after the torches are drawn, before the side pieces are drawn over
    // them.
    BindSheet();
    for (const DecoleRun& run : _leftRuns)
        DrawPiece(ox + run.x - 40, EnglandRunY(oy, run), 80, 160, 200, 280, 16, 176);
    for (const DecoleRun& run : _rightRuns)
        DrawPiece(ox + run.x, EnglandRunY(oy, run), 80, 160, 280, 360, 16, 176);
}

void ChinaDecole::Build()
{
    const PassCodes codes = CodesOf(Pass::Top);
    // Top runs of at least 3; an end vertex closes the run until the next start vertex.
    EdgeRunPass(Pass::Top, 3, true, _topRuns);
    Scan(Pass::Top, [&](int k, int r, int code, bool first) {
        if (!first)
            return;
        // A corner counts when two filled cells run inward from it along the top row.
        if ((code == codes.end && VertexCode(k - 1, r) == codes.straight) ||
            (code == codes.start && VertexCode(k + 1, r) == codes.straight))
            _topCorners.push_back({AnchorX(k), AnchorY(r), code == codes.start, true, code});
    });
    // _highestY becomes the largest corner y. Only corners on that row are drawn, and of those
    // only the leftmost and rightmost.
    for (const DecoleCorner& c : _topCorners)
        _highestY = std::max(_highestY, c.y);
    for (const DecoleCorner& c : _topCorners) {
        if (c.y != _highestY)
            continue;
        _leftmostX = std::min(_leftmostX, c.x);
        _rightmostX = std::max(_rightmostX, c.x);
    }
}

void ChinaDecole::Draw(int ox, int oy)
{
    BindSheet();
    for (const DecoleRun& run : _topRuns)
        DrawPiece(ox + run.x + 20 * (run.count + 1) - 84, oy + run.y, 124, 70, 300, 424, 176, 246);
    for (const DecoleCorner& c : _topCorners) {
        if (c.y != _highestY || (c.x != _leftmostX && c.x != _rightmostX))
            continue;
        if (c.code == 4)
            DrawPiece(ox + c.x - 28, oy + c.y - 30, 80, 80, 280, 360, 96, 176);
        else
            DrawPiece(ox + c.x - 12, oy + c.y - 30, 80, 80, 200, 280, 96, 176);
    }
}

void ScandinaviaDecole::Build()
{
    SideRunPass(Pass::LeftUp, 4, 4, _leftStanding);
    SideRunPass(Pass::LeftDown, 8, 8, _leftHanging);
    // Right hanging runs are emitted at 4 when a new start arrives, but they need 8 when they
    // close at an end vertex.
    SideRunPass(Pass::RightDown, 4, 8, _rightHanging);
    SideRunPass(Pass::RightUp, 4, 4, _rightStanding);
    CornerPass(Pass::Top, _corners);
    CornerPass(Pass::Bottom, _corners);
}

void ScandinaviaDecole::Draw(int ox, int oy)
{
    BindSheet();
    for (const DecoleRun& run : _leftHanging)
        DrawPiece(ox + run.x + 3, oy + run.y - 120, 40, 110, 280, 320, 138, 248);
    for (const DecoleRun& run : _rightHanging)
        DrawPiece(ox + run.x + 14, oy + run.y - 120, 40, 110, 280, 320, 138, 248);
    for (const DecoleRun& run : _leftStanding)
        DrawPiece(ox + run.x + 2, oy + run.y + 40, 40, 110, 280, 320, 138, 248);
    for (const DecoleRun& run : _rightStanding)
        DrawPiece(ox + run.x + 14, oy + run.y + 40, 40, 110, 280, 320, 138, 248);
    // The table's order: top-left, top-right, bottom-left, bottom-right.
    for (int code : {8, 4, 2, 1}) {
        for (const DecoleCorner& c : _corners) {
            if (c.code != code)
                continue;
            switch (code) {
            case 8: DrawPiece(ox + c.x - 40, oy + c.y, 80, 80, 200, 280, 15, 95); break;
            case 4: DrawPiece(ox + c.x, oy + c.y, 80, 80, 200, 280, 96, 176); break;
            case 2: DrawPiece(ox + c.x - 40, oy + c.y - 40, 80, 80, 280, 360, 15, 95); break;
            default: DrawPiece(ox + c.x, oy + c.y - 40, 80, 80, 320, 400, 95, 175); break;
            }
        }
    }
}

void JapanDecole::Build()
{
    EdgeRunPass(Pass::Top, 5, true, _topRuns);
}

void JapanDecole::Draw(int ox, int oy)
{
    BindSheet();
    // A count of 5 puts the 160-wide piece at run.x + 20.
    for (const DecoleRun& run : _topRuns)
        DrawPiece(ox + run.x + 20 * run.count - 80, oy + run.y, 160, 70, 280, 440, 176, 246);
}

void GreeceDecole::Build()
{
    SideRunPass(Pass::LeftUp, 3, 3, _leftRuns);
    SideRunPass(Pass::RightDown, 3, 3, _rightRuns);
}

void GreeceDecole::Draw(int ox, int oy)
{
    BindSheet();
    for (const DecoleRun& run : _leftRuns)
        DrawPiece(ox + run.x - 8, oy + run.y, 52, 160, 228, 280, 16, 176);
    for (const DecoleRun& run : _rightRuns)
        DrawPiece(ox + run.x, oy + run.y - 120, 52, 160, 280, 332, 16, 176);
}

void AfricaDecole::Build()
{
    EdgeRunPass(Pass::Top, 3, false, _topRuns);
    EdgeRunPass(Pass::Bottom, 3, false, _bottomRuns);
    // SidePiecePass cuts each side into pieces of at least three vertices, and each piece is drawn
    // as one 40×160 picture.
    SidePiecePass(Pass::LeftDown, _leftPieces);
    SidePiecePass(Pass::RightDown, _rightPieces);
}

void AfricaDecole::Draw(int ox, int oy)
{
    BindSheet();
    for (const DecoleRun& run : _topRuns)
        DrawPiece(ox + run.x + 20 * run.count - 84, oy + run.y + 5, 160, 40, 200, 360, 136, 176);
    for (const DecoleRun& run : _bottomRuns)
        DrawPiece(ox + run.x + 20 * (run.count + 1) - 84, oy + run.y - 40, 120, 80, 200, 320, 55, 135);
    for (const DecoleRun& run : _leftPieces)
        DrawPiece(ox + run.x, oy + run.y - 120, 40, 160, 360, 400, 136, 256);
    for (const DecoleRun& run : _rightPieces)
        DrawPiece(ox + run.x, oy + run.y - 120, 40, 160, 400, 440, 136, 256);
}

// ---------------------------------------------------------------------------------------------------------

void DecoleSet::Init(int country, int columns, int rows, const Decole::Grid& cells)
{
    _country = country;
    // Countries 1 to 7 have their own decoration; any other number, including 0 and negative
    // numbers, gets the Africa one. Build runs only here, so the grid must be complete before
    // Init.
    switch (country) {
    case 1: _current = std::make_unique<WildWestDecole>(columns, rows, cells); break;
    case 2: _current = std::make_unique<ItalyDecole>(columns, rows, cells); break;
    case 3: _current = std::make_unique<EnglandDecole>(columns, rows, cells); break;
    case 4: _current = std::make_unique<ChinaDecole>(columns, rows, cells); break;
    case 5: _current = std::make_unique<ScandinaviaDecole>(columns, rows, cells); break;
    case 6: _current = std::make_unique<JapanDecole>(columns, rows, cells); break;
    case 7: _current = std::make_unique<GreeceDecole>(columns, rows, cells); break;
    default: _current = std::make_unique<AfricaDecole>(columns, rows, cells); break;
    }
    _current->Build();
}

void DecoleSet::Draw(int originX, int originY)
{
    // Before Init there is no decoration, and nothing is drawn.
    if (_current)
        _current->Draw(originX, originY);
}
