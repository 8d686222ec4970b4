#pragma once
// A 4x4 matrix for the drawing code: column-major like GL, built from the engine's left-handed
// conventions (x right, y up, z forward into the screen).

#include "engine/core/Math.h"

namespace engine {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Matrix4 operator*(const Matrix4& o) const {
        Matrix4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    Vector3 MultiplyPoint(Vector3 p) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        return w != 0 ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
    }

    // Translation * rotation * scale.
    static Matrix4 TRS(Vector3 t, Quaternion q, Vector3 s);
    // World to camera space for a camera at `position` looking along `rotation`'s forward.
    static Matrix4 View(Vector3 position, Quaternion rotation);
    // Camera space to GL clip space; z forward maps near to -1 and far to +1.
    static Matrix4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
};

}  // namespace engine
