// Chapter 1's scene as shipped: the ghost asleep where it cannot walk out, the walk-by's way across the
// basement hall, and the picture at the upper corridor's end that falls into the volume that makes it
// clatter; the hall's fuse out of reach through the walls. The play-throughs walk past these; here they
// are looked at one by one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/Modules.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/level/Level.h"
#include "engine/navigation/Navigation.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/Keys.h"
#include "game/ghost/EnemyManager.h"
#include "game/story/Apparitions.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

class Chapter1Scene : public ::testing::Test {
protected:
    void SetUp() override {
        prefsFile_ = fs::temp_directory_path() / ("duskhouse-chapter1-" + std::to_string(::getpid()) + ".txt");
        fs::remove(prefsFile_);
        prefs_.Open(prefsFile_);
        EngineConfig config;
        config.dataRoot = DUSK_SOURCE_ROOT;
        engine_ = std::make_unique<Engine>(config, &prefs_);
        // Past the first start's graphics test, which would otherwise take the scene over.
        PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_QualityTested, 1);
        InstallModules(*engine_, ModuleOptions{true, ""});
        engine_->LoadSceneFileNow(fs::path(DUSK_SOURCE_ROOT) / "scenes" / "chapter1.yaml");
        engine_->Frame(kFrame);
    }
    void TearDown() override {
        engine_.reset();
        fs::remove(prefsFile_);
    }

    GameObject& Find(const std::string& path) {
        GameObject* o = engine_->activeScene()->Find(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    Vector3 At(const std::string& path) { return Find(path).transform().position(); }
    const NavMeshData& Mesh() {
        const NavMeshData* mesh = engine_->GetSystem<NavigationSystem>()->Mesh();
        if (!mesh) throw std::runtime_error("the chapter has no navigation mesh");
        return *mesh;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
    }

    fs::path prefsFile_;
    PrefsStore prefs_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(Chapter1Scene, TheGhostSleepsOnAPatchThatLeadsNowhereAndStaysThere) {
    GameObject& ghost = Find("Enemy");
    const Vector3 rest = ghost.transform().position();
    ASSERT_TRUE(ghost.GetComponent<NavMeshAgent>()->isOnNavMesh());

    // From its patch no way leads to the basement it haunts.
    std::vector<Vector3> corners;
    bool complete = true;
    for (const char* place : {"/ScareMarks/Scarejump6Start", "/ScareMarks/Scarejump6End"}) {
        SCOPED_TRACE(place);
        Mesh().FindPath(rest, At(place), corners, complete);
        EXPECT_FALSE(complete);
    }

    // A minute of the chapter: dormant all along, and never a step.
    Frames(3600);
    EXPECT_TRUE(ghost.GetComponent<Pomby::EnemyManager>()->isGameOover);
    EXPECT_FALSE(ghost.GetComponent<Pomby::EnemyManager>()->isChasing);
    EXPECT_LT(Vector3::Distance(ghost.transform().position(), rest), 1e-4f);
}

TEST_F(Chapter1Scene, TheWalkByCrossesTheHallToItsEndAndTheGhostIsBackAsleep) {
    // Its way exists whole, and ends on its end mark rather than wherever the mesh gives out.
    std::vector<Vector3> corners;
    bool complete = false;
    const Vector3 start = At("/ScareMarks/Scarejump6Start"), end = At("/ScareMarks/Scarejump6End");
    ASSERT_TRUE(Mesh().FindPath(start, end, corners, complete));
    EXPECT_TRUE(complete);
    EXPECT_LT(Vector3::Distance(corners.back(), end), 0.1f);

    // Walked for real, set off by its two volumes as the player comes down the stair.
    auto* walkBy = Find("Scarejump6").GetComponent<Scarejump1>();
    GameObject& ghost = Find("Enemy");
    const Vector3 rest = ghost.transform().position();
    Transform& player = Find("Player").transform();
    Frames(120);  // a while into the chapter, as it is by the time anyone is down there
    player.SetPosition(At("/Scarejump6/Scarejump6Trigger"));
    Frames(2);
    ASSERT_TRUE(walkBy->step1Activated);
    player.SetPosition(At("/Scarejump6/Scarejump6Trigger2"));
    Frames(2);
    ASSERT_TRUE(walkBy->step2Activated);
    float nearest = 1e9f;
    int frames = 0;
    for (; frames < 600 && !walkBy->completed; ++frames) {
        engine_->Frame(kFrame);
        if (!walkBy->completed) nearest = std::min(nearest, Vector3::Distance(ghost.transform().position(), end));
    }
    ASSERT_TRUE(walkBy->completed) << "still walking after 10 s";
    EXPECT_LT(nearest, 0.2f) << "the walk ended short of its mark";
    EXPECT_GT(frames, 60) << "a walk-by that nobody has time to see";
    EXPECT_LT(Vector3::Distance(ghost.transform().position(), rest), 0.1f);
    EXPECT_TRUE(ghost.GetComponent<Pomby::EnemyManager>()->isGameOover);
}

TEST_F(Chapter1Scene, TheCorridorsEndPictureFallsIntoTheVolumeThatMakesItClatter) {
    auto* scare = Find("Scarejump5").GetComponent<Scarejump5>();
    GameObject& picture = Find("/Site/Upper/Corridor/EndPicture");
    auto* clatter = Find("KrintantisDaiktas").GetComponent<AudioSource>();
    const float hung = picture.transform().position().y;
    Frames(30);
    ASSERT_FALSE(clatter->isPlaying()) << "nothing has fallen yet";

    scare->PaveikslasKrenta();
    bool heard = false;
    for (int i = 0; i < 180 && !heard; ++i) {
        engine_->Frame(kFrame);
        heard = clatter->isPlaying();
    }
    EXPECT_TRUE(heard) << "the picture fell without a sound";
    Frames(120);
    // Down on the corridor's floor (3.0), not through it and not left hanging.
    const float lying = picture.transform().position().y;
    EXPECT_LT(lying, hung - 0.8f);
    EXPECT_GT(lying, 2.9f);
}

// The look ray goes through walls, so the first fuse, which the house hides behind nothing, must lie
// farther than its reach from every spot of the rooms around the hall that the player is in before
// it is needed (the study and the secret room open only after the panel is mended).
TEST_F(Chapter1Scene, TheHallsFuseCannotBeTakenThroughAWall) {
    constexpr float kLookReach = 2.0f;
    constexpr float kFromWall = 0.1f + 0.3f;            // half an inner wall, the capsule's radius
    constexpr float kLowestEye = 0.45f, kHighestEye = 1.7f;  // crouched, standing
    const Vector3 fuse = At("saugiklis1");
    for (const char* name : {"LivingRoom", "BackHall", "StairHall", "CellarStair", "Kitchen", "WC", "Pantry", "Porch"}) {
        SCOPED_TRACE(name);
        const PlanRoom* room = Find(std::string("/Site/Ground/") + name).GetComponent<PlanRoom>();
        ASSERT_NE(room, nullptr);
        const float x = std::clamp(fuse.x, room->min.x + kFromWall, room->max.x - kFromWall);
        const float z = std::clamp(fuse.z, room->min.y + kFromWall, room->max.y - kFromWall);
        const float y = std::clamp(fuse.y, room->floor + kLowestEye, room->floor + kHighestEye);
        EXPECT_GT(Vector3::Distance({x, y, z}, fuse), kLookReach);
    }
}

}  // namespace
