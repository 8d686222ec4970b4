// The shipped opening ride, run headless from its first frame until chapter 1 takes over: the route,
// the trigger volumes and the cameras of the scene file must tell the story in its order by themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"
#include "game/story/CarMovement.h"
#include "game/story/IntroTriggers.h"
#include "game/story/RideProps.h"
#include "tests/app/RideRun.h"

using namespace engine;
using namespace ridetest;

namespace {

// The ride as it was when it was unloaded.
struct Unload {
    // The starting values are ones the test rejects, so a probe that never ran cannot pass.
    bool seen = false;
    float fadeAlpha = -1;
    bool loadingShown = false;
    std::string loadingText;
    bool carStillDriving = false;
};

// Takes its record in the unloading hook, the last moment at which the ride's objects can still be
// asked; after the handover the test sees only the next scene. It writes into the test's own
// Unload through a reference.
class UnloadProbe : public EngineSystem {
public:
    explicit UnloadProbe(Unload& out) : out_(out) {}
    void OnSceneUnloading(Scene& s) override {
        // The lookups below are used without null checks, so they may run only on the ride, which
        // has these objects.
        if (s.buildIndex() != kRideScene) return;
        out_.seen = true;
        GameObject* hub = s.FindWithTag("Internal");
        out_.fadeAlpha = hub->GetComponent<Pomby::IntroManager>()->fadeImage->GetAlpha();
        out_.carStillDriving = s.Find("car")->GetComponent<Pomby::CarMovement>()->moving;
        auto* text = s.Find("TextLoading")->GetComponent<Text>();
        out_.loadingShown = s.Find("DialogLoading")->GetComponent<Image>()->enabled && text->enabled;
        out_.loadingText = text->text;
    }

private:
    Unload& out_;
};

// The order matters: the test keeps triggers and firing times by index, so the trigger numbered N
// is at N - 1, and firedAt[5] belongs to IntroTriggerCarStop_6.
const char* const kTriggers[] = {
    "IntroTriggerCamMoving_1",      "IntroTriggerCamLookAt_2",    "IntroTriggerCamAbove_3",
    "IntroTriggerCamAboveMoving_4", "IntroTriggerCamCarRoof_5",   "IntroTriggerCarStop_6",
    "IntroTriggerLightBlink_7",     "IntroTriggerLightTurnOff_8", "IntroTriggerFadeOut_9"};

TEST(RideScene, TellsTheStoryByItselfInItsOrderAndHandsOverToChapterOne) {
    auto engine = MakeEngine();
    Unload unload;
    engine->AddSystem(std::make_unique<UnloadProbe>(unload));
    engine->LoadSceneNow(kRideScene);
    engine->Frame(kFrame);  // every Start has run
    Scene& scene = *engine->activeScene();

    std::vector<Pomby::IntroTrigger*> triggers;
    for (const char* name : kTriggers) {
        Component* c = nullptr;
        // Looks for the component's type name, not the object's name. Each miss sets c back to
        // null, so after a search without a match the assertion below catches it.
        for (GameObject* o : scene.AllObjects())
            if ((c = o->GetComponent(name))) break;
        ASSERT_NE(c, nullptr) << name;
        // The cast is unchecked: every type named in kTriggers has to derive from IntroTrigger.
        triggers.push_back(static_cast<Pomby::IntroTrigger*>(c));
    }
    GameObject* fromTop = scene.Find("Triggers/TriggerCameraFromTop");
    ASSERT_NE(fromTop, nullptr);
    std::vector<Light*> streetLights;
    for (GameObject* o : scene.FindGameObjectsWithTag("sLight"))
        streetLights.push_back(o->GetComponent<Light>());
    ASSERT_GE(streetLights.size(), 6u);
    Transform& car = scene.Find("car")->transform();
    Transform& figure = scene.Find("RoadFigure")->transform();
    auto* figureMesh = figure.gameObject().GetComponent<SkinnedMeshRenderer>();

    std::vector<int> shots;
    // The loop pass in which each trigger was first seen fired, or -1 while it has not.
    std::vector<long> firedAt(9, -1);
    long fromTopAt = -1, frame = 0;
    float closestToFigure = 1e9f;
    // At most 7200 frames, 120 s of game time, so that a ride that gets stuck fails instead of
    // running for ever.
    for (; frame < 60L * 120; ++frame) {
        Pomby::IntroManager* m = Intro(*engine);
        // Leaves before the car, the figure or a trigger is touched again: those pointers belong
        // to the ride's scene.
        if (!m) break;
        // Exactly one camera sees, and it is the one that hears.
        int on = 0;
        for (Camera* c : Cameras(*m)) {
            ASSERT_NE(c, nullptr);
            ASSERT_EQ(c->enabled, c->GetComponent<AudioListener>()->enabled);
            on += c->enabled ? 1 : 0;
        }
        ASSERT_EQ(on, 1) << "frame " << frame;
        const int shot = ShotOf(*m);
        // Only changes are noted, so a shot held for many frames counts once, while a return to an
        // earlier shot adds an entry and fails the comparison at the end.
        if (shots.empty() || shots.back() != shot) shots.push_back(shot);
        for (size_t i = 0; i < 9; ++i)
            if (firedAt[i] < 0 && triggers[i]->Fired()) firedAt[i] = frame;
        // This trigger is not one of the nine; its TriggerCall being switched off is taken as the
        // sign that it has fired.
        if (fromTopAt < 0 && !fromTop->GetComponent<Pomby::TriggerCall>()->enabled) fromTopAt = frame;

        // The figure stays unseen until the car is about to meet it; the lamps burn until trigger 7.
        EXPECT_EQ(figureMesh->enabled, firedAt[5] >= 0) << "frame " << frame;
        for (size_t i = 0; i < streetLights.size(); ++i)
            EXPECT_EQ(streetLights[i]->enabled, firedAt[6] < 0)
                << "street light " << i << " at frame " << frame;
        closestToFigure = std::min(closestToFigure, Vector3::Distance(car.position(), figure.position()));

        engine->Frame(kFrame);
    }

    ASSERT_EQ(engine->activeScene()->buildIndex(), 2) << "still in the ride after " << frame * kFrame << " s";
    // Frames are turned into game time: 30 s is 1800 frames and 60 s is 3600, however fast the
    // test itself runs.
    EXPECT_GT(frame * kFrame, 30.0f);
    EXPECT_LT(frame * kFrame, 60.0f);
    // Seven shots: across the road, the tyre, the look-at, the two overhead shots, from the top, the roof.
    EXPECT_EQ(shots, (std::vector<int>{kAcrossRoad, kTyre, kLookAt, kAbove, kAboveRising, kFromTop, kRoof}));
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(kTriggers[i]);
        ASSERT_GE(firedAt[i], 0);
        if (i > 0) {
            // Strictly earlier: two triggers first seen fired in the same frame fail too.
            EXPECT_LT(firedAt[i - 1], firedAt[i]);
        }
    }
    // The view from the top has to begin between trigger 4 (index 3) and trigger 5 (index 4),
    // which puts kFromTop between kAboveRising and kRoof.
    EXPECT_GT(fromTopAt, firedAt[3]);
    EXPECT_LT(fromTopAt, firedAt[4]);
    // The cut comes before the car reaches the figure, while it still drives on.
    EXPECT_GT(closestToFigure, 4.0f);
    ASSERT_TRUE(unload.seen);
    EXPECT_TRUE(unload.carStillDriving);
    EXPECT_FLOAT_EQ(unload.fadeAlpha, 1.0f);
    EXPECT_TRUE(unload.loadingShown);
    EXPECT_EQ(unload.loadingText, "LOADING...");
}

