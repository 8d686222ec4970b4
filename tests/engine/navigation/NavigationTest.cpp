#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"

namespace engine {
namespace {

// A 20 x 20 floor with a wall across the middle that leaves a gap at z > 6, and a closed pen
// (walls on all sides) around (6, 0, -6).
class NavigationTest : public ::testing::Test {
protected:
    NavigationTest() {
        RegisterPhysicsTypes(engine.types());
        RegisterNavigationTypes(engine.types());
        InstallPhysics(engine);
        InstallNavigation(engine);
        Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        Box("Wall", {0, 1, -2}, {0.4f, 2, 16});  // spans z from -10 to 6
        Box("PenN", {6, 1, -4}, {4, 2, 0.4f});
        Box("PenS", {6, 1, -8}, {4, 2, 0.4f});
        Box("PenW", {4, 1, -6}, {0.4f, 2, 4});
        Box("PenE", {8, 1, -6}, {0.4f, 2, 4});
        ghost = scene.CreateGameObject("Ghost");
        ghost->transform().SetPosition({-5, 0, 0});
        agent = ghost->AddComponent<NavMeshAgent>();
        agent->speed = 3.5f;
        agent->acceleration = 8;
    }
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size) {
        GameObject* o = scene.CreateGameObject(name);
        o->transform().SetPosition(pos);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // Runs frames until the agent has no path (or a limit); returns the frames used.
    int RunUntilArrived(int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (!agent->hasPath()) return i;
            engine.Frame(1.0f / 60);
        }
        return limit;
    }
    static float PathLength(Vector3 from, const std::vector<Vector3>& corners) {
        float d = 0;
        for (Vector3 c : corners) {
            d += Vector3::Distance(from, c);
            from = c;
        }
        return d;
    }

    Engine engine{EngineConfig{}};
    Scene& scene = engine.NewEmptyScene("nav");
    GameObject* ghost;
    NavMeshAgent* agent;
};

TEST_F(NavigationTest, PathGoesAroundTheWallAndEndsExactlyOnTheDestination) {
    engine.StartScene();
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_TRUE(agent->pathComplete());
    // Around the wall's end at z = 6: much longer than the straight 10.
    EXPECT_GT(agent->remainingDistance(), 16.0f);
    bool wentAround = false;
    for (Vector3 c : agent->corners()) wentAround = wentAround || c.z > 6.0f;
    EXPECT_TRUE(wentAround);

    float start = agent->remainingDistance();
    engine.Frame(1.0f / 60);
    engine.Frame(1.0f / 60);
    EXPECT_LT(agent->remainingDistance(), start);
    EXPECT_GT(agent->velocity().Magnitude(), 0.0f);
    EXPECT_LE(agent->velocity().Magnitude(), agent->speed);

    int frames = RunUntilArrived();
    EXPECT_LT(frames, 2000);
    Vector3 p = ghost->transform().position();
    // Compared the way the ghost's homecoming test does it.
    float dx = p.x - 5, dz = p.z - 0;
    EXPECT_LT(dx * dx + dz * dz, 1.0e-10f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity().Magnitude(), 0.0f);
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    // The agent turned to face where it walked last (towards -z, down the far side of the wall's end).
    EXPECT_GT(std::fabs(ghost->transform().forward().z), 0.5f);
}

TEST_F(NavigationTest, StoppingDistanceEndsShortAtRestWithoutAPath) {
    agent->stoppingDistance = 1.5f;
    engine.StartScene();
    ASSERT_TRUE(agent->SetDestination({-5, 0, 6}));
    RunUntilArrived();
    float d = Vector3::Distance(ghost->transform().position(), {-5, ghost->transform().position().y, 6});
    EXPECT_LE(d, 1.5f + 0.05f);
    EXPECT_GT(d, 0.5f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity().Magnitude(), 0.0f);
}

TEST_F(NavigationTest, OffMeshAndUnreachableDestinations) {
    engine.StartScene();
    // Beyond the floor's edge at z = 10: the agent goes to the nearest point on the mesh.
    ASSERT_TRUE(agent->SetDestination({-5, 0, 14}));
    EXPECT_NEAR(agent->destination().x, -5.0f, 0.05f);
    EXPECT_GT(agent->destination().z, 9.0f);
    EXPECT_LT(agent->destination().z, 10.0f);
    RunUntilArrived();
    EXPECT_NEAR(ghost->transform().position().z, agent->destination().z, 1e-5f);

    // Inside the closed pen: approached as far as the mesh allows, which is outside its walls.
    ASSERT_TRUE(agent->SetDestination({6, 0, -6}));
    EXPECT_FALSE(agent->pathComplete());
    RunUntilArrived();
    Vector3 p = ghost->transform().position();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(Vector3::Distance(p, {6, p.y, -6}), 3.0f);
    bool outsidePen = p.x < 3.9f || p.x > 8.1f || p.z > -3.9f || p.z < -8.1f;
    EXPECT_TRUE(outsidePen) << p.x << " " << p.z;
}

TEST_F(NavigationTest, StopResumeResetAndWarp) {
    engine.StartScene();
    ASSERT_TRUE(agent->SetDestination({-5, 0, 8}));
    for (int i = 0; i < 20; ++i) engine.Frame(1.0f / 60);
    agent->isStopped = true;
    engine.Frame(1.0f / 60);
    Vector3 held = ghost->transform().position();
    for (int i = 0; i < 20; ++i) engine.Frame(1.0f / 60);
    EXPECT_EQ(ghost->transform().position(), held);
    EXPECT_TRUE(agent->hasPath());
    agent->isStopped = false;
    for (int i = 0; i < 5; ++i) engine.Frame(1.0f / 60);
    EXPECT_GT(ghost->transform().position().z, held.z);

    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    Vector3 here = ghost->transform().position();
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60);
    EXPECT_EQ(ghost->transform().position(), here);

    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    EXPECT_TRUE(agent->Warp({-8, 0, -8}));
    EXPECT_FALSE(agent->hasPath());
    Vector3 w = ghost->transform().position();
    EXPECT_NEAR(w.x, -8.0f, 1e-4f);
    EXPECT_NEAR(w.z, -8.0f, 1e-4f);
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60);
    EXPECT_EQ(ghost->transform().position(), w);
}

