/*
 * Runs one emitter of particles: it loads its description from XML or the compact binary form,
 * replaces non-finite values and unusable frame grids, and animates a fixed pool of Particle
 * objects. Reset sizes the pool, staggers each particle's first age below zero and emits it.
 * Update waits for bornTime, ages particles, re-emits those whose life ran out while emitting, and
 * moves through the states _waiting, _emitting, _stopping and _finished. Each Particle evaluates
 * ParticleTracks built from the system's params, either as position curves or as speed and spin.
 * FillQuads and Draw turn living particles into textured quads in g_ParticleMesh.
 */
#include "render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <tinyxml.h>

#include "foundation/ByteBuffer.h"
#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "render/Mesh.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"

namespace {

// Prefix for both particle textures and emitter mask pictures, and shown in the frame-grid error
// line.
const char* const kTextureFolder = "textures/Particles/";

// Storage order, which is also the order of the compact file.
const char* const kParamNames[kParamCount] = {"x",   "y",     "size",  "angle", "v",   "spin",
                                              "red", "green", "blue",  "alpha", "fps", "ySize"};
// The order the XML reader looks the params up in.
const ParticleParamIndex kXmlParamOrder[kParamCount] = {kParamX,   kParamY,    kParamSize, kParamAngle,
                                                        kParamRed, kParamGreen, kParamBlue, kParamAlpha,
                                                        kParamSpin, kParamV,    kParamFps,  kParamYSize};

// Returns the first Param child with the given name, or null when there is none;
// ParticleParam::Load turns null into two zero keys.
const TiXmlElement* FindParamElement(const TiXmlElement* element, const char* name)
{
    for (const TiXmlElement* child = element->FirstChildElement("Param"); child;
         child = child->NextSiblingElement("Param")) {
        const char* childName = child->Attribute("name");
        if (childName && std::string(childName) == name)
            return child;
    }
    return nullptr;
}

void Rotate(float& x, float& y, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The new x is held in rx because the new y still needs the original x.
    const float rx = x * c - y * s;
    y = x * s + y * c;
    x = rx;
}

// Anticlockwise angle of (sx, sy) from the x axis in 0..2pi; 0 for a vector without direction.
float DirectionAngle(float sx, float sy)
{
    const float length = std::sqrt(sx * sx + sy * sy);
    // The negated test also catches a NaN length, not only zero.
    if (!(length > 0.0f))
        return 0.0f;
    // The clamp stops rounding from pushing sx / length just past ±1, where acos would give NaN.
    const float w = std::acos(std::clamp(sx / length, -1.0f, 1.0f));
    // For example, (0, -1) gives acos(0) = pi/2, and since sy < 0 the result is 2pi - pi/2 =
    // 3pi/2.
    return sy < 0.0f ? kTwoPi - w : w;
}

// Truncated to an integer and clamped to a byte; NaN gives 0.
std::uint32_t ToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    // For example, 12.7 gives 12 and 300 gives 255.
    return std::uint32_t(value);
}

std::uint8_t LowByte(std::int32_t value)
{
    // Keeps only the low 8 bits, so 300 becomes 44 and -1 becomes 255.
    return std::uint8_t(value & 0xFF);
}

void ReadXmlFloatDegrees(const TiXmlElement* element, const char* name, float* value)
{
    // The file holds degrees; the value is kept in radians.
    ReadAttributeFloat(element, name, value);
    *value *= kDegreesToRadians;
}

} // namespace

// Particle

void Particle::Init(const ParticleSystem& owner)
{
    displacementX = displacementY = 0.0f;
    direction = 0.0f;
    // The order in which the tracks draw their random factors.
    static const ParticleParamIndex kOrder[] = {kParamX,   kParamY,    kParamSize, kParamAngle,
                                                kParamRed, kParamGreen, kParamBlue, kParamAlpha,
                                                kParamFps, kParamYSize, kParamV,    kParamSpin};
    // kOrder fixes the order in which the params' keys are made, and with it which random draws
    // each param receives.
    tracks.Make(owner.Params(), kOrder, values.data());
    framePhase = 0.0f;
    // AdvanceFrames averages the previous and current fps, so the first step starts from the fps
    // at birth.
    previousFps = values[kParamFps];
    frame = firstFrame;
    // NaN compares unequal to every angle, so the first UpdateVelocity always computes the cosine
    // and sine.
    heading = std::numeric_limits<float>::quiet_NaN();
}

