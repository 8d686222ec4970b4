// The forward renderer. A frame: the flashlight's shadow map; the 3D picture into an off-screen
// target at the render resolution, nearest first, static geometry as merged cells and moving objects
// one by one; then onto the window, either copied as it is or through the post pass (depth of field,
// grain, vignette) that does the upscale in the same step; then the UI quads.
//
// What a frame shares (camera, fog, ambient, the baked set, every light) goes up once in one uniform
// block; a draw sets only what differs from the previous draw of its shader.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <iostream>
#include <map>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "backends/desktop/Desktop.h"
#include "backends/desktop/GlFrame.h"
#include "backends/desktop/GlShader.h"
#include "backends/desktop/GlUtil.h"
#include "engine/render/FrameRules.h"
#include "engine/render/LightBakeJob.h"
#include "engine/render/LightRoles.h"
#include "engine/render/Mesh.h"
#include "engine/render/Render.h"
#include "engine/render/StaticWorld.h"

namespace engine {

namespace {

constexpr int kMaxLights = 8;  // per draw

// A built-in mesh on the GPU, uploaded once by Mesh and kept until Release. The submeshes are
// index ranges into the one ebo, so the parts with different materials are drawn from the same
// vao.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::vector<MeshData::Submesh> submeshes;
};

// A merged cell carries two geometries: the lit one for the picture and one with positions only
// for the shadow map. Either count can be 0; its GL names then stay 0 and the draws skip that
// part. The bounds are copied so that culling, sorting and light choice need not go back to the
// StaticWorld.
struct GpuCell {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    GLuint depthVao = 0, depthVbo = 0, depthEbo = 0;
    GLsizei depthCount = 0;
    Vector3 boundsMin, boundsMax, centre;
    float radius = 0;
};

// A compiled lit variant and its uniform locations. A location is -1 where the variant has no such
// active uniform, and GL ignores values sent to -1, so the same drawing code serves variants with
// different uniforms.
struct Program {
    GLuint id = 0;
    GLint model = -1, normalMatrix = -1, baseColor = -1, emission = -1, smoothness = -1, tiling = -1,
          lightIndex = -1;
    // What the last draw with this program set, so that an unchanged value is not sent again.
    int lights[kMaxLights] = {};
    // -1 and null match no real draw, so a program in this state sends everything on its next use.
    int lightCount = -1;
    const Material* material = nullptr;
    float gate = -1;
};

// One draw of the main pass.
struct DrawItem {
    // Sort key: the gap between the camera and the item's bounds, not its centre, so a large cell
    // is ordered by its near side.
    float distance;
    // Set for cells only. An object picks a program for each submesh while it is drawn, because
    // its materials may differ in texture mode.
    Program* program;
    int cell;  // >= 0: a static cell
    const MeshRenderer* renderer;
    const GpuMesh* mesh;
    float glow;  // objects: how much their emissive materials glow now
    int lightCount;
    int lights[kMaxLights];
};

float Lin(float c) {
    return LinearValue(c);
}

}  // namespace

struct RenderSystem::Impl {
    std::filesystem::path dir;
    // True from the end of Init until Release; Draw does nothing while it is false, and a second
    // Release returns at once.
    bool alive = false;
    GLuint particle = 0, ui = 0, post = 0, copy = 0, dofBlur = 0, shadow = 0;
    // Keyed by the text of the defines. A std::map never moves its elements as it grows, so the
    // Program pointers in the draw items stay valid while later draws add variants. The same holds
    // for the GpuMesh pointers into `meshes`.
    std::map<std::string, Program> programs;
    GLuint frameUbo = 0;
    FrameBlock block{};
    static constexpr int kShadowSize = 1024;
    GLuint shadowFbo = 0, shadowTex = 0;
    // Written by ShadowPass and copied into the frame block by DrawScene, so the shadow pass has
    // to run first. In a frame without a caster it keeps its old value, and no draw then picks a
    // SHADOWED variant.
    Matrix4 shadowMatrix;
    // The core profile draws nothing without a bound vertex array, even for the full-screen
    // triangles, which take no vertex attributes.
    GLuint emptyVao = 0;
    std::map<const MeshData*, GpuMesh> meshes;
    std::map<int, GLuint> proceduralTextures;
    std::map<const TextureImage*, GLuint> imageTextures;
    GLuint surfaceArray = 0;  // every procedural surface, one layer each, for the static cells
    // The surfaces' pictures are made on another thread from the start; the first frame that needs
    // them takes them (the array for the cells, single textures for moving objects).
    std::future<SurfaceImages> surfacesMade;
    // Empty until Surfaces takes the worker's result; kept afterwards as the source of the single
    // textures that moving objects use.
    SurfaceImages surfaces;
    GLuint white = 0;
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    int fboW = 0, fboH = 0;
    GLuint dofFbo = 0, dofColor = 0;
    int dofW = 0, dofH = 0;
    GLuint particleVao = 0, particleVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    struct UiTexture {
        GLuint tex = 0;
        uint64_t version = 0;
        int w = 0, h = 0;
    };
    std::map<const UiImage*, UiTexture> uiTextures;
    int winW = 1280, winH = 720;
    std::function<const UiDrawData*()> uiSource;
    Stats stats;
    // Vertices built on the CPU. Particles and UI share it, which works because they run one after
    // the other and each clears it before filling; its capacity is kept from frame to frame.
    std::vector<float> scratch;

    // What belongs to the scene being drawn; made again when another scene is drawn.
    const Scene* scene = nullptr;
    // Forces PrepareScene to start over even when the address matches, since a newly loaded scene
    // can be allocated where the old one was.
    bool sceneDirty = true;
    LightRoles roles;
    StaticWorld world;
    std::vector<GpuCell> cells;
    std::vector<GpuCell> coarseCells;  // the coarse cut of the baked light, for the lowest levels
    // The world.generation() that the uploaded cells came from; when the two differ, UploadCells
    // starts over.
    int cellsGeneration = -1;
    bool fineUp = false, coarseUp = false;  // which cuts are uploaded
    LightBaking baking = LightBaking::Off;
    std::filesystem::path bakeFolder;
    std::unique_ptr<LightBakeJob> bake;

    FrameLights frameLights;
    LightChooser chooser;
    std::vector<DrawItem> items;
    GLuint boundTexture = 0;  // on unit 0 during the main pass
    uint64_t frameNumber = 0;  // moves the film grain

