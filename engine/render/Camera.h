#pragma once
// The camera: what the picture is drawn from. The enabled camera with the highest depth draws;
// Camera::main() is what game code means by "the main camera".

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/render/Matrix.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.05f;
    float farClipPlane = 200.0f;
    Color backgroundColor{0.01f, 0.01f, 0.015f, 1.0f};
    float depth = 0.0f;

    // The enabled camera on an active object tagged "MainCamera", else the first enabled camera of
    // the active scene; null when there is none.
    static Camera* main();
    // The camera the picture of `scene` is drawn with: the enabled camera of highest depth, the main
    // camera winning ties.
    static Camera* Drawing(const Scene& scene);

    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix(float aspect) const;

    static void Describe(TypeBuilder<Camera>& t);
};

}  // namespace engine