void Particle::UpdateCurves(float dt)
{
    // life is kept at 0.0001 or more by Reset and Update, so t stays finite.
    const float t = age / life;
    for (ParticleParamIndex index : {kParamX, kParamY, kParamSize, kParamAngle, kParamRed, kParamGreen, kParamBlue,
                                     kParamAlpha})
        values[index] = tracks.Value(index, t);
    AdvanceFrames(dt, t);
    values[kParamYSize] = tracks.Value(kParamYSize, t);
}

void Particle::UpdateVelocity(float dt)
{
    const float t = age / life;
    for (ParticleParamIndex index : {kParamSize, kParamAngle, kParamRed, kParamGreen, kParamBlue, kParamAlpha})
        values[index] = tracks.Value(index, t);
    AdvanceFrames(dt, t);
    values[kParamYSize] = tracks.Value(kParamYSize, t);
    // The step moves with the speed and spin of the previous update.
    const float now = direction + values[kParamSpin];
    // The cosine and sine are recomputed only when direction + spin changes between updates.
    if (!(now == heading)) {
        heading = now;
        headingCos = std::cos(now);
        headingSin = std::sin(now);
    }
    // For example, with dt 0.1, speed 50 and heading 0, displacementX grows by 5.
    displacementX += dt * values[kParamV] * headingCos;
    displacementY += dt * values[kParamV] * headingSin;
    values[kParamV] = tracks.Value(kParamV, t);
    values[kParamSpin] = tracks.Value(kParamSpin, t);
}

void Particle::AdvanceFrames(float dt, float t)
{
    // A single-frame grid has nothing to animate, and its fps track is not read.
    if (firstFrame == lastFrame)
        return;
    const float fps = values[kParamFps] = tracks.Value(kParamFps, t);
    // Trapezoid step: with previous fps 10, current fps 20 and dt 0.1, the phase grows by 1.5
    // frames.
    const float step = (previousFps + fps) * dt * 0.5f;
    framePhase += step;
    previousFps = fps;
    // A non-finite phase is dropped so the frame loops below always end.
    if (!std::isfinite(framePhase)) {
        framePhase = 0.0f;
        return;
    }
    // Whole rounds of the grid leave the frame where it is, so a huge step costs no more than two rounds.
    const float frames = float(lastFrame + 1);
    // For example, with lastFrame 3 the grid has 4 frames, so a phase of 9.5 (at least 8) becomes
    // 1.5.
    if (std::fabs(framePhase) >= 2.0f * frames)
        framePhase = std::fmod(framePhase, frames);
    // The sign of the step chooses the direction; a zero step only takes back a negative phase.
    if (step > 0.0f) {
        while (framePhase >= 1.0f) {
            framePhase -= 1.0f;
            frame = frame < lastFrame ? frame + 1 : firstFrame;
        }
    } else {
        while (framePhase < 0.0f) {
            framePhase += 1.0f;
            frame = frame > 0 ? frame - 1 : lastFrame;
        }
    }
}

// ParticleTracks

void ParticleTracks::Layout(const ParticleParam* params)
{
    // Gives each track a contiguous slice of one key block. For example, counts 2, 1 and 0 give
    // first offsets 0, 2 and 3 and a block of 3 keys. This must run before Make, which writes into
    // these slices.
    std::uint32_t first = 0;
    for (int i = 0; i < kParamCount; ++i) {
        Track& track = _tracks[std::size_t(i)];
        track.first = first;
        track.count = std::uint32_t(params[i].TrackKeyCount());
        first += track.count;
    }
    _keys.resize(first);
}

float ParticleTracks::Make(const ParticleParam& param, ParticleParamIndex index)
{
    Track& track = _tracks[index];
    // The cursor restarts at the first key, and low 1 with high 0 is an empty interval that no t
    // can fall in, so no segment counts as stored.
    track.next = 0;
    track.low = 1.0f;
    track.high = 0.0f;
    return param.MakeKeys(_keys.data() + track.first, track.count);
}

float ParticleTracks::Seek(const Track& track, float t) const
{
    const TimeCurve::Key* keys = _keys.data() + track.first;
    // ValueAt moves the track's cursor next, which the checks below read.
    const float value = TimeCurve::ValueAt(keys, track.count, track.next, t);
    const std::uint32_t k = track.next;
    track.low = 1.0f;
    track.high = 0.0f;
    // A segment is stored only when t lies strictly inside (0, 1) and strictly between the key
    // before the cursor and the key at it. For example, with keys at 0, 0.5 and 1 and t 0.3, low
    // is 0 and high is 0.5, and the bounds are clipped to 0..1.
    if (t > 0.0f && t < 1.0f && k > 0 && k < track.count && keys[k - 1].time < t && t < keys[k].time) {
        track.low = std::max(keys[k - 1].time, 0.0f);
        track.high = std::min(keys[k].time, 1.0f);
        track.cubic = TimeCurve::Cubic::Between(keys[k - 1], keys[k]);
    }
    return value;
}

