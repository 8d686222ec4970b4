// Draws small scenes in a hidden window and reads the picture back. Needs an X display (xvfb).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "backends/desktop/Desktop.h"
#include "tests/backends/desktop/DrawFixture.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"

using namespace engine;

// The GL driver is loaded with dlopen and unloaded before the leak check runs, so the allocations it
// keeps for the process show up as leaks of an unknown module; leak checking is off for this binary.
extern "C" const char* __lsan_default_options() {
    // The sanitizer runtime finds this hook by its unmangled name, so the C linkage and the exact
    // spelling both matter.
    return "detect_leaks=0";
}

namespace {

using engine::testing::Area;
using engine::testing::Brightness;

// Adds a grey box and one point lamp to the fixture's empty scene. Camera and box centre share x =
// 0 and y = 1, so the box covers the middle of the picture and most tests only read the pixels
// around (kW / 2, kH / 2).
class RenderTest : public engine::testing::DrawFixture {
protected:
    void SetUp() override {
        // A skip or a failed ASSERT in the base only returns from the base's own SetUp, so control
        // comes back here either way. Without the Ready check the next line would use a camera
        // that is still null.
        DrawFixture::SetUp();
        if (!Ready()) return;
        camera->transform().SetPosition({0, 1, -5});
        box = AddBox({0, 1, 0}, Vector3::one(), Material::Create("grey", {0.7f, 0.7f, 0.7f}), "Box");
        GameObject* lamp = engine.activeScene()->CreateGameObject("Lamp");
        // The lamp hangs between camera and box: the box's near face is at z = -0.5, so the lamp
        // is 1.5 in front of it and lights the side the camera sees.
        lamp->transform().SetPosition({0, 1.5f, -2});
        light = lamp->AddComponent<Light>();
        light->type = LightType::Point;
        light->color = Color::white();
        light->intensity = 3;
        light->range = 6;
    }

