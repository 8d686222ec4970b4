// The drawing model without a window: camera choice, settings, culling, particles, matrices.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Render.h"

using namespace engine;

namespace {

// Each test gets its own Engine and empty scene from this fixture, so objects never leak from one
// test to the next. Screen and QualitySettings are reached through static calls and would keep
// what an earlier test left, which is why SetUp puts them back. Most tests build objects by hand,
// call StartScene to wake them and then read the state back; the scene file tests build the same
// components from text instead.
class ModelTest : public ::testing::Test {
protected:
    // The types must be registered before a scene text is loaded, because LoadSceneText is given
    // engine.types() to look up component names. Quality level 3 is only a fixed starting point.
    void SetUp() override {
        RegisterRenderTypes(engine.types());
        Screen::Reset();
        QualitySettings::SetQualityLevel(3);
    }
    // Every camera gets an object of its own, so a test can disable the component or deactivate
    // the object without touching another camera.
    Camera* AddCamera(const std::string& name, const std::string& tag = "Untagged") {
        GameObject* o = scene.CreateGameObject(name);
        o->tag = tag;
        return o->AddComponent<Camera>();
    }
    // Must stay declared before scene: members are initialised in this order, and scene refers to
    // something this engine makes and owns.
    Engine engine{EngineConfig{}};
    Scene& scene = engine.NewEmptyScene();
};

// The untagged camera is made first, so creation order alone would pick it and only the tag can
// explain the first result.
TEST_F(ModelTest, MainCameraPrefersTheTaggedEnabledOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* intro = AddCamera("IntroCamera");
    Camera* player = AddCamera("PlayerCamera", "MainCamera");
    engine.StartScene();
    EXPECT_EQ(Camera::main(), player);
    player->enabled = false;
    EXPECT_EQ(Camera::main(), intro) << "falls back to the first enabled camera";
    player->enabled = true;
    // The component is enabled again at this point, so the object's inactive state is the one
    // thing that rules the player camera out.
    player->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), intro) << "an inactive object's camera does not count";
    intro->enabled = false;
    EXPECT_EQ(Camera::main(), nullptr);
}

// Both cameras start at the same default depth, and the untagged one is older, so the first check
// passes only through the tie rule. Raising its depth to 2 then beats the tag, and disabling it
// shows that a camera that is off is skipped whatever its depth.
TEST_F(ModelTest, DrawingCameraIsTheHighestDepthWithTheMainCameraWinningTies) {
    Camera* a = AddCamera("A");
    Camera* main = AddCamera("Main", "MainCamera");
    engine.StartScene();
    EXPECT_EQ(Camera::Drawing(scene), main);
    a->depth = 2;
    EXPECT_EQ(Camera::Drawing(scene), a);
    a->enabled = false;
    EXPECT_EQ(Camera::Drawing(scene), main);
}

TEST_F(ModelTest, ProjectionMapsNearAndFarToTheClipRangeAndViewLooksAlongForward) {
    GameObject* o = scene.CreateGameObject("Cam");
    o->transform().SetPosition({1, 2, 3});
    o->transform().SetEulerAngles({0, 90, 0});  // looking along +x
    Camera* c = o->AddComponent<Camera>();
    c->nearClipPlane = 0.5f;
    c->farClipPlane = 50;
    Matrix4 vp = c->ProjectionMatrix(16.0f / 9.0f) * c->ViewMatrix();
    // The camera stands at x = 1 and looks along +x, so the near plane is at 1 + 0.5 = 1.5 and the
    // far plane at 1 + 50 = 51. These must land on -1 and 1, the ends of OpenGL's depth range.
    Vector3 nearPoint = vp.MultiplyPoint({1.5f, 2, 3});
    Vector3 farPoint = vp.MultiplyPoint({51, 2, 3});
    EXPECT_NEAR(nearPoint.z, -1, 1e-4);
    EXPECT_NEAR(farPoint.z, 1, 1e-4);
    // The point keeps the camera's own y and z, so it lies on the view axis and must fall in the
    // middle of the picture.
    EXPECT_NEAR(nearPoint.x, 0, 1e-4);
    // A point to the camera's right (-z in the world when looking along +x, left-handed) is on the right.
    EXPECT_GT(vp.MultiplyPoint({10, 2, 2}).x, 0);
    // One unit above the camera's height of 2: up in the world has to stay up on the screen.
    EXPECT_GT(vp.MultiplyPoint({10, 3, 3}).y, 0);
}