// ParticleSystem

ParticleSystem::ParticleSystem()
{
    for (int i = 0; i < kParamCount; ++i) {
        const auto index = ParticleParamIndex(i);
        // Angle and spin are given in degrees, so their scale turns key values into radians; the
        // other params use scale 1.
        const bool degrees = index == kParamAngle || index == kParamSpin;
        float defaultValue = 0.0f;
        // The default values are 5 for size and 255 for red through alpha, which are adjacent
        // indices; every other param defaults to 0.
        if (index == kParamSize)
            defaultValue = 5.0f;
        else if (index >= kParamRed && index <= kParamAlpha)
            defaultValue = 255.0f;
        _params[i] = ParticleParam(degrees ? kDegreesToRadians : 1.0f, defaultValue);
    }
}

ParticleSystem::~ParticleSystem() = default;

std::unique_ptr<ParticleSystem> ParticleSystem::Clone() const
{
    return std::unique_ptr<ParticleSystem>(new ParticleSystem(*this));
}

void ParticleSystem::Load(const TiXmlElement* element)
{
    // A null element leaves every setting as it was.
    if (!element)
        return;
    // Every param is reloaded, and one without a Param element gets two zero keys, not its default
    // value.
    for (ParticleParamIndex index : kXmlParamOrder)
        _params[index].Load(FindParamElement(element, kParamNames[index]));

    ReadXmlString(element, "name", &_name);
    std::string texture;
    ReadXmlString(element, "texture", &texture);
    // SetTexture runs even when the attribute is missing, using an empty name.
    SetTexture(texture);
    ReadAttributeFloat(element, "lifeInitial", &_lifeInitial);
    ReadAttributeFloat(element, "lifeVariation", &_lifeVariation);
    ReadAttributeFloat(element, "startTime", &_startTime);
    ReadXmlBool(element, "needStartDeadCounter", &_needStartDeadCounter);
    ReadAttributeFloat(element, "deadCountTime", &_deadCountTime);
    ReadAttributeFloat(element, "bornTime", &_bornTime);
    ReadXmlBool(element, "linkedParticles", &_linkedParticles);
    // additive alone defaults to true; every other flag that is missing keeps its current value.
    _additive = true;
    ReadXmlBool(element, "additive", &_additive);
    ReadXmlBool(element, "orientParticles", &_orientParticles);
    ReadXmlBool(element, "isVelocity", &_isVelocity);
    ReadXmlBool(element, "isEqual", &_isEqual);
    ReadAttributeFloat(element, "hotPointX", &_hotPointX);
    ReadAttributeFloat(element, "hotPointY", &_hotPointY);

    std::string type;
    // A missing or unrecognised emitterType leaves _emitterType unchanged.
    if (ReadXmlString(element, "emitterType", &type)) {
        if (type == "point") {
            _emitterType = EmitterType::Point;
        } else if (type == "line") {
            _emitterType = EmitterType::Line;
        } else if (type == "rect") {
            _emitterType = EmitterType::Rect;
        } else if (type == "ellipse") {
            _emitterType = EmitterType::Ellipse;
        } else if (type == "mask") {
            _emitterType = EmitterType::Mask;
            std::string mask;
            ReadXmlString(element, "emitterMask", &mask);
            // The limits start from the mask's current values, so missing attributes keep them;
            // LowByte then truncates each to a byte.
            std::int32_t alphaMin = _mask.AlphaMin(), alphaMax = _mask.AlphaMax();
            ReadXmlInt(element, "emitterAlphaMin", &alphaMin);
            ReadXmlInt(element, "emitterAlphaMax", &alphaMax);
            _mask.SetAlphaMin(LowByte(alphaMin));
            _mask.SetAlphaMax(LowByte(alphaMax));
            float scaleX = 1.0f, scaleY = 1.0f;
            ReadAttributeFloat(element, "emitterScaleX", &scaleX);
            ReadAttributeFloat(element, "emitterScaleY", &scaleY);
            // Scale and alpha limits are set before the mask picture is built.
            SetMaskScale(scaleX, scaleY);
            SetEmitterMask(mask);
        }
    }
    ReadXmlFloatDegrees(element, "emitterAngle", &_emitterAngle);
    ReadXmlFloatDegrees(element, "emitterRange", &_emitterRange);
    ReadXmlFloatDegrees(element, "emitterOrientation", &_emitterOrientation);
    // Only the recognised shape's own attributes give shape values.
    _shapeFirst = _shapeSecond = _shapeThird = 0.0f;
    if (_emitterType == EmitterType::Ellipse) {
        ReadAttributeFloat(element, "ellipseRHor", &_shapeFirst);
        ReadAttributeFloat(element, "ellipseRVert", &_shapeSecond);
        ReadAttributeFloat(element, "ellipseThickness", &_shapeThird);
    } else if (_emitterType == EmitterType::Line) {
        ReadAttributeFloat(element, "lineLength", &_shapeFirst);
    } else if (_emitterType == EmitterType::Rect) {
        ReadAttributeFloat(element, "rectWidth", &_shapeFirst);
        ReadAttributeFloat(element, "rectHeight", &_shapeSecond);
    }
    ReadXmlBool(element, "isAnimation", &_isAnimation);
    ReadXmlInt(element, "frameWidth", &_frameWidth);
    ReadXmlInt(element, "frameHeight", &_frameHeight);
    ReadXmlBool(element, "isScaledNonproportional", &_isScaledNonproportional);
    ReadXmlBool(element, "isEqualCreateTime", &_isEqualCreateTime);
    ReadXmlInt(element, "numOfParticles", &_numOfParticles);
    CheckFiniteValues();
    CheckFrameGrid();
}

