// The rules the picture is drawn by, without a window: which lights an object gets, and what the
// camera sees.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/FrameRules.h"
#include "engine/render/Render.h"

using namespace engine;

namespace {

class FrameRulesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterRenderTypes(engine.types()); }
    Light* AddLight(const char* name, LightType type, Vector3 at, Vector3 euler, float intensity, float range) {
        GameObject* o = scene.CreateGameObject(name);
        o->transform().SetPosition(at);
        o->transform().SetEulerAngles(euler);
        Light* l = o->AddComponent<Light>();
        l->type = type, l->intensity = intensity, l->range = range, l->spotAngle = 40;
        return l;
    }
    std::vector<const char*> Chosen(Vector3 centre, float radius, int limit) {
        GatherFrameLights(scene, lights);
        int out[8];
        int n = chooser.Choose(lights, centre, radius, limit, out);
        std::vector<const char*> names;
        for (int i = 0; i < n; ++i) names.push_back(lights[static_cast<size_t>(out[i])].source->gameObject().name.c_str());
        return names;
    }
    Engine engine{EngineConfig{}};
    Scene& scene = engine.NewEmptyScene();
    std::vector<FrameLight> lights;
    LightChooser chooser;
};

TEST_F(FrameRulesTest, LightsAreChosenByWhatTheyAddAndNeverBeyondTheirReach) {
    AddLight("Moon", LightType::Directional, {}, {50, 0, 0}, 0.1f, 10);
    AddLight("Near", LightType::Point, {1, 0, 0}, {}, 1.0f, 5);
    AddLight("Far", LightType::Point, {4, 0, 0}, {}, 1.0f, 5);
    AddLight("OutOfRange", LightType::Point, {9, 0, 0}, {}, 5.0f, 5);
    // A spot at the origin's side shining away from it, and one shining at it.
    AddLight("SpotAway", LightType::Spot, {0, 0, -3}, {0, 180, 0}, 3.0f, 10);
    AddLight("SpotAt", LightType::Spot, {0, 0, -3}, {0, 0, 0}, 2.0f, 10);
    Light* off = AddLight("Off", LightType::Point, {0.5f, 0, 0}, {}, 9.0f, 5);
    off->enabled = false;
    engine.StartScene();

    struct Case {
        int limit;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, {"SpotAt"}},
        {2, {"SpotAt", "Near"}},
        {8, {"SpotAt", "Near", "Far", "Moon"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        std::vector<const char*> got = Chosen({0, 0, 0}, 0.5f, c.limit);
        std::vector<std::string> names(got.begin(), got.end());
        EXPECT_EQ(names, c.expected) << "limit " << c.limit;
    }
    // A big object reaches into the far light's range.
    std::vector<const char*> big = Chosen({0, 0, 0}, 4.5f, 8);
    EXPECT_NE(std::find_if(big.begin(), big.end(), [](const char* n) { return std::string(n) == "OutOfRange"; }),
              big.end());
}

TEST_F(FrameRulesTest, FrustumSeesWhatIsInFrontWithinTheLayersCullDistance) {
    GameObject* o = scene.CreateGameObject("Cam");
    Camera* cam = o->AddComponent<Camera>();
    cam->fieldOfView = 60, cam->nearClipPlane = 0.1f, cam->farClipPlane = 50;
    auto* culling = o->AddComponent<LayerCulling>();
    culling->layerCullDistances = {0, 10};
    engine.StartScene();
    ViewFrustum f(*cam, 16.0f / 9.0f);
    struct Case {
        Vector3 centre;
        float radius;
        int layer;
        bool seen;
    };
    const Case cases[] = {
        {{0, 0, 5}, 0.5f, 0, true},     // straight ahead
        {{0, 0, -5}, 0.5f, 0, false},   // behind
        {{0, 0, -0.3f}, 0.5f, 0, true}, // behind, but reaching past the camera
        {{20, 0, 5}, 0.5f, 0, false},   // far to the side
        {{0, 0, 60}, 0.5f, 0, false},   // beyond the far plane
        {{0, 0, 30}, 0.5f, 0, true},    // layer 0 has no cull distance
        {{0, 0, 30}, 0.5f, 1, false},   // layer 1 stops at 10
        {{0, 0, 10.3f}, 0.5f, 1, true}, // but a sphere reaching back inside it shows
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.Sees(c.centre, c.radius, c.layer), c.seen)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z << " layer " << c.layer;
}

}  // namespace
