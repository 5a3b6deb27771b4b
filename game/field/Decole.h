#pragma once

#include <array>
#include <memory>
#include <vector>

class EffectList;
class RectangleTexture;

// A run of border vertices found by a pass: its anchor (relative to the board origin) and its length.
struct DecoleRun {
    int x;
    int y;
    int count;
};

// An outer corner of the outline.
struct DecoleCorner {
    int x;
    int y;
    bool leftEnd;
    bool topSide;
    int code = 0;  // China: the vertex code that qualified the corner
};

// The ornaments of one country around the board outline: computed once per level from the cell grid
// (Build), then drawn every frame. Cells are taken as 40 pixels; the country's sheet is 512 x 256.
class Decole {
public:
    static constexpr int GRID = 22;
    using Grid = int[GRID][GRID];

    Decole(int columns, int rows, const Grid& cells, const char* texture);
    virtual ~Decole() = default;
    Decole(const Decole&) = delete;
    Decole& operator=(const Decole&) = delete;

    virtual void Build() {}
    virtual void Draw(int originX, int originY) { (void)originX, (void)originY; }

    // Vertex (k, r), k = 1 .. columns + 1, r = 1 .. rows + 1: 1 upper-left cell, 2 upper-right,
    // 4 lower-left, 8 lower-right, each when filled.
    int VertexCode(int k, int r) const;
    // 20 pixels left of and below the vertex's corner point.
    static int AnchorX(int k) { return 40 * k - 60; }
    static int AnchorY(int r) { return 40 * r - 60; }

    RectangleTexture* Texture() const { return _texture; }

protected:
    enum class Pass { Top, Bottom, LeftUp, LeftDown, RightDown, RightUp };
    struct PassCodes {
        int start, straight, end;
    };
    static PassCodes CodesOf(Pass pass);
    // Calls visit(k, r, code, first) for the first border vertex of each line of the pass, and for the
    // later vertices of the line that carry the pass's end code (first = false).
    template <class Visit> void Scan(Pass pass, Visit visit) const;

    // The pass kinds every country combines.
    void CornerPass(Pass pass, std::vector<DecoleCorner>& out) const;
    // closeOnEnd: the end corner closes the run (else every corner leaves it open).
    void EdgeRunPass(Pass pass, int threshold, bool closeOnEnd, std::vector<DecoleRun>& out) const;
    void SideRunPass(Pass pass, int startThreshold, int endThreshold, std::vector<DecoleRun>& out) const;
    void SidePiecePass(Pass pass, std::vector<DecoleRun>& out) const;

    // One piece: the integer rectangle and its texel rectangle on the sheet.
    void DrawPiece(int x, int y, int w, int h, int tx0, int tx1, int ty0, int ty1) const;
    void BindSheet() const;

    int _cells[GRID][GRID];
    int _columns;
    int _rows;
    RectangleTexture* _texture = nullptr;
};

class WildWestDecole : public Decole {
public:
    WildWestDecole(int columns, int rows, const Grid& cells) : Decole(columns, rows, cells, "scope_tex1") {}
    void Build() override;
    void Draw(int originX, int originY) override;
    std::vector<DecoleCorner> _topCorners;
    std::vector<DecoleRun> _topRuns;
};

class ItalyDecole : public Decole {
public:
    ItalyDecole(int columns, int rows, const Grid& cells) : Decole(columns, rows, cells, "scope_tex2") {}
    void Build() override;
    void Draw(int originX, int originY) override;
    std::vector<DecoleRun> _topRuns;
};

class EnglandDecole : public Decole {
public:
    EnglandDecole(int columns, int rows, const Grid& cells);
    void Build() override;
    void Draw(int originX, int originY) override;
    std::vector<DecoleCorner> _corners;
    std::vector<DecoleRun> _leftRuns;
    std::vector<DecoleRun> _rightRuns;
    bool _torchesPlaced = false;
    // The torches' particle effects; a rebuilt decoration drops the list and its effects with it.
    std::shared_ptr<EffectList> _torches;
};

class ChinaDecole : public Decole {
public:
    ChinaDecole(int columns, int rows, const Grid& cells) : Decole(columns, rows, cells, "scope_tex4") {}
    void Build() override;
    void Draw(int originX, int originY) override;
    std::vector<DecoleRun> _topRuns;
    std::vector<DecoleCorner> _topCorners;
    int _highestY = -9999;
    int _leftmostX = 9999;
    int _rightmostX = -9999;
};

class ScandinaviaDecole : public Decole {
public:
    ScandinaviaDecole(int columns, int rows, const Grid& cells) : Decole(columns, rows, cells, "scope_tex5") {}
    void Build() override;
    void Draw(int originX, int originY) override;
    std::vector<DecoleRun> _leftHanging;
    std::vector<DecoleRun> _rightHanging;
    std::vector<DecoleRun> _leftStanding;
    std::vector<DecoleRun> _rightStanding;
    std::vector<DecoleCorner> _corners;
};

class JapanDecole : public Decole {
public:
    JapanDecole(int columns, int rows, const Grid& cells) : Decole(columns, rows, cells, "scope_tex6") {}
    void Build() override;
    void Draw(int originX, int originY) override;
    std::vector<DecoleRun> _topRuns;
};

class GreeceDecole : public Decole {
public:
    GreeceDecole(int columns, int rows, const Grid& cells) : Decole(columns, rows, cells, "scope_tex7") {}
    void Build() override;
    void Draw(int originX, int originY) override;
    std::vector<DecoleRun> _leftRuns;
    std::vector<DecoleRun> _rightRuns;
};

class AfricaDecole : public Decole {
public:
    AfricaDecole(int columns, int rows, const Grid& cells) : Decole(columns, rows, cells, "scope_tex8") {}
    void Build() override;
    void Draw(int originX, int originY) override;
    std::vector<DecoleRun> _topRuns;
    std::vector<DecoleRun> _bottomRuns;
    std::vector<DecoleRun> _leftPieces;
    std::vector<DecoleRun> _rightPieces;
};

// The decoration of the current country, rebuilt for every level the field builds.
class DecoleSet {
public:
    // Countries outside 1 .. 7 take Africa's decoration.
    void Init(int country, int columns, int rows, const Decole::Grid& cells);
    // Nothing before the first Init.
    void Draw(int originX, int originY);
    int Country() const { return _country; }
    Decole* Current() const { return _current.get(); }

private:
    int _country = 0;
    std::unique_ptr<Decole> _current;
};
