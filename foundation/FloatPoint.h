#pragma once

// The game's 2D point or vector in floats (virtual-screen units, y up).
struct FloatPoint {
    float x = 0.0f;
    float y = 0.0f;

    constexpr FloatPoint() = default;
    constexpr FloatPoint(float x_, float y_) : x(x_), y(y_) {}

    void Get(float& outX, float& outY) const
    {
        outX = x;
        outY = y;
    }
    void Scale(float sx, float sy)
    {
        x *= sx;
        y *= sy;
    }
    float Dot(const FloatPoint& o) const { return x * o.x + y * o.y; }
    float Cross(const FloatPoint& o) const { return x * o.y - y * o.x; }
    float Length() const;
    float Distance(const FloatPoint& o) const;
    // atan2(y, x) in (-pi, pi].
    float Angle() const;
    // The angle from this direction to o's, in (-2pi, 2pi).
    float AngleTo(const FloatPoint& o) const;
    // The same angle brought into [0, 2pi).
    float AngleTo2Pi(const FloatPoint& o) const;
    // Counter-clockwise in the y-up virtual screen.
    FloatPoint Rotated(float angle) const;
    void Rotate(float angle) { *this = Rotated(angle); }
    // The zero vector has no direction and stays as it is.
    FloatPoint Normalized() const;
    void Normalize() { *this = Normalized(); }

    FloatPoint operator+(const FloatPoint& o) const { return {x + o.x, y + o.y}; }
    FloatPoint operator-(const FloatPoint& o) const { return {x - o.x, y - o.y}; }
    FloatPoint operator-() const { return {-x, -y}; }
    // Component-wise product.
    FloatPoint operator*(const FloatPoint& o) const { return {x * o.x, y * o.y}; }
    FloatPoint operator*(float k) const { return {x * k, y * k}; }
    FloatPoint operator/(float k) const { return *this * (1.0f / k); }
    FloatPoint& operator+=(const FloatPoint& o) { return *this = *this + o; }
    FloatPoint& operator-=(const FloatPoint& o) { return *this = *this - o; }
    FloatPoint& operator*=(float k) { return *this = *this * k; }
    bool operator==(const FloatPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const FloatPoint& o) const { return !(*this == o); }
};

inline FloatPoint operator*(float k, const FloatPoint& p)
{
    return p * k;
}

// Cubic Hermite interpolation of points: end points p0, p1 and their tangents m0, m1.
FloatPoint HermitePoint(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& m0, const FloatPoint& m1,
                        float t);
FloatPoint HermiteTangent(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& m0, const FloatPoint& m1,
                          float t);
