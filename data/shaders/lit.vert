// Lit surfaces. Moving objects carry a model matrix and their material in uniforms; static geometry
// (STATIC_BATCH) comes merged in world space with its material and baked light in every vertex, and
// the vertex stage sums the baked light for the active set here, once a vertex.
#include "frame.glsl"

#ifndef BAKED
#define BAKED 0
#endif

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;

out vec3 vWorld;
out vec3 vNormal;
out vec3 vLight;  // light that needs no per-pixel work: ambient, fill, baked
#ifdef STATIC_BATCH
layout(location = 2) in vec4 aAlbedo;    // linear rgb, texture layer (-1: none)
layout(location = 3) in vec2 aSurface;   // tiling, smoothness
layout(location = 4) in vec4 aEmission;  // linear rgb, 1 when the glow follows the lights-on set
layout(location = 5) in vec3 aBakedOn;
layout(location = 6) in vec3 aBakedOff;
layout(location = 7) in vec3 aMoon;
layout(location = 8) in float aOcclusion;
out vec3 vAlbedo;
flat out float vLayer;
out vec2 vSurface;
out vec3 vEmission;
#else
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec2 vUV;
#endif

void main() {
#ifdef STATIC_BATCH
    vec4 world = vec4(aPosition, 1.0);
    vNormal = aNormal;
    vAlbedo = aAlbedo.rgb;
    vLayer = aAlbedo.a;
    vSurface = aSurface;
    vEmission = aEmission.rgb * (uMoon.w * mix(1.0, uAmbient.w, aEmission.w));
#if BAKED == 1
    vLight = uAmbient.rgb * aOcclusion + mix(aBakedOff, aBakedOn, uAmbient.w) + aMoon * uMoon.rgb;
#else
    vLight = uAmbient.rgb + uFill.rgb;
#endif
#else
    vec4 world = uModel * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV;
    vLight = uAmbient.rgb + uFill.rgb;
#endif
    vWorld = world.xyz;
    gl_Position = uViewProj * world;
}