    // Makes the objects that depend neither on a scene nor on the picture's size; EnsureTarget,
    // EnsureBlurTarget, Mesh and TextureFor add theirs on demand. Needs the GL context to be
    // current, and throws when the shadow map cannot be rendered to.
    void Init() {
        particle = LoadProgram(dir, "particle", "particle");
        ui = LoadProgram(dir, "ui", "ui");
        post = LoadProgram(dir, "post", "post");
        copy = LoadProgram(dir, "post", "copy");
        dofBlur = LoadProgram(dir, "post", "dof_blur");
        shadow = LoadProgram(dir, "shadow", "shadow");
        glGenBuffers(1, &frameUbo);
        glBindBuffer(GL_UNIFORM_BUFFER, frameUbo);
        glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
        // Binding point 0 is the one ProgramFor assigns to the Frame block of each lit program.
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameUbo);
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With the compare mode on, sampling returns the result of a depth test instead of the
        // depth itself, and linear filtering can then blend neighbouring results into a softer
        // shadow edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // The target has depth only. A draw or read buffer that names the absent colour attachment
        // would fail the completeness check below, so both are switched off.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("the shadow map target is incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGenVertexArrays(1, &emptyVao);
        // One white pixel, bound for untextured materials and for UI quads without a usable image,
        // so that the same shaders serve both cases.
        uint8_t px[4] = {255, 255, 255, 255};
        white = MakeTexture(1, 1, px, false);
        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleVbo);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        // Nine floats a vertex: position 3, corner 2, colour 4. DrawParticles has to write
        // `scratch` in this order.
        Attrib(0, 3, 9, 0), Attrib(1, 2, 9, 3), Attrib(2, 4, 9, 5);
        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVbo);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        // Eight floats a vertex: position 2, texture coordinates 2, colour 4, as DrawUi writes
        // them.
        Attrib(0, 2, 8, 0), Attrib(1, 2, 8, 2), Attrib(2, 4, 8, 4);
        glBindVertexArray(0);
        alive = true;
    }

    // Deletes both cuts and clears their flags together, so that the next UploadCells fills again
    // whatever the level needs. Names that are still 0, from a cell without lit or depth geometry,
    // are ignored by GL.
    void ReleaseCells() {
        for (std::vector<GpuCell>* set : {&cells, &coarseCells}) {
            for (GpuCell& c : *set) {
                GLuint vaos[] = {c.vao, c.depthVao};
                glDeleteVertexArrays(2, vaos);
                GLuint bufs[] = {c.vbo, c.ebo, c.depthVbo, c.depthEbo};
                glDeleteBuffers(4, bufs);
            }
            set->clear();
        }
        cellsGeneration = -1;
        fineUp = coarseUp = false;
    }

    // Deletes every GL object the renderer holds and needs the context alive to do so. Targets
    // that were never made still have the name 0, which the delete calls skip, so it also works
    // before the first frame.
    void Release() {
        if (!alive) return;
        bake.reset();
        ReleaseCells();
        for (auto& [m, g] : meshes) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ebo);
        }
        meshes.clear();
        for (auto& [k, t] : proceduralTextures) glDeleteTextures(1, &t);
        for (auto& [k, t] : imageTextures) glDeleteTextures(1, &t);
        for (auto& [k, t] : uiTextures) glDeleteTextures(1, &t.tex);
        proceduralTextures.clear(), imageTextures.clear(), uiTextures.clear();
        GLuint textures[] = {white, fboColor, fboDepth, shadowTex, dofColor, surfaceArray};
        glDeleteTextures(6, textures);
        GLuint fbos[] = {fbo, shadowFbo, dofFbo};
        glDeleteFramebuffers(3, fbos);
        GLuint vaos[] = {emptyVao, particleVao, uiVao};
        glDeleteVertexArrays(3, vaos);
        GLuint bufs[] = {particleVbo, uiVbo, frameUbo};
        glDeleteBuffers(3, bufs);
        for (auto& [k, p] : programs) glDeleteProgram(p.id);
        programs.clear();
        for (GLuint p : {particle, ui, post, copy, dofBlur, shadow}) glDeleteProgram(p);
        alive = false;
    }

    // The lit shader's variant: static cells or moving objects, with what the draw needs fixed.
    Program* ProgramFor(bool staticBatch, bool baked, int texMode, int lightCount, bool shadowed, bool specular) {
        // This text is both the shader's preamble and the cache key, so a variant is compiled when
        // a draw first asks for it and found again later. An unbaked cell with two lights, no
        // shadow and highlights gets STATIC_BATCH 1, BAKED 0, LIGHT_COUNT 2, SHADOWED 0, SPECULAR
        // 1. Whatever changes the compiled shader has to be in the text, or two variants would
        // share one program.
        std::string defines;
        if (staticBatch) defines += "#define STATIC_BATCH 1\n#define BAKED " + std::string(baked ? "1" : "0") + "\n";
        else defines += "#define TEX_MODE " + std::to_string(texMode) + "\n";
        defines += "#define LIGHT_COUNT " + std::to_string(lightCount) + "\n#define SHADOWED " +
                   (shadowed ? "1" : "0") + "\n#define SPECULAR " + (specular ? "1" : "0") + "\n";
        auto it = programs.find(defines);
        if (it != programs.end()) return &it->second;
        Program p;
        p.id = LoadProgram(dir, "lit", "lit", GlslTarget::Core330, defines);
        auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
        p.model = u("uModel"), p.normalMatrix = u("uNormalMatrix"), p.baseColor = u("uBaseColor");
        p.emission = u("uEmission"), p.smoothness = u("uSmoothness"), p.tiling = u("uTiling");
        p.lightIndex = u("uLightIndex");
        // Block bindings and sampler units are stored in the program, so setting them once is
        // enough. Unit 0 is an object's own texture, 1 the surface array of the cells and 2 the
        // shadow map; DrawScene binds its textures to match.
        glUniformBlockBinding(p.id, glGetUniformBlockIndex(p.id, "Frame"), 0);
        glUseProgram(p.id);
        glUniform1i(u("uTexture"), 0);
        glUniform1i(u("uTextures"), 1);
        glUniform1i(u("uShadowMap"), 2);
        // No program is in use on return. The draw loop copes with that in mid-frame: the new id
        // differs from its current one, so it calls glUseProgram again.
        glUseProgram(0);
        return &programs.emplace(defines, p).first->second;
    }

    // Uploads a mesh the first time its name is asked for and returns the cached copy afterwards.
    // Null for a name BuiltinMesh does not know, and the callers then skip the object. An upload
    // leaves no vertex array bound, so callers bind theirs after this call.
    const GpuMesh* Mesh(const std::string& name) {
        const MeshData* data = BuiltinMesh(name);
        if (!data) return nullptr;
        auto it = meshes.find(data);
        if (it != meshes.end()) return &it->second;
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->vertices.size() * sizeof(float)),
                     data->vertices.data(), GL_STATIC_DRAW);
        // The vertex array records the index buffer bound while it is bound itself, so a draw
        // later needs only the vao.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data->indices.size() * sizeof(uint32_t)), data->indices.data(),
                     GL_STATIC_DRAW);
        Attrib(0, 3, 8, 0), Attrib(1, 3, 8, 3), Attrib(2, 2, 8, 6);
        glBindVertexArray(0);
        g.submeshes = data->submeshes;
        return &meshes.emplace(data, g).first->second;
    }

    // The first call waits for the worker if it is not done, takes its pictures and builds the
    // array texture. get() leaves the future invalid, so later calls just return the pictures. As
    // that first call can come in the middle of a frame, the framebuffer bindings and the active
    // texture unit are put back.
    const SurfaceImages& Surfaces() {
        if (surfacesMade.valid()) {
            surfaces = surfacesMade.get();
            GLint drawFbo = 0, readFbo = 0, unit = 0;
            glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
            glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
            glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            surfaceArray = MakeSurfaceArray(surfaces);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
            glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
            glActiveTexture(static_cast<GLenum>(unit));
        }
        return surfaces;
    }

    // Returns the material's texture, making it on first use. Pictures are cached by address and
    // procedural surfaces by their kind. A material of kind Image without a picture goes on to the
    // procedural branch.
    GLuint TextureFor(const Material& m) {
        if (m.texture == TextureKind::Image && m.image) {
            auto it = imageTextures.find(m.image.get());
            if (it != imageTextures.end()) return it->second;
            GLuint t = MakeTextureOffTarget(*m.image);
            imageTextures.emplace(m.image.get(), t);
            return t;
        }
        int key = static_cast<int>(m.texture);
        auto it = proceduralTextures.find(key);
        if (it != proceduralTextures.end()) return it->second;
        const SurfaceImages& made = Surfaces();
        GLuint t = 0;
        // Layers are stored from kind 1 on: kind 3 takes layers[2] with the mipmaps made along
        // with it. A kind without a layer is generated here instead.
        if (key >= 1 && key <= static_cast<int>(made.layers.size())) {
            const size_t layer = static_cast<size_t>(key - 1);
            t = MakeTextureOffTarget(made.layers[layer], &made.mips[layer]);
        } else {
            t = MakeTextureOffTarget(GenerateTexture(m.texture));
        }
        proceduralTextures.emplace(key, t);
        return t;
    }

    // A texture (with its mipmaps) made while a frame is being drawn into the off-screen target slows
    // down every later frame that samples it on the software rasteriser; made with the window's
    // framebuffer bound, it does not.
    GLuint MakeTextureOffTarget(const TextureImage& picture, const std::vector<TextureImage>* mips = nullptr) {
        GLint drawFbo = 0, readFbo = 0, unit = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Unit 0 is the one that boundTexture tracks; making the texture on the caller's unit
        // could replace the shadow map on unit 2.
        glActiveTexture(GL_TEXTURE0);
        GLuint t = mips ? MakeTexture(picture, *mips)
                        : MakeTexture(picture.width, picture.height, picture.rgba.data(), true);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
        glActiveTexture(static_cast<GLenum>(unit));
        boundTexture = t;  // MakeTexture left it bound on unit 0
        return t;
    }

    // Makes the picture's colour and depth textures again when the size changes and otherwise
    // returns at once. Depth is a texture rather than a renderbuffer because the depth of field
    // samples it. After a rebuild the off-screen framebuffer stays bound.
    void EnsureTarget(int w, int h) {
        if (fbo && w == fboW && h == fboH) return;
        if (!fbo) glGenFramebuffers(1, &fbo);
        // Nearest: a lower render scale shows as larger pixels rather than a smear.
        TargetTexture(fboColor, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, w, h, GL_NEAREST);
        TargetTexture(fboDepth, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, w, h, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, fboDepth, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("the off-screen render target is incomplete");
        fboW = w, fboH = h;
    }

    // The depth of field's blur, a quarter of the picture's pixels.
    void EnsureBlurTarget(int w, int h) {
        // Halved before the comparison, since dofW and dofH hold the halved size: a 1280 by 720
        // picture is blurred at 640 by 360. A picture one pixel wide still gets a target of one
        // pixel.
        w = std::max(1, w / 2), h = std::max(1, h / 2);
        if (dofFbo && w == dofW && h == dofH) return;
        if (!dofFbo) glGenFramebuffers(1, &dofFbo);
        // Linear, unlike the picture itself, so that the small blurred copy is stretched smoothly
        // over the window.
        TargetTexture(dofColor, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, w, h, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, dofFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, dofColor, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("the blur target is incomplete");
        dofW = w, dofH = h;
    }

    // ---- the scene's static geometry ------------------------------------------------------------

    void PrepareScene(const Scene& s) {
        // Other frames of the same scene leave here. The order below matters: the roles are
        // assigned before Gather reads them, and the bake's input is built from both the roles and
        // the gathered world.
        if (scene == &s && !sceneDirty) return;
        scene = &s;
        sceneDirty = false;
        bake.reset();
        roles.Assign(s);
        world.Gather(s, roles);
        if (baking != LightBaking::Off && !world.sources().empty()) {
            // One core is left to the game while the bake runs.
            int threads = std::max(1, AvailableCores() - 1);
            bake = std::make_unique<LightBakeJob>(MakeBakeInput(s, world, roles), bakeFolder, threads);
            // Taking the result waits for the bake, so even the first frame has its light. It also
            // empties `bake`, so the cache test at the end is skipped.
            if (baking == LightBaking::Wait) TakeBake();
        }
        // Every texture and mesh the scene's renderers use, before the first frame needs them.
        for (MeshRenderer* r : s.FindObjectsOfType<MeshRenderer>()) {
            // Called only to fill the caches; the results are not needed. An unknown mesh name
            // gives null and does no harm here.
            Mesh(r->mesh);
            for (const auto& m : r->materials)
                if (m && TextureModeOf(*m)) TextureFor(*m);
        }
        // Light kept from an earlier start is read while the textures go up, and drawn from the
        // first frame: no frame shows the unbaked picture, and the cells are uploaded once.
        if (bake && bake->WaitForCache()) TakeBake();
    }

    void TakeBake() {
        // Moves a bake's light into the world. Called before the bake is ready it blocks until it
        // is, which is what Wait and FinishBake rely on; Draw asks Ready first and so does not
        // stall. Without a bake it does nothing.
        if (!bake) return;
        BakeResult r = bake->Take();
        // Its lamps stay drawn every frame; the level's author should hear why.
        if (!bake->stats().refused.empty()) std::cerr << "duskhouse: light not baked: " << bake->stats().refused << "\n";
        world.SetBaked(std::move(r.fine), std::move(r.coarse));
        // Dropped last, as the message above still reads the job's statistics.
        bake.reset();
    }

    // Only the cut the level draws goes up (and the fine one for the shadow map); the other
    // follows if the level changes.
    void UploadCells(const QualityLevel& q) {
        // A new generation makes the uploaded vertices stale, so both cuts are freed and come back
        // below as needed.
        if (cellsGeneration != world.generation()) {
            ReleaseCells();
            cellsGeneration = world.generation();
        }
        // Without baked light only the fine cut goes up. With it, a coarse level without shadows
        // uploads the coarse cut alone, and one with shadows uploads both, because ShadowPass
        // draws its depth from `cells`.
        const bool coarse = q.coarseLight && world.baked();
        if ((!coarse || q.shadows) && !fineUp) Upload(world.cells(false), cells), fineUp = true;
        if (coarse && !coarseUp) Upload(world.cells(true), coarseCells), coarseUp = true;
    }

    // Appends one GpuCell for each StaticCell in the same order, including empty ones. Lit and
    // depth geometry are uploaded independently, and a part without indices gets no buffers.
    void Upload(const std::vector<StaticCell>& from, std::vector<GpuCell>& to) {
        for (const StaticCell& c : from) {
            GpuCell g;
            g.boundsMin = c.boundsMin, g.boundsMax = c.boundsMax, g.centre = c.centre, g.radius = c.radius;
            g.count = static_cast<GLsizei>(c.indices.size());
            if (g.count > 0) {
                glGenVertexArrays(1, &g.vao);
                glBindVertexArray(g.vao);
                glGenBuffers(1, &g.vbo);
                glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.vertices.size() * sizeof(float)),
                             c.vertices.data(), GL_STATIC_DRAW);
                using L = StaticVertexLayout;
                // The offsets come from StaticVertexLayout, which describes the vertices the world
                // writes. The attribute numbers 0 to 8 have to match the inputs of the lit
                // shader's static variant.
                const int n = L::kFloats;
                Attrib(0, 3, n, L::kPosition), Attrib(1, 3, n, L::kNormal), Attrib(2, 4, n, L::kAlbedo);
                Attrib(3, 2, n, L::kSurface), Attrib(4, 4, n, L::kEmission), Attrib(5, 3, n, L::kBakedOn);
                Attrib(6, 3, n, L::kBakedOff), Attrib(7, 3, n, L::kMoon), Attrib(8, 1, n, L::kOcclusion);
                glGenBuffers(1, &g.ebo);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.indices.size() * sizeof(uint32_t)),
                             c.indices.data(), GL_STATIC_DRAW);
            }
            g.depthCount = static_cast<GLsizei>(c.depthIndices.size());
            if (g.depthCount > 0) {
                glGenVertexArrays(1, &g.depthVao);
                glBindVertexArray(g.depthVao);
                glGenBuffers(1, &g.depthVbo);
                glBindBuffer(GL_ARRAY_BUFFER, g.depthVbo);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.depthVertices.size() * sizeof(float)),
                             c.depthVertices.data(), GL_STATIC_DRAW);
                Attrib(0, 3, 3, 0);
                glGenBuffers(1, &g.depthEbo);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.depthEbo);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(c.depthIndices.size() * sizeof(uint32_t)),
                             c.depthIndices.data(), GL_STATIC_DRAW);
            }
            // Unbound so that a later index buffer binding cannot change this cell's vertex array.
            glBindVertexArray(0);
            to.push_back(g);
        }
    }

    // ---- one frame ------------------------------------------------------------------------------

    // The frame's lights that a draw may use: the frame block holds the first kFrameLights.
    std::vector<int> Usable(const std::vector<int>& list) const {
        // The indices point into frameLights.lights. With 70 lights, index 63 stays and 64 to 69
        // are dropped, as a draw using them would read past the arrays of the block.
        std::vector<int> out;
        for (int i : list)
            if (i < kFrameLights) out.push_back(i);
        return out;
    }

    // The strongest spot light (the flashlight, as a rule) draws the scene's depth into the shadow map.
    void ShadowPass(const Scene& s) {
        if (frameLights.shadowCaster < 0) return;
        const FrameLight& l = frameLights.lights[static_cast<size_t>(frameLights.shadowCaster)];
        shadowMatrix = ShadowMatrixFor(l);
        BeginShadowMap(shadowFbo, kShadowSize);
        glUseProgram(shadow);
        glUniformMatrix4fv(glGetUniformLocation(shadow, "uLightViewProj"), 1, GL_FALSE, shadowMatrix.m);
        GLint model = glGetUniformLocation(shadow, "uModel");
        // The cells' vertices are already in world space, so one identity matrix serves them all;
        // objects replace it with their own below.
        Matrix4 identity;
        glUniformMatrix4fv(model, 1, GL_FALSE, identity.m);
        for (const GpuCell& c : cells) {
            // What lies wholly beyond the light's range can be skipped: it is not lit, and
            // anything it could shade is farther away still. Objects get the same test with their
            // bounding sphere.
            if (!c.depthCount || DistanceToBox(l.position, c.boundsMin, c.boundsMax) > l.range) continue;
            glBindVertexArray(c.depthVao);
            glDrawElements(GL_TRIANGLES, c.depthCount, GL_UNSIGNED_INT, nullptr);
        }
        for (MeshRenderer* r : s.Live<MeshRenderer>()) {
            // Merged renderers are already in the cells and would be drawn twice.
            if (!r->enabled || world.IsMerged(r)) continue;
            Vector3 centre;
            float radius;
            r->WorldBounds(centre, radius);
            if (Vector3::Distance(centre, l.position) - radius > l.range) continue;
            const GpuMesh* mesh = Mesh(r->mesh);
            if (!mesh) continue;
            const Transform& t = r->transform();
            Matrix4 m = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
            glUniformMatrix4fv(model, 1, GL_FALSE, m.m);
            glBindVertexArray(mesh->vao);
            // Depth needs no materials, so one draw covers everything from index 0 to the end of
            // the last submesh. That relies on the submeshes being stored in rising order and on
            // there being at least one.
            const MeshData::Submesh& last = mesh->submeshes.back();
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(last.first + last.count), GL_UNSIGNED_INT, nullptr);
        }
        glBindVertexArray(0);
        // The offset is meant for the shadow map's depth only; left on, it would also shift the
        // depths of the main pass.
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
    }

    // Sends the light indices only when they differ from the last ones this program got. The
    // program has to be in use, as glUniform writes to the current one. With no lights there is
    // nothing to send, but the count is still remembered.
    void SetLights(Program& p, const DrawItem& item) {
        if (p.lightCount == item.lightCount && std::equal(item.lights, item.lights + item.lightCount, p.lights))
            return;
        if (item.lightCount > 0) glUniform1iv(p.lightIndex, item.lightCount, item.lights);
        std::copy(item.lights, item.lights + item.lightCount, p.lights);
        p.lightCount = item.lightCount;
    }

    // Sets the texture and material values for the next draw with `p`, which has to be in use. The
    // glow is part of the comparison because objects can share one material while their lamps
    // differ: the same material at glow 1 and then 0 must be sent twice.
    void BindMaterial(Program& p, const Material& m, float glow) {
        // The texture unit is shared by every program; the uniforms belong to each.
        GLuint tex = TextureModeOf(m) ? TextureFor(m) : white;
        if (tex != boundTexture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, tex);
            boundTexture = tex;
        }
        if (p.material == &m && p.gate == glow) return;
        glUniform4f(p.baseColor, Lin(m.baseColor.r), Lin(m.baseColor.g), Lin(m.baseColor.b), m.baseColor.a);
        // FillFrameBlock put the scene's emissionScale in moon[3], so the block must be filled
        // before this runs. A glow of 0.5 at a scale of 2 gives 1, the material's emission
        // unchanged.
        float e = glow * block.moon[3];
        glUniform3f(p.emission, Lin(m.emission.r) * e, Lin(m.emission.g) * e, Lin(m.emission.b) * e);
        glUniform1f(p.smoothness, m.smoothness);
        glUniform1f(p.tiling, m.tiling);
        p.material = &m, p.gate = glow;
    }

    // The main pass: collects the visible cells and objects with the lights chosen for each, sorts
    // them by distance and draws them. ShadowPass must have run before, for its matrix and map,
    // and the off-screen target must be bound. It adds to the counters that Draw cleared.
    void DrawScene(const Scene& s, const Camera& cam, float aspect, const RenderSettings& rs, bool lightsOn) {
        const QualityLevel& q = QualitySettings::current();
        ViewFrustum frustum(cam, aspect);
        Vector3 camPos = frustum.cameraPosition;
        FillFrameBlock(block, camPos, frustum.viewProjection, shadowMatrix, rs, frameLights, lightsOn);
        glBindBuffer(GL_UNIFORM_BUFFER, frameUbo);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &block);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameUbo);
        // The cache compares materials by address, so one edited in place since the last frame
        // would keep its old look without this reset.
        for (auto& [k, p] : programs) p.lightCount = -1, p.material = nullptr;

        // DrawItem has room for kMaxLights indices, so a quality level asking for more must not
        // get past this clamp.
        int limit = std::clamp(q.pixelLightCount, 0, kMaxLights);
        // A caster outside the frame block cannot light a draw, so it casts no shadow either:
        // index 64 becomes -1.
        int caster = frameLights.shadowCaster < kFrameLights ? frameLights.shadowCaster : -1;
        bool baked = world.baked();
        // Baked cells have a list of their own, as part of their light is already stored in their
        // vertices.
        std::vector<int> cellLights = Usable(baked ? frameLights.bakedStatic : frameLights.plainStatic);
        std::vector<int> objectLights = Usable(frameLights.objects);
        items.clear();
        // Until the coarse cut is uploaded, a level that asks for it is drawn with the fine one.
        // `shown` must stay the same through the whole pass, because the items hold indices into
        // it.
        const std::vector<GpuCell>& shown = q.coarseLight && !coarseCells.empty() ? coarseCells : cells;
        for (size_t i = 0; i < shown.size(); ++i) {
            const GpuCell& c = shown[i];
            if (!c.count) continue;
            if (!frustum.Sees(c.centre, c.radius, 0)) {
                ++stats.cellsCulled;
                continue;
            }
            DrawItem item{};
            item.distance = DistanceToBox(camPos, c.boundsMin, c.boundsMax);
            item.cell = static_cast<int>(i);
            item.lightCount = chooser.Choose(frameLights.lights, cellLights, c.centre, c.radius, limit, caster, item.lights);
            // Shadowing is compiled in only when the caster is the item's first light, so the
            // shader has one fixed slot to darken. Cells pass texture mode 0, which the static
            // variant's defines leave out.
            item.program = ProgramFor(true, baked, 0, item.lightCount, caster >= 0 && item.lightCount > 0 &&
                                                                           item.lights[0] == caster, q.specular);
            items.push_back(item);
        }
        for (MeshRenderer* r : s.Live<MeshRenderer>()) {
            if (!r->enabled || world.IsMerged(r)) continue;
            Vector3 centre;
            float radius;
            r->WorldBounds(centre, radius);
            if (!frustum.Sees(centre, radius, r->gameObject().layer)) {
                ++stats.objectsCulled;
                continue;
            }
            const GpuMesh* mesh = Mesh(r->mesh);
            if (!mesh) continue;
            DrawItem item{};
            // Distance to the near side of the bounding sphere, and 0 when the camera is inside
            // it.
            item.distance = std::max(0.0f, Vector3::Distance(camPos, centre) - radius);
            item.cell = -1;
            item.renderer = r;
            item.mesh = mesh;
            item.lightCount = chooser.Choose(frameLights.lights, objectLights, centre, radius, limit, caster, item.lights);
            // Glow is a single value for the object, so the first emissive material settles it and
            // the loop stops there. Objects without one keep 1.
            item.glow = 1.0f;
            for (const auto& m : r->materials)
                if (m && m->emissive()) {
                    item.glow = FixtureGlow(*r, roles, lightsOn);
                    break;
                }
            items.push_back(item);
            ++stats.objectsDrawn;
        }
        // Nearest first: what is hidden then fails the depth test before it is shaded.
        std::stable_sort(items.begin(), items.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });

        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        // Comes before the bind on unit 1 because surfaceArray is 0 until the first call has built
        // the array.
        Surfaces();
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D_ARRAY, surfaceArray);
        glActiveTexture(GL_TEXTURE0);
        // No texture has the name 0, so the first object binds its own, whatever was left on unit
        // 0.
        boundTexture = 0;
        GLuint current = 0;
        // Grey for submeshes without a material. It lives outside the loop so that its address
        // stays the same and BindMaterial can recognise it from one draw to the next.
        Material fallback;
        fallback.baseColor = {0.6f, 0.6f, 0.6f, 1};
        for (const DrawItem& item : items) {
            if (item.cell >= 0) {
                Program& p = *item.program;
                if (p.id != current) glUseProgram(current = p.id);
                SetLights(p, item);
                const GpuCell& c = shown[static_cast<size_t>(item.cell)];
                glBindVertexArray(c.vao);
                glDrawElements(GL_TRIANGLES, c.count, GL_UNSIGNED_INT, nullptr);
                ++stats.drawCalls;
                ++stats.cellsDrawn;
                continue;
            }
            const MeshRenderer& r = *item.renderer;
            const Transform& t = r.transform();
            Matrix4 model = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
            Vector3 sc = t.lossyScale();
            float nm[9];
            // Normals need the inverse transpose of the model matrix. For a rotation times a
            // scale, that is each column divided by its squared scale: at scale 2 a column of
            // length 2 times 1/4 gets length 0.5. A scale of 0 gives 0 instead of a division by
            // zero.
            float inv[3] = {sc.x != 0 ? 1 / (sc.x * sc.x) : 0, sc.y != 0 ? 1 / (sc.y * sc.y) : 0,
                            sc.z != 0 ? 1 / (sc.z * sc.z) : 0};
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < 3; ++row) nm[col * 3 + row] = model.at(row, col) * inv[col];
            glBindVertexArray(item.mesh->vao);
            bool shadowed = caster >= 0 && item.lightCount > 0 && item.lights[0] == caster;
            for (size_t sub = 0; sub < item.mesh->submeshes.size(); ++sub) {
                const Material* m = nullptr;
                // With fewer materials than submeshes the last one repeats: given two, submeshes 2
                // and up use materials[1].
                if (!r.materials.empty()) m = r.materials[std::min(sub, r.materials.size() - 1)].get();
                if (!m) m = &fallback;
                Program& p = *ProgramFor(false, false, TextureModeOf(*m), item.lightCount, shadowed, q.specular);
                if (p.id != current) glUseProgram(current = p.id);
                // Uniforms belong to the program, and each submesh may use another one, so both
                // matrices are sent every time.
                glUniformMatrix4fv(p.model, 1, GL_FALSE, model.m);
                glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, nm);
                SetLights(p, item);
                BindMaterial(p, *m, item.glow);
                const MeshData::Submesh& sm = item.mesh->submeshes[sub];
                // The last argument is a byte offset into the index buffer: a submesh starting at
                // index 36 begins at byte 144.
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(static_cast<uintptr_t>(sm.first) * sizeof(uint32_t)));
                ++stats.drawCalls;
            }
        }
        glBindVertexArray(0);
        // Blended over the finished solid geometry, so it has to come after every opaque draw.
        DrawParticles(s, cam.transform().rotation(), frustum.viewProjection, q.particleBudget);
    }

    // Draws each particle as a square turned to the camera, built from the camera's right and up
    // directions. Depth is not written, so overlapping squares do not cut pieces out of each
    // other. Every system is a draw of its own because the blend mode can change between them.
    void DrawParticles(const Scene& s, Quaternion camRot, const Matrix4& viewProj, float budget) {
        Vector3 right = camRot * Vector3::right(), up = camRot * Vector3::up();
        glUseProgram(particle);
        glUniformMatrix4fv(glGetUniformLocation(particle, "uViewProj"), 1, GL_FALSE, viewProj.m);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        // A budget below 1 thins the particles by stepping over them: 0.5 gives a step of 2, and
        // 0.3 gives 3.33, rounded to 3. Budgets above 1 still give 1.
        int step = budget > 0 ? std::max(1, static_cast<int>(std::lround(1.0f / budget))) : 1;
        for (ParticleSystem* ps : s.Live<ParticleSystem>()) {
            if (!ps->enabled || ps->particles().empty()) continue;
            scratch.clear();
            float pulse = ps->PulseFactor();
            const Color& c = ps->startColor;
            const auto& list = ps->particles();
            for (size_t i = 0; i < list.size(); i += static_cast<size_t>(step)) {
                const Particle& p = list[i];
                // Runs from 0 at birth to 1 at the end; the floor under the lifetime avoids a
                // division by zero. The alpha below is at half strength at 0.05, at full strength
                // from 0.1 to 0.7 and at half again at 0.85.
                float life = std::clamp(p.age / std::max(p.lifetime, 1e-3f), 0.0f, 1.0f);
                // Quick fade in, slower fade out.
                float a = c.a * std::min(1.0f, life / 0.1f) * std::min(1.0f, (1.0f - life) / 0.3f) * pulse;
                Vector3 rx = right * (p.size * 0.5f), uy = up * (p.size * 0.5f);
                Vector3 corners[4] = {p.position - rx - uy, p.position + rx - uy, p.position + rx + uy,
                                      p.position - rx + uy};
                const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                // Two triangles sharing corners 0 and 2. Six vertices of nine floats make 54
                // floats a particle, which is what the statistics below divide by.
                for (int k : {0, 1, 2, 0, 2, 3})
                    scratch.insert(scratch.end(), {corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1], c.r,
                                                   c.g, c.b, a});
            }
            glBlendFunc(GL_SRC_ALPHA, ps->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            // Giving the buffer a new store each time lets the driver keep the old one for draws
            // still under way instead of waiting for them.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(),
                         GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch.size() / 9));
            ++stats.drawCalls;
            stats.particles += static_cast<int>(scratch.size() / 54);
        }
        glBindVertexArray(0);
        // glClear obeys the depth mask too, so leaving it off would also stop a later clear of the
        // depth buffer.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }

    // Onto the window. Without effects the picture is copied as it is; with them the post pass reads
    // the picture at its own resolution and writes the window, so the upscale costs nothing more.
    void Present(const Camera* cam, int w, int h, const RenderSettings& rs) {
        // Full-screen triangles must be neither depth tested nor culled. Both stay off afterwards,
        // which the UI quads need as well.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        const DepthOfField* dof = cam ? cam->GetComponent<DepthOfField>() : nullptr;
        bool effects = QualitySettings::current().effects;
        if (!effects) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, winW, winH);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, fboColor);
            glUseProgram(copy);
            glUniform1i(glGetUniformLocation(copy, "uColor"), 0);
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            return;
        }
        bool blur = dof && dof->enabled;
        // Only the blur pass gets these, and it runs only with a camera, so the values for a
        // missing camera are never sent. In the formula below |d - S| / d tends to 1 far away, so
        // the circle of confusion at 1e6 gives the scale itself.
        float nearFar[2] = {cam ? cam->nearClipPlane : 0.1f, cam ? cam->farClipPlane : 100.0f};
        // Blur = scale * |d - S| / d: the thin-lens circle of confusion without its distance term.
        float dofParams[3] = {blur ? dof->focusDistance : 0, blur ? dof->CircleOfConfusion(1e6f) : 0, 0.02f};
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, fboDepth);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, fboColor);
        glBindVertexArray(emptyVao);
        if (blur) {
            EnsureBlurTarget(w, h);
            glBindFramebuffer(GL_FRAMEBUFFER, dofFbo);
            glViewport(0, 0, dofW, dofH);
            glUseProgram(dofBlur);
            glUniform1i(glGetUniformLocation(dofBlur, "uColor"), 0);
            glUniform1i(glGetUniformLocation(dofBlur, "uDepth"), 1);
            glUniform2fv(glGetUniformLocation(dofBlur, "uNearFar"), 1, nearFar);
            glUniform3fv(glGetUniformLocation(dofBlur, "uDofParams"), 1, dofParams);
            glUniform1f(glGetUniformLocation(dofBlur, "uAspect"), static_cast<float>(w) / static_cast<float>(h));
            glUniform1f(glGetUniformLocation(dofBlur, "uTexelY"), 1.0f / static_cast<float>(std::max(dofH, 1)));
            glDrawArrays(GL_TRIANGLES, 0, 3);
            // The post pass reads the blur from unit 2, while the sharp picture stays on unit 0.
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, dofColor);
            glActiveTexture(GL_TEXTURE0);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, winW, winH);
        glUseProgram(post);
        glUniform1i(glGetUniformLocation(post, "uColor"), 0);
        glUniform1i(glGetUniformLocation(post, "uBlur"), 2);
        glUniform1i(glGetUniformLocation(post, "uDof"), blur ? 1 : 0);
        // The remainder keeps the frame number small enough to be exact as a float; the sequence
        // repeats after 64 frames.
        glUniform3f(glGetUniformLocation(post, "uFilm"), std::max(rs.filmGrain, 0.0f), std::clamp(rs.vignette, 0.0f, 1.0f),
                    static_cast<float>(frameNumber % 64));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }

    // Returns the image's texture, uploading it again when its version or size has changed. Pixels
    // edited in place therefore show only once the version changes too. White for a null image, an
    // empty size or fewer bytes than width * height * 4, which the upload would read past.
    GLuint UiTextureFor(const UiImage* img) {
        if (!img || img->width <= 0 || img->height <= 0 ||
            img->rgba.size() < static_cast<size_t>(img->width) * static_cast<size_t>(img->height) * 4)
            return white;
        // A new entry starts with texture 0, which fails the test below and so leads to the first
        // upload.
        UiTexture& t = uiTextures[img];
        if (t.tex && t.version == img->version && t.w == img->width && t.h == img->height) return t.tex;
        if (t.tex) glDeleteTextures(1, &t.tex);
        t.tex = MakeTexture(img->width, img->height, img->rgba.data(), false);
        t.version = img->version, t.w = img->width, t.h = img->height;
        return t.tex;
    }

    // Draws the quads onto the window's framebuffer, which Present left bound. Neighbouring quads
    // with the same image and clip are collected in `scratch` and go out as one draw.
    void DrawUi() {
        const UiDrawData* data = uiSource ? uiSource() : nullptr;
        if (!data || data->quads.empty()) return;
        // The UI may be laid out for another size than the window's. The shader gets the layout's
        // size, but glScissor counts window pixels: a layout 640 wide in a window of 1280 gives sx
        // = 2, so a clip at x = 100 starts at pixel 200.
        float sw = static_cast<float>(data->screenWidth > 0 ? data->screenWidth : winW);
        float sh = static_cast<float>(data->screenHeight > 0 ? data->screenHeight : winH);
        float sx = static_cast<float>(winW) / sw, sy = static_cast<float>(winH) / sh;
        glViewport(0, 0, winW, winH);
        glUseProgram(ui);
        glUniform2f(glGetUniformLocation(ui, "uScreen"), sw, sh);
        glUniform1i(glGetUniformLocation(ui, "uTexture"), 0);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        const UiImage* batchImage = nullptr;
        // A negative width stands for no clipping. The starting image and clip are never drawn by
        // themselves, as flush returns while `scratch` is empty.
        Rect batchClip{0, 0, -1, -1};
        scratch.clear();
        auto flush = [&] {
            if (scratch.empty()) return;
            glBindTexture(GL_TEXTURE_2D, UiTextureFor(batchImage));
            if (batchClip.width >= 0) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(batchClip.x * sx), static_cast<GLint>(batchClip.y * sy),
                          static_cast<GLsizei>(batchClip.width * sx), static_cast<GLsizei>(batchClip.height * sy));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(),
                         GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch.size() / 8));
            scratch.clear();
        };
        for (const UiQuad& q : data->quads) {
            // Only neighbours are joined, since later quads cover earlier ones and sorting by
            // image would change the picture. The flush comes before the new values because it
            // draws with the old ones.
            if (q.image != batchImage || !(q.clip == batchClip)) {
                flush();
                batchImage = q.image;
                batchClip = q.clip;
            }
            // Screen y grows upwards, so y0 is the lower edge and takes the bottom of the image,
            // whose rows start at the top.
            float x0 = q.screen.x, y0 = q.screen.y, x1 = x0 + q.screen.width, y1 = y0 + q.screen.height;
            float u0 = q.uv.x, u1 = q.uv.x + q.uv.width, vTop = q.uv.y, vBottom = q.uv.y + q.uv.height;
            const float corners[4][4] = {
                {x0, y0, u0, vBottom}, {x1, y0, u1, vBottom}, {x1, y1, u1, vTop}, {x0, y1, u0, vTop}};
            for (int k : {0, 1, 2, 0, 2, 3})
                scratch.insert(scratch.end(), {corners[k][0], corners[k][1], corners[k][2], corners[k][3], q.color.r,
                                               q.color.g, q.color.b, q.color.a});
            ++stats.uiQuads;
        }
        // The loop flushes only when something changes, so the last batch is still waiting here.
        flush();
        // The scissor limits glClear as well and would otherwise cut into the next frame.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }
};

