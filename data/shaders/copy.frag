// Puts the 3D picture on the window as it is, at the window's size (nearest, as the picture's
// texture samples). A draw rather than a framebuffer blit: on the software rasteriser a scaled blit
// builds its own shaders on every start, where this program comes from the driver's shader cache.
in vec2 vUV;

out vec4 fragColor;

uniform sampler2D uColor;

void main() {
    fragColor = vec4(texture(uColor, vUV).rgb, 1.0);
}
