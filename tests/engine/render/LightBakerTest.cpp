// The light baker without a window: rays, what the bake puts where, that the same input gives the same
// output, and that its cache is read only for the input it was made for.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/render/BakeCache.h"
#include "engine/render/Bvh.h"
#include "engine/render/LightBakeJob.h"
#include "engine/render/LightBaker.h"
#include "engine/render/Render.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(TriangleBvh, FindsWhatTestingEveryTriangleFinds) {
    std::minstd_rand rng(11);
    std::uniform_real_distribution<float> u(-5, 5), s(-0.6f, 0.6f);
    std::vector<Vector3> corners;
    for (int i = 0; i < 600; ++i) {
        Vector3 c{u(rng), u(rng), u(rng)};
        for (int k = 0; k < 3; ++k) corners.push_back(c + Vector3{s(rng), s(rng), s(rng)});
    }
    TriangleBvh bvh;
    bvh.Build(corners);
    ASSERT_EQ(bvh.triangleCount(), 600);
    auto brute = [&](Vector3 o, Vector3 d, float tMax) {
        float best = tMax;
        int hit = -1;
        for (size_t t = 0; t < corners.size() / 3; ++t) {
            Vector3 a = corners[t * 3], e1 = corners[t * 3 + 1] - a, e2 = corners[t * 3 + 2] - a;
            Vector3 p = Vector3::Cross(d, e2);
            float det = Vector3::Dot(e1, p);
            if (std::fabs(det) < 1e-12f) continue;
            Vector3 sv = o - a;
            float bu = Vector3::Dot(sv, p) / det;
            Vector3 q = Vector3::Cross(sv, e1);
            float bv = Vector3::Dot(d, q) / det, t0 = Vector3::Dot(e2, q) / det;
            if (bu < 0 || bv < 0 || bu + bv > 1 || t0 <= 1e-5f || t0 >= best) continue;
            best = t0, hit = static_cast<int>(t);
        }
        return std::pair{hit, best};
    };
    int hits = 0;
    for (int r = 0; r < 400; ++r) {
        Vector3 o{u(rng) * 1.5f, u(rng) * 1.5f, u(rng) * 1.5f}, d = Vector3{u(rng), u(rng), u(rng)}.Normalized();
        auto [want, t] = brute(o, d, 30.0f);
        TriangleBvh::Hit h;
        bool got = bvh.Closest(o, d, 30.0f, h);
        ASSERT_EQ(got, want >= 0) << "ray " << r;
        EXPECT_EQ(bvh.Occluded(o, d, 30.0f), want >= 0) << "ray " << r;
        if (!got) continue;
        ++hits;
        EXPECT_EQ(h.triangle, want) << "ray " << r;
        EXPECT_NEAR(h.t, t, 1e-4f);
        EXPECT_FALSE(bvh.Occluded(o, d, t * 0.999f)) << "nothing nearer than the nearest";
    }
    EXPECT_GT(hits, 50) << "the rays meet something often enough to test";
}

// A room without a roof: a floor, a wall across it, a baked lamp on one side, a lamp off the mains,
// the moon above.
class BakeTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterRenderTypes(engine.types()); }
    GameObject* Box(const char* name, Vector3 at, Vector3 size, const std::string& material) {
        GameObject* o = scene.CreateGameObject(name);
        o->isStatic = true;
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(size);
        o->AddComponent<MeshRenderer>()->materials = {Material::FromDescription(material)};
        return o;
    }
    Light* Lamp(const char* name, Vector3 at, float intensity, float range) {
        GameObject* o = scene.CreateGameObject(name);
        o->isStatic = true;
        o->transform().SetPosition(at);
        Light* l = o->AddComponent<Light>();
        l->type = LightType::Point, l->color = Color::white(), l->intensity = intensity, l->range = range;
        return l;
    }
    void Build() {
        floor = Box("Floor", {0, -0.05f, 0}, {8, 0.1f, 6}, "#808080");
        wall = Box("Wall", {0, 1.2f, 0}, {0.2f, 2.4f, 4}, "#808080");
        lamp = Lamp("Lamp", {-2, 1.8f, 0}, 3, 6);
        GameObject* moon = scene.CreateGameObject("Moon");
        moon->transform().SetEulerAngles({70, 0, 0});
        moonLight = moon->AddComponent<Light>();
        moonLight->type = LightType::Directional;
        moonLight->intensity = 0.5f;
        engine.StartScene();
    }
    BakeInput Input() {
        roles.Assign(scene);
        world.Gather(scene, roles);
        BakeInput in = MakeBakeInput(scene, world, roles);
        in.settings.bounceRays = 16;  // enough for these tests, and quick
        return in;
    }
    // The baked light of the floor's top nearest a point.
    BakedLight FloorAt(const std::vector<StaticSurface>& s, Vector3 p) {
        const StaticSurface& f = s[0];
        float best = 1e9f;
        BakedLight out;
        for (const SurfacePiece& piece : f.pieces)
            for (const SurfaceVertex& v : piece.vertices)
                if (v.normal.y > 0.9f && (v.position - p).SqrMagnitude() < best)
                    best = (v.position - p).SqrMagnitude(), out = v.light;
        return out;
    }
    Engine engine{EngineConfig{}};
    Scene& scene = engine.NewEmptyScene();
    LightRoles roles;
    StaticWorld world;
    GameObject *floor = nullptr, *wall = nullptr;
    Light *lamp = nullptr, *moonLight = nullptr;
};

