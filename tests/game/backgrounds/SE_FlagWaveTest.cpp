/*
 * Builds flag grids and reads their vertices back from the recorded draws, one draw per cell. The
 * checks are that the left column and, with isUpStatic, the rows named by the stop values never
 * move while inner nodes sway. Other checks cover the wait envelope, the vertex shading and how
 * cell counts are bounded for missing, negative or huge grid sizes.
 */
#include "game/backgrounds/SE_FlagWave.h"

#include "BackgroundFixture.h"

#include <cmath>

namespace {

class SE_FlagWaveTest : public BackgroundTest {
protected:
    // Node positions of the drawn grid, (c, r) -> corner, from the recorded cells.
    struct Node {
        float x, y;
        D3DCOLOR color;
    };
    // Rebuilds corner positions from draws recorded column by column, rows inside. Vertex k of a
    // cell lands on (i, j) shifted by offsets[k], so corners shared by neighbouring cells are
    // written again with the later cell's values.
    std::map<std::pair<int, int>, Node> Nodes(int columns, int rows)
    {
        std::map<std::pair<int, int>, Node> nodes;
        EXPECT_EQ(size_t(columns * rows), _recording->draws.size());
        const int offsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        size_t cell = 0;
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows && cell < _recording->draws.size(); ++j, ++cell) {
                const auto& draw = _recording->draws[cell];
                for (int k = 0; k < 4; ++k) {
                    const auto& v = draw.vertices[size_t(k)];
                    nodes[{i + offsets[k][0], j + offsets[k][1]}] = Node{v.eyeX, v.eyeY, v.color};
                }
            }
        return nodes;
    }
};

TEST_F(SE_FlagWaveTest, LeftColumnAndStaticTopRowsHoldStill)
{
    AddTexture("Flag", 64, 64);
    // nX=3 and nY=3 give 4 by 4 cells, so on a 64 px texture each cell is 16 px and node (c, r)
    // rests at (100 + 16c, 200 + 16r).
    auto flag = Make<SE_FlagWave>(
        R"(<Sprite type="FlagWave" texture="Flag" x="100" y="200" nX="3" nY="3" ampX="10" ampY="6" isUpStatic="1" stopUp1="-100" stopUp2="-200"/>)");
    for (int frame = 0; frame < 5; ++frame) {
        flag->Update(0.3f);
        _recording->draws.clear();
        flag->Draw();
        auto nodes = Nodes(4, 4);
        for (int r = 0; r <= 4; ++r) {
            EXPECT_FLOAT_EQ(100.0f, nodes[std::make_pair(0, r)].x) << "left column, row " << r;
            EXPECT_FLOAT_EQ(200.0f + 16.0f * float(r), nodes[std::make_pair(0, r)].y);
        }
        for (int c = 0; c <= 4; ++c)
            for (int r = 3; r <= 4; ++r) {
                EXPECT_FLOAT_EQ(100.0f + 16.0f * float(c), nodes[std::make_pair(c, r)].x) << c << "," << r;
                EXPECT_FLOAT_EQ(200.0f + 16.0f * float(r), nodes[std::make_pair(c, r)].y) << c << "," << r;
            }
        // Nodes (2, 1) and (2, 2) rest at x = 100 + 32 = 132, so a nonzero total means at least
        // one of them moved.
        const float moved = std::fabs(nodes[std::make_pair(2, 1)].x - 132.0f) + std::fabs(nodes[std::make_pair(2, 2)].x - 132.0f);
        EXPECT_GT(moved, 0.0f) << "inner nodes sway";
    }
}

TEST_F(SE_FlagWaveTest, WaitEnvelopeAndColouring)
{
    AddTexture("Flag", 32, 32);
    // With isWait=3 the envelope starts at 0 and follows max(0, sin(t / 3) - 0.2): at t=1 that is
    // 0.327 - 0.2 = 0.127, and at t=12 sin 4 is negative, so it is 0.
    auto waiting = Make<SE_FlagWave>(R"(<Sprite type="FlagWave" texture="Flag" nY="1" isWait="3"/>)");
    EXPECT_FLOAT_EQ(0.0f, waiting->GetEnvelope());
    const float times[] = {1.0f, 4.0f, 9.0f, 12.0f};
    float t = 0.0f;
    for (float until : times) {
        waiting->Update(until - t);
        t = until;
        EXPECT_NEAR(std::max(0.0f, std::sin(t / 3.0f) - 0.2f), waiting->GetEnvelope(), 1e-5f) << t;
    }

    // Without a wait the envelope is 1, and with isNotColorize every node stays white.
    auto steady = Make<SE_FlagWave>(R"(<Sprite type="FlagWave" texture="Flag" nY="1" isNotColorize="1"/>)");
    steady->Update(0.5f);
    EXPECT_FLOAT_EQ(1.0f, steady->GetEnvelope());
    _recording->draws.clear();
    steady->Draw();
    for (const auto& node : Nodes(1, 2))
        EXPECT_EQ(0xFFFFFFFFu, node.second.color);

    auto tinted = Make<SE_FlagWave>(R"(<Sprite type="FlagWave" texture="Flag" nY="1"/>)");
    _recording->draws.clear();
    tinted->Draw();
    const auto nodes = Nodes(1, 2);
    const D3DCOLOR first = nodes.at({0, 0}).color;
    // sin(-0.1) is about -0.0998, so 235 - 1.997 gives 233.003, truncated to 233 in each channel.
    const int level = int(235.0f + 20.0f * std::sin(-0.1f));
    EXPECT_EQ(D3DCOLOR(0xFF000000u | unsigned(level) * 0x010101u), first);
}

TEST_F(SE_FlagWaveTest, GridSizesWithoutRowsOrOutOfBoundsAreSafe)
{
    AddTexture("Flag", 32, 32);
    const struct {
        const char* attributes;
        int cells;
    } cases[] = {
        {"", 1},                     // nX, nY absent: one cell, no division by zero
        {R"(nX="2" nY="1")", 6},
        {R"(nX="-7" nY="1")", 1},    // logged, one cell
        {R"(nX="100000" nY="3")", 1},
    };
    for (const auto& c : cases) {
        auto flag = Make<SE_FlagWave>(std::string(R"(<Sprite type="FlagWave" texture="Flag" isUpStatic="1" )") +
                                      c.attributes + "/>");
        flag->Update(0.1f);
        _recording->draws.clear();
        flag->Draw();
        EXPECT_EQ(size_t(c.cells), _recording->draws.size()) << c.attributes;
    }
    EXPECT_TRUE(LogHas("bad grid size"));
}

} // namespace
