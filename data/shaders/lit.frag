// Forward shading with per-pixel lights. Colours arrive linear; the result is written gamma encoded.
//
// Variants: without defines the light count, texture mode and shadow slot are uniforms. A variant
// fixes them at compile time, which lets the compiler drop what a draw does not use:
//   LIGHT_COUNT n   exactly n lights
//   TEX_MODE m      0 none, 1 procedural from world position, 2 mesh coordinates
//   SPECULAR 0|1    highlights
//   SHADOWED 0|1    light 0 casts the shadow
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;

out vec4 fragColor;

#define MAX_LIGHTS 8

uniform vec3 uCameraPos;
uniform vec4 uBaseColor;
uniform vec3 uEmission;
uniform float uSmoothness;
uniform int uTexMode;  // 0 none, 1 procedural mapped from world position, 2 mesh coordinates
uniform float uTiling;
uniform sampler2D uTexture;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPosType[MAX_LIGHTS];     // xyz position, or direction towards the light; w type
uniform vec4 uLightColorRange[MAX_LIGHTS];  // rgb colour times intensity, w range
uniform vec4 uLightSpot[MAX_LIGHTS];        // xyz spot direction, w cosine of the half angle
uniform vec4 uFog;                          // rgb colour, a density (0: no fog)
uniform int uShadowSlot;                    // which of this object's lights casts shadows, -1 none
uniform mat4 uShadowMatrix;
uniform highp sampler2DShadow uShadowMap;

#ifndef LIGHT_COUNT
#define LIGHT_COUNT uLightCount
#endif
#ifndef TEX_MODE
#define TEX_MODE uTexMode
#endif
#ifndef SPECULAR
#define SPECULAR 1
#endif
#ifdef SHADOWED
#define CASTS_SHADOW(i) (SHADOWED == 1 && i == 0)
#else
#define CASTS_SHADOW(i) (i == uShadowSlot)
#endif

vec3 ToLinear(vec3 c) { return pow(c, vec3(2.2)); }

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
    vec3 albedo = uBaseColor.rgb;
    if (TEX_MODE == 1) {
        // Walls and floors of any size keep the same texel density.
        vec3 an = abs(n);
        vec2 uv = (an.x > an.y && an.x > an.z) ? vWorld.zy : ((an.y > an.z) ? vWorld.xz : vWorld.xy);
        albedo *= ToLinear(texture(uTexture, uv * uTiling).rgb);
    } else if (TEX_MODE == 2) {
        albedo *= ToLinear(texture(uTexture, vUV).rgb);
    }

    vec3 toEye = normalize(uCameraPos - vWorld);
    vec3 diffuse = uAmbient;
    vec3 specular = vec3(0.0);
    float shininess = mix(8.0, 96.0, uSmoothness);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        vec4 pt = uLightPosType[i];
        vec4 cr = uLightColorRange[i];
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
                vec4 s = uLightSpot[i];
                float c = dot(-l, s.xyz);
                att *= smoothstep(s.w, mix(s.w, 1.0, 0.3), c);
                if (CASTS_SHADOW(i) && att > 0.0) att *= Shadow();
            }
        }
        float ndl = max(dot(n, l), 0.0);
        diffuse += cr.rgb * (ndl * att);
        if (SPECULAR == 1 && ndl > 0.0) {
            vec3 h = normalize(l + toEye);
            specular += cr.rgb * (pow(max(dot(n, h), 0.0), shininess) * uSmoothness * att);
        }
    }

    vec3 color = albedo * diffuse + specular + uEmission;
    if (uFog.a > 0.0) {
        float fd = uFog.a * length(uCameraPos - vWorld);
        color = mix(uFog.rgb, color, clamp(exp(-fd * fd), 0.0, 1.0));
    }
    fragColor = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
}
