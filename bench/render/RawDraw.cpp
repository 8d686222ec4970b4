/*
 * Turns a scene into a few GL buffers and a sorted list of draws, then replays that list for a
 * frame. Build frees the earlier GL objects, gathers lights and geometry, bakes positions to world
 * space, sorts and merges the draws, and uploads the result. Draw must come after Build: it fills
 * the shadow map, draws the groups into an off-screen target, and sends that to the window by a
 * blit or through DrawPost. Groups hold plain pointers to cached programs and to the scene's
 * materials, so the scene has to outlive the drawing. Everything here, the destructor's cleanup
 * included, needs the GL context to be current.
 */
#include "bench/render/RawDraw.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

#include "backends/desktop/GlShader.h"
#include "backends/desktop/GlUtil.h"
#include "engine/render/LightRoles.h"
#include "engine/render/Mesh.h"

namespace bench {

using namespace engine;

namespace {

// Size of the chosen-light arrays below, so the quality level's light limit is clamped to it
// before anything is written there.
constexpr int kMaxLights = 8;
constexpr int kShadowSize = 1024;  // as the renderer's
constexpr int kObjectFloats = 8;   // position, normal, uv

// Overwrites the name in `tex` without deleting it, so an earlier texture has to be released
// first, as Build does. With `compare`, sampling returns the result of a depth test instead of the
// stored depth, and linear filtering then blends neighbouring test results.
void DepthTexture(GLuint& tex, int w, int h, bool compare) {
    tex = 0;
    TargetTexture(tex, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, w, h, compare ? GL_LINEAR : GL_NEAREST);
    if (compare) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
}

}  // namespace

// No GL work happens here. The grey fallback stands in for null material slots and for renderers
// that have no materials.
RawDraw::RawDraw(const std::filesystem::path& shaderDir) : shaderDir_(shaderDir) {
    fallback_.baseColor = {0.6f, 0.6f, 0.6f, 1};
}

RawDraw::~RawDraw() {
    Release();
}

// Zeroing the names makes a second call harmless, since GL ignores deletes of name 0. Build relies
// on that when it runs for the first time. The groups are left alone here and point into the
// emptied program map until Build clears them.
void RawDraw::Release() {
    for (auto& [k, p] : programs_) glDeleteProgram(p.id);
    programs_.clear();
    for (GLuint p : {shadow_, post_, blur_})
        if (p) glDeleteProgram(p);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteTextures(1, &blurColor_);
    glDeleteFramebuffers(1, &blurFbo_);
    post_ = blur_ = emptyVao_ = blurColor_ = blurFbo_ = 0;
    GLuint buffers[] = {cellVbo_, objectVbo_, ebo_, depthVbo_, depthEbo_, ubo_};
    glDeleteBuffers(6, buffers);
    GLuint vaos[] = {cellVao_, objectVao_, depthVao_};
    glDeleteVertexArrays(3, vaos);
    GLuint tex[] = {color_, depth_, shadowTex_, white_, surfaces_};
    glDeleteTextures(5, tex);
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t);
    for (auto& [k, t] : images_) glDeleteTextures(1, &t);
    GLuint fbos[] = {fbo_, shadowFbo_};
    glDeleteFramebuffers(2, fbos);
    shadow_ = cellVbo_ = objectVbo_ = ebo_ = depthVbo_ = depthEbo_ = ubo_ = 0;
    cellVao_ = objectVao_ = depthVao_ = color_ = depth_ = shadowTex_ = white_ = surfaces_ = fbo_ = shadowFbo_ = 0;
    textures_.clear(), images_.clear();
}

// Image textures are cached by the image's address and generated ones by their kind. A material of
// kind Image with no image falls through to the generated path.
GLuint RawDraw::TextureFor(const Material& m) {
    if (m.texture == TextureKind::Image && m.image) {
        auto it = images_.find(m.image.get());
        if (it != images_.end()) return it->second;
        return images_[m.image.get()] = MakeTexture(m.image->width, m.image->height, m.image->rgba.data(), true);
    }
    int key = static_cast<int>(m.texture);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    TextureImage img = GenerateTexture(m.texture);
    return textures_[key] = MakeTexture(img.width, img.height, img.rgba.data(), true);
}