bool ParticleSystem::LoadBinary(ByteReader& reader)
{
    // Fields are read in the fixed order of the compact record.
    _name = reader.ReadString();
    _numOfParticles = reader.ReadInt();
    _lifeInitial = reader.ReadFloat();
    _lifeVariation = reader.ReadFloat();
    _startTime = reader.ReadFloat();
    _deadCountTime = reader.ReadFloat();
    _bornTime = reader.ReadFloat();
    _additive = reader.ReadBool();
    _linkedParticles = reader.ReadBool();
    _needStartDeadCounter = reader.ReadBool();
    _orientParticles = reader.ReadBool();
    _isVelocity = reader.ReadBool();
    _isEqual = reader.ReadBool();
    _hotPointX = reader.ReadFloat();
    _hotPointY = reader.ReadFloat();
    const std::string texture = reader.ReadString();
    // Stops before SetTexture when the data ran out, so no texture is looked up from a truncated
    // name.
    if (reader.Failed())
        return false;
    SetTexture(texture);
    // Codes 1 to 4 select a shape; any other value, 0 included, gives a point emitter.
    switch (reader.ReadInt()) {
    case 1:
        _emitterType = EmitterType::Line;
        break;
    case 2:
        _emitterType = EmitterType::Rect;
        break;
    case 3:
        _emitterType = EmitterType::Ellipse;
        break;
    case 4: {
        _emitterType = EmitterType::Mask;
        const std::string mask = reader.ReadString();
        // This bool is read only to step past it.
        reader.ReadBool();
        _mask.SetAlphaMin(LowByte(reader.ReadInt()));
        _mask.SetAlphaMax(LowByte(reader.ReadInt()));
        // scaleX is read into its own statement because the order in which function arguments are
        // evaluated is unspecified, and X must be read before Y.
        const float scaleX = reader.ReadFloat();
        SetMaskScale(scaleX, reader.ReadFloat());
        if (reader.Failed())
            return false;
        SetEmitterMask(mask);
        break;
    }
    default:
        _emitterType = EmitterType::Point;
        break;
    }
    // The compact form stores these angles as whole degrees.
    _emitterAngle = float(reader.ReadInt()) * kDegreesToRadians;
    _emitterRange = float(reader.ReadInt()) * kDegreesToRadians;
    _emitterOrientation = float(reader.ReadInt()) * kDegreesToRadians;
    _shapeFirst = reader.ReadFloat();
    _shapeSecond = reader.ReadFloat();
    _shapeThird = reader.ReadFloat();
    _isAnimation = reader.ReadBool();
    _frameWidth = reader.ReadInt();
    _frameHeight = reader.ReadInt();
    _isScaledNonproportional = reader.ReadBool();
    _isEqualCreateTime = reader.ReadBool();
    // Params come in storage order, which is the order of kParamNames. The first failure returns
    // and leaves the system partly loaded.
    for (ParticleParam& param : _params) {
        if (!param.LoadBinary(reader))
            return false;
    }
    if (reader.Failed())
        return false;
    CheckFiniteValues();
    CheckFrameGrid();
    return true;
}

