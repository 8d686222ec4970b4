// Forward shading with per-pixel lights. Colours arrive linear; the result is written gamma encoded.
//
// Each draw is one variant, fixed at compile time so that the compiler drops what it does not use:
//   STATIC_BATCH    merged static geometry (material per vertex), else a moving object
//   LIGHT_COUNT n   n per-pixel lights, taken from the frame's list by uLightIndex
//   TEX_MODE m      moving objects: 0 none, 1 procedural from world position, 2 mesh coordinates
//   SPECULAR 0|1    highlights
//   SHADOWED 0|1    light 0 casts the shadow of the shadow map
#include "frame.glsl"

#ifndef LIGHT_COUNT
#define LIGHT_COUNT 0
#endif
#ifndef TEX_MODE
#define TEX_MODE 0
#endif
#ifndef SPECULAR
#define SPECULAR 1
#endif
#ifndef SHADOWED
#define SHADOWED 0
#endif

in vec3 vWorld;
in vec3 vNormal;
in vec3 vLight;
#ifdef STATIC_BATCH
in vec3 vAlbedo;
flat in float vLayer;
in vec2 vSurface;
in vec3 vEmission;
uniform highp sampler2DArray uTextures;  // the procedural surfaces, one layer each
#else
in vec2 vUV;
uniform vec4 uBaseColor;
uniform vec3 uEmission;
uniform float uSmoothness;
uniform float uTiling;
uniform sampler2D uTexture;
#endif
uniform int uLightIndex[8];
uniform highp sampler2DShadow uShadowMap;

out vec4 fragColor;

vec3 ToLinear(vec3 c) { return pow(c, vec3(2.2)); }

// Linear light to what the screen shows. A soft shoulder keeps a lamp's pool from burning out to
// white; the gamma encoding follows; then the darkest tones are lifted a little so that a dark room
// stays dark but its shapes still read. Black stays black and the mid tones are left as they are.
vec3 Tone(vec3 c) {
    c *= uTone.x;
    c = c * (1.0 + c / (uTone.y * uTone.y)) / (1.0 + c);
    vec3 g = pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2));
    vec3 dark = (1.0 - g) * (1.0 - g);
    return g + uTone.z * g * dark * dark * dark;
}

// Walls and floors of any size keep the same texel density.
vec2 WorldUV(vec3 n) {
    vec3 an = abs(n);
    return (an.x > an.y && an.x > an.z) ? vWorld.zy : ((an.y > an.z) ? vWorld.xz : vWorld.xy);
}

// 1 lit, 0 in shadow; four filtered taps soften the edge.
float Shadow() {
    vec4 p = uShadowMatrix * vec4(vWorld, 1.0);
    if (p.w <= 0.0) return 1.0;
    vec3 c = p.xyz / p.w * 0.5 + 0.5;
    if (c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z > 1.0) return 1.0;
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float sum = 0.0;
    sum += texture(uShadowMap, vec3(c.xy + vec2(-0.5, -0.5) * texel, c.z));
    sum += texture(uShadowMap, vec3(c.xy + vec2(0.5, -0.5) * texel, c.z));
    sum += texture(uShadowMap, vec3(c.xy + vec2(-0.5, 0.5) * texel, c.z));
    sum += texture(uShadowMap, vec3(c.xy + vec2(0.5, 0.5) * texel, c.z));
    return sum * 0.25;
}

void main() {
    vec3 n = normalize(vNormal);
#ifdef STATIC_BATCH
    vec3 albedo = vAlbedo;
    if (vLayer >= 0.0) albedo *= ToLinear(texture(uTextures, vec3(WorldUV(n) * vSurface.x, vLayer)).rgb);
    float smoothness = vSurface.y;
    vec3 emission = vEmission;
#else
    vec3 albedo = uBaseColor.rgb;
#if TEX_MODE == 1
    albedo *= ToLinear(texture(uTexture, WorldUV(n) * uTiling).rgb);
#elif TEX_MODE == 2
    albedo *= ToLinear(texture(uTexture, vUV).rgb);
#endif
    float smoothness = uSmoothness;
    vec3 emission = uEmission;
#endif

    vec3 diffuse = vLight;
    vec3 specular = vec3(0.0);
#if LIGHT_COUNT > 0
    vec3 toEye = normalize(uCameraPos.xyz - vWorld);
    float shininess = mix(8.0, 96.0, smoothness);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        int k = uLightIndex[i];
        vec4 pt = uLightPosType[k];
        vec4 cr = uLightColorRange[k];
        vec3 l;
        float att = 1.0;
        if (pt.w < 0.5) {
            l = normalize(pt.xyz);
        } else {
            vec3 d = pt.xyz - vWorld;
            float dist = length(d);
            l = d / max(dist, 0.0001);
            float x = dist / cr.w;
            float edge = clamp(1.0 - x * x * x * x, 0.0, 1.0);
            att = edge * edge / (1.0 + 25.0 * x * x);
            if (pt.w > 1.5) {
                vec4 s = uLightSpot[k];
                float c = dot(-l, s.xyz);
                att *= smoothstep(s.w, mix(s.w, 1.0, 0.3), c);
#if SHADOWED == 1
                if (i == 0 && att > 0.0) att *= Shadow();
#endif
            }
        }
        float ndl = max(dot(n, l), 0.0);
        diffuse += cr.rgb * (ndl * att);
#if SPECULAR == 1
        if (ndl > 0.0) {
            vec3 h = normalize(l + toEye);
            specular += cr.rgb * (pow(max(dot(n, h), 0.0), shininess) * smoothness * att);
        }
#endif
    }
#endif

    vec3 color = Tone(albedo * diffuse + specular + emission);
    // The fog takes the distance into its colour as the scene gives it, so that far off the picture
    // meets the sky (the camera's background) without a seam.
    if (uFog.a > 0.0) {
        float fd = uFog.a * length(uCameraPos.xyz - vWorld);
        color = mix(uFog.rgb, color, clamp(exp(-fd * fd), 0.0, 1.0));
    }
    fragColor = vec4(color, 1.0);
}
