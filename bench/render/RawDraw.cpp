#include "bench/render/RawDraw.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "backends/desktop/GlShader.h"
#include "engine/render/Mesh.h"

namespace bench {

using namespace engine;

namespace {

constexpr int kMaxLights = 8;
constexpr int kShadowSize = 1024;  // as the renderer's

GLuint MakeTexture(int w, int h, const uint8_t* rgba, bool repeatMip) {
    GLuint t;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint wrap = repeatMip ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (repeatMip) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

void DepthTexture(GLuint& tex, int w, int h, bool compare) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    GLint filter = compare ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (compare) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
}

GLint U(GLuint p, const char* name) {
    return glGetUniformLocation(p, name);
}

}  // namespace

RawDraw::RawDraw(const std::filesystem::path& shaderDir) : shaderDir_(shaderDir) {
    fallback_.baseColor = {0.6f, 0.6f, 0.6f, 1};
}

RawDraw::~RawDraw() {
    Release();
}

void RawDraw::Release() {
    for (auto& [k, p] : programs_) glDeleteProgram(p.id);
    programs_.clear();
    if (shadow_) glDeleteProgram(shadow_);
    GLuint buffers[] = {vbo_, ebo_, shadowEbo_};
    glDeleteBuffers(3, buffers);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    GLuint tex[] = {color_, depth_, shadowTex_, white_};
    glDeleteTextures(4, tex);
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t);
    for (auto& [k, t] : images_) glDeleteTextures(1, &t);
    GLuint fbos[] = {fbo_, shadowFbo_};
    glDeleteFramebuffers(2, fbos);
    shadow_ = vao_ = vbo_ = ebo_ = shadowEbo_ = color_ = depth_ = shadowTex_ = white_ = 0;
    fbo_ = shadowFbo_ = 0;
    textures_.clear(), images_.clear();
}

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

const RawDraw::Program* RawDraw::ProgramFor(int lights, int texMode, bool shadowed) {
    std::string defines = "#define LIGHT_COUNT " + std::to_string(lights) + "\n#define TEX_MODE " +
                          std::to_string(texMode) + "\n#define SHADOWED " + (shadowed ? "1" : "0") + "\n";
    auto it = programs_.find(defines);
    if (it != programs_.end()) return &it->second;
    GLuint p = LoadProgram(shaderDir_, "lit", "lit", GlslTarget::Core330, defines);
    glUseProgram(p);
    Matrix4 identity;
    const float id3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    glUniformMatrix4fv(U(p, "uModel"), 1, GL_FALSE, identity.m);
    glUniformMatrix3fv(U(p, "uNormalMatrix"), 1, GL_FALSE, id3);
    glUniform1i(U(p, "uTexture"), 0);
    glUniform1i(U(p, "uShadowMap"), 2);
    glUseProgram(0);
    Program& out = programs_[defines];
    out.id = p;
    out.baseColor = U(p, "uBaseColor"), out.emission = U(p, "uEmission"), out.smoothness = U(p, "uSmoothness");
    out.tiling = U(p, "uTiling"), out.posType = U(p, "uLightPosType");
    out.colorRange = U(p, "uLightColorRange"), out.spot = U(p, "uLightSpot");
    return &out;
}