    // Raw pointers into the active scene, set in SetUp and never deleted here. They stay null when
    // the base skipped or failed.
    MeshRenderer* box = nullptr;
    Light* light = nullptr;
};

TEST_F(RenderTest, LitBoxIsBrightWhereTheCameraLooksAndTheRestIsDark) {
    // A second box far to the right, out of the lamp's range.
    AddBox({3.5f, 1, 0}, Vector3::one(), Material::Create("grey2", {0.7f, 0.7f, 0.7f}));
    // Shorter than SetUp's 6, which would reach both boxes. The nearest point of the second box is
    // 3 to the side and 1.5 deeper than the lamp, about 3.35 away, so a range of 3 just misses it,
    // while the first box's face at 1.5 is still lit.
    light->range = 3.0f;
    TextureImage img = Draw();
    ASSERT_EQ(img.width, kW);
    EXPECT_GT(Area(img, kW / 2, kH / 2), 60) << "the lit box in the middle";
    EXPECT_LT(Area(img, 8, 8), 5) << "background";
    // Projects the second box's centre by hand: 3.5 to the side at distance 5, over the tangent of
    // half a 60 degree vertical field of view, times half the height. That is 0.7 / 0.577 * 90 =
    // 109 pixels, so column 269. A camera with another field of view would need another angle
    // here.
    int right = kW / 2 + static_cast<int>(3.5f / 5.0f / std::tan(30 * kDeg2Rad) * kH / 2);
    EXPECT_LT(Area(img, right, kH / 2, 2), 8) << "the box the lamp does not reach";
}

// Switches one part off at a time, expects a dark middle, then switches it on again and expects
// the light back.
TEST_F(RenderTest, DisabledRendererLightAndCameraRemoveTheirPart) {
    // The baseline has to be lit, or the dark readings below would prove nothing. This first Draw
    // also starts the scene, so the switches act on a running one.
    int lit = Area(Draw(), kW / 2, kH / 2);
    ASSERT_GT(lit, 60);
    struct Case {
        const char* what;
        std::function<void(bool)> set;
    };
    // The light appears twice on purpose: once through its component's enabled flag and once
    // through its object's active state, which are separate ways to turn it off.
    std::vector<Case> cases = {
        {"renderer", [&](bool on) { box->enabled = on; }},
        {"light", [&](bool on) { light->enabled = on; }},
        {"light object", [&](bool on) { light->gameObject().SetActive(on); }},
        {"camera", [&](bool on) { camera->enabled = on; }},
    };
    for (auto& c : cases) {
        // With the camera off nothing is left to draw, yet the middle must still read dark, so a
        // picture kept from the previous frame would fail here.
        c.set(false);
        EXPECT_LT(Area(Draw(), kW / 2, kH / 2), 5) << c.what << " off";
        // Restoring the part before the next round keeps the cases independent, as they all share
        // one scene.
        c.set(true);
        EXPECT_GT(Area(Draw(), kW / 2, kH / 2), 60) << c.what << " back on";
    }
}

// Both cameras stand on the same spot, but the second looks the other way and sees only its blue
// background. Blue in the middle therefore means the second camera won, and the box's grey means
// the first did.
TEST_F(RenderTest, SecondCameraOfHigherDepthTakesOver) {
    GameObject* o = engine.activeScene()->CreateGameObject("IntroCamera");
    o->transform().SetPosition({0, 1, -5});
    o->transform().SetEulerAngles({0, 180, 0});  // looking away from the box
    auto* intro = o->AddComponent<Camera>();
    intro->backgroundColor = {0, 0, 1, 1};
    intro->depth = 1;
    TextureImage img = Draw();
    EXPECT_GT(img.Pixel(kW / 2, kH / 2)[2], 240);
    // Disabling the winner must hand the picture back to the first camera, not leave it blue.
    intro->enabled = false;
    EXPECT_GT(Area(Draw(), kW / 2, kH / 2), 60);
}

TEST_F(RenderTest, FogTurnsTheFarWallIntoTheFogColour) {
    // A far wall lit by moonlight, so that without fog it shows its own colour.
    AddBox({0, 1, 60}, {200, 200, 1}, Material::Create("wall", {0.8f, 0.8f, 0.8f}));
    GameObject* moon = engine.activeScene()->CreateGameObject("Moon");
    // Unrotated, it shines along +z onto the wall's face that looks at the camera.
    auto* m = moon->AddComponent<Light>();
    m->type = LightType::Directional;
    m->color = Color::white();
    m->intensity = 1;
    // Colour and density are set before the first draw while the fog switch is not touched, so the
    // clear picture also shows that these values do nothing by themselves.
    settings->fogColor = {0.2f, 0.4f, 0.8f, 1};
    settings->fogDensity = 0.1f;

    TextureImage clear = Draw();
    // A corner pixel misses the box but still hits the wall: at a distance of 64.5 the view is
    // about 66 units wide to each side, and the wall reaches 100.
    const uint8_t* p = clear.Pixel(10, 10);
    EXPECT_GT(p[0], 150) << "wall without fog is light grey";
    // Equal red and blue mean no tint. The fog colour is strongly blue, so a trace of it would
    // pull the two apart.
    EXPECT_NEAR(p[0], p[2], 10);

    settings->fog = true;
    TextureImage foggy = Draw();
    const uint8_t* f = foggy.Pixel(10, 10);
    // The fog colour times 255: 0.2, 0.4 and 0.8 give 51, 102 and 204. At the wall, density times
    // distance is 6.45, so next to nothing of the wall's own colour is left; at the box it is only
    // 0.45.
    EXPECT_NEAR(f[0], 51, 6);
    EXPECT_NEAR(f[1], 102, 6);
    EXPECT_NEAR(f[2], 204, 6);
    // The near box is barely touched by the fog.
    EXPECT_GT(Area(foggy, kW / 2, kH / 2), 50);
}

// Checks the inner render size against the level's scale, then looks at the window's pixels to see
// that the scale really shows in the picture.
TEST_F(RenderTest, RenderScaleFollowsTheQualityLevel) {
    // A sphere: its slanted edge shows every pixel at full scale.
    box->mesh = "sphere";
    for (int level : {0, 2, 5}) {
        QualitySettings::SetQualityLevel(level);
        TextureImage img = Draw();
        float scale = QualitySettings::Level(level).renderScale;
        // The expected size rounds to the nearest pixel, so a renderer that cut the fraction off
        // could differ by one at uneven scales.
        EXPECT_EQ(render->renderWidth(), static_cast<int>(std::lround(kW * scale))) << "level " << level;
        EXPECT_EQ(render->renderHeight(), static_cast<int>(std::lround(kH * scale))) << "level " << level;
        // Count columns that equal their left neighbour: at half scale every second one does.
        int same = 0, pairs = 0;
        // Only the middle half of the rows is read, 45 to 134. Columns are taken in pairs (0, 1),
        // (2, 3) and so on, because at half scale one rendered pixel covers exactly such a pair.
        // Pairs starting at odd columns would straddle two rendered pixels.
        for (int y = kH / 4; y < 3 * kH / 4; ++y)
            for (int x = 1; x < kW; x += 2) {
                ++pairs;
                // Compares the three colour bytes and leaves alpha out.
                same += std::equal(img.Pixel(x, y), img.Pixel(x, y) + 3, img.Pixel(x - 1, y));
            }
        // At the other levels one unequal pair is enough, since flat areas such as the background
        // match at any scale.
        if (level == 0)
            EXPECT_EQ(same, pairs) << "half scale doubles every pixel";
        else
            EXPECT_LT(same, pairs) << "level " << level;
    }
}

TEST_F(RenderTest, ScreenResolutionSetsTheRenderSizeNotTheWindow) {
    // Screen keeps this in static state that outlives the test; the fixture's SetUp calls
    // Screen::Reset before the next one.
    Screen::SetResolution(160, 90, true);
    TextureImage img = Draw();
    EXPECT_EQ(render->renderWidth(), 160);
    EXPECT_EQ(img.width, kW) << "the window keeps its size";
    EXPECT_GT(Area(img, kW / 2, kH / 2), 60);
}

// Slot 0 of the materials is the frame and slot 1 the canvas. The test swaps slot 1 between two
// draws and expects the middle to change and the border to stay the same.
TEST_F(RenderTest, PictureDrawsItsSecondMaterialOnTheCanvas) {
    box->mesh = "picture";
    box->gameObject().transform().SetLocalScale({2, 2, 1});
    light->range = 10;
    auto frame = Material::Create("frame", {0.5f, 0.5f, 0.5f});
    auto matte = [](const char* name, Color c) {
        auto m = Material::Create(name, c);
        m->smoothness = 0;  // no white highlight on the pure colours
        return m;
    };
    box->materials = {frame, matte("portrait", {1, 0, 0})};
    TextureImage before = Draw();
    // The swap comes after a finished draw, so the renderer has to notice a new material on an
    // object it has already drawn.
    box->materials[1] = matte("ghostPic", {0, 0, 1});
    TextureImage after = Draw();
    const uint8_t* c0 = before.Pixel(kW / 2, kH / 2);
    const uint8_t* c1 = after.Pixel(kW / 2, kH / 2);
    EXPECT_GT(c0[0], 100);
    EXPECT_LT(c0[2], 10);
    EXPECT_GT(c1[2], 100);
    EXPECT_LT(c1[0], 10);
    // The frame's border, near the picture's edge, keeps its grey.
    int edge = kW / 2 + static_cast<int>(0.92f / 5.0f / std::tan(30 * kDeg2Rad) * kH / 2);
    // The sample lies 0.92 units from the centre: 0.92 / 5 / 0.577 * 90 is 28 pixels, so column
    // 188, where a full unit would be 31. All three bytes must match exactly, since nothing but
    // the canvas changed between the two pictures.
    EXPECT_EQ(std::vector<uint8_t>(before.Pixel(edge, kH / 2), before.Pixel(edge, kH / 2) + 3),
              std::vector<uint8_t>(after.Pixel(edge, kH / 2), after.Pixel(edge, kH / 2) + 3));
    EXPECT_NEAR(before.Pixel(edge, kH / 2)[0], before.Pixel(edge, kH / 2)[2], 3);
}

// With the lamp off and the fixture's ambient black, emission is the only source of light left. It
// is warm, so red must come out above blue, and setting the scene's emissionScale to 0 must put it
// out completely.
TEST_F(RenderTest, EmissiveMaterialGlowsWithoutLights) {
    light->enabled = false;
    auto lamp = Material::Create("lamp", {1, 1, 1});
    lamp->emission = {1.0f, 0.8f, 0.5f};
    box->materials = {lamp};
    TextureImage img = Draw();
    const uint8_t* p = img.Pixel(kW / 2, kH / 2);
    EXPECT_GT(p[0], 200);
    EXPECT_GT(p[0], p[2]);
    settings->emissionScale = 0;
    EXPECT_LT(Area(Draw(), kW / 2, kH / 2), 5);
}

// The tone of the picture, read through a glowing wall that fills the view.
TEST_F(RenderTest, ToneKeepsBlackBlackLiftsTheDarkAndRollsOffTheBright) {
    // Lamp and box go dark so that the middle pixel shows the wall alone.
    light->enabled = false;
    box->enabled = false;
    // A black base colour with white emission makes the wall's linear brightness equal to
    // emissionScale, which lets the loop below feed chosen values straight into the tone curve.
    auto glow = Material::Create("glow", Color::black());
    glow->emission = Color::white();
    // The wall stands about 7 units from the camera, where the view is some 14 wide and 8 high, so
    // a 20 by 20 wall fills it.
    AddBox({0, 1, 2}, {20, 20, 0.1f}, glow);
    const float linear[] = {0.0f, 0.003f, 0.05f, 0.3f, 1.0f, 3.0f};
    int last = -1;
    std::vector<int> shown;
    for (float v : linear) {
        settings->emissionScale = v;
        shown.push_back(Brightness(Draw(), kW / 2, kH / 2));
    }
    EXPECT_LE(shown[0], 1) << "black stays black";
    for (size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GT(shown[i], last) << "brighter light shows brighter: " << linear[i];
        last = shown[i];
    }
    // What a bare 2.2 gamma would show for 0.003: 255 * 0.0713 = 18. The curve must land above
    // that and below 60.
    int plainGamma = static_cast<int>(255 * std::pow(0.003f, 1 / 2.2f));
    EXPECT_GT(shown[1], plainGamma) << "the darkest tones are lifted";
    EXPECT_LT(shown[1], 60) << "but stay dark";
    // Linear 1.0 must stay below 240, so a curve that merely clips at 1 and shows 255 there would
    // fail. Only the value of 3 may come out nearly white.
    EXPECT_LT(shown[4], 240) << "a lamp-lit white wall is not burnt out";
    EXPECT_GE(shown[5], 250) << "a bulb is";
}

// Draws the same evenly glowing wall twice at a level without effects and twice at one with them.
// An even wall makes vignette show as a darker corner, and grain as a difference between two
// frames of an unchanged scene.
TEST_F(RenderTest, GrainAndVignetteOnlyAtTheLevelsWithEffects) {
    light->enabled = false;
    box->enabled = false;
    auto glow = Material::Create("glow", Color::black());
    glow->emission = {0.45f, 0.45f, 0.45f, 1};
    AddBox({0, 1, 2}, {30, 30, 0.1f}, glow);
    // The fixture sets both to 0, so they have to be turned up here for the levels to make a
    // difference.
    settings->filmGrain = 0.035f, settings->vignette = 0.35f;
    struct Case {
        int level;
        bool effects;
    };
    for (Case c : {Case{3, false}, Case{5, true}}) {
        QualitySettings::SetQualityLevel(c.level);
        TextureImage a = Draw(), b = Draw();
        // Each reading averages 13 by 13 pixels, which evens out the grain so that the comparison
        // sees the vignette alone.
        int centre = Area(a, kW / 2, kH / 2, 6), corner = Area(a, 8, 8, 6);
        int changed = 0;
        // Steps four bytes at a time and so compares the red byte of each pixel.
        for (size_t i = 0; i < a.rgba.size(); i += 4) changed += a.rgba[i] != b.rgba[i];
        if (c.effects) {
            EXPECT_LT(corner, centre * 8 / 10) << "the corners are darker";
            // The limit is a quarter of the pixels: 320 * 180 / 4 = 14400.
            EXPECT_GT(changed, static_cast<int>(a.rgba.size() / 4 / 4)) << "the grain moves from frame to frame";
            // A wider square, 41 by 41 pixels, because two frames with different grain have to
            // agree here to within 2 levels.
            EXPECT_NEAR(Area(a, kW / 2, kH / 2, 20), Area(b, kW / 2, kH / 2, 20), 2) << "and averages out";
        } else {
            EXPECT_NEAR(corner, centre, 2) << "level " << c.level;
            EXPECT_EQ(changed, 0) << "level " << c.level << ": the same frame twice is the same picture";
        }
    }
}

TEST_F(RenderTest, FlashlightLightsOnlyWhatIsInItsCone) {
    light->enabled = false;
    // As a child of the camera with no offset, the torch shares the camera's position and
    // direction, so its beam always falls on the middle of the picture.
    GameObject* torch = engine.activeScene()->CreateGameObject("Flashlight", &camera->transform());
    torch->transform().SetLocalPosition({0, 0, 0});
    auto* spot = torch->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->spotAngle = 20;
    spot->range = 15;
    spot->intensity = 4;
    spot->color = Color::white();
    // A wall behind the box, partly in the cone.
    AddBox({0, 1, 3}, {20, 20, 0.5f}, Material::Create("plaster", {0.8f, 0.8f, 0.8f}, TextureKind::Plaster));
    TextureImage img = Draw();
    EXPECT_GT(Area(img, kW / 2, kH / 2), 40) << "centre of the beam";
    // Column 10 looks about 44 degrees to the side, far outside the cone. The wall there is about
    // 10.7 units away and within the range of 15, so it is the cone and not the range that keeps
    // it dark.
    EXPECT_LT(Area(img, 10, kH / 2), 5) << "wall outside the beam";
    // The middle has to go dark now, which shows that its light came from the torch.
    spot->enabled = false;
    EXPECT_LT(Area(Draw(), kW / 2, kH / 2), 5);
}

TEST_F(RenderTest, WithOneLightPerObjectTheFlashlightBeatsAFaintMoon) {
    QualitySettings::SetQualityLevel(0);
    // The test only means something when a single light is allowed, so a change in the quality
    // table should stop it here.
    ASSERT_EQ(QualitySettings::current().pixelLightCount, 1);
    light->enabled = false;
    // The moon is created before the flashlight and lights only the far side of the box. A
    // renderer that kept the first light it met would spend its one slot on the moon and leave the
    // visible face dark.
    GameObject* moon = engine.activeScene()->CreateGameObject("Moon");
    moon->transform().SetEulerAngles({0, 180, 0});  // shines away from the box's visible face
    auto* m = moon->AddComponent<Light>();
    m->type = LightType::Directional;
    m->intensity = 0.05f;
    auto* spot =
        engine.activeScene()->CreateGameObject("Flashlight", &camera->transform())->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->range = 15;
    spot->intensity = 3;
    EXPECT_GT(Area(Draw(), kW / 2, kH / 2), 40);
}

// Lamp, box and wall stand in one line. The box's front is 1.75 from the lamp and the wall 4, so a
// half-width of 0.25 throws a shadow of 0.25 / 1.75 * 4 = 0.57 to each side on the wall.
TEST_F(RenderTest, SpotLightCastsAShadowFromGoodUpwards) {
    light->enabled = false;
    box->gameObject().transform().SetPosition({0, 1, -2});
    box->gameObject().transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    AddBox({0, 1, 0.25f}, {20, 20, 0.5f}, Material::Create("wall", {0.8f, 0.8f, 0.8f}));
    auto* spot = engine.activeScene()->CreateGameObject("Spot")->AddComponent<Light>();
    spot->transform().SetPosition({0, 1, -4});
    spot->type = LightType::Spot;
    spot->spotAngle = 60;
    spot->range = 12;
    spot->intensity = 4;
    // Seen from the side, so that the box does not hide its own shadow.
    camera->transform().SetPosition({2.5f, 1, -3});
    camera->transform().LookAt({0, 1, 0});
    // Maps the -1 to 1 range of the projected point to pixels, with y flipped because rows count
    // from the top. It reads the camera as it stands at the call, so the camera has to be placed
    // before this is used.
    auto pixelOf = [&](Vector3 world) {
        Matrix4 vp = camera->ProjectionMatrix(static_cast<float>(kW) / kH) * camera->ViewMatrix();
        Vector3 ndc = vp.MultiplyPoint(world);
        return std::pair<int, int>{static_cast<int>((ndc.x * 0.5f + 0.5f) * kW),
                                   static_cast<int>((0.5f - ndc.y * 0.5f) * kH)};
    };
    auto [sx, sy] = pixelOf({0, 1, 0});      // behind the box, on the wall
    // At 1.2 to the side this point is clear of the 0.57 wide shadow, yet only 17 degrees off the
    // lamp's axis and so well inside its cone.
    auto [lx, ly] = pixelOf({-1.2f, 1, 0});  // lit wall beside the shadow
    QualitySettings::SetQualityLevel(2);
    // Both asserts pin the quality table: the two pictures differ only by level, and the
    // comparison needs shadows off in the first and on in the second.
    ASSERT_FALSE(QualitySettings::current().shadows);
    TextureImage flat = Draw();
    QualitySettings::SetQualityLevel(3);
    ASSERT_TRUE(QualitySettings::current().shadows);
    TextureImage shadowed = Draw();
    EXPECT_GT(Area(flat, sx, sy, 2), 40) << "no shadows at Simple";
    EXPECT_LT(Area(shadowed, sx, sy, 2), 10) << "the box's shadow at Good";
    EXPECT_GT(Area(shadowed, lx, ly, 2), 40) << "the wall beside it stays lit";
}

TEST_F(RenderTest, LightsOffBakedSetDarkensTheAmbient) {
    // Without the lamp, and with ambientLight black, the baked colour of the chosen set is all
    // that lights the box. The fixture made both sets black, so only the "on" set needs a value.
    light->enabled = false;
    settings->bakedLightsOn = {0.5f, 0.5f, 0.5f};
    settings->SetLightmapSet(RenderSettings::kLightsOn);
    int on = Area(Draw(), kW / 2, kH / 2);
    settings->SetLightmapSet(RenderSettings::kLightsOff);
    int off = Area(Draw(), kW / 2, kH / 2);
    EXPECT_GT(on, 80);
    EXPECT_LT(off, 5);
}

TEST_F(RenderTest, LayerCullingHidesObjectsBeyondTheirDistance) {
    box->gameObject().layer = 8;
    auto* culling = camera->gameObject().AddComponent<LayerCulling>();
    culling->layerCullDistances.assign(32, 0.0f);
    // The index is the layer number and must match the box's layer above.
    culling->layerCullDistances[8] = 3.0f;  // the box is 5 away
    culling->UpdateCulling();
    EXPECT_LT(Area(Draw(), kW / 2, kH / 2), 5);
    // The box is the scene's only renderer, so the count must be exactly 1.
    EXPECT_EQ(render->stats().objectsCulled, 1);
    // Doubles the limit from 3 to 6, which is beyond the box's 5, but only once UpdateCulling has
    // run again.
    culling->distanceMultiplier = 2.0f;
    EXPECT_LT(Area(Draw(), kW / 2, kH / 2), 5) << "the multiplier waits for UpdateCulling";
    culling->UpdateCulling();
    EXPECT_GT(Area(Draw(), kW / 2, kH / 2), 60);
}

TEST_F(RenderTest, ParticlesGlowUntilStoppedAndCleared) {
    light->enabled = false;
    box->enabled = false;
    GameObject* o = engine.activeScene()->CreateGameObject("ParticleSystemBlinke");
    o->transform().SetPosition({0, 1, 0});
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->startSize = 1.0f;
    // Without speed or radius the particles stay at the object's position and pile up on the
    // middle pixel that is read below.
    ps->startSpeed = 0;
    ps->shapeRadius = 0;
    ps->emissionRate = 50;
    ps->startLifetime = 2;
    ps->startColor = {1, 0.8f, 0.3f, 1};
    // The scene is started by hand because Simulate runs before the first Draw. Setting the flag
    // keeps Draw from starting it a second time.
    engine.StartScene();
    started = true;
    // Half a second in steps of 1/60, which at 50 per second makes about 25 particles, none near
    // the end of its 2 seconds.
    for (int i = 0; i < 30; ++i) ps->Simulate(1 / 60.0f);
    EXPECT_GT(Area(Draw(), kW / 2, kH / 2, 2), 30);
    ps->Stop();
    // Stopping ends the supply and 2.1 seconds outlast the 2 second lifetime, so even the newest
    // particle is gone. Draw itself only renders and moves no time on.
    ps->Simulate(2.1f);
    EXPECT_LT(Area(Draw(), kW / 2, kH / 2, 2), 3);
}

TEST_F(RenderTest, UiQuadsAreDrawnOverThePictureInScreenPixels) {
    UiImage img;
    img.width = 2, img.height = 1, img.version = 1;
    img.rgba = {0, 255, 0, 255, 0, 0, 255, 255};  // green left, blue right
    UiDrawData ui;
    // The UI is 160 by 90 against a window of 320 by 180, so UI units count double in pixels. The
    // UI's y runs upwards: the quad at (100, 60), 40 by 20, covers columns 200 to 279 and rows 20
    // to 59 from the top.
    ui.screenWidth = kW / 2, ui.screenHeight = kH / 2;  // the UI's own resolution is stretched
    ui.quads.push_back({Rect{0, 0, 40, 20}, Rect{0, 0, 1, 1}, {1, 0, 0, 1}, nullptr});
    ui.quads.push_back({Rect{100, 60, 40, 20}, Rect{0, 0, 1, 1}, {1, 1, 1, 1}, &img});
    // Clipped away entirely.
    ui.quads.push_back({Rect{0, 60, 40, 20}, Rect{0, 0, 1, 1}, {1, 1, 1, 1}, nullptr, Rect{200, 0, 1, 1}});
    // The source hands out a pointer to a local, so ui and img must stay alive as long as the
    // renderer may draw from them.
    render->SetUiSource([&] { return &ui; });
    TextureImage pic = Draw();
    const uint8_t* red = pic.Pixel(20, kH - 10);  // bottom left, rows from the top
    EXPECT_GT(red[0], 250);
    EXPECT_LT(red[1], 5);
    // Columns 210 and 270 lie on either side of the quad's middle at 240, so one reads the image's
    // green half and the other its blue half.
    const uint8_t* left = pic.Pixel(210, kH - 140);
    const uint8_t* rightPx = pic.Pixel(270, kH - 140);
    EXPECT_GT(left[1], 200);
    EXPECT_GT(rightPx[2], 200);
    EXPECT_LT(Area(pic, 40, kH - 140, 2), 5) << "clipped quad";
    // The clipped quad still counts, so this number says how many quads were handed over, not how
    // many left pixels.
    EXPECT_EQ(render->stats().uiQuads, 3);
}

TEST_F(RenderTest, DepthOfFieldBlursOnlyWithEffectsOn) {
    // A textured wall far from the focus: sharp without the effect, smoother with it.
    AddBox({0, 1, 1}, {20, 20, 0.2f}, Material::Create("tiles", {1, 1, 1}, TextureKind::Tiles));
    light->range = 20;
    auto* dof = camera->gameObject().AddComponent<DepthOfField>();
    // The wall's face is 5.9 from the camera, so a focus at 0.5 puts it far out of focus.
    dof->focusDistance = 0.5f;
    dof->aperture = 1.4f;
    dof->focalLength = 85;
    // Adds up the brightness steps between horizontal neighbours. Blur flattens the edges of the
    // tiles and so lowers the sum. The outer 10 pixels are left out.
    auto contrast = [](const TextureImage& img) {
        long sum = 0;
        for (int y = 10; y < kH - 10; ++y)
            for (int x = 11; x < kW - 10; ++x)
                sum += std::abs(Brightness(img, x, y) - Brightness(img, x - 1, y));
        return sum;
    };
    QualitySettings::SetQualityLevel(5);
    long blurred = contrast(Draw());
    dof->enabled = false;
    long sharp = contrast(Draw());
    // The blur has to remove at least 30 percent of the contrast, so a barely visible effect does
    // not pass.
    EXPECT_LT(blurred, sharp * 0.7);
    dof->enabled = true;
    QualitySettings::SetQualityLevel(3);  // no effects at Good
    QualitySettings::SetQualityLevel(3);
    // The component is on again here, so only the quality level can be keeping the picture
    // sharper.
    long level3 = contrast(Draw());
    EXPECT_GT(level3, blurred);
}

TEST_F(RenderTest, ScreenshotIsAReadablePngOfTheWindow) {
    // The scene is first started and drawn here; before that there would be no picture to write.
    Draw();
    auto file = std::filesystem::temp_directory_path() / "dusk_render_test.png";
    std::string error;
    ASSERT_TRUE(render->WriteScreenshot(file, &error)) << error;
    // Reading the file back checks the writer and ReadPng together, including size and that the
    // lit box is in the middle.
    TextureImage back;
    ASSERT_TRUE(ReadPng(file, back, &error)) << error;
    EXPECT_EQ(back.width, kW);
    EXPECT_EQ(back.height, kH);
    EXPECT_GT(Area(back, kW / 2, kH / 2), 60);
    std::filesystem::remove(file);
}

}  // namespace

