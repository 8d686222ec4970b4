/*
 * Turns a scene into what a frame needs: lights in linear colour sorted by what they may light,
 * the best few for a sphere, and whether a sphere is in view. FrameLights::Gather fills one light
 * array and index lists into it, and LightChooser scores the candidates from such a list. The
 * indices hold only until the next Gather. ViewFrustum copies the camera's placement when
 * constructed, so a new one is needed after the camera moves.
 */
#include "engine/render/FrameRules.h"

#include <algorithm>
#include <cmath>

#include "engine/render/LayerCulling.h"
#include "engine/render/LightRoles.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

float LinearValue(float c) {
    return std::pow(std::max(c, 0.0f), 2.2f);
}

FrameLight MakeFrameLight(const Light& l) {
    const Transform& t = l.transform();
    FrameLight s;
    s.source = &l;
    s.position = t.position();
    s.direction = t.forward();
    s.type = l.type;
    s.r = LinearValue(l.color.r) * l.intensity;
    s.g = LinearValue(l.color.g) * l.intensity;
    s.b = LinearValue(l.color.b) * l.intensity;
    // LightChooser::Score divides by the range, so it must not be 0.
    s.range = std::max(l.range, 0.01f);
    // A 60 degree cone gives cos 30, about 0.87. The clamp keeps the half angle below 90 degrees
    // and the cosine positive.
    s.cosHalf = std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad);
    s.intensity = l.intensity;
    return s;
}

void GatherFrameLights(const Scene& scene, std::vector<FrameLight>& out) {
    out.clear();
    for (Light* l : scene.Live<Light>())
        if (l->intensity > 0) out.push_back(MakeFrameLight(*l));
}

void FrameLights::Gather(const Scene& scene, const LightRoles& roles, bool lightsOn, bool shadows) {
    lights.clear(), bakedStatic.clear(), plainStatic.clear(), objects.clear();
    moon = shadowCaster = -1;
    for (Light* l : scene.Live<Light>()) {
        if (l->intensity <= 0) continue;
        LightRole role = roles.RoleOf(*l);
        bool directional = l->type == LightType::Directional;
        // A switched-off mains light enters none of the lists. Directional and Dynamic lights are
        // exempt.
        if (role != LightRole::Dynamic && l->mains && !directional && !lightsOn) continue;
        int i = static_cast<int>(lights.size());
        lights.push_back(MakeFrameLight(*l));
        plainStatic.push_back(i);
        if (role == LightRole::Dynamic) bakedStatic.push_back(i);
        if (role != LightRole::Baked) objects.push_back(i);
        // The first fitting directional light wins, whereas the shadow caster is the strongest
        // spot, the earlier one on equal intensity.
        if (directional && role != LightRole::Dynamic && moon < 0) moon = i;
        if (shadows && l->type == LightType::Spot &&
            (shadowCaster < 0 || l->intensity > lights[static_cast<size_t>(shadowCaster)].intensity))
            shadowCaster = i;
    }
}

// `out` needs room for the smaller of `limit` and the candidate count. A negative limit chooses
// nothing.
int LightChooser::Choose(const std::vector<FrameLight>& lights, const std::vector<int>& candidates,
                         Vector3 centre, float radius, int limit, int shadowCaster, int* out) {
    scored_.clear();
    for (int i : candidates) {
        float s = Score(lights[static_cast<size_t>(i)], centre, radius);
        if (s >= 0) scored_.push_back({s, i});
    }
    int n = std::clamp(limit, 0, static_cast<int>(scored_.size()));
    std::partial_sort(scored_.begin(), scored_.begin() + n, scored_.end(),
                      [](const Scored& a, const Scored& b) { return a.score > b.score; });
    for (int i = 0; i < n; ++i) out[i] = scored_[static_cast<size_t>(i)].index;
    // Swapping moves the former best into the caster's slot: {4, 7, 2} with caster 2 becomes {2,
    // 7, 4}. A caster of -1 matches nothing.
    for (int i = 1; i < n; ++i)
        if (out[i] == shadowCaster) std::swap(out[0], out[i]);
    return n;
}

