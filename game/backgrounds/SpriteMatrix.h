#pragma once

// The world-matrix moves the background sprites share, on the render device's stack.

// Pushes the world matrix and pops it when the scope ends.
class MatrixScope {
public:
    MatrixScope();
    ~MatrixScope();
    MatrixScope(const MatrixScope&) = delete;
    MatrixScope& operator=(const MatrixScope&) = delete;
};

void TranslateBy(float x, float y);
void RotateBy(float degrees);
// Rotation by degrees about the point (x, y).
void RotateAbout(float x, float y, float degrees);
// Scaling (sx, sy) about the point (x, y).
void ScaleAbout(float x, float y, float sx, float sy);
