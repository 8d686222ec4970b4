// Static geometry merged into cells: the picture stays the one the objects make on their own, an object
// that changes after the merge shows as it is now, and lamp fixtures follow their lamps. Needs an X
// display (xvfb).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "backends/desktop/Desktop.h"
#include "tests/backends/desktop/DrawFixture.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"

using namespace engine;

namespace {

struct Difference {
    double mean = 0;      // per channel, 0-255
    // A pixel counts once here, by its worst channel, and a difference of exactly 8 does not
    // count.
    double largeShare = 0;  // share of pixels that differ by more than 8 in some channel
};

// Walks a's pixels and reads b at the same offsets, so both pictures must have the same size.
// Alpha is left out. A pixel that is off by (3, 0, 12) adds 15 to the sum and, with a worst
// channel of 12, one to the large count. Empty pictures give 0/0, a NaN that fails the EXPECT_LT
// checks.
Difference Compare(const TextureImage& a, const TextureImage& b) {
    Difference d;
    size_t pixels = a.rgba.size() / 4, large = 0;
    double sum = 0;
    for (size_t p = 0; p < pixels; ++p) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int diff = std::abs(static_cast<int>(a.rgba[p * 4 + c]) - static_cast<int>(b.rgba[p * 4 + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        if (worst > 8) ++large;
    }
    d.mean = sum / static_cast<double>(pixels * 3);
    d.largeShare = static_cast<double>(large) / static_cast<double>(pixels);
    return d;
}

int Brightness(const TextureImage& img, int x, int y, int r = 2) {
    return engine::testing::Area(img, x, y, r);
}

class StaticDrawTest : public engine::testing::DrawFixture {
protected:
    // When the fixture is not ready nothing below is built, and lamp, lampLight and pieces keep
    // their empty defaults.
    void SetUp() override {
        DrawFixture::SetUp();
        if (!Ready()) return;
        camera->transform().SetPosition({0, 1.6f, -1.5f});
        camera->transform().LookAt({0, 0.6f, 2.5f});
        // The ambient has to stay low: the fixture test expects the floor to drop to half its lit
        // brightness or less once the lamp is out.
        settings->ambientLight = {0.05f, 0.05f, 0.06f, 1};

        Piece("Floor", {0, -0.05f, 2}, {8, 0.1f, 8}, Material::FromDescription("wood #806040"));
        Piece("Wall", {0, 1.5f, 5}, {8, 3, 0.2f}, Material::FromDescription("plaster #a09080"));
        // The crate must stay the third piece, because the change test reaches it as pieces[2].
        Piece("Crate", {-1.2f, 0.4f, 2}, {0.8f, 0.8f, 0.8f}, Material::FromDescription("#904020"));
        Piece("Table", {1.3f, 0.5f, 2.5f}, {1.2f, 1.0f, 0.7f}, Material::FromDescription("concrete"));

        Scene& s = *engine.activeScene();
        lamp = s.CreateGameObject("Lamp");
        lamp->transform().SetPosition({0, 2.0f, 2});
        lampLight = lamp->AddComponent<Light>();
        lampLight->type = LightType::Point;
        lampLight->color = {1.0f, 0.85f, 0.6f, 1};
        lampLight->intensity = 5;
        lampLight->range = 5;
        // The shade is a child of the lamp but is not in pieces, so MarkStatic leaves it
        // non-static. It is the one object the renderer still draws alone after a merge.
        GameObject* shade = s.CreateGameObject("Shade", &lamp->transform());
        shade->transform().SetLocalPosition({0, 0.2f, 0});
        shade->transform().SetLocalScale({0.4f, 0.15f, 0.4f});
        auto* r = shade->AddComponent<MeshRenderer>();
        r->mesh = "cylinder";
        r->materials = {Material::FromDescription("lamp #ffe0b0 glow #ffc880")};
    }

    MeshRenderer* Piece(const char* name, Vector3 at, Vector3 size, std::shared_ptr<Material> m) {
        MeshRenderer* r = AddBox(at, size, std::move(m), name);
        pieces.push_back(&r->gameObject());
        return r;
    }
    // The flags must be set before OnSceneLoaded, since that call is what makes the renderer sort
    // the scene again. Passing false undoes an earlier merge the same way.
    void MarkStatic(bool on) {
        for (GameObject* o : pieces) o->isStatic = on;
        lamp->isStatic = on;
        // The renderer merges when it first meets a scene; this makes it meet it again.
        render->OnSceneLoaded(*engine.activeScene());
    }

    GameObject* lamp = nullptr;
    Light* lampLight = nullptr;
    std::vector<GameObject*> pieces;
};

TEST_F(StaticDrawTest, MergedStaticGeometryLooksLikeTheSameObjectsDrawnOneByOne) {
    auto* torch = engine.activeScene()->CreateGameObject("Flashlight", &camera->transform())->AddComponent<Light>();
    torch->type = LightType::Spot, torch->intensity = 2, torch->range = 12, torch->spotAngle = 40;
    for (int level : {0, 3, 5}) {
        QualitySettings::SetQualityLevel(level);
        // The previous level left the scene merged, so each pass first takes it apart to get a
        // fresh reference picture at its own quality level.
        MarkStatic(false);
        TextureImage apart = Draw();
        EXPECT_EQ(render->stats().cellsDrawn, 0);
        MarkStatic(true);
        TextureImage merged = Draw();
        EXPECT_GT(render->stats().cellsDrawn, 0) << "level " << level;
        EXPECT_EQ(render->stats().objectsDrawn, 1) << "only the lamp's shade, which is not static, is drawn on its own";
        EXPECT_EQ(render->stats().drawCalls, render->stats().cellsDrawn + 1) << "a cell is one draw, whatever its materials";
        Difference d = Compare(apart, merged);
        // The two limits catch different faults: the mean a slight shift over the whole picture,
        // the share a few pixels that are far off, fewer than 2 in 1000.
        EXPECT_LT(d.mean, 0.5) << "level " << level;
        EXPECT_LT(d.largeShare, 0.002) << "level " << level;
        // Two black pictures would pass the comparison, so this makes sure there was something to
        // compare.
        EXPECT_GT(Brightness(merged, kW / 2, kH * 3 / 4), 20) << "the floor is lit";
    }
}

TEST_F(StaticDrawTest, AMergedObjectThatChangesIsDrawnAsItIsNow) {
    MarkStatic(true);
    auto [cx, cy] = PixelOf({-1.1f, 0.8f, 2.0f});  // the top of the crate
    MeshRenderer* crate = pieces[2]->GetComponent<MeshRenderer>();
    int before = Brightness(Draw(), cx, cy);
    ASSERT_GT(before, 25);
    TextureImage red = Draw();
    ASSERT_GT(red.Pixel(cx, cy)[0], red.Pixel(cx, cy)[2]) << "the crate is reddish";

    // From here on MarkStatic is not called again; the renderer has to notice the changes by
    // itself while the crate's geometry is still part of a merged cell.
    crate->enabled = false;
    int hidden = Brightness(Draw(), cx, cy);
    EXPECT_NE(hidden, before) << "the wall behind shows through";
    crate->enabled = true;
    EXPECT_NEAR(Brightness(Draw(), cx, cy), before, 3) << "back, drawn on its own now";
    // The shade and the crate: once changed, the crate does not go back into its cell.
    EXPECT_EQ(render->stats().objectsDrawn, 2);

    crate->materials = {Material::FromDescription("#2040c0")};
    TextureImage blue = Draw();
    // The old #904020 has red 144 over blue 32, the new #2040c0 has red 32 under blue 192, so the
    // order of the two channels flips if the new material is used.
    EXPECT_GT(blue.Pixel(cx, cy)[2], blue.Pixel(cx, cy)[0]) << "the new material shows";
    pieces[2]->SetActive(false);
    EXPECT_NEAR(Brightness(Draw(), cx, cy), hidden, 3) << "an inactive object is gone";
}

TEST_F(StaticDrawTest, ALampsFixtureGlowsOnlyWhileItsLampIsLit) {
    // The lamp's position plus the shade's local offset, which gives (0, 2.2, 2), the middle of
    // the shade.
    auto [sx, sy] = PixelOf(lamp->transform().position() + Vector3{0, 0.2f, 0});
    auto [fx, fy] = PixelOf({0, 0, 1.5f});  // the floor under the lamp
    struct Case {
        const char* what;
        LightBake bake;
        bool mains;
        bool disableLight;  // else the lights-off set
        bool shadeLit, floorLit;
    };
    // The lights-off set darkens just the lamp that is both baked and on the mains; changing
    // either of the two keeps it lit. In every row shadeLit equals floorLit, which is the rule
    // under test: the fixture glows exactly when its lamp gives light.
    const Case cases[] = {
        {"a switched lamp turned off", LightBake::Dynamic, true, true, false, false},
        {"a baked lamp on the mains in the lights-off set", LightBake::Both, true, false, false, false},
        {"a baked lamp off the mains in the lights-off set", LightBake::Both, false, false, true, true},
        {"a switched lamp in the lights-off set", LightBake::Dynamic, true, false, true, true},
    };
    for (const Case& c : cases) {
        lampLight->bake = c.bake, lampLight->mains = c.mains;
        // The case before left the light disabled or the lights-off set chosen, so both are put
        // back before the scene is merged anew with this case's bake and mains.
        lampLight->enabled = true;
        settings->SetLightmapSet(RenderSettings::kLightsOn);
        MarkStatic(true);
        TextureImage on = Draw();
        ASSERT_GT(Brightness(on, sx, sy), 150) << c.what;
        int floorOn = Brightness(on, fx, fy);
        // The check below compares against half of this value, which would mean little on a floor
        // that was dark to begin with.
        ASSERT_GT(floorOn, 30) << c.what;
        if (c.disableLight)
            lampLight->enabled = false;
        else
            settings->SetLightmapSet(RenderSettings::kLightsOff);
        TextureImage off = Draw();
        EXPECT_EQ(Brightness(off, sx, sy) > 150, c.shadeLit) << c.what;
        EXPECT_EQ(Brightness(off, fx, fy) > floorOn / 2, c.floorLit) << c.what;
    }
}

}  // namespace