TEST_F(BakeTest, LampsLightWhatTheySeeAndTheLightsOffSetKeepsOnlyLampsOffTheMains) {
    Build();
    Light* candle = Lamp("Candle", {2, 0.5f, 1.5f}, 1, 2);
    candle->mains = false;
    BakeInput in = Input();
    ASSERT_EQ(in.lamps.size(), 2u);
    ASSERT_TRUE(in.moon);
    BakeStats stats;
    std::vector<StaticSurface> baked = BakeLight(in, 2, nullptr, &stats).fine;
    ASSERT_EQ(baked.size(), 2u);

    BakedLight under = FloorAt(baked, {-2, 0, 0}), behind = FloorAt(baked, {2, 0, 0}),
               byCandle = FloorAt(baked, {2, 0, 1.5f});
    EXPECT_GT(under.on.x, 0.3f) << "the floor under the lamp";
    EXPECT_LT(behind.on.x, under.on.x * 0.15f) << "the wall's far side is in its shadow";
    EXPECT_LT(under.off.x, under.on.x * 0.05f) << "the lamp is on the mains: out in the lights-off set";
    EXPECT_GT(byCandle.off.x, 0.05f) << "the candle burns in both sets";
    EXPECT_GE(byCandle.on.x, byCandle.off.x) << "the lights-on set has the candle too";
    EXPECT_GT(under.moon.x, 0.2f) << "open sky above: the moon shines on the floor";

    // The floor was cut finer where the light changes than where it does not.
    EXPECT_GT(stats.vertices, 50);
    EXPECT_GT(stats.faces, 0);
}

// The lowest levels draw the coarse cut: fewer triangles, made from the fine cut's own samples, so it
// shows the same light where the two share a vertex.
TEST_F(BakeTest, TheCoarseCutIsAPartOfTheFineOneWithTheSameLight) {
    Build();
    BakeStats stats;
    BakeResult r = BakeLight(Input(), 2, nullptr, &stats);
    ASSERT_EQ(r.coarse.size(), r.fine.size());
    EXPECT_LT(stats.coarseTriangles, stats.triangles * 3 / 4);
    EXPECT_GT(stats.coarseTriangles, 0);
    for (size_t s = 0; s < r.fine.size(); ++s)
        for (size_t p = 0; p < r.fine[s].pieces.size(); ++p) {
            const SurfacePiece& fine = r.fine[s].pieces[p];
            for (const SurfaceVertex& c : r.coarse[s].pieces[p].vertices) {
                const SurfaceVertex* same = nullptr;
                for (const SurfaceVertex& f : fine.vertices)
                    if ((f.position - c.position).SqrMagnitude() < 1e-10f && Vector3::Dot(f.normal, c.normal) > 0.999f) same = &f;
                ASSERT_NE(same, nullptr) << "a coarse vertex the fine cut does not have";
                EXPECT_NEAR(same->light.on.x, c.light.on.x, 1e-5f);
                EXPECT_NEAR(same->light.moon.z, c.light.moon.z, 1e-5f);
                EXPECT_NEAR(same->light.occlusion, c.light.occlusion, 1e-5f);
            }
        }
}

