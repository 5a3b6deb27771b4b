/*
 * Loads a particle parameter's keys from XML or from the compact binary form, keeps every value
 * finite and the keys in time order, and turns them into per-particle TimeCurve tracks. Load and
 * LoadBinary fill _similar, _removal and _keys. TrackKeyCount decides how many track keys a
 * particle needs: none below two keys, one when IsConstant holds, otherwise one per key. MakeTrack
 * or MakeKeys then fill that many keys by blending each key's lower and upper bands with a random
 * factor, adding _removal and multiplying by _scale, and return the value at time 0. operator==
 * compares every field within a small tolerance.
 */
#include "render/ParticleParam.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

#include "foundation/ByteBuffer.h"
#include "foundation/Random.h"
#include "foundation/TimeCurve.h"
#include "foundation/XmlReaders.h"
#include "log/HtmlLog.h"

namespace {

bool Near(float a, float b, float tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// The compact form stores near-zero values and gradients as 0.
float ReadKeyFloat(ByteReader& reader)
{
    const float value = reader.ReadFloat();
    // Only magnitudes up to 0.01 are zeroed: 0.005 and -0.01 become 0, while 0.02 is kept.
    return std::fabs(value) <= 0.01f ? 0.0f : value;
}

void KeepKeyFinite(ParticleKey& key)
{
    // Time is checked as well, so a non-finite time becomes 0 and the later sort moves that key to
    // the front.
    for (float* value : {&key.time, &key.valueLower, &key.valueUpper, &key.lgradLower, &key.lgradUpper,
                         &key.rgradLower, &key.rgradUpper})
        KeepFinite(*value, 0.0f, "Particle parameter key value");
}

// A track is read between neighbouring keys, so keys must come in time order: a file that gives them in
// another order has them sorted (equal times keep the file's order).
void SortKeys(std::vector<ParticleKey>& keys)
{
    const auto earlier = [](const ParticleKey& a, const ParticleKey& b) { return a.time < b.time; };
    // Lists that are already ordered, including empty and single-key lists, pass without an error
    // line.
    if (std::is_sorted(keys.begin(), keys.end(), earlier))
        return;
    LogError("Particle parameter keys are out of time order; they are sorted");
    std::stable_sort(keys.begin(), keys.end(), earlier);
}

} // namespace

void KeepFinite(float& value, float fallback, const std::string& what)
{
    // Rejects NaN and both infinities; the fallback itself is not checked.
    if (std::isfinite(value))
        return;
    LogError(what + " is not a finite number; " + FloatToString(fallback) + " used");
    value = fallback;
}

float RandomUnit()
{
    // The division is done in float, so the result is a fraction rather than an integer quotient
    // of 0 or 1.
    return float(GameRand()) / float(GAME_RAND_MAX);
}

void ParticleParam::Load(const TiXmlElement* element)
{
    _keys.clear();
    // With no element, _similar and _removal keep whatever they held before, because they are
    // reset only below.
    if (!element) {
        _keys.resize(2);
        _keys[1].time = 1.0f;
        return;
    }
    // Reset first so that attributes missing from this element give false and 0 rather than values
    // from an earlier load.
    _similar = false;
    _removal = 0.0f;
    ReadXmlBool(element, "similar", &_similar);
    ReadAttributeFloat(element, "removal", &_removal);
    KeepFinite(_removal, 0.0f, "Particle parameter removal");
    // Keys are taken in document order, and any attribute a Key lacks keeps the ParticleKey
    // default of 0 or false.
    for (const TiXmlElement* child = element->FirstChildElement("Key"); child;
         child = child->NextSiblingElement("Key")) {
        ParticleKey key;
        ReadAttributeFloat(child, "time", &key.time);
        ReadXmlBool(child, "fixedGrad", &key.fixedGrad);
        ReadAttributeFloat(child, "valueLower", &key.valueLower);
        ReadAttributeFloat(child, "valueUpper", &key.valueUpper);
        ReadAttributeFloat(child, "lgradLower", &key.lgradLower);
        ReadAttributeFloat(child, "lgradUpper", &key.lgradUpper);
        ReadAttributeFloat(child, "rgradLower", &key.rgradLower);
        ReadAttributeFloat(child, "rgradUpper", &key.rgradUpper);
        KeepKeyFinite(key);
        _keys.push_back(key);
    }
    SortKeys(_keys);
}

bool ParticleParam::LoadBinary(ByteReader& reader)
{
    reader.ReadString();  // the name: the record's position decides which param it is
    _similar = reader.ReadBool();
    _removal = reader.ReadFloat();
    KeepFinite(_removal, 0.0f, "Particle parameter removal");
    const std::int32_t count = reader.ReadInt();
    // Returns before _keys is cleared, so a rejected record leaves the previous keys in place.
    if (count < 0) {
        LogError("Particle parameter with a negative key count");
        return false;
    }
    _keys.clear();
    // Every key takes bytes of the file, so a count larger than the data stops at its end.
    for (std::int32_t i = 0; i < count && !reader.Failed(); ++i) {
        ParticleKey key;
        // The time is read raw, not through ReadKeyFloat, so a key time of 0.005 keeps its value.
        key.time = reader.ReadFloat();
        key.fixedGrad = reader.ReadBool();
        key.valueLower = ReadKeyFloat(reader);
        key.valueUpper = ReadKeyFloat(reader);
        key.lgradLower = ReadKeyFloat(reader);
        key.lgradUpper = ReadKeyFloat(reader);
        key.rgradLower = ReadKeyFloat(reader);
        key.rgradUpper = ReadKeyFloat(reader);
        KeepKeyFinite(key);
        _keys.push_back(key);
    }
    SortKeys(_keys);
    // When the data ran out, the keys read so far stay in _keys, sorted, and false is returned.
    return !reader.Failed();
}

bool ParticleParam::IsConstant() const
{
    // Requires exactly two keys; the key times and fixedGrad are not compared.
    if (_keys.size() != 2)
        return false;
    const ParticleKey& a = _keys[0];
    const ParticleKey& b = _keys[1];
    for (const ParticleKey& key : _keys) {
        if (!Near(key.valueUpper, key.valueLower, 0.01f) || !Near(key.lgradUpper, key.lgradLower, 0.01f) ||
            !Near(key.rgradUpper, key.rgradLower, 0.01f))
            return false;
    }
    // Key 1's upper band must match key 0's lower band within 0.01; for example, keys with value
    // bands (5, 5.005) and (5.009, 5.009) count as constant.
    return Near(b.valueUpper, a.valueLower, 0.01f) && Near(b.lgradUpper, a.lgradLower, 0.01f) &&
           Near(b.rgradUpper, a.rgradLower, 0.01f);
}

std::size_t ParticleParam::TrackKeyCount() const
{
    if (_keys.size() < 2)
        return 0;
    return IsConstant() ? 1 : _keys.size();
}

float ParticleParam::MakeTrack(TimeCurve& track) const
{
    const std::size_t count = TrackKeyCount();
    if (count == 0)
        return 0.0f;
    // Refilled in place: a particle's track keeps its storage from one life to the next.
    track.Keys().resize(count);
    // The key count was sized by TrackKeyCount, so MakeKeys takes its one-key or per-key path to
    // match.
    return MakeKeys(track.Keys().data(), count);
}

float ParticleParam::MakeKeys(TimeCurve::Key* keys, std::size_t count) const
{
    if (count == 0)
        return 0.0f;
    // A constant param takes the first key's lower band and time, so no random factor is drawn.
    if (count == 1) {
        const ParticleKey& first = _keys[0];
        keys[0] = TimeCurve::Key{first.time, (first.valueLower + _removal) * _scale, first.lgradLower * _scale,
                                 first.rgradLower * _scale, std::uint8_t(first.fixedGrad)};
    } else {
        // f lies in 0..0.999, so the upper band is approached but never fully reached. For
        // example, with lower 10, upper 20, f 0.5, _removal 2 and _scale 1, the value is (10 + 5 +
        // 2) * 1 = 17.
        float f = RandomUnit() * 0.999f;
        // The loop writes _keys.size() entries, so count must equal that size here.
        for (std::size_t i = 0; i < _keys.size(); ++i) {
            const ParticleKey& key = _keys[i];
            keys[i] = TimeCurve::Key{key.time,
                                     (key.valueLower + f * (key.valueUpper - key.valueLower) + _removal) * _scale,
                                     (key.lgradLower + f * (key.lgradUpper - key.lgradLower)) * _scale,
                                     (key.rgradLower + f * (key.rgradUpper - key.rgradLower)) * _scale,
                                     std::uint8_t(key.fixedGrad)};
            // Without _similar, each key draws a fresh factor. With _similar, one factor places
            // every key at the same fraction of its band.
            if (!_similar)
                f = RandomUnit() * 0.999f;
        }
    }
    // Slopes are set up after all keys are written, because a key's slope may use its neighbours;
    // the value at t = 0 is then read with a fresh cursor.
    TimeCurve::SetupSlopes(keys, count);
    std::uint32_t next = 0;
    return TimeCurve::ValueAt(keys, count, next, 0.0f);
}

bool ParticleParam::operator==(const ParticleParam& other) const
{
    // Keys are compared by index, so the same keys in a different order are unequal.
    constexpr float kTolerance = 0.0001f;
    if (_similar != other._similar || !Near(_defaultValue, other._defaultValue, kTolerance) ||
        !Near(_scale, other._scale, kTolerance) || !Near(_removal, other._removal, kTolerance) ||
        _keys.size() != other._keys.size())
        return false;
    for (std::size_t i = 0; i < _keys.size(); ++i) {
        const ParticleKey& a = _keys[i];
        const ParticleKey& b = other._keys[i];
        if (a.fixedGrad != b.fixedGrad || !Near(a.time, b.time, kTolerance) ||
            !Near(a.valueLower, b.valueLower, kTolerance) || !Near(a.valueUpper, b.valueUpper, kTolerance) ||
            !Near(a.lgradLower, b.lgradLower, kTolerance) || !Near(a.lgradUpper, b.lgradUpper, kTolerance) ||
            !Near(a.rgradLower, b.rgradLower, kTolerance) || !Near(a.rgradUpper, b.rgradUpper, kTolerance))
            return false;
    }
    return true;
}
