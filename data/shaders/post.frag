// Puts the 3D picture on the screen, with the depth-of-field blur when it is on.
in vec2 vUV;

out vec4 fragColor;

uniform sampler2D uColor;
uniform sampler2D uDepth;
uniform int uDof;
uniform vec2 uNearFar;
uniform vec3 uDofParams;  // focus distance, blur scale, largest blur (fractions of the picture height)
uniform vec2 uTexel;      // one source pixel in texture coordinates

float LinearDepth(float d) {
    float z = d * 2.0 - 1.0;
    float n = uNearFar.x;
    float f = uNearFar.y;
    return 2.0 * n * f / (f + n - z * (f - n));
}

void main() {
    vec4 base = texture(uColor, vUV);
    if (uDof == 0) {
        fragColor = base;
        return;
    }
    float dist = LinearDepth(texture(uDepth, vUV).r);
    float coc = clamp(uDofParams.y * abs(dist - uDofParams.x) / dist, 0.0, uDofParams.z);
    vec2 radius = vec2(coc * uTexel.x / uTexel.y, coc);
    vec3 sum = base.rgb;
    float weight = 1.0;
    // Golden-angle spiral of taps over the blur disc.
    for (int i = 1; i < 16; ++i) {
        float fi = float(i);
        float a = fi * 2.39996;
        vec2 o = vec2(cos(a), sin(a)) * sqrt(fi / 15.0);
        sum += texture(uColor, vUV + o * radius).rgb;
        weight += 1.0;
    }
    fragColor = vec4(sum / weight, 1.0);
}
