/*
 * Serialises particle effects into a ByteBuffer in a fixed field order. A file is a version number
 * and an effect count followed by effect records. Each record is a name, a system count and the
 * systems. Each system is its scalar settings, an optional mask block, its emitter angles and
 * shape, and one block per animated parameter. No tags mark the fields, so a reader must consume
 * them in exactly this order.
 */
#include "tools/demogen/ParticleFileWriter.h"

#include <cmath>

#include "foundation/ByteBuffer.h"
#include "render/ParticleEffect.h"

namespace {

// Slot i is written under kParamNames[i], so this order must follow ParticleParamIndex.
const char* const kParamNames[kParamCount] = {"x",   "y",     "size",  "angle", "v",   "spin",
                                              "red", "green", "blue",  "alpha", "fps", "ySize"};

// The compact form keeps emitter angles in whole degrees.
std::int32_t Degrees(float radians)
{
    // 0.7854 radians becomes 45; fractions of a degree are lost.
    return std::int32_t(std::lround(radians / kDegreesToRadians));
}

// Point falls through to 0, as does any value outside the listed cases.
std::int32_t EmitterTypeCode(EmitterType type)
{
    switch (type) {
    case EmitterType::Line:
        return 1;
    case EmitterType::Rect:
        return 2;
    case EmitterType::Ellipse:
        return 3;
    case EmitterType::Mask:
        return 4;
    case EmitterType::Point:
        break;
    }
    return 0;
}

// Each key holds its time, the fixed-gradient flag, then six floats: lower and upper value, lower
// and upper left gradient, and lower and upper right gradient.
void WriteParam(ByteBuffer& out, const char* name, const ParticleParam& param)
{
    out.WriteString(name);
    out.WriteBool(param._similar);
    out.WriteFloat(param._removal);
    out.WriteInt(std::int32_t(param._keys.size()));
    for (const ParticleKey& key : param._keys) {
        out.WriteFloat(key.time);
        out.WriteBool(key.fixedGrad);
        for (float value : {key.valueLower, key.valueUpper, key.lgradLower, key.lgradUpper, key.rgradLower,
                            key.rgradUpper})
            out.WriteFloat(value);
    }
}

} // namespace

void WriteParticleSystem(ByteBuffer& out, const ParticleSystem& system)
{
    out.WriteString(system._name);
    out.WriteInt(system._numOfParticles);
    out.WriteFloat(system._lifeInitial);
    out.WriteFloat(system._lifeVariation);
    out.WriteFloat(system._startTime);
    out.WriteFloat(system._deadCountTime);
    out.WriteFloat(system._bornTime);
    out.WriteBool(system._additive);
    out.WriteBool(system._linkedParticles);
    out.WriteBool(system._needStartDeadCounter);
    out.WriteBool(system._orientParticles);
    out.WriteBool(system._isVelocity);
    out.WriteBool(system._isEqual);
    out.WriteFloat(system._hotPointX);
    out.WriteFloat(system._hotPointY);
    out.WriteString(system._textureName);
    out.WriteInt(EmitterTypeCode(system._emitterType));
    // Only mask emitters carry this block: the mask name, a false flag, the alpha range and the
    // two scales.
    if (system._emitterType == EmitterType::Mask) {
        const MaskEmitter& mask = system.GetMaskEmitter();
        out.WriteString(system._emitterMask);
        out.WriteBool(false);
        out.WriteInt(mask.AlphaMin());
        out.WriteInt(mask.AlphaMax());
        out.WriteFloat(mask.ScaleX());
        out.WriteFloat(mask.ScaleY());
    }
    // The three emitter angles go out as rounded whole degrees; the shape values after them stay
    // floats.
    out.WriteInt(Degrees(system._emitterAngle));
    out.WriteInt(Degrees(system._emitterRange));
    out.WriteInt(Degrees(system._emitterOrientation));
    out.WriteFloat(system._shapeFirst);
    out.WriteFloat(system._shapeSecond);
    out.WriteFloat(system._shapeThird);
    out.WriteBool(system._isAnimation);
    out.WriteInt(system._frameWidth);
    out.WriteInt(system._frameHeight);
    out.WriteBool(system._isScaledNonproportional);
    out.WriteBool(system._isEqualCreateTime);
    // All kParamCount parameter blocks follow in index order.
    for (int i = 0; i < kParamCount; ++i)
        WriteParam(out, kParamNames[i], system.Param(ParticleParamIndex(i)));
}

void WriteParticleEffect(ByteBuffer& out, const ParticleEffect& effect)
{
    out.WriteString(effect.GetName());
    out.WriteInt(std::int32_t(effect.GetSystemCount()));
    for (std::size_t i = 0; i < effect.GetSystemCount(); ++i)
        WriteParticleSystem(out, effect.GetSystem(i));
}

void WriteParticleFile(ByteBuffer& out, const std::vector<const ParticleEffect*>& effects)
{
    // The format version, written first in every file.
    out.WriteInt(2);
    out.WriteInt(std::int32_t(effects.size()));
    // Each pointer is dereferenced, so the vector must not hold null entries.
    for (const ParticleEffect* effect : effects)
        WriteParticleEffect(out, *effect);
}
