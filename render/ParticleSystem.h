#pragma once

// One emitter of a particle effect: a fixed pool of at most 100 particles born on an emitter shape,
// each following its own curves drawn from the system's parameter bands, re-emitted at death until
// emission stops. All particles share one texture and are drawn in one call.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/TimeCurve.h"
#include "render/MaskEmitter.h"
#include "render/ParticleParam.h"

class ByteReader;
class RectangleTexture;
class TiXmlElement;
class ParticleSystem;

// The twelve params in the order of storage and of the compact file.
enum ParticleParamIndex {
    kParamX,
    kParamY,
    kParamSize,
    kParamAngle,
    kParamV,
    kParamSpin,
    kParamRed,
    kParamGreen,
    kParamBlue,
    kParamAlpha,
    kParamFps,
    kParamYSize,
    kParamCount
};

enum class EmitterType { Point, Line, Rect, Ellipse, Mask };

constexpr int kMaxParticles = 100;

// A particle's curves, one per param, with the keys of all of them in one block that the particle keeps
// from one life to the next: an update reads them in a row instead of from a dozen heap blocks.
class ParticleTracks {
public:
    // Fills every track from the params, in the order given (each draws its random factors); returns the
    // values at birth through `values`.
    template <std::size_t N>
    void Make(const ParticleParam* params, const ParticleParamIndex (&order)[N], float* values)
    {
        Layout(params);
        for (ParticleParamIndex index : order)
            values[index] = Make(params[index], index);
    }
    float Make(const ParticleParam& param, ParticleParamIndex index);
    // Inline for the common case: t still inside the segment of the last value.
    float Value(ParticleParamIndex index, float t) const
    {
        const Track& track = _tracks[index];
        if (t > track.low && t < track.high)
            return track.cubic.Value(t);
        return Seek(track, t);
    }
    float Slope(ParticleParamIndex index, float t) const
    {
        const Track& track = _tracks[index];
        return TimeCurve::SlopeAt(_keys.data() + track.first, track.count, track.next, t);
    }
    const TimeCurve::Key* Keys(ParticleParamIndex index) const { return _keys.data() + _tracks[index].first; }
    std::size_t KeyCount(ParticleParamIndex index) const { return _tracks[index].count; }

private:
    struct Track {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        mutable std::uint32_t next = 0;  // the search hint of TimeCurve::ValueAt
        // The segment of the last value, kept while t stays strictly between its keys (and 0 and 1); an
        // empty range when there is none.
        mutable float low = 1.0f, high = 0.0f;
        mutable TimeCurve::Cubic cubic{};
    };
    float Seek(const Track& track, float t) const;
    // Places each track as its param makes it; the block stays where it is while the counts do.
    void Layout(const ParticleParam* params);

    std::vector<TimeCurve::Key> _keys;
    std::array<Track, kParamCount> _tracks{};
};

struct Particle {
    float life = 0.0f;  // at least 0.0001 once emitted
    float age = 0.0f;   // negative while the first birth is pending
    float offsetX = 0.0f, offsetY = 0.0f;  // on the emitter shape
    float birthX = 0.0f, birthY = 0.0f;    // the emitter's position at birth
    float displacementX = 0.0f, displacementY = 0.0f;  // velocity mode
    float direction = 0.0f;
    bool alive = true;
    int frame = 0;
    int firstFrame = 0, lastFrame = 0;
    float previousFps = 0.0f, framePhase = 0.0f;
    // The velocity step's heading and its cosine and sine: they change only when the spin does.
    float heading = 0.0f, headingCos = 1.0f, headingSin = 0.0f;
    std::array<float, kParamCount> values{};
    ParticleTracks tracks;

    float& Value(ParticleParamIndex index) { return values[index]; }
    float Value(ParticleParamIndex index) const { return values[index]; }

    void Init(const ParticleSystem& owner);
    void UpdateCurves(float dt);
    void UpdateVelocity(float dt);
    void AdvanceFrames(float dt, float t);
};