// The surface pictures are started before Init so that they are made while the shaders compile. A
// future from std::async waits in its destructor, so the worker cannot outlive the renderer, even
// when Init throws.
RenderSystem::RenderSystem(const std::filesystem::path& shaderDir) : impl_(std::make_unique<Impl>()) {
    impl_->dir = shaderDir;
    impl_->surfacesMade = std::async(std::launch::async, MakeSurfaceImages);
    impl_->Init();
}

// Releases no GL objects: Shutdown has to do that before, while the context exists. Defined here
// because unique_ptr needs the complete Impl to delete it.
RenderSystem::~RenderSystem() = default;

void RenderSystem::Shutdown() {
    impl_->Release();
}
// A minimised window can report 0; the floor of 1 keeps the aspect ratio free of a division by
// zero.
void RenderSystem::SetWindowSize(int w, int h) {
    impl_->winW = std::max(w, 1), impl_->winH = std::max(h, 1);
}
void RenderSystem::SetUiSource(std::function<const UiDrawData*()> source) {
    impl_->uiSource = std::move(source);
}
// 0 until the first Draw has made the target.
int RenderSystem::renderWidth() const {
    return impl_->fboW;
}
int RenderSystem::renderHeight() const {
    return impl_->fboH;
}
const RenderSystem::Stats& RenderSystem::stats() const {
    return impl_->stats;
}