// However large the level, the bake takes no more vertices than its budget: the largest faces are
// cut coarser first, so the rooms keep their light; a level that cannot fit is not baked at all.
TEST_F(BakeTest, ALevelOverTheBudgetIsCutCoarserFromItsLargestFacesOrNotBaked) {
    Build();
    BakeStats roomOnly;
    BakeResult room = BakeLight(Input(), 2, nullptr, &roomOnly);
    // Grounds 300 units across, well below the floor: cut as finely as a room, they alone could take
    // a million vertices.
    Box("Grounds", {0, -3, 0}, {300, 1, 300}, "#405030");
    BakeInput in = Input();
    in.settings.vertexBudget = 12000;
    in.settings.bounceRays = 4, in.settings.shadowRays = 2;  // the cut, not the light's finish, is tested
    BakeStats stats;
    BakeResult r = BakeLight(in, 2, nullptr, &stats);
    ASSERT_TRUE(stats.refused.empty()) << stats.refused;
    ASSERT_EQ(r.fine.size(), 3u);
    EXPECT_LE(stats.vertices, in.settings.vertexBudget);
    EXPECT_GT(stats.coarsened, 0);
    EXPECT_LE(stats.coarsened, 6) << "only the grounds' faces are large enough to be made coarser";
    auto count = [](const StaticSurface& s) {
        size_t n = 0;
        for (const SurfacePiece& p : s.pieces) n += p.vertices.size();
        return n;
    };
    EXPECT_EQ(count(r.fine[1]), count(room.fine[1])) << "the wall is cut as it was without the grounds";
    BakedLight under = FloorAt(r.fine, {-2, 0, 0}), behind = FloorAt(r.fine, {2, 0, 0});
    EXPECT_GT(under.on.x, 0.3f);
    EXPECT_LT(behind.on.x, under.on.x * 0.15f);

    // A sphere keeps its own shared vertices, one light each, not three a triangle.
    GameObject* ball = Box("Ball", {3, 0.5f, 2}, {1, 1, 1}, "#808080");
    ball->GetComponent<MeshRenderer>()->mesh = "sphere";
    in = Input();
    in.settings.bounceRays = 4, in.settings.shadowRays = 2;
    BakeResult withBall = BakeLight(in, 2, nullptr, &stats);
    ASSERT_EQ(withBall.fine.size(), 4u);
    const MeshData* sphere = BuiltinMesh("sphere");
    EXPECT_LE(count(withBall.fine[3]), sphere->vertexCount());
    EXPECT_GT(count(withBall.fine[3]), 100u);

    // Under a budget the sphere's vertices alone exceed, nothing is baked, and nothing is cached.
    in.settings.vertexBudget = 200;
    EXPECT_TRUE(BakeLight(in, 2, nullptr, &stats).empty());
    EXPECT_NE(stats.refused.find("200"), std::string::npos) << stats.refused;
    fs::path folder = fs::temp_directory_path() / ("dusk_bake_refused_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    {
        LightBakeJob job(in, folder, 2);
        EXPECT_TRUE(job.Take().empty());
        EXPECT_FALSE(job.stats().refused.empty());
    }
    EXPECT_FALSE(fs::exists(BakeFile(folder, in.Key())));
    fs::remove_all(folder);
}

TEST_F(BakeTest, FacesInsideOtherGeometryAreLeftOut) {
    Build();
    std::vector<StaticSurface> baked = BakeLight(Input(), 2).fine;
    // The wall's foot stands on the floor: its bottom face is never seen.
    for (const SurfacePiece& piece : baked[1].pieces)
        for (size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
            const SurfaceVertex& a = piece.vertices[piece.indices[t]];
            EXPECT_FALSE(a.normal.y < -0.9f && a.position.y < 0.01f) << "a triangle of the wall's foot is kept";
        }
    // Nor is the part of the floor's top under it: no triangle there has every corner under the wall.
    for (const SurfacePiece& piece : baked[0].pieces)
        for (size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                const SurfaceVertex& v = piece.vertices[piece.indices[t + static_cast<size_t>(k)]];
                inside = inside && v.normal.y > 0.9f && std::fabs(v.position.x) < 0.09f && std::fabs(v.position.z) < 1.9f;
            }
            EXPECT_FALSE(inside);
        }
}