TEST_F(NavigationTest, PositionUpdatesOffAndAScriptTeleport) {
    engine.StartScene();
    // Position updates off: the simulated position moves, the object does not.
    agent->updatePosition = false;
    ASSERT_TRUE(agent->SetDestination({-5, 0, 5}));
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
    EXPECT_NEAR(ghost->transform().position().z, 0.0f, 1e-5f);
    EXPECT_GT(agent->nextPosition().z, 0.5f);

    // The ghost's reset: agent and updates off, object put back, both on again; the agent carries on
    // from where the object was put.
    agent->ResetPath();
    agent->enabled = false;
    ghost->transform().SetPosition({-8, 0, 8});
    agent->enabled = true;
    agent->updatePosition = true;
    engine.Frame(1.0f / 60);
    EXPECT_NEAR(ghost->transform().position().x, -8.0f, 1e-4f);
    EXPECT_NEAR(ghost->transform().position().z, 8.0f, 1e-4f);
    ASSERT_TRUE(agent->SetDestination({-8, 0, 4}));
    RunUntilArrived();
    EXPECT_NEAR(ghost->transform().position().z, 4.0f, 1e-5f);
}

TEST_F(NavigationTest, SceneSettingsAndIgnoredObjectsShapeTheMesh) {
    // A door closing the gap at the wall's end: with it baked in, the far side is unreachable.
    GameObject* door = Box("Door", {0, 1, 8}, {0.4f, 2, 4});
    engine.StartScene();
    auto* nav = engine.GetSystem<NavigationSystem>();
    std::vector<Vector3> corners;
    bool complete = true;
    ASSERT_TRUE(nav->Mesh()->FindPath({-5, 0, 0}, {5, 0, 0}, corners, complete));
    EXPECT_FALSE(complete);

    door->AddComponent<NavMeshModifier>();
    nav->Invalidate();
    ASSERT_TRUE(nav->Mesh()->FindPath({-5, 0, 0}, {5, 0, 0}, corners, complete));
    EXPECT_TRUE(complete);

    // A wider agent keeps further from the walls.
    GameObject* settings = scene.CreateGameObject("Navigation");
    settings->AddComponent<NavMeshSurface>()->agentRadius = 1.0f;
    nav->Invalidate();
    Vector3 nearWall;
    ASSERT_TRUE(nav->Mesh()->NearestPoint({-0.3f, 0, 0}, {2, 2, 2}, nearWall));
    EXPECT_LT(nearWall.x, -1.1f);
}