// The text of defines is both the preamble given to the shader and the cache key, so two calls
// share a program exactly when their defines match. `baked` counts only for static batches and
// `texMode` only for objects. An unbaked static batch with 2 lights, no shadow and specular gives
// STATIC_BATCH 1, BAKED 0, LIGHT_COUNT 2, SHADOWED 0, SPECULAR 1.
const RawDraw::Program* RawDraw::ProgramFor(bool staticBatch, bool baked, int texMode, int lights, bool shadowed,
                                            bool specular) {
    std::string defines;
    if (staticBatch)
        defines += "#define STATIC_BATCH 1\n#define BAKED " + std::string(baked ? "1" : "0") + "\n";
    else
        defines += "#define TEX_MODE " + std::to_string(texMode) + "\n";
    defines += "#define LIGHT_COUNT " + std::to_string(lights) + "\n#define SHADOWED " + (shadowed ? "1" : "0") +
               "\n#define SPECULAR " + (specular ? "1" : "0") + "\n";
    auto it = programs_.find(defines);
    if (it != programs_.end()) return &it->second;
    GLuint p = LoadProgram(shaderDir_, "lit", "lit", GlslTarget::Core330, defines);
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    // Binding point 0 is where Draw attaches the uniform buffer.
    glUniformBlockBinding(p, glGetUniformBlockIndex(p, "Frame"), 0);
    glUseProgram(p);
    // Vertices arrive in world space already, so the model and normal matrices stay identity and
    // are set just this once.
    Matrix4 identity;
    const float id3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    glUniformMatrix4fv(u("uModel"), 1, GL_FALSE, identity.m);
    glUniformMatrix3fv(u("uNormalMatrix"), 1, GL_FALSE, id3);
    // These units must match the ones Draw binds: 0 for the material texture, 1 for the surface
    // array, 2 for the shadow map. A variant that lacks one of the uniforms yields location -1,
    // which GL ignores.
    glUniform1i(u("uTexture"), 0);
    glUniform1i(u("uTextures"), 1);
    glUniform1i(u("uShadowMap"), 2);
    glUseProgram(0);
    // A std::map keeps its elements in place as it grows, so the pointer returned here stays valid
    // in the groups while later variants are added. Only Release ends its life.
    Program& out = programs_[defines];
    out.id = p;
    out.baseColor = u("uBaseColor"), out.emission = u("uEmission"), out.smoothness = u("uSmoothness");
    out.tiling = u("uTiling"), out.lightIndex = u("uLightIndex");
    return &out;
}

