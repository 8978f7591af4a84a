#pragma once
// A 4 x 4 matrix in the row-vector convention (a point is a row, p' = p * M, translation in
// the fourth row), the convention the drawing code of the scene and the screens is written
// in. Only the 2-D part (m11 m12 / m21 m22 / m41 m42) reaches the screen; the rest is kept so
// that composed transforms stay exact.

#include <cmath>

struct SMatrix4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static SMatrix4 Identity() { return SMatrix4{}; }

  static SMatrix4 Translation(float x, float y, float z = 0.0f) {
    SMatrix4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
  }

  static SMatrix4 Scaling(float x, float y, float z = 1.0f) {
    SMatrix4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
  }

  // Rotation about the z axis by the angle in radians; with y pointing down the screen a
  // positive angle turns clockwise.
  static SMatrix4 RotationZ(float radians) {
    SMatrix4 r;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
  }

  // a * b: first a, then b (row vectors).
  friend SMatrix4 operator*(const SMatrix4& a, const SMatrix4& b) {
    SMatrix4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
        r.m[i][j] = sum;
      }
    return r;
  }

  // Transforms the point (x, y, 0, 1) and returns its x and y.
  void TransformPoint(float x, float y, float& outX, float& outY) const {
    outX = x * m[0][0] + y * m[1][0] + m[3][0];
    outY = x * m[0][1] + y * m[1][1] + m[3][1];
  }

  bool operator==(const SMatrix4& o) const {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (m[i][j] != o.m[i][j]) return false;
    return true;
  }
};

// The left-handed camera and perspective matrices the device state is set up with. They have
// no visible effect on the sprite-drawn picture, but are kept so the state reads as set.
SMatrix4 MatrixLookAtLH(float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ,
                        float upX, float upY, float upZ);
SMatrix4 MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
