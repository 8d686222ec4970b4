// What every lit draw of a frame shares, uploaded once a frame.
layout(std140) uniform Frame {
    mat4 uViewProj;
    mat4 uShadowMatrix;
    vec4 uCameraPos;   // xyz
    vec4 uAmbient;     // rgb ambient light; w 1 while the lights-on set is active, else 0
    vec4 uFill;        // rgb: the active set's fill for surfaces without baked light
    vec4 uMoon;        // rgb: the moon's colour for baked moonlight; w: glow of emissive materials
    vec4 uFog;         // rgb colour as shown (not linear), a density (0: no fog)
    vec4 uTone;        // x exposure, y white point, z lift of the darkest tones
    vec4 uLightPosType[64];     // xyz position, or direction towards the light; w type
    vec4 uLightColorRange[64];  // rgb colour times intensity, w range
    vec4 uLightSpot[64];        // xyz spot direction, w cosine of the half angle
};
