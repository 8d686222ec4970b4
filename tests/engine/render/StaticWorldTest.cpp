// Which lights are baked, and how static geometry is merged into cells, without a window.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/LightRoles.h"
#include "engine/render/Render.h"
#include "engine/render/StaticWorld.h"

using namespace engine;

namespace {

// A game component that holds a lamp, as a wall switch does.
class LampHolder : public Component {
public:
    // This reference is all that ties a switch to its lamp: the role test sets nothing else, and
    // the lamp must still come out as Dynamic.
    Ref<GameObject> lamp;
    static void Describe(TypeBuilder<LampHolder>& t) { t.Field("lamp", &LampHolder::lamp); }
};

// The tests here build a small scene, start it, let LightRoles decide about the lights and then
// have StaticWorld gather the geometry by those roles. That order matters: Gather takes the
// assigned roles as input, and both read the scene as it is at the moment of the call. Each test
// has a scene of its own.
class StaticWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes(engine.types());
        engine.types().Register<LampHolder>("TestLampHolder");
    }
    // The position is the box's centre and the size scales a unit cube, so a size of 1 at x = 1
    // spans 0.5 to 1.5. The mesh stays the default one of twelve triangles unless a test replaces
    // it.
    GameObject* Box(const char* name, Vector3 at, Vector3 size, const std::string& material, bool isStatic = true) {
        GameObject* o = scene.CreateGameObject(name);
        o->isStatic = isStatic;
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(size);
        o->AddComponent<MeshRenderer>()->materials = {Material::FromDescription(material)};
        return o;
    }
    // Leaves bake at its default, so the role follows from the scene unless a test sets the field.
    Light* Lamp(const char* name, bool isStatic, LightType type = LightType::Point) {
        GameObject* o = scene.CreateGameObject(name);
        o->isStatic = isStatic;
        Light* l = o->AddComponent<Light>();
        l->type = type;
        return l;
    }
    // Adds up all cells, so the total does not depend on how the geometry was divided among them.
    static size_t Triangles(const StaticWorld& w) {
        size_t n = 0;
        for (const StaticCell& c : w.cells()) n += c.indices.size() / 3;
        return n;
    }
    Engine engine{EngineConfig{}};
    Scene& scene = engine.NewEmptyScene();
};

TEST_F(StaticWorldTest, AutoBakesOnlyLightsThatNothingCanChange) {
    // Not static, yet expected to be Both: a directional light is not held to the static flag as
    // the point lights below are.
    Light* moon = Lamp("Moon", false, LightType::Directional);
    Light* hall = Lamp("HallLamp", true);
    Light* moving = Lamp("Torch", false);
    Light* tagged = Lamp("PorchLamp", true);
    // The lamp is otherwise the same as HallLamp, so the tag alone has to make it Dynamic.
    tagged->gameObject().tag = "light_lauko";
    Light* switched = Lamp("BedroomLamp", true);
    // The reference comes from another object: a lamp that some component holds can be changed at
    // run time, so its light must not be fixed in a bake.
    scene.CreateGameObject("Switch")->AddComponent<LampHolder>()->lamp = &switched->gameObject();
    Light* flickering = Lamp("FaultyLamp", true);
    // The holder's own lamp field stays empty. Its mere presence beside the light is enough to
    // make the light Dynamic.
    flickering->gameObject().AddComponent<LampHolder>();  // stands for a flicker on the lamp itself
    // The bake field wins over the static flag in both directions: a static lamp is forced to
    // Dynamic here, and the one below that is not static is forced to Baked, which is a different
    // role from Both.
    Light* forcedDynamic = Lamp("Forced", true);
    forcedDynamic->bake = LightBake::Dynamic;
    Light* forcedBaked = Lamp("ForcedBaked", false);
    forcedBaked->bake = LightBake::Baked;
    engine.StartScene();

    LightRoles roles;
    roles.Assign(scene);
    struct Case {
        Light* light;
        LightRole role;
    };
    const Case cases[] = {
        {moon, LightRole::Both},          {hall, LightRole::Both},          {moving, LightRole::Dynamic},
        {tagged, LightRole::Dynamic},     {switched, LightRole::Dynamic},   {flickering, LightRole::Dynamic},
        {forcedDynamic, LightRole::Dynamic}, {forcedBaked, LightRole::Baked},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roles.RoleOf(*c.light), c.role) << c.light->gameObject().name;
    // Set up just like HallLamp but made after Assign, so the difference in role comes only from
    // its absence when the roles were given out.
    Light* late = Lamp("AddedLater", true);
    EXPECT_EQ(roles.RoleOf(*late), LightRole::Dynamic) << "a light the scene did not have is drawn every frame";
}

