/*
 * Turns a frame's camera, scene settings and gathered lights into the numbers the lit shaders
 * read, and builds the view a shadow map is drawn with. ShadowMatrixFor comes first in a frame,
 * because its result is one of the inputs that FillFrameBlock copies. Neither keeps state or makes
 * GL calls, so the caller uploads the block itself.
 */
#include "backends/desktop/GlFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

void FillFrameBlock(FrameBlock& block, Vector3 cp, const Matrix4& viewProj, const Matrix4& shadowMatrix,
                    const RenderSettings& rs, const FrameLights& frameLights, bool lightsOn) {
    std::memcpy(block.viewProj, viewProj.m, sizeof block.viewProj);
    std::memcpy(block.shadowMatrix, shadowMatrix.m, sizeof block.shadowMatrix);
    block.cameraPos[0] = cp.x, block.cameraPos[1] = cp.y, block.cameraPos[2] = cp.z, block.cameraPos[3] = 1;
    auto lin = [](Color c, float* out) {
        out[0] = LinearValue(c.r), out[1] = LinearValue(c.g), out[2] = LinearValue(c.b);
    };
    lin(rs.ambientLight, block.ambient);
    block.ambient[3] = lightsOn ? 1.0f : 0.0f;
    lin(lightsOn ? rs.bakedLightsOn : rs.bakedLightsOff, block.fill);
    block.fill[3] = 0;
    block.moon[0] = block.moon[1] = block.moon[2] = 0;
    if (frameLights.moon >= 0) {
        const FrameLight& m = frameLights.lights[static_cast<size_t>(frameLights.moon)];
        block.moon[0] = m.r, block.moon[1] = m.g, block.moon[2] = m.b;
    }
    block.moon[3] = rs.emissionScale;
    if (rs.fog && rs.fogDensity > 0) {
        // As shown: the fog is mixed into the picture after the tone.
        block.fog[0] = rs.fogColor.r, block.fog[1] = rs.fogColor.g, block.fog[2] = rs.fogColor.b;
        block.fog[3] = rs.fogDensity;
    } else {
        block.fog[0] = block.fog[1] = block.fog[2] = block.fog[3] = 0;
    }
    block.tone[0] = std::max(rs.exposure, 0.0f);
    block.tone[1] = std::max(rs.whitePoint, 0.05f);
    block.tone[2] = std::clamp(rs.shadowLift, 0.0f, 2.0f);
    block.tone[3] = 0;
    // Lights past kFrameLights are left out, and slots from n on keep what an earlier call wrote,
    // so a draw may only index lights below both limits.
    int n = std::min(static_cast<int>(frameLights.lights.size()), kFrameLights);
    for (int i = 0; i < n; ++i) {
        const FrameLight& l = frameLights.lights[static_cast<size_t>(i)];
        // A directional light has no position; its slot holds the direction towards the light
        // instead.
        Vector3 p = l.type == LightType::Directional ? -l.direction : l.position;
        float type = l.type == LightType::Directional ? 0.0f : (l.type == LightType::Point ? 1.0f : 2.0f);
        float* a = block.posType + i * 4;
        a[0] = p.x, a[1] = p.y, a[2] = p.z, a[3] = type;
        float* b = block.colorRange + i * 4;
        b[0] = l.r, b[1] = l.g, b[2] = l.b, b[3] = l.range;
        float* c = block.spot + i * 4;
        c[0] = l.direction.x, c[1] = l.direction.y, c[2] = l.direction.z, c[3] = l.cosHalf;
    }
}

Matrix4 ShadowMatrixFor(const FrameLight& l) {
    // cosHalf is the cosine of half the cone: 0.866 gives 30 degrees, doubled 60, and the map
    // spans 62 so that the cone's edge stays inside it.
    float angle = std::acos(l.cosHalf) * 2.0f * kRad2Deg;
    return Matrix4::Perspective(std::min(angle + 2.0f, 170.0f), 1.0f, 0.05f, l.range) *
           Matrix4::View(l.position, Quaternion::LookRotation(l.direction));
}

}  // namespace engine
