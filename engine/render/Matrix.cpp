/*
 * Builds the matrices that carry a point from object to world, to camera and to clip space, each
 * starting from the identity and writing only the entries that differ.
 */
#include "engine/render/Matrix.h"

#include <cmath>

namespace engine {

Matrix4 Matrix4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    // The scaled, rotated axes become the first three columns. With no rotation, scale 2 and t.x =
    // 5, a point at x = 1 lands at 7.
    Vector3 x = q * Vector3::right() * s.x;
    Vector3 y = q * Vector3::up() * s.y;
    Vector3 z = q * Vector3::forward() * s.z;
    Matrix4 r;
    r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
    r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
    r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
    r.at(0, 3) = t.x, r.at(1, 3) = t.y, r.at(2, 3) = t.z;
    return r;
}

Matrix4 Matrix4::View(Vector3 position, Quaternion rotation) {
    // Inverse of a rigid transform: transposed rotation, rotated negative translation.
    Quaternion inv = Quaternion::Inverse(rotation.Normalized());
    Matrix4 r = TRS({}, inv, Vector3::one());
    Vector3 t = inv * (-position);
    r.at(0, 3) = t.x, r.at(1, 3) = t.y, r.at(2, 3) = t.z;
    return r;
}

Matrix4 Matrix4::Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    Matrix4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // With near 1 and far 3 these two entries are 2 and -3. As w equals z, depth 1 gives (2 - 3) /
    // 1 = -1 and depth 3 gives (6 - 3) / 3 = 1. Equal planes would divide by zero.
    r.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    r.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    r.at(3, 2) = 1.0f;
    r.at(3, 3) = 0.0f;
    return r;
}

}  // namespace engine
