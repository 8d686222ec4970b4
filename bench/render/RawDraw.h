#pragma once
// The raw-draw reference: the least work that puts a scene's picture on the screen.
//
// It draws what the renderer draws by the same rules (engine/render/FrameRules.h): the objects the
// camera sees, each with the lights chosen for it, at the quality level's render resolution, with
// the renderer's own shaders, the flashlight's shadow map where the level has shadows, fog, then a
// plain copy onto the window. It does all the per-object work once, ahead of time: every visible
// triangle is already in world space in one buffer, grouped by material and light set, and the
// groups are drawn front to back. A frame is a handful of uniform uploads and draw calls, so its
// time is the floor that the renderer's frame time is measured against.
//
// The camera and the scene must not change after Build: the reference is a still picture.

#include <epoxy/gl.h>

#include <filesystem>
#include <map>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/FrameRules.h"
#include "engine/render/Render.h"

namespace bench {

class RawDraw {
public:
    explicit RawDraw(const std::filesystem::path& shaderDir);
    ~RawDraw();
    RawDraw(const RawDraw&) = delete;
    RawDraw& operator=(const RawDraw&) = delete;

    // Works out what a frame of `scene` seen from `camera` draws at a quality level, for a window of
    // the given size, and uploads it.
    void Build(const engine::Scene& scene, const engine::Camera& camera, int qualityLevel, int windowWidth,
               int windowHeight);
    // One frame into the window's back buffer.
    void Draw();

    int triangles() const { return triangles_; }
    int groups() const { return static_cast<int>(groups_.size()); }
    int renderWidth() const { return w_; }
    int renderHeight() const { return h_; }

private:
    struct Program {
        GLuint id = 0;
        GLint baseColor, emission, smoothness, tiling, posType, colorRange, spot;
    };
    struct Group {
        const Program* program = nullptr;
        const engine::Material* material = nullptr;
        std::vector<int> lights;  // indices into lights_
        int shadowSlot = -1;
        float distance = 0;  // to its nearest object
        std::vector<uint32_t> indices;
        uint32_t first = 0, count = 0;  // in the uploaded index buffer
    };
    void Release();
    GLuint TextureFor(const engine::Material& m);
    // The lit shader's variant for exactly this many lights, this texture mode and shadow.
    const Program* ProgramFor(int lights, int texMode, bool shadowed);

    std::filesystem::path shaderDir_;
    GLuint shadow_ = 0;
    std::map<std::string, Program> programs_;
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0, shadowEbo_ = 0;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0, white_ = 0;
    std::map<int, GLuint> textures_;
    std::map<const engine::TextureImage*, GLuint> images_;
    std::vector<engine::FrameLight> lights_;
    std::vector<Group> groups_;
    engine::Material fallback_;
    GLsizei shadowCount_ = 0;
    engine::Matrix4 viewProj_, shadowMatrix_;
    engine::Vector3 cameraPos_;
    float ambient_[3] = {}, fog_[4] = {}, clear_[3] = {};
    float emissionScale_ = 1;
    int w_ = 0, h_ = 0, winW_ = 0, winH_ = 0;
    int triangles_ = 0;
};

}  // namespace bench