void ParticleSystem::CheckFiniteValues()
{
    // The fallbacks are 1 for lifeInitial, 0.5 for each hot point coordinate, and 0 for every
    // other value.
    const std::string system = "Particle system \"" + _name + "\": ";
    KeepFinite(_lifeInitial, 1.0f, system + "lifeInitial");
    KeepFinite(_lifeVariation, 0.0f, system + "lifeVariation");
    KeepFinite(_startTime, 0.0f, system + "startTime");
    KeepFinite(_deadCountTime, 0.0f, system + "deadCountTime");
    KeepFinite(_bornTime, 0.0f, system + "bornTime");
    KeepFinite(_hotPointX, 0.5f, system + "hotPointX");
    KeepFinite(_hotPointY, 0.5f, system + "hotPointY");
    KeepFinite(_emitterAngle, 0.0f, system + "emitterAngle");
    KeepFinite(_emitterRange, 0.0f, system + "emitterRange");
    KeepFinite(_emitterOrientation, 0.0f, system + "emitterOrientation");
    for (float* shape : {&_shapeFirst, &_shapeSecond, &_shapeThird})
        KeepFinite(*shape, 0.0f, system + "emitter shape size");
}

int ParticleSystem::FrameColumns() const
{
    if (!_texture || _frameWidth < 1 || _frameHeight < 1)
        return 0;
    // For example, a 256x128 texture with 64x64 frames gives 4 columns and 2 rows. A frame wider
    // or taller than the texture gives 0 columns.
    const int columns = _texture->GetWidth() / _frameWidth;
    return FrameRows() > 0 ? columns : 0;
}

int ParticleSystem::FrameRows() const
{
    if (!_texture || _frameHeight < 1)
        return 0;
    return _texture->GetHeight() / _frameHeight;
}

void ParticleSystem::CheckFrameGrid()
{
    // An animation whose grid holds no whole frame is switched off, so FillQuads uses the full
    // texture.
    if (!_isAnimation || FrameColumns() > 0)
        return;
    LogError("Particle system \"" + _name + "\": frames of " + std::to_string(_frameWidth) + "x" +
             std::to_string(_frameHeight) + " do not fit texture " + kTextureFolder + _textureName +
             ", drawn without animation");
    _isAnimation = false;
}

void ParticleSystem::SetMaskScale(float x, float y)
{
    // A non-finite scale becomes 0.
    KeepFinite(x, 0.0f, "Particle system \"" + _name + "\": emitterScaleX");
    KeepFinite(y, 0.0f, "Particle system \"" + _name + "\": emitterScaleY");
    _mask.SetScaleX(x);
    _mask.SetScaleY(y);
}

void ParticleSystem::SetTexture(const std::string& name)
{
    // The name is kept for the frame-grid error line.
    _textureName = name;
    _texture.reset(g_ResourceManager.GetTexture(kTextureFolder + name));
}

void ParticleSystem::SetEmitterMask(const std::string& name)
{
    _emitterMask = name;
    // An empty name returns before _mask is touched, so mask data built earlier stays in place.
    if (name.empty())
        return;
    // The picture is wanted only for its pixels; its texture is never made.
    RectangleTexture picture(kTextureFolder + name);
    // The pixels are converted to BGRA before Build reads them.
    picture.GetImage().ExpandToBgra();
    _mask.Build(picture.GetImage(), picture.GetWidth(), picture.GetHeight());
}

void ParticleSystem::UploadTexture()
{
    if (_texture)
        _texture->Upload(true);
}

void ParticleSystem::ReleaseTexture()
{
    if (_texture)
        _texture->Release();
}

ParticleParam* ParticleSystem::GetParam(const std::string& name)
{
    for (int i = 0; i < kParamCount; ++i) {
        // Names are matched exactly against kParamNames; an unknown name gives null.
        if (name == kParamNames[i])
            return &_params[i];
    }
    return nullptr;
}

void ParticleSystem::SetKeyValue(const std::string& name, int key, float value)
{
    ParticleParam* param = GetParam(name);
    if (!param || key < 0 || std::size_t(key) >= param->_keys.size())
        return;
    ParticleKey& k = param->_keys[std::size_t(key)];
    // Moves the band so that its centre equals value while keeping its width. For example, lower
    // 10 and upper 20 with value 30 give a shift of 15, so the band becomes 25..35.
    const float shift = value - (k.valueLower + k.valueUpper) * 0.5f;
    k.valueLower += shift;
    k.valueUpper += shift;
}

void ParticleSystem::SetPositionScale(float scale)
{
    // Only x and y are rescaled; the other params keep their scales.
    _params[kParamX]._scale = scale;
    _params[kParamY]._scale = scale;
}

