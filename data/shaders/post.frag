// Puts the 3D picture on the window at the window's size, with the depth of field where it is on.
in vec2 vUV;

out vec4 fragColor;

uniform sampler2D uColor;
uniform sampler2D uDepth;
uniform sampler2D uBlur;  // the half-size blurred picture
uniform int uDof;
uniform vec2 uNearFar;
uniform vec3 uDofParams;  // focus distance, blur scale, largest blur (fractions of the picture height)
uniform vec2 uBlurTexel;  // one pixel of the blurred picture

float LinearDepth(float d) {
    float z = d * 2.0 - 1.0;
    return 2.0 * uNearFar.x * uNearFar.y / (uNearFar.y + uNearFar.x - z * (uNearFar.y - uNearFar.x));
}

void main() {
    vec3 color = texture(uColor, vUV).rgb;
    if (uDof == 1) {
        float dist = LinearDepth(texture(uDepth, vUV).r);
        float coc = clamp(uDofParams.y * abs(dist - uDofParams.x) / dist, 0.0, uDofParams.z);
        // Sharp up to about one blurred pixel of confusion, fully blurred from three.
        float t = smoothstep(uBlurTexel.y, 3.0 * uBlurTexel.y, coc);
        color = mix(color, texture(uBlur, vUV).rgb, t);
    }
    fragColor = vec4(color, 1.0);
}