TEST(RideScene, TheCarRollsItsWheelsWithTheEngineRunningAndTheShadesDieWithTheirLamps) {
    auto engine = MakeEngine();
    engine->LoadSceneNow(kRideScene);
    Scene& scene = *engine->activeScene();
    auto* wheels = scene.Find("car")->GetComponent<Pomby::CarWheels>();
    auto* engineSound = scene.Find("car/Engine")->GetComponent<AudioSource>();
    // Two seconds of ride, by which time the car has to be near its cruising speed of 10.
    for (int i = 0; i < 120; ++i) engine->Frame(kFrame);
    EXPECT_NEAR(wheels->Speed(), 10.0f, 0.5f);
    EXPECT_NE(wheels->WheelAngle(), 0.0f);
    EXPECT_TRUE(engineSound->isPlaying());
    EXPECT_GT(engineSound->pitch, 1.0f);

    std::vector<Pomby::LampGlow*> shades = scene.FindObjectsOfType<Pomby::LampGlow>();
    ASSERT_FALSE(shades.empty());
    for (auto* shade : shades)
        EXPECT_EQ(shade->GetComponent<MeshRenderer>()->material(), shade->litMaterial.get());
    // Puts the lamps out directly instead of riding on to the trigger, then gives the shades one
    // frame to change their material.
    Intro(*engine)->TurnOffLights();
    engine->Frame(kFrame);
    for (auto* shade : shades)
        EXPECT_EQ(shade->GetComponent<MeshRenderer>()->material(), shade->darkMaterial.get());
}

TEST(RideScene, CheckpointsAreNumberedOneToTheirCountWithoutGapsOrTwins) {
    auto engine = MakeEngine();
    engine->LoadSceneNow(kRideScene);
    std::vector<GameObject*> checkpoints = engine->activeScene()->FindGameObjectsWithTag("checkpoint");
    // Also keeps the set below from being empty, since its first and last elements are read.
    ASSERT_GE(checkpoints.size(), 8u);
    std::set<int> numbers;
    for (GameObject* o : checkpoints) {
        auto n = Pomby::CheckpointNumber(o->name);
        ASSERT_TRUE(n) << o->name;
        // With no number twice, a lowest of 1 and a highest equal to the count leave no room for a
        // gap: eight checkpoints numbered 1 to 7 and 9 would end in 9, not 8.
        EXPECT_TRUE(numbers.insert(*n).second) << "two checkpoints numbered " << *n;
    }
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), static_cast<int>(checkpoints.size()));
}

}  // namespace