void RawDraw::Build(const Scene& scene, const Camera& cam, int level, int windowW, int windowH) {
    Release();
    shadow_ = LoadProgram(shaderDir_, "shadow", "shadow");
    uint8_t px[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, px, false);

    const QualityLevel& q = QualitySettings::Level(level);
    winW_ = windowW, winH_ = windowH;
    w_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(Screen::width()) * q.renderScale)));
    h_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(Screen::height()) * q.renderScale)));
    float aspect = static_cast<float>(windowW) / static_cast<float>(windowH);
    ViewFrustum frustum(cam, aspect);
    viewProj_ = frustum.viewProjection;
    cameraPos_ = frustum.cameraPosition;
    clear_[0] = cam.backgroundColor.r, clear_[1] = cam.backgroundColor.g, clear_[2] = cam.backgroundColor.b;

    const RenderSettings* found = RenderSettings::Find(scene);
    RenderSettings defaults;
    const RenderSettings& rs = found ? *found : defaults;
    Color amb = rs.EffectiveAmbient();
    ambient_[0] = LinearValue(amb.r), ambient_[1] = LinearValue(amb.g), ambient_[2] = LinearValue(amb.b);
    if (rs.fog && rs.fogDensity > 0)
        fog_[0] = LinearValue(rs.fogColor.r), fog_[1] = LinearValue(rs.fogColor.g),
        fog_[2] = LinearValue(rs.fogColor.b), fog_[3] = rs.fogDensity;
    else
        fog_[0] = fog_[1] = fog_[2] = fog_[3] = 0;
    emissionScale_ = rs.emissionScale;

    GatherFrameLights(scene, lights_);
    int shadowIndex = -1;
    if (q.shadows)
        for (int i = 0; i < static_cast<int>(lights_.size()); ++i)
            if (lights_[static_cast<size_t>(i)].type == LightType::Spot &&
                (shadowIndex < 0 ||
                 lights_[static_cast<size_t>(i)].intensity > lights_[static_cast<size_t>(shadowIndex)].intensity))
                shadowIndex = i;

    struct Visible {
        MeshRenderer* renderer;
        const MeshData* mesh;
        float distance;
    };
    std::vector<Visible> visible;
    std::vector<MeshRenderer*> casters;
    const FrameLight* caster = shadowIndex >= 0 ? &lights_[static_cast<size_t>(shadowIndex)] : nullptr;
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled) continue;
        const MeshData* mesh = BuiltinMesh(r->mesh);
        if (!mesh) continue;
        Vector3 centre;
        float radius;
        r->WorldBounds(centre, radius);
        if (caster && Vector3::Distance(centre, caster->position) - radius <= caster->range) casters.push_back(r);
        if (frustum.Sees(centre, radius, r->gameObject().layer))
            visible.push_back({r, mesh, Vector3::Distance(centre, cameraPos_)});
    }
    std::stable_sort(visible.begin(), visible.end(),
                     [](const Visible& a, const Visible& b) { return a.distance < b.distance; });

    // World-space vertices of every object that is drawn or casts a shadow, each object once.
    std::vector<float> vertices;
    std::map<MeshRenderer*, uint32_t> base;
    auto place = [&](MeshRenderer* r, const MeshData& mesh) {
        auto it = base.find(r);
        if (it != base.end()) return it->second;
        uint32_t first = static_cast<uint32_t>(vertices.size() / MeshData::kFloatsPerVertex);
        const Transform& t = r->transform();
        Matrix4 model = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
        Vector3 s = t.lossyScale();
        Vector3 inv{s.x != 0 ? 1 / (s.x * s.x) : 0, s.y != 0 ? 1 / (s.y * s.y) : 0, s.z != 0 ? 1 / (s.z * s.z) : 0};
        for (size_t i = 0; i < mesh.vertexCount(); ++i) {
            Vector3 p = model.MultiplyPoint(mesh.Position(i));
            Vector3 n0 = mesh.Normal(i);
            // The inverse transpose of rotation times scale: the renderer's normal matrix.
            Vector3 n{0, 0, 0};
            float c[3] = {n0.x * inv.x, n0.y * inv.y, n0.z * inv.z};
            for (int col = 0; col < 3; ++col) {
                n.x += model.at(0, col) * c[col];
                n.y += model.at(1, col) * c[col];
                n.z += model.at(2, col) * c[col];
            }
            const float* uv = &mesh.vertices[i * MeshData::kFloatsPerVertex + 6];
            vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv[0], uv[1]});
        }
        base.emplace(r, first);
        return first;
    };

    groups_.clear();
    std::map<std::tuple<const Material*, std::vector<int>, int>, size_t> byKey;
    LightChooser chooser;
    int limit = std::clamp(q.pixelLightCount, 0, kMaxLights);
    triangles_ = 0;
    for (const Visible& v : visible) {
        uint32_t first = place(v.renderer, *v.mesh);
        Vector3 centre;
        float radius;
        v.renderer->WorldBounds(centre, radius);
        int chosen[kMaxLights];
        int n = chooser.Choose(lights_, centre, radius, limit, chosen);
        // The order of an object's lights does not change its colour; the shadow caster goes first.
        int slot = -1;
        for (int i = 0; i < n; ++i)
            if (chosen[i] == shadowIndex) std::swap(chosen[0], chosen[i]), slot = 0;
        std::vector<int> list(chosen, chosen + n);
        const auto& materials = v.renderer->materials;
        for (size_t sub = 0; sub < v.mesh->submeshes.size(); ++sub) {
            const Material* m = materials.empty() ? nullptr : materials[std::min(sub, materials.size() - 1)].get();
            if (!m) m = &fallback_;
            auto key = std::make_tuple(m, list, slot);
            auto it = byKey.find(key);
            if (it == byKey.end()) {
                it = byKey.emplace(key, groups_.size()).first;
                Group g;
                int mode = m->texture == TextureKind::None ? 0 : (m->texture == TextureKind::Image ? 2 : 1);
                if (m->texture == TextureKind::Image && !m->image) mode = 0;
                g.program = ProgramFor(n, mode, slot == 0);
                g.material = m, g.lights = list, g.shadowSlot = slot, g.distance = v.distance;
                groups_.push_back(std::move(g));
            }
            Group& g = groups_[it->second];
            const MeshData::Submesh& sm = v.mesh->submeshes[sub];
            for (uint32_t i = 0; i < sm.count; ++i) g.indices.push_back(first + v.mesh->indices[sm.first + i]);
            triangles_ += static_cast<int>(sm.count / 3);
        }
    }
    std::vector<uint32_t> shadowIndices;
    for (MeshRenderer* r : casters) {
        const MeshData* mesh = BuiltinMesh(r->mesh);
        uint32_t first = place(r, *mesh);
        for (uint32_t i : mesh->indices) shadowIndices.push_back(first + i);
    }
    shadowCount_ = static_cast<GLsizei>(shadowIndices.size());

    // Groups are drawn by their nearest object, nearest first; so are the objects inside a group.
    std::stable_sort(groups_.begin(), groups_.end(),
                     [](const Group& a, const Group& b) { return a.distance < b.distance; });
    std::vector<uint32_t> indices;
    for (Group& g : groups_) {
        g.first = static_cast<uint32_t>(indices.size());
        g.count = static_cast<uint32_t>(g.indices.size());
        indices.insert(indices.end(), g.indices.begin(), g.indices.end());
        g.indices.clear();
        g.indices.shrink_to_fit();
    }

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(24));
    glGenBuffers(1, &ebo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &shadowEbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shadowEbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowIndices.size() * sizeof(uint32_t)),
                 shadowIndices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBindVertexArray(0);

    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w_, h_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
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
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    if (caster) {
        const FrameLight& l = *caster;
        float angle = std::acos(l.cosHalf) * 2.0f * kRad2Deg;
        shadowMatrix_ = Matrix4::Perspective(std::min(angle + 2.0f, 170.0f), 1.0f, 0.05f, l.range) *
                        Matrix4::View(l.position, Quaternion::LookRotation(l.direction));
    } else {
        shadowCount_ = 0;
    }

    Matrix4 identity;
    glUseProgram(shadow_);
    glUniformMatrix4fv(U(shadow_, "uModel"), 1, GL_FALSE, identity.m);
    glUseProgram(0);
}