// Only marks the change. The work waits for the next Draw, which hands PrepareScene the scene to
// use.
void RenderSystem::OnSceneLoaded(Scene&) {
    impl_->sceneDirty = true;
}

// Lets go of everything gathered from the scene while its objects still exist. Another scene's
// data is left alone here, but the dirty flag makes the next Draw gather again in either case.
void RenderSystem::OnSceneUnloading(Scene& scene) {
    if (impl_->scene == &scene) {
        impl_->bake.reset();
        impl_->scene = nullptr;
        impl_->world.Clear();
        impl_->roles.Clear();
    }
    impl_->sceneDirty = true;
}

// One whole frame, and the order carries the data: the scene is prepared and a finished bake taken
// before the cells go up, the lights are gathered before the shadow pass picks its caster, and the
// picture is complete before it goes to the window. Without a camera the picture is just cleared
// to black, and the UI is still drawn.
void RenderSystem::Draw(Scene& scene) {
    Impl& d = *impl_;
    if (!d.alive) return;
    d.stats = {};
    float scale = QualitySettings::current().renderScale;
    // Half scale on a 1920 by 1080 screen gives 960 by 540; the floor keeps a tiny scale from
    // asking for an empty texture.
    int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(Screen::width()) * scale)));
    int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(Screen::height()) * scale)));
    d.EnsureTarget(w, h);
    d.PrepareScene(scene);
    // Asked once a frame, so a running bake never holds the game up; its light appears in the
    // first frame after it is done.
    if (d.bake && d.bake->Ready()) d.TakeBake();
    d.world.Refresh();
    d.UploadCells(QualitySettings::current());
    const Camera* cam = Camera::Drawing(scene);
    const RenderSettings* found = RenderSettings::Find(scene);
    RenderSettings defaults;
    const RenderSettings& rs = found ? *found : defaults;
    bool lightsOn = rs.lightmapSet != RenderSettings::kLightsOff;
    if (cam) {
        d.frameLights.Gather(scene, d.roles, lightsOn, QualitySettings::current().shadows);
        d.stats.lights = static_cast<int>(d.frameLights.lights.size());
        d.ShadowPass(scene);
    }
    Color bg = cam ? cam->backgroundColor : Color::black();
    const float clear[3] = {bg.r, bg.g, bg.b};
    // Comes after the shadow pass, which has bound its own framebuffer.
    BeginPicture(d.fbo, w, h, clear);
    // The aspect ratio is the window's, not the target's, because the picture is finally stretched
    // over the window and the target's size is rounded.
    if (cam) d.DrawScene(scene, *cam, static_cast<float>(d.winW) / static_cast<float>(d.winH), rs, lightsOn);
    ++d.frameNumber;
    d.Present(cam, w, h, rs);
    d.DrawUi();
    d.stats.baked = d.world.baked();
}

