#pragma once

#include "ResourceFixtures.h"
#include "render/RectangleTexture.h"

#include <algorithm>
#include <memory>

// One recorded quad by its extent in drawing units and the texture rectangle it samples.
struct RecordedQuad {
    float x0, x1, y0, y1;
    float u0, u1, v0, v1;
    // The u of the leftmost vertex: a mirrored quad samples its right edge there.
    float uAtLeft;
    D3DCOLOR colors[4];
};

inline RecordedQuad QuadOf(const D3D8::RecordedDraw& draw)
{
    RecordedQuad q{1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f, 0.0f, {}};
    float leftmost = 1e9f;
    for (size_t i = 0; i < draw.vertices.size(); ++i) {
        const D3D8::RecordedVertex& v = draw.vertices[i];
        q.x0 = std::min(q.x0, v.eyeX);
        q.x1 = std::max(q.x1, v.eyeX);
        q.y0 = std::min(q.y0, v.eyeY);
        q.y1 = std::max(q.y1, v.eyeY);
        q.u0 = std::min(q.u0, v.u);
        q.u1 = std::max(q.u1, v.u);
        q.v0 = std::min(q.v0, v.v);
        q.v1 = std::max(q.v1, v.v);
        if (v.eyeX < leftmost) {
            leftmost = v.eyeX;
            q.uAtLeft = v.u;
        }
        if (i < 4)
            q.colors[i] = v.color;
    }
    return q;
}

inline void ExpectExtent(const RecordedQuad& q, float x0, float x1, float y0, float y1)
{
    EXPECT_FLOAT_EQ(q.x0, x0);
    EXPECT_FLOAT_EQ(q.x1, x1);
    EXPECT_FLOAT_EQ(q.y0, y0);
    EXPECT_FLOAT_EQ(q.y1, y1);
}

// Drawables on the recording device, in a folder of their own, with textures made in memory.
class DrawableTest : public RecordedResourceTest {
protected:
    void TearDown() override
    {
        _textures.clear();
        RecordedResourceTest::TearDown();
    }

    // A w x h texture in video memory, its picture as wide as the texture.
    RectangleTexture* MakeTexture(int width, int height)
    {
        _textures.push_back(std::make_unique<RectangleTexture>(width, height, uint8_t(255)));
        _textures.back()->Upload(true);
        return _textures.back().get();
    }

    std::vector<RecordedQuad> Quads() const
    {
        std::vector<RecordedQuad> quads;
        for (const D3D8::RecordedDraw& draw : _recording->draws)
            quads.push_back(QuadOf(draw));
        return quads;
    }

    std::vector<std::unique_ptr<RectangleTexture>> _textures;
};
