// Baked light in the picture: a small room without a roof, seen from above, with a low wall across it,
// a baked lamp on the mains on one side, an open door, and the flashlight. Needs an X display (xvfb).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "backends/desktop/Desktop.h"
#include "tests/backends/desktop/DrawFixture.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"

using namespace engine;

namespace {

// Draws a small scene and compares the brightness of the picture at chosen world points. SetUp
// builds the floor, wall, lamp, door and a flashlight that starts switched off; each test then
// changes the lightmap set, a light or the baking mode and draws again. Such a change has to show
// in the next Draw, and the limits are mostly ratios between two places or two pictures.
class BakedLightTest : public engine::testing::DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        // Without a ready fixture nothing below is built, and torch stays null.
        if (!Ready()) return;
        QualitySettings::SetQualityLevel(3);
        render->SetLightBaking(LightBaking::Wait);  // kept in memory only
        camera->transform().SetPosition({0, 6, -4.5f});
        camera->transform().LookAt({0, 0, 0.3f});
        // Almost black, so that places no lamp reaches stay dark enough for the ratios in the
        // tests.
        settings->ambientLight = {0.02f, 0.02f, 0.025f, 1};

        // Centred at -0.05 and 0.1 thick, so its top lies at y = 0, the height at which the tests
        // sample the floor.
        AddBox({0, -0.05f, 0}, {8, 0.1f, 6}, Material::FromDescription("#a09888"), "Floor", true);
        // Stands 1.2 high, above the lamp at 1.0. The line from the lamp to the floor at x = 1.5
        // meets the wall's near face at a height of about 0.46, so that point is in shadow.
        AddBox({0, 0.6f, 0}, {0.2f, 1.2f, 4}, Material::FromDescription("#a09888"), "Wall", true);
        Scene& s = *engine.activeScene();
        GameObject* lamp = s.CreateGameObject("Lamp");
        lamp->isStatic = true;
        lamp->transform().SetPosition({-2, 1.0f, 0});
        Light* l = lamp->AddComponent<Light>();
        l->type = LightType::Point, l->color = Color::white(), l->intensity = 4, l->range = 5;
        // The door is not static: it gets the lamp's light every frame.
        AddBox({-2, 0.5f, 1.5f}, {0.8f, 1.0f, 0.05f}, Material::FromDescription("#a09888"), "Door");
        torch = camera->gameObject().AddComponent<Light>();
        torch->type = LightType::Spot, torch->color = Color::white(), torch->intensity = 6, torch->range = 15;
        torch->spotAngle = 12;
        torch->enabled = false;
    }
    int Brightness(const TextureImage& img, Vector3 world, int r = 2) const { return AreaAt(img, world, r); }

    Light* torch = nullptr;
};

TEST_F(BakedLightTest, ALampLightsTheFloorUnderItAndNotBehindAWall) {
    TextureImage img = Draw();
    ASSERT_TRUE(render->stats().baked);
    int under = Brightness(img, {-2, 0, 0}), behind = Brightness(img, {1.5f, 0, 0});
    EXPECT_GT(under, 90) << "the lamp's pool";
    EXPECT_LT(behind, under / 4) << "the wall's shadow";
    // The wall's faces are at x = -0.1 and 0.1, so the points lie just outside them. The added 10
    // keeps the check meaningful when the far side is almost black: a far side of 2 asks for more
    // than 18.
    EXPECT_GT(Brightness(img, {-0.11f, 0.6f, -1}, 1), 4 * Brightness(img, {0.11f, 0.6f, -1}, 1) + 10)
        << "the wall's side that faces the lamp";
    EXPECT_GT(Brightness(img, {-2, 0.5f, 1.47f}), 30) << "the door is lit by the lamp although it may move";
}

