// The forward renderer: the 3D picture into an off-screen target at the render resolution, then the
// post pass (depth of field) onto the window, then the UI quads.

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "backends/desktop/Desktop.h"
#include "backends/desktop/GlShader.h"
#include "engine/render/FrameRules.h"
#include "engine/render/Mesh.h"
#include "engine/render/Render.h"

namespace engine {

namespace {

constexpr int kMaxLights = 8;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::vector<MeshData::Submesh> submeshes;
};

float Lin(float c) {
    return LinearValue(c);
}

struct LitUniforms {
    GLint model, normalMatrix, viewProj, cameraPos, baseColor, emission, smoothness, texMode, tiling, texture,
        ambient, lightCount, lightPosType, lightColorRange, lightSpot, fog, shadowSlot, shadowMatrix,
        shadowMap;
    void Find(GLuint p) {
        auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
        model = u("uModel"), normalMatrix = u("uNormalMatrix"), viewProj = u("uViewProj");
        cameraPos = u("uCameraPos"), baseColor = u("uBaseColor"), emission = u("uEmission");
        smoothness = u("uSmoothness"), texMode = u("uTexMode"), tiling = u("uTiling"),
        texture = u("uTexture");
        ambient = u("uAmbient"), lightCount = u("uLightCount"), lightPosType = u("uLightPosType");
        lightColorRange = u("uLightColorRange"), lightSpot = u("uLightSpot"), fog = u("uFog");
        shadowSlot = u("uShadowSlot"), shadowMatrix = u("uShadowMatrix"), shadowMap = u("uShadowMap");
    }
};

}  // namespace

struct RenderSystem::Impl {
    std::filesystem::path dir;
    bool alive = false;
    GLuint lit = 0, particle = 0, ui = 0, post = 0, shadow = 0;
    static constexpr int kShadowSize = 1024;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowIndex = -1;  // the light in `lights` that casts shadows this frame
    Matrix4 shadowMatrix;
    LitUniforms litU{};
    GLuint emptyVao = 0;
    std::map<const MeshData*, GpuMesh> meshes;
    std::map<int, GLuint> proceduralTextures;
    std::map<const TextureImage*, GLuint> imageTextures;
    GLuint white = 0;
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    int fboW = 0, fboH = 0;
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
    std::vector<float> scratch;
    std::vector<FrameLight> lights;
    LightChooser chooser;

