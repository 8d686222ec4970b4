#pragma once
// The data every lit draw of a frame shares: the Frame uniform block of data/shaders/frame.glsl.
// The renderer and the benchmarks' raw reference fill it the same way.

#include "engine/render/FrameRules.h"
#include "engine/render/Render.h"

namespace engine {

constexpr int kFrameLights = 64;  // lights the block holds; a draw may use only these

// std140 layout of the Frame block.
struct FrameBlock {
    float viewProj[16];
    float shadowMatrix[16];
    float cameraPos[4];
    float ambient[4];  // rgb; w 1 while the lights-on set is active
    float fill[4];     // the active set's fill for surfaces without baked light
    float moon[4];     // rgb the baked moonlight's colour now; w the glow of emissive materials
    float fog[4];
    float tone[4];  // exposure, white point, lift of the darkest tones
    float posType[kFrameLights * 4];
    float colorRange[kFrameLights * 4];
    float spot[kFrameLights * 4];
};

void FillFrameBlock(FrameBlock& block, Vector3 cameraPosition, const Matrix4& viewProj, const Matrix4& shadowMatrix,
                    const RenderSettings& settings, const FrameLights& lights, bool lightsOn);

// The view of a spot light's shadow map.
Matrix4 ShadowMatrixFor(const FrameLight& light);

}  // namespace engine