void RawDraw::Build(const Scene& scene, const Camera& cam, int level, int windowW, int windowH,
                    const StaticWorld* baked) {
    Release();
    shadow_ = LoadProgram(shaderDir_, "shadow", "shadow");
    uint8_t px[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, px, false);
    surfaces_ = MakeSurfaceArray();

    const QualityLevel& q = QualitySettings::Level(level);
    winW_ = windowW, winH_ = windowH;
    // The render size comes from the Screen size, not the window size, and is rounded and kept at
    // 1 or more. A width of 1280 at scale 0.75 gives 960.
    w_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(Screen::width()) * q.renderScale)));
    h_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(Screen::height()) * q.renderScale)));
    // The aspect ratio is the window's, because the picture is stretched to the window at the end.
    ViewFrustum frustum(cam, static_cast<float>(windowW) / static_cast<float>(windowH));
    clear_[0] = cam.backgroundColor.r, clear_[1] = cam.backgroundColor.g, clear_[2] = cam.backgroundColor.b;
    const RenderSettings* found = RenderSettings::Find(scene);
    RenderSettings defaults;
    const RenderSettings& rs = found ? *found : defaults;
    bool lightsOn = rs.lightmapSet != RenderSettings::kLightsOff;

    LightRoles roles;
    roles.Assign(scene);
    StaticWorld world;
    world.Gather(scene, roles);
    if (baked && baked->baked()) world.SetBaked(baked->bakedSurfaces(), baked->coarseSurfaces());
    FrameLights lights;
    lights.Gather(scene, roles, lightsOn, q.shadows);
    // A caster whose index lies beyond the frame block's lights can't be named by the shader, so
    // it counts as no caster. From here on -1 means no shadows.
    int caster = lights.shadowCaster < kFrameLights ? lights.shadowCaster : -1;
    if (caster >= 0) shadowMatrix_ = ShadowMatrixFor(lights.lights[static_cast<size_t>(caster)]);
    FillFrameBlock(block_, frustum.cameraPosition, frustum.viewProjection, shadowMatrix_, rs, lights, lightsOn);
    // Drops lights whose index doesn't fit in the frame block, since the shader looks them up
    // there by that index.
    auto usable = [](const std::vector<int>& list) {
        std::vector<int> out;
        for (int i : list)
            if (i < kFrameLights) out.push_back(i);
        return out;
    };
    // With baked light the cells take their candidates from a different list than without it.
    // Objects have a list of their own either way.
    std::vector<int> cellLights = usable(world.baked() ? lights.bakedStatic : lights.plainStatic);
    std::vector<int> objectLights = usable(lights.objects);
    int limit = std::clamp(q.pixelLightCount, 0, kMaxLights);
    LightChooser chooser;

    // Must happen before new groups are added, as the old ones point at programs that Release has
    // deleted.
    groups_.clear();
    // Every draw on its own first; once they are in order, neighbours that share everything merge.
    auto groupFor = [&](const Program* p, bool cells, const Material* m, float glow, std::vector<int> list,
                        float distance) -> Group& {
        Group g;
        g.program = p, g.cells = cells, g.material = m, g.glow = glow, g.lights = std::move(list);
        g.distance = distance;
        groups_.push_back(std::move(g));
        return groups_.back();
    };
    triangles_ = 0;

    // Static geometry: the visible cells as they are, in one buffer.
    std::vector<float> cellVertices;
    // Shadow geometry has its own position-only buffers, because what the light reaches and what
    // the camera sees are different sets.
    std::vector<float> depthVertices;
    std::vector<uint32_t> depthIndices;
    const FrameLight* casterLight = caster >= 0 ? &lights.lights[static_cast<size_t>(caster)] : nullptr;
    std::vector<const StaticCell*> cells;
    // Pointers are sorted instead of the cells themselves, which spares copying their vertex data.
    for (const StaticCell& c : world.cells(q.coarseLight)) cells.push_back(&c);
    std::stable_sort(cells.begin(), cells.end(), [&](const StaticCell* a, const StaticCell* b) {
        return DistanceToBox(frustum.cameraPosition, a->boundsMin, a->boundsMax) <
               DistanceToBox(frustum.cameraPosition, b->boundsMin, b->boundsMax);
    });
    for (const StaticCell* cell : cells) {
        const StaticCell& c = *cell;
        // This comes before the camera test, since a cell outside the view can still throw a
        // shadow into it.
        if (casterLight && DistanceToBox(casterLight->position, c.boundsMin, c.boundsMax) <= casterLight->range) {
            // Cell indices count from the cell's own first vertex, so they are shifted by the
            // vertices already stored. With 24 floats in place the base is 8, and index 2 becomes
            // 10.
            uint32_t base = static_cast<uint32_t>(depthVertices.size() / 3);
            depthVertices.insert(depthVertices.end(), c.depthVertices.begin(), c.depthVertices.end());
            for (uint32_t i : c.depthIndices) depthIndices.push_back(base + i);
        }
        if (c.indices.empty() || !frustum.Sees(c.centre, c.radius, 0)) continue;
        int chosen[kMaxLights];
        // At most `limit` lights are chosen. The shadowed variant is used only when the caster is
        // in the first slot, and testing n > 0 first keeps the unset array from being read when
        // none were chosen.
        int n = chooser.Choose(lights.lights, cellLights, c.centre, c.radius, limit, caster, chosen);
        const Program* p = ProgramFor(true, world.baked(), 0, n, caster >= 0 && n > 0 && chosen[0] == caster,
                                      q.specular);
        // Cells carry no material pointer: their colour, surface and emission are in the vertices.
        // Cells with different materials can therefore merge into one draw.
        Group& g = groupFor(p, true, nullptr, 1, std::vector<int>(chosen, chosen + n),
                            DistanceToBox(frustum.cameraPosition, c.boundsMin, c.boundsMax));
        uint32_t base = static_cast<uint32_t>(cellVertices.size() / StaticVertexLayout::kFloats);
        cellVertices.insert(cellVertices.end(), c.vertices.begin(), c.vertices.end());
        for (uint32_t i : c.indices) g.indices.push_back(base + i);
        triangles_ += static_cast<int>(c.indices.size() / 3);
    }

    // Moving objects, already in world space.
    std::vector<float> objectVertices;
    // Nearest first inside each draw as well.
    std::vector<std::pair<float, MeshRenderer*>> byDistance;
    for (MeshRenderer* r : scene.Live<MeshRenderer>()) {
        Vector3 centre;
        float radius;
        r->WorldBounds(centre, radius);
        // Distance to the surface of the bounding sphere, held at 0 when the camera is inside. A
        // centre 3 units away with radius 5 gives 0, not -2.
        byDistance.push_back({std::max(0.0f, Vector3::Distance(frustum.cameraPosition, centre) - radius), r});
    }
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto [distanceToObject, r] : byDistance) {
        // Merged renderers are already part of the static cells, and drawing them again would
        // double their geometry.
        if (!r->enabled || world.IsMerged(r)) continue;
        const MeshData* mesh = BuiltinMesh(r->mesh);
        if (!mesh) continue;
        Vector3 centre;
        float radius;
        r->WorldBounds(centre, radius);
        // The bounding sphere has to reach into the light's range. A centre 12 units away with
        // radius 3 and a range of 10 gives 9, so the object casts.
        bool casts = casterLight && Vector3::Distance(centre, casterLight->position) - radius <= casterLight->range;
        bool seen = frustum.Sees(centre, radius, r->gameObject().layer);
        if (!casts && !seen) continue;
        uint32_t base = static_cast<uint32_t>(objectVertices.size() / kObjectFloats);
        const Transform& t = r->transform();
        Matrix4 model = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
        Vector3 s = t.lossyScale();
        // The model matrix's columns already hold the scale, so multiplying by 1/s² leaves the 1/s
        // that normals need: for a scale of 2, 2 × 1/4 = 1/2. A zero scale gives 0 instead of a
        // division by zero. The normals are not brought back to unit length here.
        Vector3 inv{s.x != 0 ? 1 / (s.x * s.x) : 0, s.y != 0 ? 1 / (s.y * s.y) : 0, s.z != 0 ? 1 / (s.z * s.z) : 0};
        for (size_t i = 0; i < mesh->vertexCount(); ++i) {
            Vector3 p = model.MultiplyPoint(mesh->Position(i));
            Vector3 n0 = mesh->Normal(i);
            // The inverse transpose of rotation times scale: the renderer's normal matrix.
            float c[3] = {n0.x * inv.x, n0.y * inv.y, n0.z * inv.z};
            Vector3 n{0, 0, 0};
            for (int col = 0; col < 3; ++col) {
                n.x += model.at(0, col) * c[col];
                n.y += model.at(1, col) * c[col];
                n.z += model.at(2, col) * c[col];
            }
            // The uv pair follows three position and three normal floats.
            const float* uv = &mesh->vertices[i * MeshData::kFloatsPerVertex + 6];
            objectVertices.insert(objectVertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv[0], uv[1]});
        }
        // Reuses the world positions just written, so both buffers agree exactly. For an object
        // that casts but isn't seen, the full vertices stay in the object buffer with no index
        // pointing at them.
        if (casts) {
            uint32_t depthBase = static_cast<uint32_t>(depthVertices.size() / 3);
            for (size_t i = 0; i < mesh->vertexCount(); ++i) {
                const float* v = &objectVertices[(base + i) * kObjectFloats];
                depthVertices.insert(depthVertices.end(), {v[0], v[1], v[2]});
            }
            for (uint32_t i : mesh->indices) depthIndices.push_back(depthBase + i);
        }
        if (!seen) continue;
        int chosen[kMaxLights];
        int n = chooser.Choose(lights.lights, objectLights, centre, radius, limit, caster, chosen);
        bool shadowed = caster >= 0 && n > 0 && chosen[0] == caster;
        // One emissive material is enough to look up the fixture's glow, which then applies to the
        // whole renderer. It only scales emission, so submeshes without emission are unaffected.
        float glow = 1;
        for (const auto& m : r->materials)
            if (m && m->emissive()) glow = FixtureGlow(*r, roles, lightsOn);
        float distance = std::max(0.0f, Vector3::Distance(frustum.cameraPosition, centre) - radius);
        for (size_t sub = 0; sub < mesh->submeshes.size(); ++sub) {
            // When there are fewer materials than submeshes the last one repeats: with 2
            // materials, submesh 2 takes material 1.
            const Material* m = r->materials.empty() ? nullptr : r->materials[std::min(sub, r->materials.size() - 1)].get();
            if (!m) m = &fallback_;
            const Program* p = ProgramFor(false, false, TextureModeOf(*m), n, shadowed, q.specular);
            Group& g = groupFor(p, false, m, glow, std::vector<int>(chosen, chosen + n), distance);
            const MeshData::Submesh& sm = mesh->submeshes[sub];
            // Submesh indices refer to the mesh's own vertices, so they are shifted to where this
            // object's copy begins.
            for (uint32_t i = 0; i < sm.count; ++i) g.indices.push_back(base + mesh->indices[sm.first + i]);
            triangles_ += static_cast<int>(sm.count / 3);
        }
    }
    // Zero makes Draw skip the shadow pass.
    shadowCount_ = casterLight ? static_cast<GLsizei>(depthIndices.size()) : 0;

    // Cells and objects are interleaved by distance here, so near surfaces fill the depth buffer
    // first and hide later fragments. The stable sort keeps an object's submeshes in their order.
    std::stable_sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) { return a.distance < b.distance; });
    // Textures made in the middle of a frame slow down every later frame that samples them (the
    // software rasteriser keeps synchronising on them), so they are all made here.
    for (const Group& g : groups_)
        if (g.material && TextureModeOf(*g.material)) TextureFor(*g.material);
    std::vector<Group> merged;
    std::vector<uint32_t> indices;
    // Only neighbours are merged, which keeps the near-to-far order. A sequence A A B A becomes
    // three draws, not two.
    for (Group& g : groups_) {
        bool same = !merged.empty() && merged.back().program == g.program && merged.back().cells == g.cells &&
                    merged.back().material == g.material && merged.back().glow == g.glow &&
                    merged.back().lights == g.lights;
        if (!same) {
            // The group's contents move into `merged`, so its indices must be read from there
            // afterwards and not from `g`.
            merged.push_back(std::move(g));
            // `first` counts indices, not bytes; Draw converts it.
            merged.back().first = static_cast<uint32_t>(indices.size());
            merged.back().count = 0;
        }
        Group& into = merged.back();
        const std::vector<uint32_t>& add = same ? g.indices : into.indices;
        indices.insert(indices.end(), add.begin(), add.end());
        into.count += static_cast<uint32_t>(add.size());
        // The indices now live in the shared list, so the group's own copy is freed.
        if (!same) into.indices = {};
    }
    groups_ = std::move(merged);

    // One index buffer serves both cells and objects. A group's indices refer to the cell or the
    // object vertex buffer, which is why Draw has to switch vertex arrays by `cells`.
    glGenBuffers(1, &ebo_);
    glGenVertexArrays(1, &cellVao_);
    glBindVertexArray(cellVao_);
    glGenBuffers(1, &cellVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, cellVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cellVertices.size() * sizeof(float)), cellVertices.data(),
                 GL_STATIC_DRAW);
    using L = StaticVertexLayout;
    const int nf = L::kFloats;
    // The attribute layout here belongs to the static variant of the shader; objects use locations
    // 0 to 2 with another meaning for 2.
    Attrib(0, 3, nf, L::kPosition), Attrib(1, 3, nf, L::kNormal), Attrib(2, 4, nf, L::kAlbedo);
    Attrib(3, 2, nf, L::kSurface), Attrib(4, 4, nf, L::kEmission), Attrib(5, 3, nf, L::kBakedOn);
    Attrib(6, 3, nf, L::kBakedOff), Attrib(7, 3, nf, L::kMoon), Attrib(8, 1, nf, L::kOcclusion);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glGenVertexArrays(1, &objectVao_);
    glBindVertexArray(objectVao_);
    glGenBuffers(1, &objectVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, objectVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(objectVertices.size() * sizeof(float)),
                 objectVertices.data(), GL_STATIC_DRAW);
    Attrib(0, 3, kObjectFloats, 0), Attrib(1, 3, kObjectFloats, 3), Attrib(2, 2, kObjectFloats, 6);
    // The index buffer binding is stored in the vertex array, so the shared buffer must be bound
    // again while this one is current.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glGenVertexArrays(1, &depthVao_);
    glBindVertexArray(depthVao_);
    glGenBuffers(1, &depthVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, depthVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(depthVertices.size() * sizeof(float)), depthVertices.data(),
                 GL_STATIC_DRAW);
    Attrib(0, 3, 3, 0);
    glGenBuffers(1, &depthEbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, depthEbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(depthIndices.size() * sizeof(uint32_t)),
                 depthIndices.data(), GL_STATIC_DRAW);
    // Unbound first so that later buffer work can't change the depth vertex array.
    glBindVertexArray(0);

    glGenBuffers(1, &ubo_);
    glBindBuffer(GL_UNIFORM_BUFFER, ubo_);
    // Uploaded once, as camera and lights are fixed. The copy in `block_` is still read by Draw to
    // scale emission.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), &block_, GL_STATIC_DRAW);

    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w_, h_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and with only level 0 present the texture
    // would be incomplete and couldn't be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    DepthTexture(depth_, w_, h_, false);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("raw draw: incomplete target");
    DepthTexture(shadowTex_, kShadowSize, kShadowSize, true);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // This target has no colour attachment, so its draw and read buffers are switched off. The
    // setting belongs to the framebuffer and needn't be repeated per frame.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(shadow_);
    Matrix4 identity;
    glUniformMatrix4fv(glGetUniformLocation(shadow_, "uModel"), 1, GL_FALSE, identity.m);
    glUniformMatrix4fv(glGetUniformLocation(shadow_, "uLightViewProj"), 1, GL_FALSE, shadowMatrix_.m);
    glUseProgram(0);
    if (q.effects) BuildPost(cam, rs);
}

