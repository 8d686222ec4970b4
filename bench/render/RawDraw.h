#pragma once
// The raw-draw reference: the least work that puts a scene's picture on the screen.
//
// It draws what the renderer draws by the same rules and with the same data: the static geometry
// merged by StaticWorld (with its baked light when given), the moving objects, each draw with the
// lights the shared rules choose (engine/render/FrameRules.h), at the quality level's render
// resolution, with the renderer's own shader variants and uniform block, the flashlight's shadow map
// where the level has shadows, fog, then onto the window: a plain copy, or at the levels with post
// effects the renderer's post shaders (the camera's depth of field at a quarter of the pixels, then
// the pass that mixes it in with grain and vignette at the window's size), set up once. It does all the per-object
// work once, ahead of time: every visible triangle is already in world space in one buffer, the
// draws that share a shader, lights and material are one draw, and they are drawn nearest first. A
// frame is a handful of uniform uploads and draw calls, so its time is the floor that the
// renderer's frame time is measured against.
//
// It leaves out what the renderer adds on top of the picture: particles and UI.
// The camera and the scene must not change after Build: the reference is a still picture.

#include <epoxy/gl.h>

#include <filesystem>
#include <map>
#include <vector>

#include "backends/desktop/GlFrame.h"
#include "engine/core/Scene.h"
#include "engine/render/FrameRules.h"
#include "engine/render/Render.h"
#include "engine/render/StaticWorld.h"

namespace bench {

class RawDraw {
public:
    explicit RawDraw(const std::filesystem::path& shaderDir);
    ~RawDraw();
    RawDraw(const RawDraw&) = delete;
    RawDraw& operator=(const RawDraw&) = delete;

    // Works out what a frame of `scene` seen from `camera` draws at a quality level, for a window of
    // the given size, and uploads it. `baked`: the static geometry's baked light as the renderer
    // has it (null: none yet).
    void Build(const engine::Scene& scene, const engine::Camera& camera, int qualityLevel, int windowWidth,
               int windowHeight, const engine::StaticWorld* baked = nullptr);
    // One frame into the window's back buffer.
    void Draw();

    int triangles() const { return triangles_; }
    int draws() const { return static_cast<int>(groups_.size()); }
    int renderWidth() const { return w_; }
    int renderHeight() const { return h_; }

private:
    struct Program {
        GLuint id = 0;
        GLint baseColor = -1, emission = -1, smoothness = -1, tiling = -1, lightIndex = -1;
    };
    struct Group {
        const Program* program = nullptr;
        bool cells = false;  // static geometry, else moving objects
        const engine::Material* material = nullptr;
        float glow = 1;
        std::vector<int> lights;
        float distance = 0;
        std::vector<uint32_t> indices;
        uint32_t first = 0, count = 0;
    };
    void Release();
    void BuildPost(const engine::Camera& camera, const engine::RenderSettings& settings);
    void DrawPost();
    GLuint TextureFor(const engine::Material& m);
    const Program* ProgramFor(bool staticBatch, bool baked, int texMode, int lights, bool shadowed, bool specular);

    std::filesystem::path shaderDir_;
    GLuint shadow_ = 0;
    std::map<std::string, Program> programs_;
    GLuint cellVao_ = 0, cellVbo_ = 0, objectVao_ = 0, objectVbo_ = 0, ebo_ = 0;
    GLuint depthVao_ = 0, depthVbo_ = 0, depthEbo_ = 0;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0, white_ = 0, surfaces_ = 0, ubo_ = 0;
    GLuint post_ = 0, blur_ = 0, blurFbo_ = 0, blurColor_ = 0, emptyVao_ = 0;  // post effects
    int blurW_ = 0, blurH_ = 0;
    std::map<int, GLuint> textures_;
    std::map<const engine::TextureImage*, GLuint> images_;
    std::vector<Group> groups_;
    engine::FrameBlock block_{};
    engine::Material fallback_;
    GLsizei shadowCount_ = 0;
    engine::Matrix4 shadowMatrix_;
    float clear_[3] = {};
    int w_ = 0, h_ = 0, winW_ = 0, winH_ = 0;
    int triangles_ = 0;
};

}  // namespace bench
