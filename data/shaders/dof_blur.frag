// The depth of field's blur at half the picture's width and height: each pixel gathers a small disc
// whose size is its circle of confusion. Its alpha says how much of it the post pass mixes in, so
// that pass at the window's size reads no depth.
in vec2 vUV;

out vec4 fragColor;

uniform sampler2D uColor;
uniform sampler2D uDepth;
uniform vec2 uNearFar;
uniform vec3 uDofParams;  // focus distance, blur scale, largest blur (fractions of the picture height)
uniform float uAspect;    // picture width over height
uniform float uTexelY;    // one pixel of this blurred picture, as a fraction of its height

float LinearDepth(float d) {
    float z = d * 2.0 - 1.0;
    return 2.0 * uNearFar.x * uNearFar.y / (uNearFar.y + uNearFar.x - z * (uNearFar.y - uNearFar.x));
}

void main() {
    float dist = LinearDepth(texture(uDepth, vUV).r);
    float coc = clamp(uDofParams.y * abs(dist - uDofParams.x) / dist, 0.0, uDofParams.z);
    vec2 radius = vec2(coc / uAspect, coc);
    vec3 sum = texture(uColor, vUV).rgb;
    // A golden-angle spiral of taps over the disc.
    for (int i = 1; i < 8; ++i) {
        float fi = float(i);
        float a = fi * 2.39996;
        sum += texture(uColor, vUV + vec2(cos(a), sin(a)) * sqrt(fi / 7.0) * radius).rgb;
    }
    // Sharp up to about one blurred pixel of confusion, fully blurred from three.
    fragColor = vec4(sum / 8.0, smoothstep(uTexelY, 3.0 * uTexelY, coc));
}