// At most one side of an axis is exceeded, so each max yields the gap on that axis. Gaps of 3, 4
// and 0 give 5.
float DistanceToBox(Vector3 p, Vector3 lo, Vector3 hi) {
    float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    float dy = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
    float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int TextureModeOf(const Material& m) {
    // An image material whose picture is absent is drawn untextured.
    if (m.texture == TextureKind::None || (m.texture == TextureKind::Image && !m.image)) return 0;
    return m.texture == TextureKind::Image ? 2 : 1;
}

float FixtureGlow(const MeshRenderer& r, const LightRoles& roles, bool lightsOn) {
    // Climbs from the renderer's own object, and the nearest lamp decides. With no lamp above it,
    // the material glows fully.
    for (const Transform* t = &r.transform(); t; t = t->parent()) {
        const Light* l = roles.LampOf(t->gameObject());
        if (!l) continue;
        if (!roles.IsBaked(*l)) return l->enabled && l->gameObject().activeInHierarchy() ? 1.0f : 0.0f;
        return l->mains && !lightsOn ? 0.0f : 1.0f;
    }
    return 1.0f;
}

float LightChooser::Score(const FrameLight& l, Vector3 centre, float radius) {
    // By what the light adds here: a faint moon must not push the flashlight out when only one
    // light per object is allowed.
    if (l.type == LightType::Directional) return l.intensity;
    Vector3 d = centre - l.position;
    float dist = d.Magnitude();
    float gap = dist - radius;
    if (gap > l.range) return -1;
    // A light inside the sphere skips the cone test, which also keeps dist above 0 for the
    // divisions.
    if (l.type == LightType::Spot && dist > radius) {
        // Outside the cone by more than the object's angular size: no light reaches it.
        float angle = std::acos(std::clamp(Vector3::Dot(d / dist, l.direction), -1.0f, 1.0f));
        // A sphere of radius 1 at distance 2 spans 30 degrees. Centred 50 degrees off the axis, it
        // still reaches in to 20 and is kept for a 30 degree half cone.
        if (angle - std::asin(std::min(radius / dist, 1.0f)) > std::acos(l.cosHalf)) return -1;
    }
    // Fades linearly with the gap to the sphere's surface: intensity 2, range 10 and a gap of 5
    // score 1. A light that touches the sphere scores its full intensity.
    return l.intensity * (1.0f - std::max(gap, 0.0f) / l.range);
}

int LightChooser::Choose(const std::vector<FrameLight>& lights, Vector3 centre, float radius, int limit,
                         int* out) {
    all_.resize(lights.size());
    for (size_t i = 0; i < all_.size(); ++i) all_[i] = static_cast<int>(i);
    return Choose(lights, all_, centre, radius, limit, -1, out);
}

// Keeps a pointer to the camera's LayerCulling, so the frustum must not outlive it. Without that
// component no distance limit applies.
ViewFrustum::ViewFrustum(const Camera& cam, float aspect)
    : near_(cam.nearClipPlane), far_(cam.farClipPlane), culling_(cam.GetComponent<LayerCulling>()) {
    cameraPosition = cam.transform().position();
    view = Matrix4::View(cameraPosition, cam.transform().rotation());
    viewProjection = cam.ProjectionMatrix(aspect) * view;
    float tanV = std::tan(cam.fieldOfView * 0.5f * kDeg2Rad), tanH = tanV * aspect;
    // Sine and cosine of the half angles come from the tangent; they form the side planes' unit
    // normals used in Sees.
    cosV_ = 1.0f / std::sqrt(1 + tanV * tanV), sinV_ = tanV * cosV_;
    cosH_ = 1.0f / std::sqrt(1 + tanH * tanH), sinH_ = tanH * cosH_;
}

bool ViewFrustum::Sees(Vector3 centre, float radius, int layer) const {
    Vector3 v = view.MultiplyPoint(centre);
    // Each side term is the centre's signed distance outside one plane, so an object is dropped
    // only when its whole sphere is beyond it.
    bool outside = v.z + radius < near_ || v.z - radius > far_ || v.x * cosH_ - v.z * sinH_ > radius ||
                   -v.x * cosH_ - v.z * sinH_ > radius || v.y * cosV_ - v.z * sinV_ > radius ||
                   -v.y * cosV_ - v.z * sinV_ > radius;
    if (outside) return false;
    if (culling_) {
        float d = culling_->CullDistance(layer);
        // Measured to the sphere's near side: with a limit of 50, a centre at 52 and radius 3 is
        // still seen.
        if (d > 0 && Vector3::Distance(cameraPosition, centre) - radius > d) return false;
    }
    return true;
}

}  // namespace engine