TEST_F(StaticWorldTest, StaticRenderersAreMergedInWorldSpaceIntoCells) {
    // The floor spans x from -1 to 13 and y from -0.1 to 0, and the crate starts at y = 0.1. The
    // gap keeps the two apart, so the checks below can tell by position alone which box a vertex
    // came from.
    Box("Floor", {6, -0.05f, 6}, {14, 0.1f, 14}, "wood #804020");
    Box("Crate", {1, 0.6f, 1}, {1, 1, 1}, "#ff0000");  // on a shelf above the floor
    GameObject* door = Box("Door", {2, 1, 0}, {1, 2, 0.1f}, "wood", false);
    // Static like the floor, so only being inactive can keep it out. The door is the opposite
    // case: active but not static.
    GameObject* hidden = Box("Hidden", {3, 1, 3}, {1, 1, 1}, "wood");
    hidden->SetActive(false);
    engine.StartScene();

    LightRoles roles;
    roles.Assign(scene);
    StaticWorld world;
    world.Gather(scene, roles);
    ASSERT_EQ(world.sources().size(), 2u) << "the moving door and the inactive box stay out";
    EXPECT_FALSE(world.IsMerged(door->GetComponent<MeshRenderer>()));
    EXPECT_EQ(Triangles(world), 24u) << "two boxes of twelve triangles";

    // Every merged vertex lies inside one of the two boxes in world space, and carries its
    // material's linear colour; the red crate's vertices have no texture layer.
    int red = 0;
    for (const StaticCell& c : world.cells())
        for (size_t v = 0; v < c.vertices.size(); v += StaticVertexLayout::kFloats) {
            // Vertices lie in one flat array of floats, kFloats apart, with the world position in
            // the first three.
            const float* f = &c.vertices[v];
            Vector3 p{f[0], f[1], f[2]};
            bool inFloor = p.x >= -1.01f && p.x <= 13.01f && p.y >= -0.11f && p.y <= 0.01f;
            bool inCrate = p.x >= 0.49f && p.x <= 1.51f && p.y >= 0.09f && p.y <= 1.11f && p.z >= 0.49f && p.z <= 1.51f;
            EXPECT_TRUE(inFloor || inCrate) << p.x << "," << p.y << "," << p.z;
            EXPECT_GE(p.x, c.boundsMin.x - 1e-4f);
            EXPECT_LE(p.x, c.boundsMax.x + 1e-4f);
            if (inCrate) {
                ++red;
                // Pure red is 1, 0, 0 in linear colour as well. The fourth float is the texture
                // layer: -1 for none, otherwise the TextureKind value less one, as the floor's
                // branch shows.
                EXPECT_NEAR(f[StaticVertexLayout::kAlbedo], 1.0f, 1e-5f);
                EXPECT_NEAR(f[StaticVertexLayout::kAlbedo + 1], 0.0f, 1e-5f);
                EXPECT_EQ(f[StaticVertexLayout::kAlbedo + 3], -1.0f);
            } else {
                EXPECT_EQ(f[StaticVertexLayout::kAlbedo + 3], static_cast<float>(static_cast<int>(TextureKind::Wood) - 1));
            }
        }
    // Six faces with four corners each: corners are not shared between faces, and merging has
    // neither dropped nor repeated a vertex.
    EXPECT_EQ(red, 24);
}

// A draw costs the same however few triangles it has: sparse neighbours share a cell, dense ones keep
// theirs so that the camera can still leave them out.
TEST_F(StaticWorldTest, SparseCellsMergeAndDenseOnesStayApart) {
    // Two rows of six small spheres, with centres from x = 1 to 3.5 and from 7 to 9.5. The
    // replaced mesh gives each many more triangles than a box.
    for (int i = 0; i < 6; ++i) {
        Box("DenseA", {1.0f + 0.5f * static_cast<float>(i), 1, 1}, {0.4f, 0.4f, 0.4f}, "#808080")
            ->GetComponent<MeshRenderer>()->mesh = "sphere";
        Box("DenseB", {7.0f + 0.5f * static_cast<float>(i), 1, 1}, {0.4f, 0.4f, 0.4f}, "#808080")
            ->GetComponent<MeshRenderer>()->mesh = "sphere";
    }
    Box("LoneA", {31, 0.5f, 31}, {1, 1, 1}, "#808080");
    Box("LoneB", {37, 0.5f, 43}, {1, 1, 1}, "#808080");
    engine.StartScene();
    LightRoles roles;
    roles.Assign(scene);
    StaticWorld world;
    world.Gather(scene, roles);
    // The premise of the test: each row holds more than half of kCellTriangles, so the two
    // together would exceed it. If the sphere were made simpler, this fails first and shows why
    // the counts below no longer fit.
    ASSERT_GT(BuiltinMesh("sphere")->indices.size() / 3 * 6, StaticWorld::kCellTriangles / 2);
    std::vector<size_t> sizes;
    for (const StaticCell& c : world.cells()) sizes.push_back(c.indices.size() / 3);
    // Sorted because the order of the cells is not part of the test. The smallest must then be the
    // shared cell of the lone boxes, 2 * 12 = 24 triangles.
    std::sort(sizes.begin(), sizes.end());
    ASSERT_EQ(sizes.size(), 3u) << "two dense cells and one for the two lone boxes";
    EXPECT_EQ(sizes[0], 24u);
    // Nothing is lost in the merge: 24 triangles of the boxes and those of all twelve spheres.
    EXPECT_EQ(Triangles(world), 24u + 12 * BuiltinMesh("sphere")->indices.size() / 3);
}

