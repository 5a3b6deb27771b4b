/*
 * Two grid animations for the menu. AlphaGrid moves kChannels soft spots across its nodes. Each
 * spot's x, y and sharpness follow random key tracks over kPeriod, renewed at each period so they
 * continue without a jump, and the node alphas sum the spots' coverage. OffsetGrid reads a source
 * grid of the same size: each node gets half the source alpha, and each lit source node pushes its
 * eight neighbours away from it.
 */
#include "menu/MenuGrids.h"

#include "foundation/Random.h"

#include <algorithm>
#include <cmath>

namespace MainMenu {

namespace {

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// Gives -1, 0 or 1.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

void RandomTrack(KeyTrack& track)
{
    // One to three segments with evenly spaced keys; n = 2 puts keys at 0, 0.5 and 1.
    const int n = RandomInt(1, 3);
    for (int i = 0; i <= n; ++i)
        track.AddKey(float(i) / float(n), RandomFloat(0.0f, 1.0f));
}

// Goes on from where the old track ends, to n new random keys.
KeyTrack ContinuedTrack(const KeyTrack& old, float low, float high)
{
    KeyTrack track;
    // Starting from the old end value keeps the renewal from jumping.
    track.AddKey(0.0f, old.GetValue(1.0f));
    const int n = RandomInt(1, 3);
    for (int t = 1; t <= n; ++t)
        track.AddKey(float(t) / float(n), RandomFloat(low, high));
    return track;
}

} // namespace

AlphaGrid::AlphaGrid(RectangleTexture* texture_, unsigned cols_, unsigned rows_) : GGrid(texture_, cols_, rows_)
{
    channels.resize(kChannels);
    for (GridMeshData& channel : channels) {
        RandomTrack(channel.x);
        RandomTrack(channel.y);
        RandomTrack(channel.s);
    }
}

float AlphaGrid::Radius(float t)
{
    // The sine term runs 0..1, so the radius varies between 0.18 and 0.22.
    return 0.2f * (0.9f + 0.2f * (0.5f + 0.5f * std::sin(t)));
}

void AlphaGrid::RenewTracks()
{
    for (GridMeshData& channel : channels) {
        channel.x = ContinuedTrack(channel.x, 0.25f, 0.75f);
        channel.y = ContinuedTrack(channel.y, 0.25f, 0.75f);
        channel.s = ContinuedTrack(channel.s, 0.3f, 0.9f);
    }
}

void AlphaGrid::Update(float dt)
{
    // Subtracting the period keeps the overshoot, and the tracks renew at that moment.
    if (time > kPeriod) {
        time -= kPeriod;
        RenewTracks();
    }
    for (auto& column : nodes)
        for (GridNode& node : column)
            node.colour.a = 0;
    const float radius = Radius(time);
    // Dividing each spot by the channel count lets all spots overlapping fully reach 255.
    const float share = channels.empty() ? 1.0f : float(channels.size());
    for (const GridMeshData& channel : channels) {
        const float p = channel.x.GetValue(time / kPeriod);
        const float q = channel.y.GetValue(time / kPeriod);
        const float s = channel.s.GetValue(time / kPeriod);
        for (auto& column : nodes) {
            for (GridNode& node : column) {
                const float d = std::hypot(node.u - p, node.v - q);
                // Full at the centre and falling to 0 at radius / s. With radius 0.2, s 0.5 and d
                // 0.2, coverage is 0.5.
                const float c = Clamp01(1.0f - d * s / radius);
                // The sum passes through a byte at each step, so every addition is truncated.
                node.colour.a = std::uint8_t(255.0f * Clamp01(node.colour.a / 255.0f + c / share));
            }
        }
    }
    // The clock advances after drawing, so this frame shows the time before dt.
    time += dt;
}

OffsetGrid::OffsetGrid(RectangleTexture* texture_)
{
    SetTexture(texture_);
}

OffsetGrid::OffsetGrid(RectangleTexture* texture_, GGrid* source) : _source(source)
{
    if (source)
        Init(texture_, source->cols, source->rows);
    else
        SetTexture(texture_);
}

void OffsetGrid::SetSource(RectangleTexture* texture_, GGrid* source)
{
    _source = source;
    // Falls back to the current texture. Without a texture or a source nothing is rebuilt, though
    // the source is still stored.
    RectangleTexture* use = texture_ ? texture_ : texture;
    if (!use || !source)
        return;
    Init(use, source->cols, source->rows);
}

void OffsetGrid::SetScale(float scale)
{
    // Zero or negative scales are ignored.
    if (scale > 0.0f)
        _scale = scale;
}

void OffsetGrid::Update(float /*dt*/)
{
    // Sizes are checked, not assumed: a source rebuilt to another size leaves this grid at rest.
    if (!visible || !_source || _source->cols != cols || _source->rows != rows || _source->nodes.size() != nodes.size())
        return;
    // Nodes span cols + 1 by rows + 1, so both ends are inclusive.
    for (unsigned c = 0; c <= cols; ++c) {
        for (unsigned r = 0; r <= rows; ++r) {
            GridNode& node = nodes[c][r];
            node.dx = node.dy = 0.0f;
            const float a = _source->nodes[c][r].colour.a / 255.0f;
            node.colour.a = std::uint8_t(255.0f * Clamp01(a / 2.0f));
        }
    }
    for (int j = 0; j <= int(cols); ++j) {
        for (int i = 0; i <= int(rows); ++i) {
            // A full source alpha with scale 1 pushes by 3. Each neighbour moves by the sign of
            // its offset from the pushing node, and a node's offset is the sum of every push it
            // receives.
            const float push = _source->nodes[j][i].colour.a / 255.0f * 3.0f * _scale;
            if (push == 0.0f)
                continue;
            for (int k = std::max(j - 1, 0); k <= std::min(j + 1, int(cols)); ++k) {
                for (int m = std::max(i - 1, 0); m <= std::min(i + 1, int(rows)); ++m) {
                    if (k == j && m == i)
                        continue;
                    nodes[k][m].dx += Sign(k - j) * push;
                    nodes[k][m].dy += Sign(m - i) * push;
                }
            }
        }
    }
}

} // namespace MainMenu