    void Init() {
        lit = LoadProgram(dir, "lit", "lit");
        litU.Find(lit);
        particle = LoadProgram(dir, "particle", "particle");
        ui = LoadProgram(dir, "ui", "ui");
        post = LoadProgram(dir, "post", "post");
        shadow = LoadProgram(dir, "shadow", "shadow");
        // The shadow map always sits on unit 2, so that it never shares a unit with a colour texture.
        glUseProgram(lit);
        glUniform1i(litU.shadowMap, 2);
        glUniform1i(litU.shadowSlot, -1);
        glUseProgram(0);
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("the shadow map target is incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGenVertexArrays(1, &emptyVao);
        uint8_t px[4] = {255, 255, 255, 255};
        white = MakeTexture(1, 1, px, false);
        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleVbo);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        Attrib(0, 3, 9, 0), Attrib(1, 2, 9, 3), Attrib(2, 4, 9, 5);
        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVbo);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        Attrib(0, 2, 8, 0), Attrib(1, 2, 8, 2), Attrib(2, 4, 8, 4);
        glBindVertexArray(0);
        alive = true;
    }

    static void Attrib(GLuint index, int size, int stride, int offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride * static_cast<GLsizei>(sizeof(float)),
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offset) * sizeof(float)));
    }

    static GLuint MakeTexture(int w, int h, const uint8_t* rgba, bool repeatMip) {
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

    void Release() {
        if (!alive) return;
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
        GLuint textures[] = {white, fboColor, fboDepth, shadowTex};
        glDeleteTextures(4, textures);
        glDeleteFramebuffers(1, &fbo);
        glDeleteFramebuffers(1, &shadowFbo);
        GLuint vaos[] = {emptyVao, particleVao, uiVao};
        glDeleteVertexArrays(3, vaos);
        GLuint bufs[] = {particleVbo, uiVbo};
        glDeleteBuffers(2, bufs);
        for (GLuint p : {lit, particle, ui, post, shadow}) glDeleteProgram(p);
        alive = false;
    }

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
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data->indices.size() * sizeof(uint32_t)), data->indices.data(),
                     GL_STATIC_DRAW);
        Attrib(0, 3, 8, 0), Attrib(1, 3, 8, 3), Attrib(2, 2, 8, 6);
        glBindVertexArray(0);
        g.submeshes = data->submeshes;
        return &meshes.emplace(data, g).first->second;
    }

    GLuint TextureFor(const Material& m) {
        if (m.texture == TextureKind::Image && m.image) {
            auto it = imageTextures.find(m.image.get());
            if (it != imageTextures.end()) return it->second;
            GLuint t = MakeTexture(m.image->width, m.image->height, m.image->rgba.data(), true);
            imageTextures.emplace(m.image.get(), t);
            return t;
        }
        int key = static_cast<int>(m.texture);
        auto it = proceduralTextures.find(key);
        if (it != proceduralTextures.end()) return it->second;
        TextureImage img = GenerateTexture(m.texture);
        GLuint t = MakeTexture(img.width, img.height, img.rgba.data(), true);
        proceduralTextures.emplace(key, t);
        return t;
    }

    void EnsureTarget(int w, int h) {
        if (fbo && w == fboW && h == fboH) return;
        if (!fbo) glGenFramebuffers(1, &fbo);
        if (fboColor) glDeleteTextures(1, &fboColor);
        if (fboDepth) glDeleteTextures(1, &fboDepth);
        glGenTextures(1, &fboColor);
        glBindTexture(GL_TEXTURE_2D, fboColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Nearest: a lower render scale shows as larger pixels rather than a smear.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenTextures(1, &fboDepth);
        glBindTexture(GL_TEXTURE_2D, fboDepth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, fboDepth, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("the off-screen render target is incomplete");
        fboW = w, fboH = h;
    }

    void GatherLights(const Scene& scene) {
        GatherFrameLights(scene, lights);
        stats.lights = static_cast<int>(lights.size());
    }

    // The strongest spot light (the flashlight, as a rule) draws the scene's depth into the shadow map.
    void ShadowPass(const Scene& scene) {
        shadowIndex = -1;
        if (!QualitySettings::current().shadows) return;
        for (int i = 0; i < static_cast<int>(lights.size()); ++i)
            if (lights[static_cast<size_t>(i)].type == LightType::Spot &&
                (shadowIndex < 0 || lights[static_cast<size_t>(i)].intensity >
                                        lights[static_cast<size_t>(shadowIndex)].intensity))
                shadowIndex = i;
        if (shadowIndex < 0) return;
        const FrameLight& l = lights[static_cast<size_t>(shadowIndex)];
        float angle = std::acos(l.cosHalf) * 2.0f * kRad2Deg;
        shadowMatrix = Matrix4::Perspective(std::min(angle + 2.0f, 170.0f), 1.0f, 0.05f, l.range) *
                       Matrix4::View(l.position, Quaternion::LookRotation(l.direction));
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kShadowSize, kShadowSize);
        // The post pass of the last frame left depth testing off; without it nothing is written.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glDisable(GL_CULL_FACE);
        glUseProgram(shadow);
        glUniformMatrix4fv(glGetUniformLocation(shadow, "uLightViewProj"), 1, GL_FALSE, shadowMatrix.m);
        GLint model = glGetUniformLocation(shadow, "uModel");
        for (MeshRenderer* r : scene.Live<MeshRenderer>()) {
            if (!r->enabled) continue;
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
            const MeshData::Submesh& last = mesh->submeshes.back();
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(last.first + last.count), GL_UNSIGNED_INT,
                           nullptr);
        }
        glBindVertexArray(0);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
    }

    void BindMaterial(const Material& material, const RenderSettings& rs, const Material*& last) {
        const Material* m = &material;
        if (m == last) return;
        glUniform4f(litU.baseColor, Lin(m->baseColor.r), Lin(m->baseColor.g), Lin(m->baseColor.b),
                    m->baseColor.a);
        float e = rs.emissionScale;
        glUniform3f(litU.emission, Lin(m->emission.r) * e, Lin(m->emission.g) * e, Lin(m->emission.b) * e);
        glUniform1f(litU.smoothness, m->smoothness);
        glUniform1f(litU.tiling, m->tiling);
        int mode = m->texture == TextureKind::None ? 0 : (m->texture == TextureKind::Image ? 2 : 1);
        if (m->texture == TextureKind::Image && !m->image) mode = 0;
        glUniform1i(litU.texMode, mode);
        glBindTexture(GL_TEXTURE_2D, mode ? TextureFor(*m) : white);
        last = m;
    }

    void DrawScene(const Scene& scene, const Camera& cam, float aspect) {
        const QualityLevel& q = QualitySettings::current();
        const RenderSettings* rs = RenderSettings::Find(scene);
        RenderSettings defaults;
        if (!rs) rs = &defaults;

        ViewFrustum frustum(cam, aspect);
        Vector3 camPos = frustum.cameraPosition;
        Quaternion camRot = cam.transform().rotation();
        const Matrix4& viewProj = frustum.viewProjection;

        glUseProgram(lit);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glUniformMatrix4fv(litU.shadowMatrix, 1, GL_FALSE, shadowMatrix.m);
        glUniformMatrix4fv(litU.viewProj, 1, GL_FALSE, viewProj.m);
        glUniform3f(litU.cameraPos, camPos.x, camPos.y, camPos.z);
        Color amb = rs->EffectiveAmbient();
        glUniform3f(litU.ambient, Lin(amb.r), Lin(amb.g), Lin(amb.b));
        if (rs->fog && rs->fogDensity > 0)
            glUniform4f(litU.fog, Lin(rs->fogColor.r), Lin(rs->fogColor.g), Lin(rs->fogColor.b),
                        rs->fogDensity);
        else
            glUniform4f(litU.fog, 0, 0, 0, 0);
        glUniform1i(litU.texture, 0);
        glActiveTexture(GL_TEXTURE0);

        Material fallback;
        fallback.baseColor = {0.6f, 0.6f, 0.6f, 1};
        const Material* lastMaterial = nullptr;
        int limit = std::clamp(q.pixelLightCount, 0, kMaxLights);
        float posType[kMaxLights * 4], colorRange[kMaxLights * 4], spot[kMaxLights * 4];

        for (MeshRenderer* r : scene.Live<MeshRenderer>()) {
            if (!r->enabled) continue;
            Vector3 centre;
            float radius;
            r->WorldBounds(centre, radius);
            bool outside = !frustum.Sees(centre, radius, r->gameObject().layer);
            if (outside) {
                ++stats.objectsCulled;
                continue;
            }
            const GpuMesh* mesh = Mesh(r->mesh);
            if (!mesh) continue;

            const Transform& t = r->transform();
            Matrix4 model = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
            Vector3 s = t.lossyScale();
            float nm[9];
            float inv[3] = {s.x != 0 ? 1 / (s.x * s.x) : 0, s.y != 0 ? 1 / (s.y * s.y) : 0,
                            s.z != 0 ? 1 / (s.z * s.z) : 0};
            for (int c = 0; c < 3; ++c)
                for (int row = 0; row < 3; ++row) nm[c * 3 + row] = model.at(row, c) * inv[c];
            glUniformMatrix4fv(litU.model, 1, GL_FALSE, model.m);
            glUniformMatrix3fv(litU.normalMatrix, 1, GL_FALSE, nm);

            int chosen[kMaxLights];
            int n = chooser.Choose(lights, centre, radius, limit, chosen);
            for (int i = 0; i < n; ++i) {
                const FrameLight& l = lights[static_cast<size_t>(chosen[i])];
                Vector3 p = l.type == LightType::Directional ? -l.direction : l.position;
                float type =
                    l.type == LightType::Directional ? 0.0f : (l.type == LightType::Point ? 1.0f : 2.0f);
                float* a = posType + i * 4;
                a[0] = p.x, a[1] = p.y, a[2] = p.z, a[3] = type;
                float* b = colorRange + i * 4;
                b[0] = l.r, b[1] = l.g, b[2] = l.b, b[3] = l.range;
                float* c = spot + i * 4;
                c[0] = l.direction.x, c[1] = l.direction.y, c[2] = l.direction.z, c[3] = l.cosHalf;
            }
            glUniform1i(litU.lightCount, n);
            int slot = -1;
            for (int i = 0; i < n; ++i)
                if (chosen[i] == shadowIndex) slot = i;
            glUniform1i(litU.shadowSlot, slot);
            if (n > 0) {
                glUniform4fv(litU.lightPosType, n, posType);
                glUniform4fv(litU.lightColorRange, n, colorRange);
                glUniform4fv(litU.lightSpot, n, spot);
            }
            glBindVertexArray(mesh->vao);
            for (size_t sub = 0; sub < mesh->submeshes.size(); ++sub) {
                const Material* m = nullptr;
                if (!r->materials.empty()) m = r->materials[std::min(sub, r->materials.size() - 1)].get();
                if (!m) m = &fallback;
                BindMaterial(*m, *rs, lastMaterial);
                const MeshData::Submesh& sm = mesh->submeshes[sub];
                ++stats.drawCalls;
                glDrawElements(
                    GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                    reinterpret_cast<const void*>(static_cast<uintptr_t>(sm.first) * sizeof(uint32_t)));
            }
            ++stats.objectsDrawn;
        }
        glBindVertexArray(0);
        DrawParticles(scene, camRot, viewProj, q.particleBudget);
    }

    void DrawParticles(const Scene& scene, Quaternion camRot, const Matrix4& viewProj, float budget) {
        Vector3 right = camRot * Vector3::right(), up = camRot * Vector3::up();
        glUseProgram(particle);
        glUniformMatrix4fv(glGetUniformLocation(particle, "uViewProj"), 1, GL_FALSE, viewProj.m);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        int step = budget > 0 ? std::max(1, static_cast<int>(std::lround(1.0f / budget))) : 1;
        for (ParticleSystem* ps : scene.Live<ParticleSystem>()) {
            if (!ps->enabled || ps->particles().empty()) continue;
            scratch.clear();
            float pulse = ps->PulseFactor();
            const Color& c = ps->startColor;
            const auto& list = ps->particles();
            for (size_t i = 0; i < list.size(); i += static_cast<size_t>(step)) {
                const Particle& p = list[i];
                float life = std::clamp(p.age / std::max(p.lifetime, 1e-3f), 0.0f, 1.0f);
                // Quick fade in, slower fade out.
                float a = c.a * std::min(1.0f, life / 0.1f) * std::min(1.0f, (1.0f - life) / 0.3f) * pulse;
                Vector3 rx = right * (p.size * 0.5f), uy = up * (p.size * 0.5f);
                Vector3 corners[4] = {p.position - rx - uy, p.position + rx - uy, p.position + rx + uy,
                                      p.position - rx + uy};
                const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k : {0, 1, 2, 0, 2, 3})
                    scratch.insert(scratch.end(), {corners[k].x, corners[k].y, corners[k].z, uv[k][0],
                                                   uv[k][1], c.r, c.g, c.b, a});
            }
            glBlendFunc(GL_SRC_ALPHA, ps->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)),
                         scratch.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch.size() / 9));
            stats.particles += static_cast<int>(scratch.size() / 54);
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }

    void Post(const Camera* cam, int w, int h) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, winW, winH);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(post);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, fboColor);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, fboDepth);
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(glGetUniformLocation(post, "uColor"), 0);
        glUniform1i(glGetUniformLocation(post, "uDepth"), 1);
        const DepthOfField* dof = cam ? cam->GetComponent<DepthOfField>() : nullptr;
        bool on = dof && dof->enabled && QualitySettings::current().effects;
        glUniform1i(glGetUniformLocation(post, "uDof"), on ? 1 : 0);
        if (on) {
            glUniform2f(glGetUniformLocation(post, "uNearFar"), cam->nearClipPlane, cam->farClipPlane);
            // Blur = scale * |d - S| / d: the thin-lens circle of confusion without its distance term.
            float scale = dof->CircleOfConfusion(1e6f);
            glUniform3f(glGetUniformLocation(post, "uDofParams"), dof->focusDistance, scale, 0.02f);
            glUniform2f(glGetUniformLocation(post, "uTexel"), 1.0f / static_cast<float>(w),
                        1.0f / static_cast<float>(h));
        }
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }

    GLuint UiTextureFor(const UiImage* img) {
        if (!img || img->width <= 0 || img->height <= 0 ||
            img->rgba.size() < static_cast<size_t>(img->width) * static_cast<size_t>(img->height) * 4)
            return white;
        UiTexture& t = uiTextures[img];
        if (t.tex && t.version == img->version && t.w == img->width && t.h == img->height) return t.tex;
        if (t.tex) glDeleteTextures(1, &t.tex);
        t.tex = MakeTexture(img->width, img->height, img->rgba.data(), false);
        t.version = img->version, t.w = img->width, t.h = img->height;
        return t.tex;
    }

    void DrawUi() {
        const UiDrawData* data = uiSource ? uiSource() : nullptr;
        if (!data || data->quads.empty()) return;
        float sw = static_cast<float>(data->screenWidth > 0 ? data->screenWidth : winW);
        float sh = static_cast<float>(data->screenHeight > 0 ? data->screenHeight : winH);
        float sx = static_cast<float>(winW) / sw, sy = static_cast<float>(winH) / sh;
        glUseProgram(ui);
        glUniform2f(glGetUniformLocation(ui, "uScreen"), sw, sh);
        glUniform1i(glGetUniformLocation(ui, "uTexture"), 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        const UiImage* batchImage = nullptr;
        Rect batchClip{0, 0, -1, -1};
        scratch.clear();
        auto flush = [&] {
            if (scratch.empty()) return;
            glBindTexture(GL_TEXTURE_2D, UiTextureFor(batchImage));
            if (batchClip.width >= 0) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(batchClip.x * sx), static_cast<GLint>(batchClip.y * sy),
                          static_cast<GLsizei>(batchClip.width * sx),
                          static_cast<GLsizei>(batchClip.height * sy));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)),
                         scratch.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch.size() / 8));
            scratch.clear();
        };
        for (const UiQuad& q : data->quads) {
            if (q.image != batchImage || !(q.clip == batchClip)) {
                flush();
                batchImage = q.image;
                batchClip = q.clip;
            }
            float x0 = q.screen.x, y0 = q.screen.y, x1 = x0 + q.screen.width, y1 = y0 + q.screen.height;
            float u0 = q.uv.x, u1 = q.uv.x + q.uv.width, vTop = q.uv.y, vBottom = q.uv.y + q.uv.height;
            const float corners[4][4] = {
                {x0, y0, u0, vBottom}, {x1, y0, u1, vBottom}, {x1, y1, u1, vTop}, {x0, y1, u0, vTop}};
            for (int k : {0, 1, 2, 0, 2, 3})
                scratch.insert(scratch.end(), {corners[k][0], corners[k][1], corners[k][2], corners[k][3],
                                               q.color.r, q.color.g, q.color.b, q.color.a});
            ++stats.uiQuads;
        }
        flush();
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }
};

