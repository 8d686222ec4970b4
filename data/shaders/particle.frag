// A soft round spot, brightest in the middle.
in vec2 vCorner;
in vec4 vColor;

out vec4 fragColor;

void main() {
    float r = length(vCorner * 2.0 - 1.0);
    float a = smoothstep(1.0, 0.0, r);
    fragColor = vec4(vColor.rgb, vColor.a * a * a);
}