void RenderSystem::SetLightBaking(LightBaking mode, const std::filesystem::path& cacheFolder) {
    impl_->baking = mode;
    impl_->bakeFolder = cacheFolder;
}

// Also true for a bake that has finished but that no Draw has taken yet.
bool RenderSystem::bakePending() const {
    return impl_->bake != nullptr;
}

// Returns at once when no bake exists. The picture changes with the next Draw, which uploads the
// cells.
void RenderSystem::FinishBake() {
    impl_->TakeBake();
}

const StaticWorld& RenderSystem::staticWorld() const {
    return impl_->world;
}

// Reads the back buffer, whose content is undefined once the window has swapped, so it has to be
// called between Draw and showing the frame. Leaves the window's framebuffer bound.
TextureImage RenderSystem::ReadPixels() const {
    TextureImage img;
    img.width = impl_->winW, img.height = impl_->winH;
    img.rgba.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> raw(img.rgba.size());
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    size_t row = static_cast<size_t>(img.width) * 4;
    // GL delivers rows from the bottom: at a height of 720, row 0 of the image comes from row 719.
    for (int y = 0; y < img.height; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(img.height - 1 - y) * row, row,
                    img.rgba.data() + static_cast<size_t>(y) * row);
    // The window's alpha is whatever the blending left there; 255 makes the saved picture opaque.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool RenderSystem::WriteScreenshot(const std::filesystem::path& file, std::string* error) const {
    return WritePng(file, ReadPixels(), error);
}

}  // namespace engine