TEST_F(StaticWorldTest, ASourceThatChangesLeavesTheWorld) {
    GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1}, "#808080");
    GameObject* b = Box("B", {2, 0, 0}, {1, 1, 1}, "#808080");
    GameObject* c = Box("C", {4, 0, 0}, {1, 1, 1}, "#808080");
    engine.StartScene();
    LightRoles roles;
    roles.Assign(scene);
    StaticWorld world;
    world.Gather(scene, roles);
    ASSERT_EQ(Triangles(world), 36u);
    // The generation must stay the same when Refresh finds nothing to do, so that it can serve as
    // a sign that the geometry has changed.
    int generation = world.generation();
    EXPECT_FALSE(world.Refresh()) << "nothing changed";
    EXPECT_EQ(world.generation(), generation);

    struct Change {
        const char* what;
        std::function<void()> apply;
        MeshRenderer* renderer;
    };
    const Change changes[] = {
        {"disabled", [&] { a->GetComponent<MeshRenderer>()->enabled = false; }, a->GetComponent<MeshRenderer>()},
        {"other material", [&] { b->GetComponent<MeshRenderer>()->SetMaterial(Material::FromDescription("#ff0000")); },
         b->GetComponent<MeshRenderer>()},
        {"deactivated", [&] { c->SetActive(false); }, c->GetComponent<MeshRenderer>()},
    };
    size_t expected = 36;
    // The changes are not undone, so they add up: 36 triangles become 24, then 12, then 0, and the
    // last step leaves an empty world. Refresh alone does this, without a second Gather.
    for (const Change& ch : changes) {
        ch.apply();
        EXPECT_TRUE(world.Refresh()) << ch.what;
        expected -= 12;
        EXPECT_EQ(Triangles(world), expected) << ch.what;
        EXPECT_FALSE(world.IsMerged(ch.renderer)) << ch.what << ": drawn on its own from now on";
    }
}

TEST_F(StaticWorldTest, TheFixtureOfABakedMainsLampGlowsWithTheSet) {
    Light* lamp = Lamp("Lamp", true);
    // A child of the lamp with no reference either way: the parent link alone makes it the lamp's
    // fixture.
    GameObject* shade = scene.CreateGameObject("Shade", &lamp->transform());
    shade->isStatic = true;
    shade->AddComponent<MeshRenderer>()->materials = {Material::FromDescription("lamp glow #ffc880")};
    Light* candle = Lamp("Candle", true);
    // Off the mains, the candle burns in both sets, so its flame must not follow the switch
    // although it hangs under its light just as the shade does.
    candle->mains = false;
    GameObject* flame = scene.CreateGameObject("Flame", &candle->transform());
    flame->isStatic = true;
    flame->AddComponent<MeshRenderer>()->materials = {Material::FromDescription("#ffa040 glow #ff8020")};
    // A lamp prefab with its light on a child: the light names the prefab's root as its fixture.
    GameObject* ceilingLamp = scene.CreateGameObject("CeilingLamp");
    ceilingLamp->isStatic = true;
    // The globe is a sibling of the bulb, not its child, so it can be matched to the light only
    // through the root named as fixture.
    GameObject* globe = scene.CreateGameObject("Globe", &ceilingLamp->transform());
    globe->isStatic = true;
    globe->AddComponent<MeshRenderer>()->materials = {Material::FromDescription("lamp glow #ffc880")};
    GameObject* bulb = scene.CreateGameObject("Bulb", &ceilingLamp->transform());
    bulb->isStatic = true;
    bulb->AddComponent<Light>()->fixture = ceilingLamp;
    engine.StartScene();
    LightRoles roles;
    roles.Assign(scene);
    // The fixture field is a reference to an object, much like the one in LampHolder, but it must
    // not count as something that controls the lamp.
    EXPECT_EQ(roles.RoleOf(*bulb->GetComponent<Light>()), LightRole::Both) << "its own fixture field drives nothing";
    EXPECT_EQ(roles.LampOf(*ceilingLamp), bulb->GetComponent<Light>());
    StaticWorld world;
    world.Gather(scene, roles);
    // Shade, flame and globe. The root of the ceiling lamp has no renderer and so is no source.
    ASSERT_EQ(world.sources().size(), 3u);
    for (const StaticSource& s : world.sources()) {
        const std::string& name = s.renderer->gameObject().name;
        EXPECT_EQ(s.glowFollowsSet, name == "Shade" || name == "Globe") << name;
    }
    // The glow is stored in the vertices of every source, including those that follow the set, so
    // following it does not mean that the emission is left out of the merge.
    for (const StaticCell& c : world.cells())
        for (size_t v = 0; v < c.vertices.size(); v += StaticVertexLayout::kFloats)
            EXPECT_GT(c.vertices[v + StaticVertexLayout::kEmission], 0.1f) << "both glow";
}

}  // namespace
