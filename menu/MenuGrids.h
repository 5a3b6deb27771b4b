#pragma once

#include "foundation/KeyTrack.h"
#include "render/GGrid.h"

#include <vector>

class RectangleTexture;

// One wandering light spot: its centre X, Y in the texture's unit square and a third track the grid using
// it gives a meaning, each over the time 0..1.
struct GridMeshData {
    KeyTrack x;
    KeyTrack y;
    KeyTrack s;
};

namespace MainMenu {

// Node alphas lit by three soft light spots that wander on random paths and pulse in size.
class AlphaGrid : public GGrid {
public:
    static constexpr int kChannels = 3;
    static constexpr float kPeriod = 3.5f;

    AlphaGrid() = default;
    AlphaGrid(RectangleTexture* texture, unsigned cols, unsigned rows);
    ~AlphaGrid() override = default;

    void Update(float dt) override;

    // The pulse of the spots' radius at a time: 0.18 .. 0.22.
    static float Radius(float time);

    std::vector<GridMeshData> channels;

private:
    void RenewTracks();
};

// Follows a source grid: half its brightness, with nodes pushed away from the source's brighter neighbours.
class OffsetGrid : public GGrid {
public:
    OffsetGrid() = default;
    // Not set up: no nodes until SetSource.
    explicit OffsetGrid(RectangleTexture* texture);
    OffsetGrid(RectangleTexture* texture, GGrid* source);
    ~OffsetGrid() override = default;

    // Null texture keeps the grid's own; without any the grid stays inert.
    void SetSource(RectangleTexture* texture, GGrid* source);
    // Only values above 0.
    void SetScale(float scale);
    float Scale() const { return _scale; }
    GGrid* Source() const { return _source; }
    bool IsReady() const { return visible; }

    void Update(float dt) override;

private:
    GGrid* _source = nullptr;  // not owned
    float _scale = 1.0f;
};

} // namespace MainMenu