TEST_F(ModelTest, TrsAgreesWithTheTransform) {
    GameObject* parent = scene.CreateGameObject("P");
    parent->transform().SetPosition({1, 0, 2});
    parent->transform().SetEulerAngles({10, 40, 5});
    // The child turns only through its parent and only the child is given a scale. That keeps the
    // result free of shear: a scaled parent over a rotated child could give a shape that no
    // position, rotation and scale can express, and the two sides would then differ.
    GameObject* child = scene.CreateGameObject("C", &parent->transform());
    child->transform().SetLocalPosition({0.5f, 1, -1});
    child->transform().SetLocalScale({2, 3, 4});
    const Transform& t = child->transform();
    Matrix4 m = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
    // The origin checks the position alone, the unit x point adds rotation and one scale factor,
    // and the last point mixes all three axes.
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0.3f, -0.2f, 0.7f}}) {
        Vector3 a = m.MultiplyPoint(p), b = t.TransformPoint(p);
        EXPECT_NEAR(a.x, b.x, 1e-4);
        EXPECT_NEAR(a.y, b.y, 1e-4);
        EXPECT_NEAR(a.z, b.z, 1e-4);
    }
}

TEST_F(ModelTest, QualityLevelsRunFastestToFantasticAndClamp) {
    std::vector<std::string> expected = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    EXPECT_EQ(QualitySettings::names(), expected);
    // Starts at 1 because each level is compared with the one below it. Equal neighbours are
    // allowed here, so the check after the loop makes sure that the scale really rises between the
    // two ends.
    for (int i = 1; i < QualitySettings::kLevelCount; ++i) {
        EXPECT_GE(QualitySettings::Level(i).renderScale, QualitySettings::Level(i - 1).renderScale);
        EXPECT_GE(QualitySettings::Level(i).pixelLightCount, QualitySettings::Level(i - 1).pixelLightCount);
    }
    EXPECT_LT(QualitySettings::Level(0).renderScale, QualitySettings::Level(5).renderScale);
    EXPECT_FALSE(QualitySettings::Level(0).effects);
    EXPECT_TRUE(QualitySettings::Level(5).effects);

    QualitySettings::SetQualityLevel(4);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    EXPECT_EQ(QualitySettings::current().name, "Beautiful");
    // Levels run from 0 to 5: 9 is brought down to 5 and -1 up to 0, rather than being refused and
    // leaving level 4 in place.
    QualitySettings::SetQualityLevel(9);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(ModelTest, ScreenFollowsTheWindowUntilTheGameSetsAResolution) {
    // These are the sizes after Screen::Reset in SetUp, before any window has reported its own.
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    Screen::SetWindowSize(1920, 1080);
    EXPECT_EQ(Screen::width(), 1920);
    Screen::SetResolution(1280, 720, true);
    // From here the two sizes part: width and height keep the game's 1280 by 720, while
    // currentResolution reports the window's 1600.
    Screen::SetWindowSize(1600, 900);
    EXPECT_EQ(Screen::width(), 1280) << "a resolution the game asked for stays";
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Screen::currentResolution().width, 1600);
    EXPECT_TRUE(Screen::fullScreen());
    Screen::SetResolution(0, 500, false);
    EXPECT_EQ(Screen::width(), 1280) << "nonsense sizes are ignored";
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
}

TEST_F(ModelTest, LayerCullingAppliesTheMultiplierOnUpdate) {
    auto* c = AddCamera("Cam")->gameObject().AddComponent<LayerCulling>();
    // The index in the list is the layer number, so layer 1 gets 20 and layer 2 gets 35. The scene
    // is never started here, so UpdateCulling has to be called by hand.
    c->layerCullDistances = {0, 20, 35};
    c->UpdateCulling();
    EXPECT_EQ(c->CullDistance(0), 0) << "0 means no limit";
    EXPECT_EQ(c->CullDistance(1), 20);
    EXPECT_EQ(c->CullDistance(31), 0) << "layers without an entry have no limit";
    EXPECT_EQ(c->CullDistance(-1), 0);
    c->distanceMultiplier = 1.75f;
    EXPECT_EQ(c->CullDistance(2), 35) << "nothing changes before UpdateCulling";
    c->UpdateCulling();
    // 35 * 1.75 = 61.25. The factor is applied to the distances as they were set, not to the
    // result of the last update.
    EXPECT_FLOAT_EQ(c->CullDistance(2), 61.25f);
}

