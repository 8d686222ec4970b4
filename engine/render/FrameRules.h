#pragma once
// The rules a picture is drawn by: which objects a camera sees, and which lights light an object.
// The renderer draws by them; the benchmarks' raw reference draws by the same ones, so the two draw
// the same picture and differ only in how much work it takes to get it on the screen.

#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Matrix.h"

namespace engine {

class LayerCulling;

// sRGB-ish colour value to linear light (gamma 2.2), as the shaders expect.
float LinearValue(float c);

// A light as the frame sees it: world placement and linear colour times intensity.
struct FrameLight {
    const Light* source = nullptr;
    Vector3 position;
    Vector3 direction;  // where a spot or directional light shines
    LightType type = LightType::Point;
    float r = 0, g = 0, b = 0;
    float range = 0;
    float cosHalf = 0;  // spot: cosine of half the cone angle
    float intensity = 0;
};

FrameLight MakeFrameLight(const Light& light);

// The lights of the scene that give light: enabled, on an active object, with intensity above 0.
void GatherFrameLights(const Scene& scene, std::vector<FrameLight>& out);

class LightRoles;

// The lights of one frame and which of them light what. A light on the mains that is baked goes out
// with the lights-off set; static geometry with baked light takes only the lights that are never
// baked; static geometry without baked light yet (the bake is still running) takes every light;
// moving objects take every light that is not baked-only.
struct FrameLights {
    std::vector<FrameLight> lights;
    std::vector<int> bakedStatic, plainStatic, objects;  // indices into `lights`
    int moon = -1;  // the directional light whose colour the baked moonlight takes, or -1
    int shadowCaster = -1;  // the strongest spot light, when the level has shadows

    void Gather(const Scene& scene, const LightRoles& roles, bool lightsOn, bool shadows);
};

class MeshRenderer;
class Material;

// Distance from a point to a box, 0 inside: what orders the draws, nearest first.
float DistanceToBox(Vector3 point, Vector3 boxMin, Vector3 boxMax);

// How the lit shader textures a material: 0 not at all, 1 a surface texture laid on by world
// position, 2 a picture on the mesh's own coordinates.
int TextureModeOf(const Material& material);

// How much a moving object's emissive materials glow now (0 or 1): the fixture of a lamp (an object
// at or below the lamp's own) goes dark with it. A baked lamp on the mains is lit in the lights-on
// set only; a lamp drawn every frame, while its light is on.
float FixtureGlow(const MeshRenderer& renderer, const LightRoles& roles, bool lightsOn);

// Picks the lights that matter most for a sphere, best first.
class LightChooser {
public:
    // Writes at most `limit` indices into `lights` to `out` and returns how many. A light that
    // cannot reach the sphere (beyond its range, or outside a spot's cone by more than the sphere's
    // angular size) is never chosen.
    int Choose(const std::vector<FrameLight>& lights, Vector3 centre, float radius, int limit, int* out);
    // The same among the candidates only (indices into `lights`). The shadow caster, when chosen,
    // comes first: the shaders give light 0 the shadow.
    int Choose(const std::vector<FrameLight>& lights, const std::vector<int>& candidates, Vector3 centre,
               float radius, int limit, int shadowCaster, int* out);
    // What a light adds at a sphere; negative when it cannot reach it.
    static float Score(const FrameLight& light, Vector3 centre, float radius);

private:
    struct Scored {
        float score;
        int index;
    };
    std::vector<Scored> scored_;
    std::vector<int> all_;
};

// The camera's view volume with its per-layer cull distances.
class ViewFrustum {
public:
    ViewFrustum(const Camera& camera, float aspect);
    // True when a sphere of an object on `layer` can show in the picture.
    bool Sees(Vector3 centre, float radius, int layer) const;

    Vector3 cameraPosition;
    Matrix4 view;
    Matrix4 viewProjection;

private:
    float near_, far_;
    float cosH_, sinH_, cosV_, sinV_;
    const LayerCulling* culling_;
};

}  // namespace engine
