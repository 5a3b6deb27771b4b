#pragma once

#include "foundation/GamePoint.h"
#include "foundation/KeyTrack.h"
#include "gui/EffectList.h"

#include <memory>
#include <vector>

class RectangleTexture;

namespace Map {

// The lock of the bonus-levels button: it shakes, splits into two parts that break into flying pieces,
// and falls away fading, with a burst and a trail.
class LockFall {
public:
    static constexpr float kStartDelay = 2.3f;
    static constexpr float kSplit = 2.5f;
    static constexpr float kLockFade = 1.5f;
    static constexpr float kPieceFade = 1.3f;
    static constexpr float kEnd = 5.0f;

    struct Piece {
        // The piece's cell in its part's picture: texture coordinates and pixels from the lower-left.
        float u0 = 0.0f, u1 = 0.0f, v0 = 0.0f, v1 = 0.0f;
        int x = 0, y = 0, w = 0, h = 0;
        float speed = 0.0f;
        float deceleration = 0.0f;
        float direction = 0.0f;
        float spin = 0.0f;
        float time = 0.0f;
    };
    // Where a piece is u seconds after the split, and how far it has turned (degrees).
    struct Flight {
        float dx = 0.0f;
        float dy = 0.0f;
        float degrees = 0.0f;
    };
    static Flight PieceFlight(const Piece& piece, float u);

    LockFall(int columns, int rows);

    void Set(RectangleTexture* lock, const GamePoint& lockPoint, RectangleTexture* partA, RectangleTexture* partAGlow,
             const GamePoint& partAPoint, RectangleTexture* partB, RectangleTexture* partBGlow,
             const GamePoint& partBPoint, RectangleTexture* after, const GamePoint& afterPoint);
    void Start(bool run);
    void SetDelay(float seconds);
    void Update(float dt);
    void Draw();

    bool IsReady() const { return _ready; }
    bool IsRunning() const { return _running; }
    float GetDelay() const { return _delay; }
    float GetTime() const { return _time; }
    const std::vector<Piece>& PiecesA() const { return _piecesA; }
    const std::vector<Piece>& PiecesB() const { return _piecesB; }
    const std::shared_ptr<EffectList>& Effects() const { return _effects; }
    // The lock's turn in degrees while it shakes, before the split.
    static float ShakeAngle(float time);

private:
    std::vector<Piece> Cut(RectangleTexture* part) const;
    void DrawPieces(RectangleTexture* part, const std::vector<Piece>& pieces, const GamePoint& at, float u) const;
    GamePoint Pivot() const;

    int _columns;
    int _rows;
    bool _ready = false;
    bool _running = false;
    RectangleTexture* _lock = nullptr;
    GamePoint _lockPos{0, 0};
    RectangleTexture* _partA = nullptr;
    RectangleTexture* _partAGlow = nullptr;
    GamePoint _partAPos{0, 0};
    RectangleTexture* _partB = nullptr;
    RectangleTexture* _partBGlow = nullptr;
    GamePoint _partBPos{0, 0};
    RectangleTexture* _after = nullptr;
    GamePoint _afterPos{0, 0};
    std::vector<Piece> _piecesA;
    std::vector<Piece> _piecesB;
    KeyTrack _fadeOut;
    KeyTrack _fadeIn;
    std::shared_ptr<EffectList> _effects;
    EffectRef _fallEffect;
    bool _effectsStarted = false;
    bool _soundPlayed = false;
    float _delay = kStartDelay;
    float _time = 0.0f;
};

} // namespace Map