// The second build of the same geometry reads the kept mesh, which finds the same way around the
// wall; other geometry, a damaged file or another key builds afresh.
TEST_F(NavigationTest, AKeptMeshIsReadBackForTheSameGeometryOnly) {
    const auto folder = std::filesystem::temp_directory_path() / ("nav_cache_test-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    engine.StartScene();
    auto* nav = engine.GetSystem<NavigationSystem>();
    nav->SetCacheFolder(folder);
    auto path = [&](std::vector<Vector3>& corners) {
        bool complete = false;
        EXPECT_TRUE(nav->Mesh()->FindPath({-5, 0, 0}, {5, 0, 0}, corners, complete));
        EXPECT_TRUE(complete);
    };
    ASSERT_TRUE(nav->Build(scene));
    EXPECT_FALSE(nav->lastFromCache()) << "nothing kept yet";
    const int polygons = nav->Mesh()->polygonCount();
    std::vector<Vector3> built, read;
    path(built);
    ASSERT_TRUE(nav->Build(scene));
    EXPECT_TRUE(nav->lastFromCache());
    EXPECT_EQ(nav->Mesh()->polygonCount(), polygons);
    path(read);
    ASSERT_EQ(read.size(), built.size());
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(Vector3::Distance(read[i], built[i]), 0.0f) << i;

    // A door across the gap: other geometry, another mesh, and no way round.
    GameObject* door = Box("Door", {0, 1, 8}, {0.4f, 2, 4});
    ASSERT_TRUE(nav->Build(scene));
    EXPECT_FALSE(nav->lastFromCache());
    std::vector<Vector3> corners;
    bool complete = true;
    ASSERT_TRUE(nav->Mesh()->FindPath({-5, 0, 0}, {5, 0, 0}, corners, complete));
    EXPECT_FALSE(complete);
    scene.Destroy(door);
    scene.FlushDestroys();

    std::vector<Vector3> verts;
    std::vector<int> tris;
    const NavMeshBuildSettings settings = NavigationSystem::CollectGeometry(scene, verts, tris);
    const uint64_t key = NavMeshData::Key(verts, tris, settings);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.nav", static_cast<unsigned long long>(key));
    const auto file = folder / "navigation" / name;
    ASSERT_TRUE(std::filesystem::exists(file));
    NavMeshData other;
    EXPECT_FALSE(other.Load(file, key + 1)) << "another key";
    EXPECT_TRUE(other.Load(file, key));
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        const auto middle = static_cast<std::streamoff>(std::filesystem::file_size(file) / 2);
        f.seekg(middle);
        const char byte = static_cast<char>(f.get());
        f.seekp(middle);
        f.put(static_cast<char>(~byte));
    }
    NavMeshData damaged;
    EXPECT_FALSE(damaged.Load(file, key));
    EXPECT_FALSE(damaged.valid());
    ASSERT_TRUE(nav->Build(scene));
    EXPECT_FALSE(nav->lastFromCache()) << "a damaged file is built again";
    EXPECT_TRUE(other.Load(file, key)) << "and written whole";
    std::filesystem::remove_all(folder);
}

TEST_F(NavigationTest, SceneFileWithSettingsBuildsItsMeshOnLoad) {
    const char* text = R"(
objects:
  - name: Navigation
    components:
      - NavMeshSurface: {agentRadius: 0.3, agentHeight: 1.8, agentClimb: 0.3, agentSlope: 40}
  - name: Floor
    position: [0, -0.5, 0]
    components:
      - BoxCollider: {size: [12, 1, 12]}
  - name: Ghost
    position: [-4, 0, -4]
    components:
      - NavMeshAgent: {speed: 2.5, acceleration: 20, stoppingDistance: 0}
)";
    Engine e2(EngineConfig{});
    RegisterPhysicsTypes(e2.types());
    RegisterNavigationTypes(e2.types());
    InstallPhysics(e2);
    InstallNavigation(e2);
    auto dir = std::filesystem::temp_directory_path() / ("nav_scene_test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "level.yaml";
    { std::ofstream(file) << text; }
    e2.LoadSceneFileNow(file);
    auto* nav = e2.GetSystem<NavigationSystem>();
    EXPECT_GT(nav->lastBuildMilliseconds(), 0.0);
    GameObject* g = e2.activeScene()->Find("Ghost");
    auto* a = g->GetComponent<NavMeshAgent>();
    EXPECT_FLOAT_EQ(a->speed, 2.5f);
    ASSERT_TRUE(a->SetDestination({4, 0, 4}));
    for (int i = 0; i < 600 && a->hasPath(); ++i) e2.Frame(1.0f / 60);
    EXPECT_FALSE(a->hasPath());
    EXPECT_NEAR(g->transform().position().x, 4.0f, 1e-5f);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