class ParticleSystem {
public:
    ParticleSystem();
    ~ParticleSystem();
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Deep copy; the texture is shared.
    std::unique_ptr<ParticleSystem> Clone() const;

    void Load(const TiXmlElement* element);
    // False when the record is inconsistent or the data ran out.
    bool LoadBinary(ByteReader& reader);

    void Reset();
    void Update(float dt);
    void Draw();
    void Stop();

    void SetPosition(float x, float y) { _positionX = x, _positionY = y; }
    void SetAlpha(float alpha) { _alphaFactor = alpha; }
    void SetColor(float red, float green, float blue) { _colorRed = red, _colorGreen = green, _colorBlue = blue; }
    void SetTexture(const std::string& name);
    void SetEmitterMask(const std::string& name);
    bool IsFinished() const { return _finished; }
    bool IsEndless() const { return !_needStartDeadCounter; }
    void UploadTexture();
    void ReleaseTexture();

    int GetParticleCount() const { return int(_particles.size()); }
    Particle& GetParticle(int index) { return _particles[std::size_t(index)]; }
    const Particle& GetParticle(int index) const { return _particles[std::size_t(index)]; }
    ParticleParam* GetParam(const std::string& name);
    const ParticleParam& Param(ParticleParamIndex index) const { return _params[index]; }
    const ParticleParam* Params() const { return _params.data(); }
    ParticleParam& Param(ParticleParamIndex index) { return _params[index]; }
    void SetKeyValue(const std::string& name, int key, float value);
    void SetPositionScale(float scale);
    void SetNumOfParticles(int count);
    void SetParticleCount(int count);
    void SetLinkSource(const ParticleSystem* source) { _linkSource = source; }
    RectangleTexture* GetTexture() const { return _texture.get(); }
    const MaskEmitter& GetMaskEmitter() const { return _mask; }
    bool IsWaiting() const { return _waiting; }

    // Values of the effect files.
    std::string _name;
    std::string _textureName;
    float _lifeInitial = 1.0f;
    float _lifeVariation = 0.0f;
    float _startTime = 0.0f;
    bool _needStartDeadCounter = false;
    float _deadCountTime = 0.0f;
    float _bornTime = 0.0f;
    bool _linkedParticles = false;
    bool _additive = false;
    bool _orientParticles = false;
    bool _isVelocity = false;
    bool _isEqual = false;
    float _hotPointX = 0.5f, _hotPointY = 0.5f;
    EmitterType _emitterType = EmitterType::Point;
    std::string _emitterMask;
    float _emitterAngle = 0.0f, _emitterRange = 0.0f, _emitterOrientation = 0.0f;  // radians
    // Ellipse radii and ring width, line length, or rect width and height.
    float _shapeFirst = 1.0f, _shapeSecond = 1.0f, _shapeThird = 1.0f;
    bool _isAnimation = false;
    int _frameWidth = 1, _frameHeight = 1;
    bool _isScaledNonproportional = false;
    bool _isEqualCreateTime = false;
    int _numOfParticles = 1;

private:
    ParticleSystem(const ParticleSystem&) = default;

    void EmitParticle(Particle& particle, int index);
    float DrawLife() const;
    // Columns of the frame grid, or 0 when the frames do not fit the texture.
    int FrameColumns() const;
    int FrameRows() const;
    void CheckFrameGrid();
    void CheckFiniteValues();
    void SetMaskScale(float x, float y);
    int FillQuads();

    std::array<ParticleParam, kParamCount> _params;
    std::shared_ptr<RectangleTexture> _texture;
    std::vector<Particle> _particles;
    MaskEmitter _mask;
    float _positionX = 0.0f, _positionY = 0.0f;
    float _time = 0.0f;
    bool _emitting = true;
    bool _stopping = false;
    int _deadCount = 0;
    bool _waiting = true;
    bool _finished = false;
    float _alphaFactor = 1.0f;
    float _colorRed = 1.0f, _colorGreen = 1.0f, _colorBlue = 1.0f;
    const ParticleSystem* _linkSource = nullptr;
};
