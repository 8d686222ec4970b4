// Scripted walks through the showroom (scenes/test/furniture.yaml): they steer with the forward key
// and the look input only, stop at closed doors, and fail naming the script's line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/Modules.h"
#include "engine/automation/Script.h"
#include "engine/core/Engine.h"
#include "engine/level/Level.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

class Walking : public ::testing::Test {
protected:
    void SetUp() override {
        prefsFile_ = fs::temp_directory_path() / ("duskhouse-walking-" + std::to_string(::getpid()) + ".txt");
        fs::remove(prefsFile_);
    }
    void TearDown() override {
        engine_.reset();
        fs::remove(prefsFile_);
    }

    // A fresh run of the showroom, with these look settings.
    void Start(float sensitivity = 0.5f, bool smooth = false) {
        engine_.reset();
        prefs_ = std::make_unique<PrefsStore>();
        prefs_->Open(prefsFile_);
        EngineConfig config;
        config.dataRoot = DUSK_SOURCE_ROOT;
        engine_ = std::make_unique<Engine>(config, prefs_.get());
        PlayerPrefs::SetFloat("skevan_sensitivity", sensitivity);
        PlayerPrefs::SetInt("skevan_mouseSmooth", smooth ? 1 : 0);
        InstallModules(*engine_, ModuleOptions{true, ""});
        engine_->LoadSceneFileNow(fs::path(DUSK_SOURCE_ROOT) / "scenes" / "test" / "furniture.yaml");
        Run("frames 3");
    }

    // Runs a script; returns its error, or "" when it ran through.
    std::string Run(const std::string& script) {
        ScriptRunner runner(*engine_, 1.0f / 60.0f, out_);
        try {
            runner.Run(script, "walk.txt");
        } catch (const ScriptError& e) {
            return e.what();
        }
        framesRun_ = runner.framesRun();
        return "";
    }

    GameObject* Find(const std::string& name) {
        for (GameObject* o : engine_->activeScene()->AllObjects())
            if (o->name == name) return o;
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }
    // Degrees between the middle of the view and the direction to an object's origin.
    float AngleTo(const std::string& name) {
        Transform* eye = nullptr;
        for (GameObject* o : engine_->activeScene()->FindGameObjectsWithTag("MainCamera")) eye = &o->transform();
        Vector3 to = (Find(name)->transform().position() - eye->position()).Normalized();
        return std::acos(std::clamp(Vector3::Dot(to, eye->forward()), -1.0f, 1.0f)) * kRad2Deg;
    }
    Vector3 PlayerAt() { return engine_->activeScene()->FindWithTag("Player")->transform().position(); }
    bool InRoom(const std::string& room) {
        GameObject* r = Find(room);
        return r && r->GetComponent<PlanRoom>()->Contains(PlayerAt());
    }
    // What the middle of the view falls on (a part of something counts as that thing).
    std::string Aimed(const std::string& whole) {
        Transform* eye = nullptr;
        for (GameObject* o : engine_->activeScene()->FindGameObjectsWithTag("MainCamera")) eye = &o->transform();
        Physics::SyncTransforms();
        RaycastHit hit;
        if (!Physics::Raycast(eye->position(), eye->forward(), hit, 10.0f)) return "";
        for (Transform* t = hit.transform; t; t = t->parent())
            if (t->gameObject().name == whole) return whole;
        return hit.gameObject->name;
    }

    fs::path prefsFile_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<Engine> engine_;
    std::ostringstream out_;
    long framesRun_ = 0;
};

const char* kOpenBothDoors = R"(walkto KitchenDoor
call KitchenDoor Door.OpenCloseDoor
until field KitchenDoor Door.doorState == true max 240
frames 70
walkto BathDoor
call BathDoor Door.OpenCloseDoor
until field BathDoor Door.doorState == true max 240
frames 70
)";

TEST_F(Walking, AClosedDoorBarsTheWayAndOpenDoorsLetThePlayerThrough) {
    Start();
    std::string error = Run("frames 1\nwalkto Study\n");
    EXPECT_EQ(error.rfind("walk.txt:2: no way for the player", 0), 0u) << error;
    EXPECT_TRUE(InRoom("Bedroom")) << "a refused walk does not move the player";

    EXPECT_EQ(Run(std::string(kOpenBothDoors) + "walkto Study\n"), "");
    EXPECT_TRUE(InRoom("Study"));
    // Four rooms and two doorways take many frames at walking pace.
    EXPECT_GT(framesRun_, 600);

    // And out through the front door to the car on the grass.
    EXPECT_EQ(Run("walkto Car"), "");
    EXPECT_LT((PlayerAt() - Find("Car")->transform().position()).Magnitude(), 3.2f);
}

TEST_F(Walking, TheWalkEndsLookingAtWhatItWentTo) {
    struct Case {
        float sensitivity;
        bool smooth;
    } cases[] = {{0.5f, false}, {2.0f, false}, {0.3f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sensitivity) + (c.smooth ? " smooth" : ""));
        Start(c.sensitivity, c.smooth);
        EXPECT_EQ(Run("walkto Nightstand"), "");
        EXPECT_EQ(Aimed("Nightstand"), "Nightstand");
        EXPECT_EQ(Run("look Bed"), "");
        EXPECT_EQ(Aimed("Bed"), "Bed");
        // A lamp hangs overhead and has no collider: the view turns up at it.
        EXPECT_EQ(Run("look Lamp"), "");
        EXPECT_LT(AngleTo("Lamp"), 1.0f);
        EXPECT_EQ(Run("look Wardrobe"), "");
        EXPECT_EQ(Aimed("Wardrobe"), "Wardrobe");
    }
}

// A view left pitched to its limit, up or down, still turns onto the next thing looked at.
TEST_F(Walking, LookTurnsFromAViewStraightUpOrDown) {
    Start(0.5f, true);
    ASSERT_EQ(Run("walkto Nightstand"), "");
    const Vector3 at = PlayerAt();
    for (int pitch : {-90, -89, -80, 80, 89, 90}) {
        SCOPED_TRACE(pitch);
        const std::string place = "place " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
                                  std::to_string(at.z) + " 0 " + std::to_string(pitch) + "\nframes 2\n";
        EXPECT_EQ(Run(place + "look Bed"), "");
        EXPECT_EQ(Aimed("Bed"), "Bed");
    }
}

TEST_F(Walking, ATooShortFrameLimitFailsNamingTheLine) {
    Start();
    std::string error = Run("frames 2\nwalkto Kitchen max 20\n");
    EXPECT_EQ(error.rfind("walk.txt:2: did not reach 'Kitchen' within 20 frames", 0), 0u) << error;
    error = Run("walkto tag nothing_has_this");
    EXPECT_NE(error.find("no active object tagged 'nothing_has_this'"), std::string::npos) << error;
}

TEST_F(Walking, MistakesInTheCommandsStopTheScriptBeforeItRuns) {
    Start();
    const char* broken[] = {"frames 5\nwalkto\n", "frames 5\nwalkto Kitchen max\n", "frames 5\nwalkto Kitchen max ten\n",
                            "frames 5\nlook\n", "frames 5\nlook Bed Sofa\n"};
    Vector3 before = PlayerAt();
    for (const char* script : broken) {
        SCOPED_TRACE(script);
        std::string error = Run(script);
        EXPECT_EQ(error.rfind("walk.txt:2:", 0), 0u) << error;
    }
    EXPECT_EQ(PlayerAt(), before);
}

}  // namespace