TEST_F(BakedLightTest, TheLightsOffSetIsDarkerEverywhereButWhereTheFlashlightPoints) {
    torch->enabled = true;
    // The flashlight sits on the camera's object, so this turns the view as well. It comes before
    // both pictures, which can therefore be compared pixel by pixel.
    torch->transform().LookAt({2, 0, 1.5f});
    settings->SetLightmapSet(RenderSettings::kLightsOn);
    TextureImage on = Draw();
    settings->SetLightmapSet(RenderSettings::kLightsOff);
    TextureImage off = Draw();
    int beam = 0;
    for (int y = 4; y < kH; y += 8)
        for (int x = 4; x < kW; x += 8) {
            const uint8_t *a = on.Pixel(x, y), *b = off.Pixel(x, y);
            // Checks a grid of every eighth pixel, colour channels only, with 2 levels of
            // tolerance. The assertion stops at the first brighter pixel instead of reporting each
            // one.
            for (int c = 0; c < 3; ++c) ASSERT_LE(b[c], a[c] + 2) << "at " << x << "," << y;
        }
    EXPECT_LT(Brightness(off, {-2, 0, 0}), Brightness(on, {-2, 0, 0}) / 4) << "the lamp's pool is gone";
    EXPECT_LT(Brightness(off, {-2, 0.5f, 1.47f}), Brightness(on, {-2, 0.5f, 1.47f}) / 3) << "so is its light on the door";
    beam = Brightness(off, {2, 0, 1.5f});
    EXPECT_GT(beam, 60) << "the flashlight still shows the floor";
    // The wall keeps the lamp from this point, so switching the set should hardly change it.
    EXPECT_NEAR(beam, Brightness(on, {2, 0, 1.5f}), 6);
}

TEST_F(BakedLightTest, SwitchingTheSetChangesTheNextFrame) {
    int lit = Brightness(Draw(), {-2, 0, 0});
    // The later limits are fractions of this value, so they mean something only if the pool is
    // bright to begin with.
    ASSERT_GT(lit, 90);
    // The second round shows that the set can be switched back and forth repeatedly, returning to
    // the first brightness each time.
    for (int round = 0; round < 2; ++round) {
        settings->SetLightmapSet(RenderSettings::kLightsOff);
        EXPECT_LT(Brightness(Draw(), {-2, 0, 0}), lit / 4) << "round " << round;
        settings->SetLightmapSet(RenderSettings::kLightsOn);
        EXPECT_NEAR(Brightness(Draw(), {-2, 0, 0}), lit, 2) << "round " << round;
    }
}

// Dark mode changes the moon's intensity while the game runs: the baked moonlight follows at once.
TEST_F(BakedLightTest, TheMoonsColourAndIntensityAreAppliedToTheBakedMoonlightLive) {
    GameObject* moonObj = engine.activeScene()->CreateGameObject("Directional Light");
    // Tilted about x only, so the light has no sideways part and the wall's shadow stays clear of
    // the sample point at x = 2.
    moonObj->transform().SetEulerAngles({60, 0, 0});
    Light* moon = moonObj->AddComponent<Light>();
    moon->type = LightType::Directional, moon->color = {0.6f, 0.7f, 1.0f, 1}, moon->intensity = 0.55f;
    settings->SetLightmapSet(RenderSettings::kLightsOff);  // the lamp out: only the moon
    Vector3 open{2, 0, -1};                                 // floor under the open sky
    int bright = Brightness(Draw(), open);
    ASSERT_TRUE(render->stats().baked);
    EXPECT_GT(bright, 25);
    // Three fifths of the first intensity: the floor must get visibly darker but not go black,
    // hence a limit on both sides.
    moon->intensity = 0.33f;
    int dim = Brightness(Draw(), open);
    EXPECT_LT(dim, bright - 5) << "dimmer with the next frame, without a new bake";
    EXPECT_GT(dim, 10);
    moon->enabled = false;
    EXPECT_LT(Brightness(Draw(), open), 8) << "no moon, no moonlight";
    // Still baked after both changes, so the darker pictures did not come from falling back to
    // unbaked drawing.
    EXPECT_TRUE(render->stats().baked);
}

TEST_F(BakedLightTest, BeforeTheBakeEveryLampIsDrawnPerPixel) {
    // Set before the first Draw, so no bake has been made in this test.
    render->SetLightBaking(LightBaking::Off);
    TextureImage plain = Draw();
    EXPECT_FALSE(render->stats().baked);
    EXPECT_GT(Brightness(plain, {-2, 0, 0}), 90) << "the lamp lights the floor without a bake as well";
    settings->SetLightmapSet(RenderSettings::kLightsOff);
    EXPECT_LT(Brightness(Draw(), {-2, 0, 0}), 20) << "and goes out with the set";
}

}  // namespace