TEST_F(ModelTest, RenderSettingsAreFoundOrCreatedInTheActiveScene) {
    engine.StartScene();
    EXPECT_EQ(RenderSettings::Find(scene), nullptr);
    // Get creates the component when the active scene has none, whereas Find only looks. The
    // reference stays good for the rest of the test, since later calls return the same object.
    RenderSettings& rs = RenderSettings::Get();
    EXPECT_EQ(RenderSettings::Find(scene), &rs);
    EXPECT_EQ(&RenderSettings::Get(), &rs) << "one per scene";
    rs.ambientLight = {0.1f, 0.1f, 0.1f};
    rs.bakedLightsOn = {0.2f, 0.1f, 0.0f};
    rs.bakedLightsOff = {0.0f, 0.0f, 0.05f};
    // The ambient light and the colour of the current set are added: 0.1 + 0.2 = 0.3 in red with
    // the lights on. After the switch red is 0.1 + 0 and blue 0.1 + 0.05 = 0.15.
    EXPECT_NEAR(rs.EffectiveAmbient().r, 0.3f, 1e-6);
    rs.SetLightmapSet(RenderSettings::kLightsOff);
    EXPECT_NEAR(rs.EffectiveAmbient().r, 0.1f, 1e-6);
    EXPECT_NEAR(rs.EffectiveAmbient().b, 0.15f, 1e-6);
}

TEST_F(ModelTest, ParticleSystemPlaysStopsAndLetsParticlesDie) {
    GameObject* o = scene.CreateGameObject("ParticleSystemBlinkeGear");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->emissionRate = 20;
    ps->startLifetime = 1;
    ps->maxParticles = 10;
    engine.StartScene();
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    // Thirty frames make half a second. At 20 a second that is 10 particles, and none has yet
    // reached its lifetime of one second.
    for (int i = 0; i < 30; ++i) engine.Frame(1 / 60.0f);
    EXPECT_EQ(ps->particles().size(), 10u) << "capped by maxParticles";
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->particles().empty()) << "live particles finish their lives";
    // Eighty frames are about 1.33 seconds, longer than the one-second lifetime, so even a
    // particle born just before Stop is gone.
    for (int i = 0; i < 80; ++i) engine.Frame(1 / 60.0f);
    EXPECT_TRUE(ps->particles().empty());
    ps->Play();
    // One long frame of 0.1 seconds is enough for 20 * 0.1 = 2 particles.
    engine.Frame(0.1f);
    EXPECT_FALSE(ps->particles().empty());
    // Unlike Stop, Clear removes the live particles at once, and it ends the playing too.
    ps->Clear();
    EXPECT_TRUE(ps->particles().empty());
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ModelTest, ParticleSystemWithoutLoopEndsAfterItsDurationAndPlayOnAwakeOff) {
    auto* once = scene.CreateGameObject("Dust")->AddComponent<ParticleSystem>();
    once->loop = false;
    once->duration = 0.5f;
    auto* idle = scene.CreateGameObject("Idle")->AddComponent<ParticleSystem>();
    idle->playOnAwake = false;
    engine.StartScene();
    EXPECT_FALSE(idle->isPlaying());
    // Forty frames are about 0.67 seconds, past the duration of 0.5, so the system that does not
    // loop has ended by itself. The idle one ran through the same frames without emitting.
    for (int i = 0; i < 40; ++i) engine.Frame(1 / 60.0f);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(idle->particles().empty());
}

TEST_F(ModelTest, DepthOfFieldIsSharpAtTheFocusAndBlursAwayFromIt) {
    DepthOfField d;
    d.focusDistance = 1.8f;
    d.aperture = 6;
    d.focalLength = 40;
    EXPECT_NEAR(d.CircleOfConfusion(1.8f), 0, 1e-6);
    EXPECT_GT(d.CircleOfConfusion(10), d.CircleOfConfusion(3));
    // Points nearer than the focus blur as well, and the result is positive on both sides of it.
    EXPECT_GT(d.CircleOfConfusion(0.5f), 0);
    DepthOfField wide;
    wide.focusDistance = 1.8f;
    // The aperture is an f-number, so the smaller value is the wider opening. Focus and focal
    // length match the first lens, which leaves the aperture as the only difference.
    wide.aperture = 1.4f;
    wide.focalLength = 40;
    EXPECT_GT(wide.CircleOfConfusion(10), d.CircleOfConfusion(10)) << "a wider aperture blurs more";
}

