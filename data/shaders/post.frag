// Puts the 3D picture on the window at the window's size: the depth of field where it is on, the
// darkening towards the corners, and a fine film grain that moves every frame and shows most in the
// dark.
in vec2 vUV;

out vec4 fragColor;

uniform sampler2D uColor;
uniform sampler2D uBlur;  // the half-size blurred picture; alpha: how much of it shows
uniform int uDof;
uniform vec3 uFilm;       // grain strength, vignette strength, frame number

float Hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

void main() {
    vec3 color = texture(uColor, vUV).rgb;
    if (uDof == 1) {
        vec4 blur = texture(uBlur, vUV);
        color = mix(color, blur.rgb, blur.a);
    }
    vec2 d = vUV - 0.5;
    color *= 1.0 - uFilm.y * smoothstep(0.1, 0.55, dot(d, d) * 2.0);
    float luma = dot(color, vec3(0.3, 0.59, 0.11));
    float grain = Hash(gl_FragCoord.xy + vec2(37.0, 17.0) * mod(uFilm.z, 64.0)) - 0.5;
    color += grain * uFilm.x * (1.0 - 0.7 * luma);
    fragColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