void ParticleSystem::SetNumOfParticles(int count)
{
    // Counts above 99 become kMaxParticles. A negative count is stored as given, but the pool is
    // sized to 0 until Reset clamps the count.
    _numOfParticles = count > 99 ? kMaxParticles : count;
    _particles.resize(std::size_t(std::max(_numOfParticles, 0)));
}

void ParticleSystem::SetParticleCount(int count)
{
    // Sizes the pool without changing _numOfParticles, so the next Reset resizes it back.
    _particles.resize(std::size_t(std::max(count, 0)));
}

float ParticleSystem::DrawLife() const
{
    // The band runs from lifeInitial - lifeVariation to lifeInitial + lifeVariation. A band
    // reaching below 0.0001 can give a life that Reset and Update replace.
    return RandomFloat(_lifeInitial - _lifeVariation, _lifeInitial + _lifeVariation);
}

void ParticleSystem::EmitParticle(Particle& particle, int index)
{
    particle.birthX = _positionX;
    particle.birthY = _positionY;
    float x = 0.0f, y = 0.0f, base = 0.0f;
    switch (_emitterType) {
    case EmitterType::Point:
        break;
    case EmitterType::Ellipse: {
        // Ellipse points use radii drawn within half the thickness of each axis radius, and the
        // particle's base direction points along the drawn angle.
        const float a = RandomFloat(0.0f, kTwoPi);
        const float rx = RandomFloat(_shapeFirst - _shapeThird / 2, _shapeFirst + _shapeThird / 2);
        const float ry = RandomFloat(_shapeSecond - _shapeThird / 2, _shapeSecond + _shapeThird / 2);
        x = rx * std::cos(a);
        y = ry * std::sin(a);
        base = a + _emitterOrientation;
        break;
    }
    case EmitterType::Line:
        x = RandomFloat(-_shapeFirst / 2, _shapeFirst / 2);
        // Line, rect and mask emitters all use a base direction of a quarter turn plus the
        // orientation.
        base = kPi / 2 + _emitterOrientation;
        break;
    case EmitterType::Rect:
        x = RandomFloat(-_shapeFirst / 2, _shapeFirst / 2);
        y = RandomFloat(-_shapeSecond / 2, _shapeSecond / 2);
        base = kPi / 2 + _emitterOrientation;
        break;
    case EmitterType::Mask:
        std::tie(x, y) = _mask.PickPoint(1.0f);
        base = kPi / 2 + _emitterOrientation;
        break;
    }
    // Point emitters keep a zero offset and a base direction of 0.
    if (_emitterType != EmitterType::Point)
        Rotate(x, y, _emitterOrientation);
    particle.offsetX = x;
    particle.offsetY = y;
    particle.Init(*this);
    const float low = _emitterAngle - _emitterRange / 2;
    // direction is set after Init because Init clears it. With _isEqual, directions are spread
    // evenly across the range: for a range of 90° and 4 particles, they start 0°, 22.5°, 45° and
    // 67.5° above low.
    particle.direction =
        base + (_isEqual ? low + _emitterRange * float(index) / float(_particles.size())
                         : RandomFloat(low, _emitterAngle + _emitterRange / 2));
}

void ParticleSystem::Reset()
{
    _time = 0.0f;
    _stopping = false;
    _emitting = true;
    _deadCount = 0;
    _finished = false;
    _waiting = true;
    // The count is clamped to 0..kMaxParticles here, so a negative value set earlier gives an
    // empty pool.
    _numOfParticles = std::clamp(_numOfParticles, 0, kMaxParticles);
    _particles.resize(std::size_t(_numOfParticles));
    const int columns = _isAnimation ? FrameColumns() : 0;
    // Frames are numbered in row-major order: 4 columns and 2 rows give a lastFrame of 7.
    const int lastFrame = columns > 0 ? columns * FrameRows() - 1 : 0;
    const int n = _numOfParticles;
    for (int i = 0; i < n; ++i) {
        Particle& particle = _particles[std::size_t(i)];
        if (_isEqualCreateTime)
            particle.age = n == 1 ? 0.0f : -_startTime * float(i) / float(n);
        else
            particle.age = -(RandomUnit() * (_startTime - 0.001f));
        particle.life = DrawLife();
        // The negated test also replaces a NaN life.
        if (!(particle.life >= 0.0001f))
            particle.life = 0.0001f;
        particle.alive = true;
        particle.firstFrame = 0;
        particle.lastFrame = lastFrame;
        EmitParticle(particle, i);
    }
}

