#pragma once

#include <cstdint>
#include <string>

// low when value < low, high when value > high; the bounds come first.
float ClampFloat(float low, float high, float value);
// Halves round away from zero.
int RoundToInt(float x);
// x truncated toward zero and held inside int's range; NaN gives 0. Values from data files may be anything.
int SaturateToInt(double x);
// a + b held inside int's range.
int SaturatingAdd(int a, int b);
// Eased progress: even acceleration over [0, in], constant speed, even deceleration over [1 - out, 1].
float ease(float t, float in, float out);
// a - b * trunc(a / b), with the sign of a; a when b is 0.
float getPeriod(float a, float b);
// a + trunc((b - a) * t); the low eight bits are the interpolated byte.
int LerpByte(const unsigned char* a, const unsigned char* b, float t);

// Works on any colour type with byte members r, g, b, a.
template <class Color>
Color& LerpColor(Color& out, const Color& a, const Color& b, float t)
{
    out.r = static_cast<unsigned char>(LerpByte(&a.r, &b.r, t));
    out.g = static_cast<unsigned char>(LerpByte(&a.g, &b.g, t));
    out.b = static_cast<unsigned char>(LerpByte(&a.b, &b.b, t));
    out.a = static_cast<unsigned char>(LerpByte(&a.a, &b.a, t));
    return out;
}

template <class Color>
Color LerpColor(const Color& a, const Color& b, float t)
{
    Color out = a;
    return LerpColor(out, a, b, t);
}

std::string ToString(std::uint16_t value);
std::string ToString(const char* text);
std::string UIntToString(std::uint32_t value);
