#pragma once
// Depth-of-field post effect on a camera object: things away from the focus distance blur, more so
// with a wide aperture (small f-number) and a long lens. Drawn when the quality level has effects on.

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {

class DepthOfField : public Component {
public:
    float focusDistance = 10.0f;  // units from the camera
    float aperture = 5.6f;        // f-number
    float focalLength = 50.0f;    // millimetres

    // Blur radius, as a fraction of the picture height, for a point at `distance` units.
    float CircleOfConfusion(float distance) const;

    static void Describe(TypeBuilder<DepthOfField>& t);
};

}  // namespace engine