void ParticleSystem::Update(float dt)
{
    // A non-finite step counts as no time passing.
    if (!std::isfinite(dt))
        dt = 0.0f;
    _time += dt;
    if (_time >= _bornTime && _waiting && !_finished) {
        _waiting = false;
        // For example, with bornTime 1, a step of 0.3 that moves _time from 0.9 to 1.2 counts as
        // 0.2.
        dt = _time - _bornTime;  // only the part of the step after bornTime counts
    }
    if (_waiting)
        return;
    const int count = int(_particles.size());
    for (int i = 0; i < count; ++i) {
        Particle& particle = _particles[std::size_t(i)];
        // Until birth, a particle follows the system's position.
        if (particle.age < 0.0f) {
            particle.birthX = _positionX;
            particle.birthY = _positionY;
        }
        particle.age += dt;
        if (particle.age >= particle.life && particle.life > 0.0f) {
            // Only particles that were still alive once stopping began are counted as dead.
            if (_stopping && particle.alive)
                ++_deadCount;
            if (_emitting) {
                const float life = DrawLife();
                // With equal create times, the overshoot carries over. For example, age 2.1 and a
                // new life of 2 give a new age of 0.1.
                particle.age = _isEqualCreateTime ? particle.age - life : 0.0f;
                // A life that is too small or NaN is replaced without re-emitting, so the particle
                // keeps its old offset and tracks.
                if (!(life >= 0.0001f)) {
                    particle.age = 0.0f;
                    particle.life = 0.0001f;
                } else {
                    particle.life = life;
                    EmitParticle(particle, i);
                }
            } else {
                particle.age = 0.0f;
                particle.alive = false;
            }
            if (_linkSource && _linkSource->GetParticleCount() > 0) {
                const int source = RandomInt(0, _linkSource->GetParticleCount());
                // The std::min keeps the index within range if RandomInt can return its upper
                // bound.
                const Particle& from = _linkSource->GetParticle(std::min(source, _linkSource->GetParticleCount() - 1));
                particle.birthX = from.Value(kParamX);
                particle.birthY = from.Value(kParamY);
            }
        }
        // Only born, living particles move; unborn particles only age.
        if (particle.age >= 0.0f && particle.alive) {
            if (_isVelocity)
                particle.UpdateVelocity(dt);
            else
                particle.UpdateCurves(dt);
        }
    }
    if (_needStartDeadCounter && _time >= _deadCountTime) {
        _stopping = true;
        _emitting = false;
    }
    // The system finishes once every particle in the pool has been counted dead.
    if (_deadCount == count) {
        _waiting = true;
        _finished = true;
    }
}

void ParticleSystem::Stop()
{
    // A system that is still waiting for bornTime finishes at once.
    if (_waiting) {
        _finished = true;
        return;
    }
    _stopping = true;
    _emitting = false;
}