TEST_F(BakeTest, TheSameInputGivesTheSameBakeOnAnyNumberOfThreads) {
    Build();
    BakeInput in = Input();
    BakeResult a = BakeLight(in, 1), b = BakeLight(in, 4);
    fs::path dir = fs::temp_directory_path() / ("dusk_bake_same_" + std::to_string(::getpid()));
    ASSERT_TRUE(SaveBake(dir / "a.bake", 1, a));
    ASSERT_TRUE(SaveBake(dir / "b.bake", 1, b));
    auto read = [](const fs::path& f) {
        std::ifstream file(f, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(dir / "a.bake"), read(dir / "b.bake"));
    EXPECT_GT(read(dir / "a.bake").size(), 1000u);
    fs::remove_all(dir);
}

TEST_F(BakeTest, TheKeyChangesWithTheLevelAndOnlyWithIt) {
    Build();
    uint64_t key = Input().Key();
    EXPECT_EQ(Input().Key(), key) << "nothing changed";
    struct Change {
        const char* what;
        std::function<void()> apply, undo;
    };
    Vector3 wallAt = wall->transform().position();
    auto grey = floor->GetComponent<MeshRenderer>()->materials;
    const Change changes[] = {
        {"a wall moved", [&] { wall->transform().SetPosition(wallAt + Vector3{0.5f, 0, 0}); },
         [&] { wall->transform().SetPosition(wallAt); }},
        {"a lamp brighter", [&] { lamp->intensity = 4; }, [&] { lamp->intensity = 3; }},
        {"a lamp off the mains", [&] { lamp->mains = false; }, [&] { lamp->mains = true; }},
        {"a floor of another colour",
         [&] { floor->GetComponent<MeshRenderer>()->materials = {Material::FromDescription("#806040")}; },
         [&] { floor->GetComponent<MeshRenderer>()->materials = grey; }},
        {"the moon turned", [&] { moonLight->transform().SetEulerAngles({60, 20, 0}); },
         [&] { moonLight->transform().SetEulerAngles({70, 0, 0}); }},
    };
    for (const Change& c : changes) {
        c.apply();
        EXPECT_NE(Input().Key(), key) << c.what;
        c.undo();
        EXPECT_EQ(Input().Key(), key) << c.what << ", undone";
    }
    // Only what the bake uses counts: a moving object and the moon's brightness do not.
    GameObject* door = scene.CreateGameObject("Door");
    door->AddComponent<MeshRenderer>();
    moonLight->intensity = 0.3f;  // dark mode
    EXPECT_EQ(Input().Key(), key);
}

TEST_F(BakeTest, TheCacheIsReadForItsOwnKeyOnlyAndNeverWhenDamaged) {
    Build();
    fs::path folder = fs::temp_directory_path() / ("dusk_bake_cache_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    BakeInput in = Input();
    {
        LightBakeJob job(in, folder, 2);
        job.Wait();
        EXPECT_FALSE(job.fromCache());
        EXPECT_EQ(job.Take().fine.size(), 2u);
    }
    fs::path file = BakeFile(folder, in.Key());
    ASSERT_TRUE(fs::exists(file));
    {
        LightBakeJob job(in, folder, 2);
        job.Wait();
        EXPECT_TRUE(job.fromCache()) << "the second start reads what the first baked";
        EXPECT_EQ(job.Take().fine.size(), 2u);
    }
    BakeResult out;
    EXPECT_TRUE(LoadBake(file, in.Key(), out));
    EXPECT_FALSE(LoadBake(file, in.Key() + 1, out)) << "another level's key";

    // A damaged file is not read, and the job bakes again.
    auto bytes = fs::file_size(file);
    for (auto damage : {std::function<void()>([&] { fs::resize_file(file, bytes / 2); }), std::function<void()>([&] {
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(bytes / 3));
             f.put('\x7f');
         })}) {
        damage();
        EXPECT_FALSE(LoadBake(file, in.Key(), out));
        LightBakeJob job(in, folder, 2);
        job.Wait();
        EXPECT_FALSE(job.fromCache());
        EXPECT_TRUE(LoadBake(file, in.Key(), out)) << "baked again and written whole";
        bytes = fs::file_size(file);
    }
    fs::remove_all(folder);
}

TEST_F(BakeTest, ACancelledBakeStopsAndADroppedJobLeavesNoHalfFile) {
    Build();
    BakeInput in = Input();
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(BakeLight(in, 2, &cancel).empty()) << "a cancelled bake gives nothing";

    fs::path folder = fs::temp_directory_path() / ("dusk_bake_drop_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    { LightBakeJob job(in, folder, 1); }  // dropped at once, as when the scene is left
    // It may have finished before it was dropped; what it leaves is then whole, never a part.
    fs::path file = BakeFile(folder, in.Key());
    BakeResult out;
    if (fs::exists(file)) {
        EXPECT_TRUE(LoadBake(file, in.Key(), out));
    }
    if (fs::exists(file.parent_path())) {
        for (const auto& e : fs::directory_iterator(file.parent_path()))
            EXPECT_EQ(e.path().extension(), ".bake") << "no temporary file is left behind: " << e.path();
    }
    fs::remove_all(folder);
}

}  // namespace