// The renderer's post passes with everything they read set once: the camera does not move.
void RawDraw::BuildPost(const Camera& cam, const RenderSettings& rs) {
    // A core profile context refuses to draw without a vertex array, even when the shader reads no
    // attributes.
    glGenVertexArrays(1, &emptyVao_);
    post_ = LoadProgram(shaderDir_, "post", "post");
    const DepthOfField* dof = cam.GetComponent<DepthOfField>();
    // A camera without the component, or with it disabled, gets no blur pass; `blur_` then stays 0
    // and DrawPost skips it.
    const bool blur = dof && dof->enabled;
    if (blur) {
        blur_ = LoadProgram(shaderDir_, "post", "dof_blur");
        // Half the size each way: 1280x720 becomes 640x360, and never less than 1.
        blurW_ = std::max(1, w_ / 2), blurH_ = std::max(1, h_ / 2);
        TargetTexture(blurColor_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, blurW_, blurH_, GL_LINEAR);
        glGenFramebuffers(1, &blurFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blurColor_, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The second value is the circle of confusion a million units away, in effect the blur of
        // the far background.
        const float params[3] = {dof->focusDistance, dof->CircleOfConfusion(1e6f), 0.02f};
        glUseProgram(blur_);
        glUniform1i(glGetUniformLocation(blur_, "uColor"), 0);
        glUniform1i(glGetUniformLocation(blur_, "uDepth"), 1);
        glUniform2f(glGetUniformLocation(blur_, "uNearFar"), cam.nearClipPlane, cam.farClipPlane);
        glUniform3fv(glGetUniformLocation(blur_, "uDofParams"), 1, params);
        glUniform1f(glGetUniformLocation(blur_, "uAspect"), static_cast<float>(w_) / static_cast<float>(h_));
        // Height of one texel in the blur target, 1/360 for a target 360 high.
        glUniform1f(glGetUniformLocation(blur_, "uTexelY"), 1.0f / static_cast<float>(blurH_));
    }
    glUseProgram(post_);
    glUniform1i(glGetUniformLocation(post_, "uColor"), 0);
    // Unit 2 is where DrawPost leaves the blurred picture.
    glUniform1i(glGetUniformLocation(post_, "uBlur"), 2);
    glUniform1i(glGetUniformLocation(post_, "uDof"), blur ? 1 : 0);
    glUniform3f(glGetUniformLocation(post_, "uFilm"), std::max(rs.filmGrain, 0.0f), std::clamp(rs.vignette, 0.0f, 1.0f),
                0.0f);
    glUseProgram(0);
}

// The shadow map has to be finished before the groups that sample it are drawn. State is changed
// only when a group differs from the one before it.
void RawDraw::Draw() {
    if (shadowCount_ > 0) {
        BeginShadowMap(shadowFbo_, kShadowSize);
        glUseProgram(shadow_);
        glBindVertexArray(depthVao_);
        glDrawElements(GL_TRIANGLES, shadowCount_, GL_UNSIGNED_INT, nullptr);
        // Left on, the offset would shift the depths of the picture too.
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    BeginPicture(fbo_, w_, h_, clear_);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, ubo_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces_);
    // Unit 0 is left active because the loop binds material textures without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
    // The starting values match no real group, so the first one sets whatever it needs.
    const Program* program = nullptr;
    const Material* material = nullptr;
    float glow = -1;
    GLuint bound = 0;
    const std::vector<int>* lights = nullptr;
    int vao = -1;
    for (const Group& g : groups_) {
        if (g.program != program) {
            program = g.program;
            glUseProgram(program->id);
            // Uniforms belong to a program, so material and lights must be sent again after a
            // switch. The bound texture belongs to the context and carries over.
            material = nullptr, lights = nullptr;
        }
        if (static_cast<int>(g.cells) != vao) {
            vao = g.cells;
            glBindVertexArray(g.cells ? cellVao_ : objectVao_);
        }
        if (!g.cells && (g.material != material || g.glow != glow)) {
            const Material& m = *g.material;
            glUniform4f(program->baseColor, LinearValue(m.baseColor.r), LinearValue(m.baseColor.g),
                        LinearValue(m.baseColor.b), m.baseColor.a);
            // Emission is made linear first and then scaled, so a glow of 0 puts it out entirely.
            float e = g.glow * block_.moon[3];
            glUniform3f(program->emission, LinearValue(m.emission.r) * e, LinearValue(m.emission.g) * e,
                        LinearValue(m.emission.b) * e);
            glUniform1f(program->smoothness, m.smoothness);
            glUniform1f(program->tiling, m.tiling);
            // Build has already made these textures, so this is a map lookup. Untextured materials
            // get the white pixel.
            GLuint tex = TextureModeOf(m) ? TextureFor(m) : white_;
            if (tex != bound) glBindTexture(GL_TEXTURE_2D, bound = tex);
            material = g.material, glow = g.glow;
        }
        // Lists are compared by content, so different groups with equal lights share one upload.
        // An empty list goes with a LIGHT_COUNT of 0 and sends nothing.
        if (!lights || *lights != g.lights) {
            if (!g.lights.empty()) glUniform1iv(program->lightIndex, static_cast<GLsizei>(g.lights.size()), g.lights.data());
            lights = &g.lights;
        }
        // The offset is in bytes: a group starting at index 36 begins at byte 144.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(g.first) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    // A program exists here only when the quality level has effects; otherwise the picture is
    // copied directly.
    if (post_) {
        DrawPost();
        return;
    }
    // Onto the window as it is: the renderer's upscale, at its least.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w_, h_, 0, 0, winW_, winH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RawDraw::DrawPost() {
    // With depth test and culling off, the triangle covers the target whatever its depth or
    // winding.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glActiveTexture(GL_TEXTURE1);
    // The blur pass reads depth from unit 1 and colour from unit 0.
    glBindTexture(GL_TEXTURE_2D, depth_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    if (blur_) {
        glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_);
        glViewport(0, 0, blurW_, blurH_);
        glUseProgram(blur_);
        // Three vertices with no buffers behind them: the vertex shader has to derive their
        // positions from the vertex number.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // The blurred picture takes the shadow map's place on unit 2, which is why Draw binds the
        // shadow map again each frame.
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, blurColor_);
        glActiveTexture(GL_TEXTURE0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Mixing happens at window size, so this pass also does the scaling up from the render size.
    glViewport(0, 0, winW_, winH_);
    glUseProgram(post_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace bench
