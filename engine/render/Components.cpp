/*
 * Gives the render components their behaviour and tells the type registry about them: the Describe
 * methods name the fields and operations, and RegisterRenderTypes adds the types and the material
 * loader. Camera::main and RenderSettings::Get go through the current engine's active scene and
 * cope with there being none. A ParticleSystem is seeded in Awake and then stepped by Update,
 * which ages and moves particles before it emits new ones. LayerCulling answers from a table that
 * UpdateCulling fills, so edits to its fields have no effect until that runs.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/Render.h"

namespace engine {

// ---- Camera -------------------------------------------------------------------------------------

Camera* Camera::main() {
    // Depth plays no part here, unlike in Drawing: the first tagged camera found is returned even
    // when another has a higher depth.
    Engine* e = Engine::Current();
    Scene* s = e ? e->activeScene() : nullptr;
    if (!s) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : s->Live<Camera>()) {
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

Camera* Camera::Drawing(const Scene& scene) {
    Camera* best = nullptr;
    Camera* tagged = nullptr;
    for (Camera* c : scene.Live<Camera>()) {
        if (!tagged && c->gameObject().CompareTag("MainCamera")) tagged = c;
        if (!best || c->depth > best->depth) best = c;
    }
    // best has the highest depth, so this holds only on a tie. A tagged camera at depth 0 beats
    // another at 0 but loses to one at 1.
    if (tagged && best && tagged->depth >= best->depth) return tagged;
    return best;
}

Matrix4 Camera::ViewMatrix() const {
    return Matrix4::View(transform().position(), transform().rotation());
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
    return Matrix4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("depth", &Camera::depth);
}

// ---- Light --------------------------------------------------------------------------------------

void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("type", &Light::type);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("spotAngle", &Light::spotAngle);
    t.Field("bake", &Light::bake);
    t.Field("mains", &Light::mains);
    t.Field("fixture", &Light::fixture);
}

// ---- MeshRenderer -------------------------------------------------------------------------------

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
    // Only the first slot changes; further materials of the renderer stay as they are.
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials.front() = std::move(m);
}

// A sphere around the transform's position. The largest absolute scale is used so that uneven or
// mirrored scaling stays covered: a mesh radius of 0.5 at scale (1, -3, 2) gives 1.5. An unknown
// mesh counts as radius 1 before scaling.
void MeshRenderer::WorldBounds(Vector3& centre, float& radius) const {
    const Transform& t = transform();
    centre = t.position();
    Vector3 s = t.lossyScale();
    float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    const MeshData* m = BuiltinMesh(mesh);
    radius = (m ? m->BoundingRadius() : 1.0f) * scale;
}

namespace {
// Shared by both renderer types. The check attached to "mesh" rejects an unknown name with an
// error that lists the valid ones.
template <class T>
void DescribeRenderer(TypeBuilder<T>& t) {
    t.Field("mesh", &MeshRenderer::mesh, [](const std::string& name) {
        if (!IsBuiltinMesh(name))
            throw ValueError("unknown mesh '" + name + "' (" + BuiltinMeshNames() + ")");
    });
    t.Field("materials", &MeshRenderer::materials);
}
}  // namespace

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    DescribeRenderer(t);
}
void SkinnedMeshRenderer::Describe(TypeBuilder<SkinnedMeshRenderer>& t) {
    DescribeRenderer(t);
}

// ---- ParticleSystem -----------------------------------------------------------------------------

void ParticleSystem::Play() {
    // Playing again while already playing does not restart the cycle; only a start from the
    // stopped state does.
    if (!playing_) cycleTime_ = 0;
    playing_ = true;
}

// Ends emission only. Simulate goes on moving the living particles until their lifetime runs out.
void ParticleSystem::Stop() {
    playing_ = false;
}

// Stops as well as emptying, and drops the fraction of a particle still owed, so a later Play
// starts from nothing.
void ParticleSystem::Clear() {
    playing_ = false;
    particles_.clear();
    emitDebt_ = 0;
}

// Swings between 1 and 0, starting at 1. At a frequency of 2 it reaches 0 after 0.25 s and is back
// at 1 after 0.5 s. A frequency of 0 or below means steady light.
float ParticleSystem::PulseFactor() const {
    if (blinkFrequency <= 0) return 1.0f;
    return 0.5f + 0.5f * std::cos(clock_ * blinkFrequency * 2.0f * kPi);
}

void ParticleSystem::Awake() {
    // Seeding comes before Play so that the random sequence depends on the seed alone.
    rng_.seed(static_cast<unsigned>(seed));
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Emit() {
    // Each particle takes five draws in a fixed order: three for the direction, one for the offset
    // and one for the lifetime. Adding or reordering draws changes the look of existing seeds.
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    Vector3 dir{u(rng_), u(rng_), u(rng_)};
    // The distance is drawn evenly between 0 and shapeRadius, so particles gather towards the
    // centre.
    Vector3 offset = dir.Normalized() * shapeRadius * std::fabs(u(rng_));
    Particle p;
    p.position = transform().position() + offset;
    // Mostly upwards, like rising embers and motes, spread by the random direction.
    p.velocity = (transform().up() + dir * 0.5f).Normalized() * startSpeed;
    // Between 75 and 100 percent of startLifetime: 4 s gives 3 to 4 s, so particles born together
    // do not vanish together.
    p.lifetime = startLifetime * (0.75f + 0.25f * std::fabs(u(rng_)));
    p.size = startSize;
    particles_.push_back(p);
}

// clock_ runs even when stopped, so the pulse carries on for the remaining particles. Velocity is
// updated before position, and new particles first move in the next step.
void ParticleSystem::Simulate(float dt) {
    clock_ += dt;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    // Dead particles go before emission, which frees their room under maxParticles in the same
    // step.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    cycleTime_ += dt;
    if (cycleTime_ > duration) {
        // A one-shot system emits nothing in the step that passes its duration.
        if (!loop) {
            playing_ = false;
            return;
        }
        // Keeps the overshoot: 5.2 s into a 5 s cycle becomes 0.2 s. The floor avoids fmod by
        // zero, which gives NaN.
        cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
    }
    // The debt carries fractions between steps, so the rate does not depend on the frame time. At
    // 10 a second and steps of 0.016 s it grows by 0.16, and a particle is due about every sixth
    // step.
    emitDebt_ += emissionRate * dt;
    while (emitDebt_ >= 1.0f) {
        emitDebt_ -= 1.0f;
        // The debt is paid even when the system is full, so no burst follows once room appears.
        if (static_cast<int>(particles_.size()) < maxParticles) Emit();
    }
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("loop", &ParticleSystem::loop);
    t.Field("duration", &ParticleSystem::duration);
    t.Field("emissionRate", &ParticleSystem::emissionRate);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("shapeRadius", &ParticleSystem::shapeRadius);
    t.Field("gravity", &ParticleSystem::gravity);
    t.Field("blinkFrequency", &ParticleSystem::blinkFrequency);
    t.Field("additive", &ParticleSystem::additive);
    t.Field("seed", &ParticleSystem::seed);
    t.Op("Play", &ParticleSystem::Play);
    t.Op("Stop", &ParticleSystem::Stop);
    t.Op("Clear", &ParticleSystem::Clear);
}

// ---- RenderSettings -----------------------------------------------------------------------------

Color RenderSettings::EffectiveAmbient() const {
    // Any set other than kLightsOff counts as lights on. The baked colour adds to ambientLight
    // without a clamp, so a sum may exceed 1.
    Color baked = lightmapSet == kLightsOff ? bakedLightsOff : bakedLightsOn;
    return {ambientLight.r + baked.r, ambientLight.g + baked.g, ambientLight.b + baked.b, 1.0f};
}

RenderSettings* RenderSettings::Find(const Scene& scene) {
    return scene.FindObjectOfType<RenderSettings>(true);
}

// Can change the scene: when it has no settings, an object holding them is created. Without a
// scene, callers share one static instance that keeps what they write to it. Use Find to look
// without creating.
RenderSettings& RenderSettings::Get() {
    Engine* e = Engine::Current();
    Scene* s = e ? e->activeScene() : nullptr;
    if (!s) {
        static RenderSettings detached;
        return detached;
    }
    if (RenderSettings* r = Find(*s)) return *r;
    return *s->CreateGameObject("RenderSettings")->AddComponent<RenderSettings>();
}

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
    t.Field("fog", &RenderSettings::fog);
    t.Field("fogColor", &RenderSettings::fogColor);
    t.Field("fogDensity", &RenderSettings::fogDensity);
    t.Field("ambientLight", &RenderSettings::ambientLight);
    t.Field("bakedLightsOn", &RenderSettings::bakedLightsOn);
    t.Field("bakedLightsOff", &RenderSettings::bakedLightsOff);
    t.Field("lightmapSet", &RenderSettings::lightmapSet);
    t.Field("emissionScale", &RenderSettings::emissionScale);
    t.Field("exposure", &RenderSettings::exposure);
    t.Field("whitePoint", &RenderSettings::whitePoint);
    t.Field("shadowLift", &RenderSettings::shadowLift);
    t.Field("filmGrain", &RenderSettings::filmGrain);
    t.Field("vignette", &RenderSettings::vignette);
    t.Op("SetLightmapSet", &RenderSettings::SetLightmapSet);
}

// ---- DepthOfField -------------------------------------------------------------------------------

float DepthOfField::CircleOfConfusion(float distance) const {
    // Thin lens on a 24 mm tall sensor: blur diameter = f^2 / (N (S - f)) * |d - S| / d.
    float f = focalLength * 0.001f;
    // Focus is held at least 1 mm beyond the focal length, so s - f stays positive. The floors on
    // d and n likewise prevent division by zero.
    float s = std::max(focusDistance, f + 1e-3f);
    float d = std::max(distance, 1e-3f);
    float n = std::max(aperture, 0.1f);
    // Zero at the focus distance. Beyond it |d - s| / d levels off towards 1, while close to the
    // lens it grows steeply.
    float coc = f * f / (n * (s - f)) * std::fabs(d - s) / d;
    return coc / 0.024f;
}

void DepthOfField::Describe(TypeBuilder<DepthOfField>& t) {
    t.Field("focusDistance", &DepthOfField::focusDistance);
    t.Field("aperture", &DepthOfField::aperture);
    t.Field("focalLength", &DepthOfField::focalLength);
}

// ---- LayerCulling -------------------------------------------------------------------------------

void LayerCulling::UpdateCulling() {
    // Rebuilds the whole table. Distances {50, -1} with a multiplier of 2 give 100 for layer 0 and
    // 0 for the rest; entries past 32 are ignored.
    effective_.assign(32, 0.0f);
    for (size_t i = 0; i < layerCullDistances.size() && i < 32; ++i)
        effective_[i] = std::max(0.0f, layerCullDistances[i]) * distanceMultiplier;
}

// 0 means no limit, which is how ViewFrustum::Sees reads it. Layers outside the table get it too.
float LayerCulling::CullDistance(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= effective_.size()) return 0.0f;
    return effective_[static_cast<size_t>(layer)];
}

void LayerCulling::Describe(TypeBuilder<LayerCulling>& t) {
    t.Field("layerCullDistances", &LayerCulling::layerCullDistances);
    t.Field("distanceMultiplier", &LayerCulling::distanceMultiplier);
    t.Op("UpdateCulling", &LayerCulling::UpdateCulling);
    t.Op("SetDistanceMultiplier", &LayerCulling::SetDistanceMultiplier);
}

// ---- Registration -------------------------------------------------------------------------------

void RegisterRenderTypes(TypeRegistry& r) {
    r.Register<Camera>("Camera");
    r.Register<Light>("Light");
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<RenderSettings>("RenderSettings");
    r.Register<DepthOfField>("DepthOfField");
    r.Register<LayerCulling>("LayerCulling");
    // A material file in the data folder wins over reading the name as a description. The engine
    // is looked up when an asset is asked for, not at registration.
    r.RegisterAssetKind(Material::kAssetKind, [](const std::string& name) -> std::shared_ptr<Asset> {
        Engine* e = Engine::Current();
        if (e && !e->dataRoot().empty()) {
            auto file = e->dataRoot() / "data" / "materials" / (name + ".yaml");
            std::error_code ec;  // a name too long for a path is a description, not a file
            if (std::filesystem::exists(file, ec)) return Material::FromFile(file, e->dataRoot());
        }
        return Material::FromDescription(name);
    });
}

}  // namespace engine
