/*
 * Uploads pictures to OpenGL and sets the fixed state that drawing starts from. Surface pictures
 * are made on the CPU first, as a base image plus its mip chain, and reach the GPU either as
 * single repeating textures or as the layers of one array. The texture makers hand back a name the
 * caller owns and leave the texture bound. All of the functions that call GL need a current
 * context, while MakeSurfaceImages makes no GL call of its own.
 */
#include "backends/desktop/GlUtil.h"

#include <vector>

#include "engine/render/TextureImage.h"

namespace engine {

// Reads width * height * 4 bytes from `rgba`, so a 64 x 32 picture takes 8192. The mipmapped case
// copies them into a TextureImage, since the other overload and MipChain work on that type.
GLuint MakeTexture(int w, int h, const uint8_t* rgba, bool repeatMip) {
    if (repeatMip) {
        TextureImage base;
        base.width = w, base.height = h;
        base.rgba.assign(rgba, rgba + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        return MakeTexture(base, MipChain(base));
    }
    GLuint t;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return t;
}

// The base is level 0 and mips[i] becomes level i + 1, so the chain must be ordered from large to
// small.
GLuint MakeTexture(const TextureImage& picture, const std::vector<TextureImage>& mips) {
    GLuint t;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint level = 0;
    for (const TextureImage& m : mips)
        glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, m.width, m.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m.rgba.data());
    // GL expects a chain down to 1 x 1 unless told where it ends; with a shorter one the texture
    // would be incomplete and sample as black. Three mips give a last level of 3, an empty list
    // gives 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    return t;
}

SurfaceImages MakeSurfaceImages() {
    SurfaceImages s;
    // Kinds are numbered from 1 and Image follows the last procedural one: were Image 8, kinds 1
    // to 7 would fill layers 0 to 6.
    const int kinds = static_cast<int>(TextureKind::Image) - 1;
    for (int k = 1; k <= kinds; ++k) {
        s.layers.push_back(GenerateTexture(static_cast<TextureKind>(k)));
        s.mips.push_back(MipChain(s.layers.back()));
    }
    return s;
}

GLuint MakeSurfaceArray() {
    return MakeSurfaceArray(MakeSurfaceImages());
}

// Needs at least one layer, and every layer must match layer 0 in size and number of mips, because
// layer 0 alone decides the storage of each level.
GLuint MakeSurfaceArray(const SurfaceImages& surfaces) {
    const std::vector<TextureImage>& layers = surfaces.layers;
    const std::vector<std::vector<TextureImage>>& mips = surfaces.mips;
    const int kinds = static_cast<int>(layers.size());
    GLuint t;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D_ARRAY, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int levels = static_cast<int>(mips[0].size()) + 1;
    for (int level = 0; level < levels; ++level) {
        const TextureImage& first = level == 0 ? layers[0] : mips[0][static_cast<size_t>(level - 1)];
        // The null data reserves this level for all layers at once; the loop below then fills them
        // one by one.
        glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, first.width, first.height, kinds, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        for (int layer = 0; layer < kinds; ++layer) {
            const TextureImage& img =
                level == 0 ? layers[static_cast<size_t>(layer)] : mips[static_cast<size_t>(layer)][static_cast<size_t>(level - 1)];
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, layer, img.width, img.height, 1, GL_RGBA,
                            GL_UNSIGNED_BYTE, img.rgba.data());
        }
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

// The new texture may have another name, so a framebuffer that used the old one must have it
// attached again. `filter` also serves magnification, which rules out the mipmap filters.
void TargetTexture(GLuint& t, GLenum internal, GLenum format, GLenum type, int w, int h, GLint filter) {
    if (t) glDeleteTextures(1, &t);
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Records into the bound vertex array and reads from the bound GL_ARRAY_BUFFER, so bind both
// first. A stride of 8 and an offset of 3 become 32 and 12 bytes.
void Attrib(GLuint index, int size, int stride, int offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride * static_cast<GLsizei>(sizeof(float)),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(offset) * sizeof(float)));
}

void BeginPicture(GLuint framebuffer, int w, int h, const float clear[3]) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, w, h);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // glClear obeys the depth mask: with writes still off from an earlier pass, the depth buffer
    // would keep its old contents.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glClearColor(clear[0], clear[1], clear[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void BeginShadowMap(GLuint framebuffer, int size) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size, size);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes depth away by twice the polygon's depth slope plus four of the smallest depth steps,
    // so steep faces get a larger offset than flat ones.
    glPolygonOffset(2.0f, 4.0f);
    glDisable(GL_CULL_FACE);
}

}  // namespace engine