TEST_F(ModelTest, SceneFileSetsComponentsAndMaterialsByName) {
    const char* text = R"(
objects:
  - name: Lamp
    tag: lightObject
    components:
      - Light: {type: 1, intensity: 2.5, color: "#ffd8a0", range: 7}
      - MeshRenderer: {mesh: cylinder, materials: ["plaster #a09080", "lamp #ffe0b0 glow #ffc880"]}
  - name: MainCamera
    tag: MainCamera
    components:
      - Camera: {fieldOfView: 70, farClipPlane: 80}
      - LayerCulling: {layerCullDistances: [0, 15], distanceMultiplier: 2}
      - DepthOfField: {focusDistance: 1.5, aperture: 6, focalLength: 40}
  - name: Settings
    components:
      - RenderSettings: {fog: true, fogDensity: 0.05, fogColor: "#101820", lightmapSet: 1}
      - ParticleSystem: {playOnAwake: false, startColor: "#ff8000"}
)";
    // Loading fills in the fields and StartScene wakes the components afterwards, so values such
    // as playOnAwake and distanceMultiplier are already set when they are first used.
    LoadSceneText(scene, text, "test.scene", "", engine.types());
    engine.StartScene();
    auto* light = scene.Find("Lamp")->GetComponent<Light>();
    ASSERT_TRUE(light);
    EXPECT_EQ(light->type, LightType::Point);
    EXPECT_FLOAT_EQ(light->intensity, 2.5f);
    // Green is 0xd8 = 216, and 216 / 255 is about 0.847: the field holds the colour as written,
    // not converted to linear.
    EXPECT_NEAR(light->color.g, 0xd8 / 255.0f, 1e-3);
    auto* r = scene.Find("Lamp")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mesh, "cylinder");
    ASSERT_EQ(r->materials.size(), 2u);
    ASSERT_TRUE(r->material());
    EXPECT_EQ(r->material()->texture, TextureKind::Plaster);
    EXPECT_TRUE(r->materials[1]->emissive());
    auto* cam = Camera::main();
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 70);
    // 15 * 2 = 30 without any call to UpdateCulling in this test.
    EXPECT_FLOAT_EQ(cam->GetComponent<LayerCulling>()->CullDistance(1), 30) << "applied at awake";
    EXPECT_FLOAT_EQ(cam->GetComponent<DepthOfField>()->focusDistance, 1.5f);
    auto* rs = RenderSettings::Find(scene);
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->fog);
    EXPECT_EQ(rs->lightmapSet, RenderSettings::kLightsOff);
    auto* ps = scene.Find("Settings")->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ModelTest, SceneFileWithAnUnknownMaterialWordFails) {
    const char* text = R"(
objects:
  - name: Box
    components:
      - MeshRenderer: {materials: ["marble"]}
)";
    // The bad word is reported while the text is loaded, before the scene is started, so a
    // misspelt material cannot go unnoticed until something is drawn.
    EXPECT_THROW(LoadSceneText(scene, text, "bad.scene", "", engine.types()), LoadError);
}

TEST_F(ModelTest, OperationsAreReachableByName) {
    auto* ps = scene.CreateGameObject("Marker")->AddComponent<ParticleSystem>();
    auto* rs = scene.CreateGameObject("S")->AddComponent<RenderSettings>();
    auto* lc = scene.CreateGameObject("C")->AddComponent<LayerCulling>();
    engine.StartScene();
    // SendMessage returns how many receivers took the call, so 1 shows that the name was found.
    // The system plays from awake by default, which gives Stop something to do.
    EXPECT_EQ(ps->gameObject().SendMessage("Stop"), 1);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(rs->gameObject().SendMessage("SetLightmapSet", Value(1)), 1);
    EXPECT_EQ(rs->lightmapSet, 1);
    // Set after awake, so these distances count only once UpdateCulling runs: 10 * 1.5 = 15.
    lc->layerCullDistances = {10};
    lc->gameObject().SendMessage("SetDistanceMultiplier", Value(1.5f));
    lc->gameObject().SendMessage("UpdateCulling");
    EXPECT_FLOAT_EQ(lc->CullDistance(0), 15);
}

}  // namespace
