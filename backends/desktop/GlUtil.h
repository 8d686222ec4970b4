#pragma once
// Small GL steps the renderer and the benchmarks' raw reference both take.

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "engine/render/TextureImage.h"

namespace engine {

// An RGBA8 picture as a texture; `repeatMip`: repeating, with mipmaps (surfaces), else clamped
// (pictures of the UI).
GLuint MakeTexture(int width, int height, const uint8_t* rgba, bool repeatMip);

// The procedural surfaces (Wood .. Asphalt), layer = kind - 1, each with its mipmaps: made on the
// CPU, so on any thread.
struct SurfaceImages {
    std::vector<TextureImage> layers;
    std::vector<std::vector<TextureImage>> mips;  // per layer, the levels below the picture
};
SurfaceImages MakeSurfaceImages();
// The surfaces as the layers of one repeating, mipmapped array texture.
GLuint MakeSurfaceArray(const SurfaceImages& surfaces);
GLuint MakeSurfaceArray();
// A repeating texture of a picture with the mipmaps already made.
GLuint MakeTexture(const TextureImage& picture, const std::vector<TextureImage>& mips);

// A render target's texture (made again when `texture` is not 0): nearest or linear, clamped.
void TargetTexture(GLuint& texture, GLenum internalFormat, GLenum format, GLenum type, int width, int height,
                   GLint filter);

// A float vertex attribute of `size` components, at `offset` floats in vertices of `stride` floats.
void Attrib(GLuint index, int size, int stride, int offset);

// Binds the picture's target and clears it to `clear` (rgb) for a frame: depth test, back faces
// culled (the meshes wind their front faces clockwise), no blending.
void BeginPicture(GLuint framebuffer, int width, int height, const float clear[3]);

// Binds a shadow map's target and sets what drawing depth into it takes: depth test and writes,
// cleared, no culling (the flashlight sees back faces too), an offset against self-shadowing.
void BeginShadowMap(GLuint framebuffer, int size);

}  // namespace engine