RenderSystem::RenderSystem(const std::filesystem::path& shaderDir) : impl_(std::make_unique<Impl>()) {
    impl_->dir = shaderDir;
    impl_->Init();
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::Shutdown() {
    impl_->Release();
}
void RenderSystem::SetWindowSize(int w, int h) {
    impl_->winW = std::max(w, 1), impl_->winH = std::max(h, 1);
}
void RenderSystem::SetUiSource(std::function<const UiDrawData*()> source) {
    impl_->uiSource = std::move(source);
}
int RenderSystem::renderWidth() const {
    return impl_->fboW;
}
int RenderSystem::renderHeight() const {
    return impl_->fboH;
}
const RenderSystem::Stats& RenderSystem::stats() const {
    return impl_->stats;
}

void RenderSystem::Draw(Scene& scene) {
    Impl& d = *impl_;
    if (!d.alive) return;
    d.stats = {};
    float scale = QualitySettings::current().renderScale;
    int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(Screen::width()) * scale)));
    int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(Screen::height()) * scale)));
    d.EnsureTarget(w, h);
    const Camera* cam = Camera::Drawing(scene);
    d.lights.clear();
    if (cam) {
        d.GatherLights(scene);
        d.ShadowPass(scene);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    glViewport(0, 0, w, h);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    Color bg = cam ? cam->backgroundColor : Color::black();
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (cam) d.DrawScene(scene, *cam, static_cast<float>(d.winW) / static_cast<float>(d.winH));
    d.Post(cam, w, h);
    d.DrawUi();
}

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
    for (int y = 0; y < img.height; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(img.height - 1 - y) * row, row,
                    img.rgba.data() + static_cast<size_t>(y) * row);
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool RenderSystem::WriteScreenshot(const std::filesystem::path& file, std::string* error) const {
    return WritePng(file, ReadPixels(), error);
}

}  // namespace engine
