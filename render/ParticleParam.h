#pragma once

// One parameter of a particle system: keys over a particle's normalised life (0 birth, 1 death), each
// holding bands of values and gradients that are resolved per particle by a random factor.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/TimeCurve.h"

class ByteReader;
class TiXmlElement;

constexpr float kDegreesToRadians = 0.017453292f;

struct ParticleKey {
    float time = 0.0f;
    bool fixedGrad = false;  // keep the stored gradients instead of computing them
    float valueLower = 0.0f, valueUpper = 0.0f;
    float lgradLower = 0.0f, lgradUpper = 0.0f;
    float rgradLower = 0.0f, rgradUpper = 0.0f;
};

class ParticleParam {
public:
    explicit ParticleParam(float scale = 1.0f, float defaultValue = 0.0f) : _scale(scale), _defaultValue(defaultValue) {}

    // A missing element gives two zero keys at 0 and 1: the value stays 0 over the whole life.
    void Load(const TiXmlElement* element);
    // False when the record is inconsistent (negative key count) or the data ran out.
    bool LoadBinary(ByteReader& reader);

    // Fills one particle's track from the bands and returns its value at birth. Fewer than two keys leave
    // the track alone and give 0.
    float MakeTrack(TimeCurve& track) const;
    // The same into a block of `count` keys, which must be TrackKeyCount(): none below two keys, one for
    // a constant param.
    std::size_t TrackKeyCount() const;
    float MakeKeys(TimeCurve::Key* keys, std::size_t count) const;

    bool operator==(const ParticleParam& other) const;
    bool operator!=(const ParticleParam& other) const { return !(*this == other); }

    bool _similar = false;  // one random factor for every key of a particle
    float _scale = 1.0f;
    float _removal = 0.0f;  // added to every value before scaling
    float _defaultValue = 0.0f;  // compared only
    std::vector<ParticleKey> _keys;

private:
    bool IsConstant() const;
};

// The band factor of a param and the r of every particle formula: GameRand() / 32767.
float RandomUnit();

// A value of an effect file that is no finite number would turn the particles' values into NaN: it is
// reported with an error line and replaced by the fallback.
void KeepFinite(float& value, float fallback, const std::string& what);
