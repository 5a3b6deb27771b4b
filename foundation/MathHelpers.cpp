/*
 * Scalar helpers for clamping, rounding, saturating conversion to int, easing, sign-keeping
 * remainders and byte interpolation, plus decimal formatting through std::to_chars.
 */
#include "foundation/MathHelpers.h"

#include <charconv>
#include <cmath>
#include <limits>

float ClampFloat(float low, float high, float value)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

int RoundToInt(float x)
{
    // Adding or subtracting one half before truncating rounds halves away from zero: 2.5 gives 3
    // and -2.5 gives -3.
    return x >= 0.0f ? int(std::trunc(x + 0.5f)) : int(std::trunc(x - 0.5f));
}

int SaturateToInt(double x)
{
    // NaN is caught first because it fails both range comparisons below, and converting it to int
    // is undefined.
    if (std::isnan(x))
        return 0;
    if (x <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (x >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(x);
}

int SaturatingAdd(int a, int b)
{
    return SaturateToInt(double(a) + double(b));
}

float ease(float t, float in, float out)
{
    float s = in + out;
    if (s == 0.0f)
        return t;
    // Shares that sum to more than 1 are scaled down to sum to exactly 1, so in 0.6 and out 0.6
    // become 0.5 each.
    if (s > 1.0f) {
        in = in / s;
        out = out / s;
    }
    // g is the constant middle speed that makes the curve reach 1 at t = 1; with in = out = 0.25
    // it is 2/3.
    float g = 1.0f / (2.0f - in - out);
    // A zero share has no curved part: its branch would divide by zero at the very ends.
    if (t < in && in > 0.0f)
        return t * (t * (g / in));
    if (t < 1.0f - out || out <= 0.0f)
        return g * (2.0f * t - in);
    float u = 1.0f - t;
    return 1.0f - u * ((g / out) * u);
}

float getPeriod(float a, float b)
{
    if (b == 0.0f)
        return a;
    return a - b * std::trunc(a / b);
}

int LerpByte(const unsigned char* a, const unsigned char* b, float t)
{
    float step = std::trunc(float(int(*b) - int(*a)) * t);
    // Out-of-range t would make the conversion undefined; the low byte is all callers keep.
    int delta = std::isfinite(step) ? int(std::fmod(step, 256.0f)) : 0;
    return *a + (delta & 255);
}

namespace {
template <class T>
std::string Decimal(T value)
{
    // Only uint16 and uint32 values reach this, and their at most ten digits fit the buffer.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
} // namespace

std::string ToString(std::uint16_t value)
{
    return Decimal(value);
}

std::string ToString(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::string UIntToString(std::uint32_t value)
{
    return Decimal(value);
}
