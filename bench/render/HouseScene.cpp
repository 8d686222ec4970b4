/*
 * Fills a given scene from code, either with a 4 x 4 grid of furnished rooms padded with crates to
 * a minimum box count, or with open ground carrying trunks, round trees and street lamps. Both go
 * through a Builder that makes the static meshes, counts them and owns the random stream. Because
 * that stream is shared, one extra draw moves whatever is placed after it. Lights are made outside
 * the Builder and counted by hand, so a new light needs its own increment. The result carries the
 * counts and the camera, and the caller starts the scene afterwards.
 */
#include "bench/render/HouseScene.h"

#include <random>

namespace bench {

using namespace engine;

namespace {

// A new Builder per scene restarts the stream at seed 7, so equal arguments give an equal layout
// with the same standard library. The boxes field counts cylinders and spheres as well.
struct Builder {
    Scene& scene;
    int boxes = 0;
    std::minstd_rand rng{7};

    // The distribution is rebuilt on each call, so only rng carries state from one draw to the
    // next. It needs lo to be no greater than hi.
    float R(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

    MeshRenderer* Box(const std::string& name, Vector3 centre, Vector3 size,
                      const std::shared_ptr<Material>& m, Transform* parent = nullptr,
                      const char* mesh = "box") {
        GameObject* o = scene.CreateGameObject(name, parent);
        o->isStatic = true;  // walls, floors and furniture never move
        o->transform().SetPosition(centre);
        // The size becomes the local scale, so it multiplies the mesh's own dimensions, and a
        // scaled parent would multiply it again.
        o->transform().SetLocalScale(size);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->materials = {m};
        ++boxes;
        return r;
    }
};

}  // namespace

// The rooms, ground and lamps come to 873 boxes: 53 in each of 16 rooms, 8 outer walls, 1 ground
// and 16 lamp parts. A minBoxes of 1500 therefore adds 627 crates, while 873 or less adds none.
// The lights come to 10: the moon, 8 lamps and the torch.
HouseScene BuildHouse(Scene& scene, int minBoxes) {
    Builder b{scene};
    auto floorWood = Material::FromDescription("wood #b09070");
    auto plaster = Material::FromDescription("plaster #a8a090");
    auto wallpaper = Material::FromDescription("wallpaper #c0b8a0");
    auto concrete = Material::FromDescription("concrete");
    auto furniture = Material::FromDescription("wood #6a4a30");
    auto metal = Material::FromDescription("metal #808890");
    auto tiles = Material::FromDescription("tiles #d0d8d0");
    auto cloth = Material::FromDescription("#503838");
    auto shade = Material::FromDescription("lamp #ffe0b0 glow #ffc880");
    auto grass = Material::FromDescription("grass");

    HouseScene out;
    auto* rs = scene.CreateGameObject("Settings")->AddComponent<RenderSettings>();
    rs->fog = true;
    rs->fogColor = {0.03f, 0.035f, 0.05f, 1};
    rs->fogDensity = 0.06f;

    GameObject* moon = scene.CreateGameObject("Moon");
    moon->transform().SetEulerAngles({50, -30, 0});
    auto* ml = moon->AddComponent<Light>();
    ml->type = LightType::Directional;
    ml->color = {0.45f, 0.55f, 0.8f, 1};
    ml->intensity = 0.08f;
    ++out.lights;

    const float room = 5.0f, height = 2.8f;
    const int perSide = 4;
    b.Box("Ground", {room * perSide / 2, -0.3f, room * perSide / 2},
          {room * perSide + 30, 0.2f, room * perSide + 30}, grass);
    int lamps = 0;
    for (int rz = 0; rz < perSide; ++rz)
        for (int rx = 0; rx < perSide; ++rx) {
            Vector3 o{rx * room, 0, rz * room};
            // True for the rooms at (0,0), (2,3) and (3,2), whose sums are 0 or 5.
            bool bath = (rx + rz) % 5 == 0;
            b.Box("Floor", o + Vector3{room / 2, -0.05f, room / 2}, {room, 0.1f, room},
                  bath ? tiles : floorWood);
            b.Box("Ceiling", o + Vector3{room / 2, height + 0.05f, room / 2}, {room, 0.1f, room}, plaster);
            // Two walls per room with a door gap; the far walls close the house.
            auto& wallMat = (rx + rz) % 2 ? wallpaper : plaster;
            // The pieces cover 0 to 2.0 and 2.8 to 5.0, leaving a door 0.8 wide. The lintel fills
            // it from 2.2 up to 2.8 along x; the gap in the z wall stays open to the ceiling. A
            // room's other two sides are its neighbours' walls.
            b.Box("WallX1", o + Vector3{1.0f, height / 2, 0}, {2.0f, height, 0.12f}, wallMat);
            b.Box("WallX2", o + Vector3{3.9f, height / 2, 0}, {2.2f, height, 0.12f}, wallMat);
            b.Box("WallZ1", o + Vector3{0, height / 2, 1.0f}, {0.12f, height, 2.0f}, wallMat);
            b.Box("WallZ2", o + Vector3{0, height / 2, 3.9f}, {0.12f, height, 2.2f}, wallMat);
            b.Box("Lintel", o + Vector3{2.4f, height - 0.3f, 0}, {0.8f, 0.6f, 0.12f}, wallMat);
            // The last column and row have no neighbour to supply that side. The corner room gets
            // both outer walls.
            if (rx == perSide - 1)
                b.Box("Outer", o + Vector3{room, height / 2, room / 2}, {0.2f, height, room}, concrete);
            if (rz == perSide - 1)
                b.Box("Outer", o + Vector3{room / 2, height / 2, room}, {room, height, 0.2f}, concrete);
            // Furniture: a table with legs, chairs, a wardrobe, shelves with clutter.
            Vector3 t = o + Vector3{b.R(1.5f, 3.5f), 0, b.R(1.5f, 3.5f)};
            b.Box("TableTop", t + Vector3{0, 0.75f, 0}, {1.2f, 0.05f, 0.7f}, furniture);
            for (float sx : {-0.55f, 0.55f})
                for (float sz : {-0.3f, 0.3f})
                    b.Box("TableLeg", t + Vector3{sx, 0.37f, sz}, {0.05f, 0.74f, 0.05f}, furniture);
            for (float sx : {-0.8f, 0.8f}) {
                Vector3 c = t + Vector3{sx, 0, 0};
                b.Box("Seat", c + Vector3{0, 0.45f, 0}, {0.45f, 0.05f, 0.45f}, cloth);
                // The sign puts the back on the side away from the table.
                b.Box("Back", c + Vector3{sx > 0 ? 0.2f : -0.2f, 0.7f, 0}, {0.05f, 0.5f, 0.45f}, furniture);
                for (float lx : {-0.2f, 0.2f})
                    for (float lz : {-0.2f, 0.2f})
                        b.Box("ChairLeg", c + Vector3{lx, 0.22f, lz}, {0.04f, 0.44f, 0.04f}, furniture);
            }
            b.Box("Wardrobe", o + Vector3{room - 0.5f, 1.0f, 0.6f}, {0.6f, 2.0f, 1.0f}, furniture);
            for (int s = 0; s < 4; ++s) {
                b.Box("Shelf", o + Vector3{0.3f, 0.4f + s * 0.45f, room - 1.2f}, {0.35f, 0.03f, 1.2f},
                      furniture);
                for (int k = 0; k < 6; ++k)
                    b.Box("Clutter", o + Vector3{0.3f, 0.5f + s * 0.45f, room - 1.7f + k * 0.2f},
                          {0.15f, b.R(0.08f, 0.25f), 0.12f}, k % 3 ? cloth : metal);
            }
            // Even sums form a chequerboard with exactly 8 rooms in a 4 x 4 grid, so the cap would
            // only take effect with a larger perSide.
            if (lamps < 8 && (rx + rz) % 2 == 0) {
                Vector3 l = o + Vector3{room / 2, height - 0.35f, room / 2};
                GameObject* lamp = scene.CreateGameObject("Lamp");
                // Set by hand because the lamp object does not go through Builder::Box.
                lamp->isStatic = true;
                lamp->transform().SetPosition(l);
                auto* light = lamp->AddComponent<Light>();
                light->type = LightType::Point;
                light->color = {1.0f, 0.78f, 0.5f, 1};
                light->intensity = 1.6f;
                light->range = 6.0f;
                b.Box("Shade", l + Vector3{0, 0.1f, 0}, {0.35f, 0.25f, 0.35f}, shade, nullptr, "cylinder");
                b.Box("Cord", l + Vector3{0, 0.25f, 0}, {0.01f, 0.3f, 0.01f}, metal);
                ++lamps;
                ++out.lights;
            }
        }
    // Loose clutter on the floors until the count is reached.
    while (b.boxes < minBoxes) {
        // The 0.3 margin exceeds half the largest crate, 0.2, so none reaches past the grid's
        // edge.
        Vector3 p{b.R(0.3f, room * perSide - 0.3f), 0, b.R(0.3f, room * perSide - 0.3f)};
        float s = b.R(0.1f, 0.4f);
        b.Box("Crate", p + Vector3{0, s / 2, 0}, {s, s, s}, b.boxes % 2 ? furniture : concrete);
    }

    GameObject* player = scene.CreateGameObject("Player");
    player->tag = "Player";
    player->transform().SetPosition({2.5f, 1.6f, 0.8f});
    player->transform().SetEulerAngles({8, 35, 0});
    // Parented to the player and given no offset, so the camera takes its eye height of 1.6 and
    // its tilt and turn from there.
    GameObject* camObj = scene.CreateGameObject("MainCamera", &player->transform());
    camObj->tag = "MainCamera";
    out.camera = camObj->AddComponent<Camera>();
    out.camera->farClipPlane = 60;
    // Matching the fog lets distant surfaces fade into the background without a visible edge.
    out.camera->backgroundColor = rs->fogColor;
    auto* culling = camObj->AddComponent<LayerCulling>();
    // Filled before UpdateCulling is called; 40 is shorter than the far plane's 60.
    culling->layerCullDistances.assign(32, 40.0f);
    culling->UpdateCulling();
    auto* dof = camObj->AddComponent<DepthOfField>();
    dof->focusDistance = 3.0f;
    dof->aperture = 6.0f;
    dof->focalLength = 40;
    GameObject* torch = scene.CreateGameObject("Flashlight", &camObj->transform());
    torch->transform().SetLocalPosition({0.2f, -0.2f, 0});
    auto* spot = torch->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->color = {1.0f, 0.96f, 0.88f, 1};
    spot->intensity = 3.0f;
    spot->range = 14;
    spot->spotAngle = 45;
    ++out.lights;
    out.boxes = b.boxes;
    return out;
}

// Makes 1 + trunks + 2 * trees + lamps boxes and lamps + 1 lights. A call with 300 trees and 4
// lamps gives 605 boxes and 5 lights.
HouseScene BuildGrounds(Scene& scene, float size, int trunks, int trees, int lamps) {
    Builder b{scene};
    auto grass = Material::FromDescription("grass");
    auto bark = Material::FromDescription("wood #4a3828");
    auto leaves = Material::FromDescription("#284a20");
    auto metal = Material::FromDescription("metal #606468");
    HouseScene out;
    auto* rs = scene.CreateGameObject("Settings")->AddComponent<RenderSettings>();
    rs->fog = true;
    rs->fogColor = {0.03f, 0.035f, 0.05f, 1};
    GameObject* moon = scene.CreateGameObject("Moon");
    moon->transform().SetEulerAngles({40, -30, 0});
    auto* ml = moon->AddComponent<Light>();
    ml->type = LightType::Directional;
    ml->color = {0.45f, 0.55f, 0.8f, 1};
    ml->intensity = 0.1f;
    ++out.lights;
    b.Box("Ground", {0, -0.5f, 0}, {size, 1.0f, size}, grass);
    // Keeps trunks 2 units inside the slab's edge. A size below 4 would make half negative and
    // turn the random ranges around.
    const float half = size / 2 - 2;
    for (int i = 0; i < trunks; ++i)
        b.Box("Trunk", {b.R(-half, half), 3.0f, b.R(-half, half)}, {0.5f, 6.0f, 0.5f}, bark);
    for (int i = 0; i < trees; ++i) {
        Vector3 at{b.R(-half, half), 0, b.R(-half, half)};
        float h = b.R(3.0f, 6.0f), crown = b.R(1.5f, 3.0f);
        b.Box("Trunk", at + Vector3{0, h / 2, 0}, {0.4f, h / 2, 0.4f}, bark, nullptr, "cylinder");
        b.Box("Crown", at + Vector3{0, h + crown * 0.3f, 0}, {crown, crown, crown}, leaves, nullptr, "sphere");
    }
    for (int i = 0; i < lamps; ++i) {
        // Centres each lamp in its own equal slot along x: with size 60 and 4 lamps, half is 28
        // and they stand at -21, -7, 7 and 21. With no lamps the loop never runs, so nothing is
        // divided by zero.
        Vector3 at{-half + (2 * half) * (static_cast<float>(i) + 0.5f) / static_cast<float>(lamps), 0, 1.5f};
        b.Box("Post", at + Vector3{0, 2.0f, 0}, {0.12f, 4.0f, 0.12f}, metal);
        GameObject* lamp = scene.CreateGameObject("StreetLamp");
        lamp->isStatic = true;
        // Just above the post, whose top is at 4.0.
        lamp->transform().SetPosition(at + Vector3{0, 4.1f, 0});
        auto* light = lamp->AddComponent<Light>();
        light->type = LightType::Point;
        light->color = {1.0f, 0.8f, 0.55f, 1};
        light->intensity = 2.0f;
        light->range = 12.0f;
        ++out.lights;
    }
    GameObject* camObj = scene.CreateGameObject("MainCamera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({0, 1.7f, -4});
    out.camera = camObj->AddComponent<Camera>();
    // On a slab 800 across, whose edge is 400 from the middle, much of the ground lies beyond this
    // distance.
    out.camera->farClipPlane = 120;
    out.camera->backgroundColor = rs->fogColor;
    out.boxes = b.boxes;
    return out;
}

}  // namespace bench