namespace {

// The main loop: --screenshot FILE --frames K writes frame K and stops.
TEST(RunDesktop, WritesTheScreenshotOfTheRequestedFrameAndStops) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the suite runs under xvfb-run)";
    Screen::Reset();
    EngineConfig config;
    config.dataRoot = DUSK_SOURCE_ROOT;
    Engine engine(config);
    RegisterRenderTypes(engine.types());
    Scene& s = engine.NewEmptyScene();
    // Counts Update calls through a pointer to the test's own variable, so the number of frames
    // run can be read after the loop has ended.
    struct Counter : Component {
        int* frames;
        explicit Counter(int* f) : frames(f) {}
        void Update() override { ++*frames; }
    };
    int frames = 0;
    GameObject* cam = s.CreateGameObject("Camera");
    cam->AddComponent<Camera>()->backgroundColor = {1, 0, 0, 1};
    cam->AddComponent<Counter>(&frames);
    engine.StartScene();

    DesktopOptions o;
    o.width = 200, o.height = 100, o.hidden = true, o.vsync = false;
    o.screenshotFile = (std::filesystem::temp_directory_path() / "dusk_run_desktop.png").string();
    // Frames count from 1: a request for frame 3 means three updates and then the end, which the
    // counter confirms below.
    o.screenshotFrame = 3;
    EXPECT_EQ(RunDesktop(engine, o), 0);
    EXPECT_EQ(frames, 3);
    TextureImage img;
    ASSERT_TRUE(ReadPng(o.screenshotFile, img));
    EXPECT_EQ(img.width, 200);
    // The scene holds nothing but the camera, so the middle of the picture is its red background.
    EXPECT_GT(img.Pixel(100, 50)[0], 250) << "the camera's clear colour";
    std::filesystem::remove(o.screenshotFile);
}

}  // namespace