int ParticleSystem::FillQuads()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    const D3DCOLOR deviceColor = device.VertexColor();
    // The device colour is split into bytes as alpha, red, green and blue from high to low.
    const float deviceRed = float(deviceColor >> 16 & 0xFF);
    const float deviceGreen = float(deviceColor >> 8 & 0xFF);
    const float deviceBlue = float(deviceColor & 0xFF);
    const float deviceAlpha = float(deviceColor >> 24);
    const float width = float(_texture->GetWidth());
    const float height = float(_texture->GetHeight());
    const int columns = _isAnimation ? FrameColumns() : 0;
    // Each quad takes six vertices, and particles beyond the mesh's capacity are not drawn.
    const std::size_t capacity = g_ParticleMesh._vertices.size() / 6;
    Render::Vertex* out = g_ParticleMesh._vertices.data();

    int drawn = 0;
    for (Particle& particle : _particles) {
        if (std::size_t(drawn) >= capacity)
            break;
        // Unborn, dead and NaN-aged particles are skipped.
        if (!(particle.age >= 0.0f) || !particle.alive)
            continue;
        // The device colour scales each byte; the tint of SetColor and the alpha factor come on top.
        const std::uint32_t red = ToByte(float(ToByte(particle.Value(kParamRed) * deviceRed / 255)) * _colorRed);
        const std::uint32_t green =
            ToByte(float(ToByte(particle.Value(kParamGreen) * deviceGreen / 255)) * _colorGreen);
        const std::uint32_t blue = ToByte(float(ToByte(particle.Value(kParamBlue) * deviceBlue / 255)) * _colorBlue);
        const std::uint32_t alpha =
            ToByte(float(ToByte(particle.Value(kParamAlpha) * deviceAlpha / 255)) * _alphaFactor);
        const D3DCOLOR color = alpha << 24 | red << 16 | green << 8 | blue;

        if (_linkedParticles) {
            // Linked particles follow the system as it moves.
            particle.birthX = _positionX;
            particle.birthY = _positionY;
        }
        float theta = particle.Value(kParamAngle);
        if (_orientParticles) {
            // In velocity mode, the quad turns with the heading; in curve mode, it turns with the
            // slope of the x and y tracks.
            if (_isVelocity) {
                theta += particle.Value(kParamSpin) + particle.direction;
            } else {
                const float t = particle.age / particle.life;
                theta += DirectionAngle(particle.tracks.Slope(kParamX, t), particle.tracks.Slope(kParamY, t));
            }
        }
        const float px = (_isVelocity ? particle.displacementX : particle.Value(kParamX)) + particle.birthX +
                         particle.offsetX;
        const float py = (_isVelocity ? particle.displacementY : particle.Value(kParamY)) + particle.birthY +
                         particle.offsetY;

        const float hx = particle.Value(kParamSize);
        const float hy = _isScaledNonproportional ? particle.Value(kParamYSize) : hx;
        // The quad spans twice the size on each axis, and the hot point shifts it. For example, a
        // size of 5 with hot point 0.5 gives x from -5 to 5, centred on the particle.
        float x0 = 0.0f, x1 = 2 * hx, y0 = 0.0f, y1 = 2 * hy;
        if (_hotPointX != 0.0f || _hotPointY != 0.0f) {
            const float shiftX = -2 * hx * _hotPointX;
            const float shiftY = -2 * hy * _hotPointY;
            x0 += shiftX, x1 += shiftX, y0 += shiftY, y1 += shiftY;
        }

        Render::TexRect uv{0.0f, 1.0f, 0.0f, 1.0f};  // u0, u1, vA, vB
        if (columns > 0) {
            // For example, with 4 columns, frame 6 is column 2 of row 1.
            const int column = particle.frame % columns;
            const int row = particle.frame / columns;
            uv.uLeft = std::clamp(float(_frameWidth * column) / width, 0.0f, 1.0f);
            uv.uRight = std::clamp(float(_frameWidth * (column + 1)) / width, 0.0f, 1.0f);
            // v counts from the top: with frameHeight 64 and texture height 128, row 0 gives vTop
            // 1 and vBottom 0.5.
            uv.vTop = std::clamp(1.0f - float(_frameHeight * row) / height, 0.0f, 1.0f);
            uv.vBottom = std::clamp(1.0f - float(_frameHeight * (row + 1)) / height, 0.0f, 1.0f);
        }

        const float c = std::cos(theta);
        const float s = std::sin(theta);
        // Each corner is rotated by theta about the particle's position and then moved to it.
        auto corner = [&](float x, float y) { return D3DXVECTOR3{x * c - y * s + px, x * s + y * c + py, 0.0f}; };
        D3DXVECTOR3 corners[4] = {corner(x0, y0), corner(x1, y0), corner(x0, y1), corner(x1, y1)};
        _texture->AdjustQuadUV(corners, uv);

        // FillParticleQuad: two triangles (c0, c1, c2) and (c1, c2, c3).
        const auto vertex = [&](int k, float u, float v) {
            return Render::Vertex{corners[k].x, corners[k].y, corners[k].z, color, u, v};
        };
        Render::Vertex* quad = out + std::size_t(drawn) * 6;
        quad[0] = vertex(0, uv.uLeft, uv.vBottom);
        quad[1] = vertex(1, uv.uRight, uv.vBottom);
        quad[2] = vertex(2, uv.uLeft, uv.vTop);
        quad[3] = quad[1];
        quad[4] = quad[2];
        quad[5] = vertex(3, uv.uRight, uv.vTop);
        ++drawn;
    }
    return drawn;
}

void ParticleSystem::Draw()
{
    // Nothing is drawn before bornTime or without a texture.
    if (_waiting || !_texture)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    IDirect3DDevice8* d3d = device._device;
    if (_additive && d3d) {
        // Additive blending adds the source, weighted by its alpha, onto the destination.
        d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    }
    _texture->Bind();
    const int drawn = FillQuads();
    if (drawn > 0) {
        g_ParticleMesh._vertexCount = 6 * drawn;
        device.FillVertexBuffer(g_ParticleMesh);
        device.DrawVertexBuffer(g_ParticleMesh);
    }
    if (_additive && d3d) {
        // The blend state is set back to ordinary alpha blending afterwards.
        d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
}
