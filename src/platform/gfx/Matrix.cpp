/*
 * Builds a left-handed view matrix and a perspective matrix for row vectors, so a point multiplied
 * by the first and then the second is projected.
 */
#include "platform/gfx/Matrix.h"

SMatrix4 MatrixLookAtLH(float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ,
                        float upX, float upY, float upZ) {
  auto normalise = [](float& x, float& y, float& z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    // A zero vector stays zero instead of dividing by zero; that happens when eye and target
    // coincide or up is parallel to the view direction.
    if (length > 0.0f) {
      x /= length;
      y /= length;
      z /= length;
    }
  };
  // zaxis = normalise(at - eye); xaxis = normalise(cross(up, zaxis)); yaxis = cross(z, x).
  float zx = atX - eyeX, zy = atY - eyeY, zz = atZ - eyeZ;
  normalise(zx, zy, zz);
  float xx = upY * zz - upZ * zy, xy = upZ * zx - upX * zz, xz = upX * zy - upY * zx;
  normalise(xx, xy, xz);
  const float yx = zy * xz - zz * xy, yy = zz * xx - zx * xz, yz = zx * xy - zy * xx;
  SMatrix4 r;
  r.m[0][0] = xx;
  r.m[0][1] = yx;
  r.m[0][2] = zx;
  r.m[0][3] = 0;
  r.m[1][0] = xy;
  r.m[1][1] = yy;
  r.m[1][2] = zy;
  r.m[1][3] = 0;
  r.m[2][0] = xz;
  r.m[2][1] = yz;
  r.m[2][2] = zz;
  r.m[2][3] = 0;
  // The fourth row holds the negated dot products of each axis with the eye, which takes the eye
  // itself to the origin.
  r.m[3][0] = -(xx * eyeX + xy * eyeY + xz * eyeZ);
  r.m[3][1] = -(yx * eyeX + yy * eyeY + yz * eyeZ);
  r.m[3][2] = -(zx * eyeX + zy * eyeY + zz * eyeZ);
  r.m[3][3] = 1;
  return r;
}

SMatrix4 MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(fovY / 2.0f);
  const float xScale = aspect != 0.0f ? yScale / aspect : 0.0f;
  SMatrix4 r;
  r.m[0][0] = xScale;
  r.m[1][1] = yScale;
  // Depth runs from 0 at zNear to 1 at zFar once divided by w, which m[2][3] sets to z. With
  // planes 1 and 101 the terms are 1.01 and -1.01: z = 101 gives 101 / 101 = 1. The planes must
  // differ.
  r.m[2][2] = zFar / (zFar - zNear);
  r.m[2][3] = 1.0f;
  r.m[3][2] = -zNear * zFar / (zFar - zNear);
  r.m[3][3] = 0.0f;
  return r;
}