void RawDraw::Draw() {
    glBindVertexArray(vao_);
    if (shadowCount_ > 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glDisable(GL_CULL_FACE);
        glUseProgram(shadow_);
        glUniformMatrix4fv(U(shadow_, "uLightViewProj"), 1, GL_FALSE, shadowMatrix_.m);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shadowEbo_);
        glDrawElements(GL_TRIANGLES, shadowCount_, GL_UNSIGNED_INT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, w_, h_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glClearColor(clear_[0], clear_[1], clear_[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
    for (auto& [key, program] : programs_) {
        GLuint p = program.id;
        glUseProgram(p);
        glUniformMatrix4fv(U(p, "uViewProj"), 1, GL_FALSE, viewProj_.m);
        glUniformMatrix4fv(U(p, "uShadowMatrix"), 1, GL_FALSE, shadowMatrix_.m);
        glUniform3f(U(p, "uCameraPos"), cameraPos_.x, cameraPos_.y, cameraPos_.z);
        glUniform3fv(U(p, "uAmbient"), 1, ambient_);
        glUniform4fv(U(p, "uFog"), 1, fog_);
    }
    const Program* program = nullptr;
    const Material* lastMaterial = nullptr;
    const std::vector<int>* lastLights = nullptr;
    for (const Group& g : groups_) {
        if (g.program != program) {
            program = g.program;
            glUseProgram(program->id);
            lastMaterial = nullptr, lastLights = nullptr;
        }
        if (g.material != lastMaterial) {
            const Material& m = *g.material;
            glUniform4f(program->baseColor, LinearValue(m.baseColor.r), LinearValue(m.baseColor.g),
                        LinearValue(m.baseColor.b), m.baseColor.a);
            float e = emissionScale_;
            glUniform3f(program->emission, LinearValue(m.emission.r) * e, LinearValue(m.emission.g) * e,
                        LinearValue(m.emission.b) * e);
            glUniform1f(program->smoothness, m.smoothness);
            glUniform1f(program->tiling, m.tiling);
            bool textured = m.texture != TextureKind::None && (m.texture != TextureKind::Image || m.image);
            glBindTexture(GL_TEXTURE_2D, textured ? TextureFor(m) : white_);
            lastMaterial = g.material;
        }
        if (!lastLights || *lastLights != g.lights) {
            float a[kMaxLights * 4], b[kMaxLights * 4], c[kMaxLights * 4];
            int n = static_cast<int>(g.lights.size());
            for (int i = 0; i < n; ++i) {
                const FrameLight& l = lights_[static_cast<size_t>(g.lights[static_cast<size_t>(i)])];
                Vector3 p = l.type == LightType::Directional ? -l.direction : l.position;
                float type = l.type == LightType::Directional ? 0.0f : (l.type == LightType::Point ? 1.0f : 2.0f);
                float* pa = a + i * 4;
                pa[0] = p.x, pa[1] = p.y, pa[2] = p.z, pa[3] = type;
                float* pb = b + i * 4;
                pb[0] = l.r, pb[1] = l.g, pb[2] = l.b, pb[3] = l.range;
                float* pc = c + i * 4;
                pc[0] = l.direction.x, pc[1] = l.direction.y, pc[2] = l.direction.z, pc[3] = l.cosHalf;
            }
            if (n > 0) {
                glUniform4fv(program->posType, n, a);
                glUniform4fv(program->colorRange, n, b);
                glUniform4fv(program->spot, n, c);
            }
            lastLights = &g.lights;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(g.first) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    // Onto the window as it is: the renderer's upscale, at its least.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w_, h_, 0, 0, winW_, winH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace bench
