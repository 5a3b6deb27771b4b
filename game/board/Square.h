#pragma once

#include <string>

#include "foundation/FloatPoint.h"
#include "foundation/GamePoint.h"

class ParticleEffect;

// Which frames of the chip animation play and how. The drawing binds the animation resource named
// by `name` and shows `frame`; the model only keeps the playback state, so squares need no renderer.
struct SquareAnim {
    std::string name;  // "ChipAnim1".."ChipAnim16" for chip kinds, empty otherwise
    int first = 0;
    int last = 0;
    int frame = 0;
    bool loop = true;
    bool playing = false;
    int playbackMode = 0;
    int flags = 0;
    float elapsed = 0.0f;  // seconds into the current frame
};

// One square standing on a board cell. A plain record owned by the board's square list.
class Square {
public:
    Square(int x, int y, float posX, float posY, int kind);
    Square(const Square&) = delete;
    Square& operator=(const Square&) = delete;
    ~Square() = default;

    void SetupAnim();
    void Select();
    void Unselect();
    void StartLight();
    void ResetAnim();
    void FinishJump();
    void ReleaseEffects();
    // Shakes the square: the offset moves by factor * dt along its wobble speeds and bounces off -1 and 1.
    void Wobble(float factor, float dt);
    // Binds the texture of the chip animation for drawing (nothing for squares without one).
    void BindTexture() const;
    // Advances the chip animation by `seconds` at `frameTime` seconds a frame; a light that has played
    // through ends.
    void Update(float seconds, float frameTime);

    // How attached particle effects are let go; the field installs the particle system's release. Without
    // one the pointers are only forgotten (the model never owns effects itself). A sand storm's effect
    // belongs to its square (`owned`: stopped when asked, then deleted); a time bomb's fuse runs in the
    // field's own effect list, so letting it go stops it and the list drops it once its sparks are out.
    using EffectRelease = void (*)(ParticleEffect* effect, bool stop, bool owned);
    static void SetEffectRelease(EffectRelease release);
    static void ReleaseEffect(ParticleEffect* effect, bool stop);
    static void StopFuse(ParticleEffect* fuse);

    // Idle wobble speed of one axis: -10..9.
    static int RandomWobbleSpeed();

    int _x;
    int _y;
    int _kind;
    SquareAnim _anim;
    float _alpha = 0.0f;
    float _spin = 0.0f;
    float _posX;
    float _posY;
    float _posZ = 0.0f;
    bool _selected = false;
    bool _lit = false;
    float _phase = 0.0f;
    float _period = 0.0f;
    float _idleScale = 1.0f;
    bool _jumping = false;
    float _jumpSpeed = 0.0f;
    float _jumpTime = 0.0f;
    float _jumpDuration = 0.0f;
    float _jumpGravity = 0.0f;
    float _restY = 0.0f;
    bool _hasTimeBomb = false;
    float _timeBombTime = 0.0f;
    FloatPoint _wobble;  // the shake offset, each coordinate within -1 .. 1
    int _wobbleDirX = 0;
    int _wobbleDirY = 0;
    bool _timeBombExpired = false;
    ParticleEffect* _effect = nullptr;
    ParticleEffect* _stormEffect = nullptr;
    bool _isSand = false;
    float _sandLevel = 0.0f;
    bool _sandGrowing = false;
    bool _isSandstorm = false;
    bool _ownsStormEffect = true;
};

// Orders cells by row, then by column.
struct CellLess {
    bool operator()(const GamePoint& a, const GamePoint& b) const;
};
