// The opening ride on a short straight road: a scene file written for the test, with the car, five
// checkpoints, the nine trigger volumes, the seven cameras, three street lights and the figure. It is
// scene 1 of a small build list whose scene 2 is a bare hub, so the ride can run all the way to the
// load by itself under the real physics.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/GameTypes.h"
#include "game/story/CarMovement.h"
#include "game/story/InfoTextManager.h"
#include "game/story/IntroManager.h"
#include "game/story/IntroTriggers.h"
#include "game/story/RideProps.h"

using namespace engine;
using namespace Pomby;
namespace fs = std::filesystem;

namespace {

// What the ride looked like in the moment it was unloaded.
struct Unload {
    // The starting values mark what was never recorded: seen stays false if the ride was not
    // unloaded, and -1 lies outside the range of an alpha, so a missing fade image cannot pass for
    // a transparent one.
    bool seen = false;
    float alpha = -1;
    bool loadingShown = false;
    float time = 0;
    float fadeOutTimeInit = 0;
};

// Listens for the unloading of the ride, the last moment at which its objects can still be read.
// After the load the test's own pointers into the scene are dead, so what the ride looked like at
// the end has to be copied out here.
class UnloadProbe : public EngineSystem {
public:
    explicit UnloadProbe(Unload& out) : out_(out) {}
    void OnSceneUnloading(Scene& s) override {
        // Other scenes are unloaded too, the chapter for one when the engine goes down. Without
        // this check they would be searched for objects they lack, and the lookups below do not
        // test for null.
        if (s.buildIndex() != 1) return;
        out_.seen = true;
        out_.time = Time::time();
        if (GameObject* o = s.Find("Canvas/FadeImage")) out_.alpha = o->GetComponent<Image>()->GetAlpha();
        GameObject* hub = s.Find("Internal");
        out_.loadingShown = s.Find("Canvas/DialogLoading")->GetComponent<Image>()->enabled &&
                            s.Find("Canvas/TextLoading")->GetComponent<Text>()->enabled;
        out_.fadeOutTimeInit = hub->GetComponent<IntroManager>()->fadeOutTimeInit;
    }

private:
    // Refers to the fixture's record, which must outlive the engine that owns this probe. The
    // fixture sees to it by resetting the engine in its destructor, before its members go.
    Unload& out_;
};

// The road runs along +x and the car is turned 90 degrees to face that way. Its box is 4.4 long,
// so it meets a volume 2.2 units before its centre does: trigger 1 spans x from 9.5 to 10.5 and is
// entered at about 7.3. At 20 units a second the car moves a third of a unit per frame, too little
// to skip a volume one unit thick. Trigger 3 at x = 30 sends the car back to the start, so it
// passes the first volumes twice before it reaches trigger 4 at 50.
constexpr const char* kRide = R"(objects:
  - name: Internal
    tag: Internal
    components:
      - GameplayTranslate: {}
      - SubtitlesTextManager: {infoTextField: /Canvas/TextSubtitles}
      - GameplayControls: {}
      - IntroManager:
          fadeImage: /Canvas/FadeImage
          cameraMovingAcrossRoad: /CameraMovingAcrossRoad
          carCameraPadanga: /car/CarCameraPadanga
          cameraLookAt: /CameraLookAt
          cameraAbove: /CameraAbove
          cameraAboveMoving: /CameraAboveMoving
          carCameraRoof: /car/CarCameraRoof
          carCameraFromTop: /car/CarCameraFromTop
          enemy: /RoadFigure
          introAudio: /IntroAudio
          brakingAudio: /BrakingAudio
          voiceAlmostHome: /VoiceAlmostHome
  - name: Canvas
    components:
      - Canvas: {}
    children:
      - name: FadeImage
        components:
          - Image: {color: "#000000"}
      - name: TextSubtitles
        components:
          - Text: {enabled: false}
      - name: DialogLoading
        components:
          - Image: {enabled: false}
      - name: TextLoading
        components:
          - Text: {enabled: false}
  - name: car
    position: [0, 0.75, 0]
    rotation: [0, 90, 0]
    components:
      - BoxCollider: {size: [1.8, 1.4, 4.4]}
      - Rigidbody: {isKinematic: true, useGravity: false}
      - CarMovement: {}
    children:
      - name: CarCameraPadanga
        position: [1.3, -0.3, 1.3]
        components: [Camera: {enabled: false}, AudioListener: {enabled: false}]
      - name: CarCameraRoof
        position: [0, 1.2, 0]
        components: [Camera: {enabled: false}, AudioListener: {enabled: false}]
      - name: CarCameraFromTop
        position: [0, 6, -8]
        components: [Camera: {enabled: false}, AudioListener: {enabled: false}]
      - name: Headlight
        components:
          - Light: {type: 2}
  - name: CameraMovingAcrossRoad
    position: [30, 1.5, -8]
    components:
      - Camera: {enabled: false}
      - AudioListener: {enabled: false}
      - CameraMoving: {startPos: /AcrossStart, endPos: /AcrossEnd}
  - name: AcrossStart
    position: [30, 1.5, -8]
  - name: AcrossEnd
    position: [30, 1.5, 8]
  - name: CameraLookAt
    position: [40, 6, 12]
    components: [Camera: {enabled: false}, AudioListener: {enabled: false}, CameraLookAt: {}]
  - name: CameraAbove
    position: [30, 40, 0]
    rotation: [90, 0, 0]
    components: [Camera: {enabled: false}, AudioListener: {enabled: false}]
  - name: CameraAboveMoving
    position: [0, 15, 0]
    rotation: [90, 0, 0]
    components: [Camera: {enabled: false}, AudioListener: {enabled: false}, CameraAboveMoving: {}]
  - name: Cube1
    tag: checkpoint
    position: [40, 0.75, 0]
    rotation: [0, 90, 0]
  - name: Cube2
    tag: checkpoint
    position: [80, 0.75, 0]
    rotation: [0, 90, 0]
  - name: Cube3
    tag: checkpoint
    position: [120, 0.75, 0]
    rotation: [0, 90, 0]
  - name: Cube4
    tag: checkpoint
    position: [160, 0.75, 0]
    rotation: [0, 90, 0]
  - name: Cube5
    tag: checkpoint
    position: [200, 0.75, 0]
    rotation: [0, 90, 0]
  - name: Trigger1
    position: [10, 1, 0]
    components: [BoxCollider: {isTrigger: true, size: [1, 4, 8]}, IntroTriggerCamMoving_1: {}]
  - name: Trigger2
    position: [20, 1, 0]
    components: [BoxCollider: {isTrigger: true, size: [1, 4, 8]}, IntroTriggerCamLookAt_2: {}]
  - name: Trigger3
    position: [30, 1, 0]
    components: [BoxCollider: {isTrigger: true, size: [1, 4, 8]}, IntroTriggerCamAbove_3: {}]
  - name: Trigger4
    position: [50, 1, 0]
    components: [BoxCollider: {isTrigger: true, size: [1, 4, 8]}, IntroTriggerCamAboveMoving_4: {}]
  - name: Trigger5
    position: [60, 1, 0]
    components: [BoxCollider: {isTrigger: true, size: [1, 4, 8]}, IntroTriggerCamCarRoof_5: {}]
  - name: Trigger6
    position: [70, 1, 0]
    components: [BoxCollider: {isTrigger: true, size: [1, 4, 8]}, IntroTriggerCarStop_6: {}]
  - name: Trigger7
    position: [76, 1, 0]
    components: [BoxCollider: {isTrigger: true, size: [1, 4, 8]}, IntroTriggerLightBlink_7: {}]
  - name: Trigger8
    position: [82, 1, 0]
    components: [BoxCollider: {isTrigger: true, size: [1, 4, 8]}, IntroTriggerLightTurnOff_8: {}]
  - name: Trigger9
    position: [90, 1, 0]
    components: [BoxCollider: {isTrigger: true, size: [1, 4, 8]}, IntroTriggerFadeOut_9: {}]
  - name: StreetLight1
    tag: sLight
    position: [60, 6, 5]
    components: [Light: {}]
  - name: StreetLight2
    tag: sLight
    position: [70, 6, 5]
    components: [Light: {}]
  - name: StreetLight3
    tag: sLight
    position: [80, 6, 5]
    components: [Light: {}]
  - name: RoadFigure
    position: [100, 0, 0]
    components: [SkinnedMeshRenderer: {}]
  - name: IntroAudio
    components: [AudioSource: {clip: intro_sting}]
  - name: BrakingAudio
    components: [AudioSource: {clip: car_brake}]
  - name: VoiceAlmostHome
    components: [AudioSource: {clip: voice_almost_home}]
)";

// Every frame has this fixed length, so frame limits read as time: 60 * 60 frames are a minute of
// the ride, however fast the machine is.
constexpr float kFrame = 1.0f / 60.0f;

// Arrived: the car counts a checkpoint as reached within a hundred-thousandth of a unit.
bool At(Vector3 a, Vector3 b) {
    // The tolerance is ten times the distance at which the car itself counts as arrived, so a
    // point the car has accepted also passes here.
    return Vector3::Distance(a, b) < 1e-4f;
}

class Ride : public ::testing::Test {
protected:
    // The process number keeps test programs that run at the same time out of each other's
    // folders. Tests within one process share the path, so each constructor empties it first.
    fs::path root = fs::temp_directory_path() / ("duskhouse_ride-" + std::to_string(getpid()));

    Ride() {
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        // The real data folder is linked, not copied, so the scene can name the game's clips.
        // Removing the root later deletes the link and leaves its target alone, because remove_all
        // does not follow symbolic links.
        fs::create_directory_symlink(fs::path(DUSK_SOURCE_ROOT) / "data", root / "data");
        // The order of the list gives the build indices: 0 is the hub, 1 the ride, 2 the chapter.
        // The probe, InRide() and the load in Begin() all rely on the ride being 1.
        std::ofstream(root / "scenes" / "build.yaml")
            << "scenes:\n  - hub.yaml\n  - ride.yaml\n  - chapter.yaml\n  - hub.yaml\n  - hub.yaml\n";
        std::ofstream(root / "scenes" / "hub.yaml") << "objects:\n  - name: Internal\n    tag: Internal\n";
        // The object ChapterOne has no behaviour; it is there so that a test can tell this scene
        // from the plain hubs.
        std::ofstream(root / "scenes" / "chapter.yaml")
            << "objects:\n  - name: Internal\n    tag: Internal\n  - name: ChapterOne\n";
        std::ofstream(root / "scenes" / "ride.yaml") << kRide;
    }
    ~Ride() override {
        // The engine goes first, while the files of its scenes still exist and while the
        // preferences and the unload record it points to are alive.
        engine.reset();
        fs::remove_all(root);
    }

    // Loads the ride and runs its first frame, so that every Start has run.
    void Begin(const std::string& text = kRide) {
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the scene is loaded. A test can pass an altered road here and replace the
        // one the constructor wrote.
        std::ofstream(root / "scenes" / "ride.yaml") << text;
        engine.reset();  // one engine at a time: the new one becomes the current one
        engine = std::make_unique<Engine>(EngineConfig{root}, &prefs);
        // The component types must be known and the physics, audio and UI systems in place before
        // the scene is loaded, since the scene file names components that belong to them. The
        // probe also joins before the load, so it cannot miss an unload.
        gametest::RegisterEverything(engine->types());
        InstallPhysics(*engine);
        InstallAudio(*engine);
        InstallUi(*engine);
        engine->AddSystem(std::make_unique<UnloadProbe>(unload));
        engine->LoadSceneNow(1);
        engine->Frame(kFrame);
        // These pointers belong to the loaded scene. They hold until the ride is unloaded or
        // Begin() is called again, which looks all of them up afresh for the new engine.
        Scene& s = *engine->activeScene();
        hub = s.Find("Internal");
        intro = hub->GetComponent<IntroManager>();
        car = s.Find("car")->GetComponent<CarMovement>();
        fade = s.Find("Canvas/FadeImage")->GetComponent<Image>();
        subtitles = s.Find("Canvas/TextSubtitles")->GetComponent<Text>();
        // Trigger N is kept at index N - 1. The nine have different component types, but each is
        // found through the common base IntroTrigger, so tests can treat them alike.
        for (int i = 0; i < 9; ++i)
            triggers[static_cast<size_t>(i)] =
                s.Find("Trigger" + std::to_string(i + 1))->GetComponent<IntroTrigger>();
    }
    Scene& scene() { return *engine->activeScene(); }
    // Tells whether the pointers from Begin() may still be used. Loops that can reach the end of
    // the ride ask this after a frame, before touching the car or the intro again.
    bool InRide() { return engine->activeScene()->buildIndex() == 1; }
    Light* StreetLight(int i) {
        return scene().Find("StreetLight" + std::to_string(i))->GetComponent<Light>();
    }
    AudioSource* Sound(const std::string& name) { return scene().Find(name)->GetComponent<AudioSource>(); }
    SkinnedMeshRenderer* Figure() { return scene().Find("RoadFigure")->GetComponent<SkinnedMeshRenderer>(); }
    // The first six stand in the order in which the story shows them, so their indices double as
    // shot numbers. The seventh, the view from the top, is included so that the count of active
    // cameras covers it, although the ride never switches to it.
    std::array<Camera*, 7> Cameras() {
        return {intro->cameraMovingAcrossRoad.get(), intro->carCameraPadanga.get(),
                intro->cameraLookAt.get(),           intro->cameraAbove.get(),
                intro->cameraAboveMoving.get(),      intro->carCameraRoof.get(),
                intro->carCameraFromTop.get()};
    }

    Unload unload;
    PrefsStore prefs;  // the test's own, in memory; kept across the engines of one test
    std::unique_ptr<Engine> engine;
    GameObject* hub = nullptr;
    IntroManager* intro = nullptr;
    CarMovement* car = nullptr;
    Image* fade = nullptr;
    Text* subtitles = nullptr;
    std::array<IntroTrigger*, 9> triggers{};
};

// ---------------------------------------------------------------- the whole ride

TEST_F(Ride, RunsByItselfFromTheStartToChapterOneWithEveryStepInOrder) {
    Begin();
    const std::array<Camera*, 7> cameras = Cameras();
    // Gives the flags in a fixed order, tyre, look at, above, above moving and roof, which is also
    // the order of flagAt below.
    auto flags = [&] {
        return std::array<bool, 5>{intro->camPadangaTriggered, intro->camLookAtTriggered,
                                   intro->camAboveTrigered, intro->camAboveMovingTriggered,
                                   intro->camCarRoofTriggered};
    };
    // Frame numbers at which each trigger fired and each flag went up; the shots in the order shown.
    std::array<int, 9> firedAt;
    // Here -1 stands for "not yet". Each entry is written once, at the first frame in which the
    // event is seen, so later frames cannot overwrite it.
    firedAt.fill(-1);
    std::array<int, 5> flagAt;
    flagAt.fill(-1);
    std::vector<int> shots;
    float fadeOutStartedAt = -1;
    bool lightsWentOutEarly = false, figureShownEarly = false;

    // At most a minute of frames. The state is read at the top of the loop, before the frame runs,
    // so everything is inspected while the ride is known to be loaded.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        // Exactly one camera sees and hears.
        int on = 0;
        for (size_t i = 0; i < cameras.size(); ++i) {
            Camera* c = cameras[i];
            // Camera and listener of one object must switch together; otherwise the sound would be
            // heard from a place other than the one shown.
            ASSERT_EQ(c->enabled, c->GetComponent<AudioListener>()->enabled) << "camera " << i;
            if (c->enabled) {
                ++on;
                // Adds a shot only when the active camera differs from the last one noted. A
                // camera held for hundreds of frames gives one entry, while a return to an earlier
                // camera would add a second entry and break the expected order.
                if (shots.empty() || shots.back() != static_cast<int>(i))
                    shots.push_back(static_cast<int>(i));
            }
        }
        ASSERT_EQ(on, 1) << "at frame " << frame;
        for (size_t i = 0; i < 9; ++i)
            if (firedAt[i] < 0 && triggers[i]->Fired()) firedAt[i] = frame;
        const auto f = flags();
        for (size_t i = 0; i < 5; ++i)
            if (flagAt[i] < 0 && f[i]) flagAt[i] = frame;
        // The lights may go out only with trigger 7, at index 6, and the figure may appear only
        // with trigger 6, at index 5. These flags remember any earlier change, which a check at
        // the end could no longer find.
        if (firedAt[6] < 0 && !StreetLight(1)->enabled) lightsWentOutEarly = true;
        if (firedAt[5] < 0 && Figure()->enabled) figureShownEarly = true;
        if (fadeOutStartedAt < 0 && intro->fadeOut) fadeOutStartedAt = intro->fadeOutTimeInit;

        engine->Frame(kFrame);
        // Leaves at once when the chapter has replaced the ride, because another pass would read
        // objects that are gone.
        if (!InRide()) break;
    }

    // Chapter 1 is on, and the ride went out opaque, with the loading dialog up.
    ASSERT_EQ(engine->activeScene()->buildIndex(), 2);
    EXPECT_NE(engine->activeScene()->Find("ChapterOne"), nullptr);
    ASSERT_TRUE(unload.seen);
    EXPECT_FLOAT_EQ(unload.alpha, 1.0f);
    EXPECT_TRUE(unload.loadingShown);
    // The load has to come in the first frame after the 0.15 s of the fade are over. The time is
    // therefore more than 0.15 s, but by no more than one frame: about 0.1667 s plus a little for
    // rounding.
    EXPECT_GT(unload.time - unload.fadeOutTimeInit, 0.15f);
    EXPECT_LE(unload.time - unload.fadeOutTimeInit, 0.15f + kFrame + 1e-4f);
    // The start of the fade out, noted when it was first seen, is still the same at the unload. A
    // restarted fade would have moved it and put off the load.
    EXPECT_FLOAT_EQ(fadeOutStartedAt, unload.fadeOutTimeInit);

    // Every trigger fired, once each, in the order of its number.
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_GE(firedAt[i], 0);
        // Strictly earlier: no two triggers may fire in the same frame, which also shows that each
        // waited for the car to reach it.
        if (i > 0) {
            EXPECT_LT(firedAt[i - 1], firedAt[i]);
        }
    }
    // The tyre flag is up from the start; the others rise with triggers 2 to 5.
    EXPECT_EQ(flagAt[0], 0);
    // The flag of a shot must rise in the very frame in which its trigger fires, because the later
    // triggers read these flags to decide whether they may act.
    EXPECT_EQ(flagAt[1], firedAt[1]);
    EXPECT_EQ(flagAt[2], firedAt[2]);
    EXPECT_EQ(flagAt[3], firedAt[3]);
    EXPECT_EQ(flagAt[4], firedAt[4]);
    // Six shots in the story's order; none comes back when the car passes the early triggers again.
    EXPECT_EQ(shots, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(lightsWentOutEarly);
    EXPECT_FALSE(figureShownEarly);
}

TEST_F(Ride, EachStepLeavesWhatItShowsAndPlays) {
    Begin();
    // Runs on from wherever the ride is now until the numbered trigger has fired, so the checks
    // after a call see the state of that very frame. Calls have to go in rising order. A failed
    // assertion in here ends this helper and not the test. The limit is thirty seconds of frames
    // per call.
    auto runUntilFired = [&](int number) {
        for (int frame = 0; frame < 60 * 30 && !triggers[static_cast<size_t>(number - 1)]->Fired(); ++frame)
            engine->Frame(kFrame);
        ASSERT_TRUE(triggers[static_cast<size_t>(number - 1)]->Fired()) << "trigger " << number;
    };
    // The first shot slides across the road from its start mark.
    auto* across = scene().Find("CameraMovingAcrossRoad")->GetComponent<CameraMoving>();
    EXPECT_TRUE(across->moving);
    // The screen starts black and clears over five seconds, so the single frame run so far has
    // taken off a sixtieth of a fifth, 1/300, and leaves about 0.9967.
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 1.0f - 1.0f * kFrame / 5.0f);
    EXPECT_FALSE(Figure()->enabled);
    // The three lights tagged sLight. The car's headlight has no such tag and so stays out of the
    // array, which the last checks of this test depend on.
    EXPECT_EQ(intro->lightsArray.size(), 3u);

    runUntilFired(1);
    EXPECT_TRUE(Sound("VoiceAlmostHome")->isPlaying());
    EXPECT_TRUE(subtitles->enabled);
    EXPECT_EQ(subtitles->text, "25 miles to go. Almost home.");
    // The music is not due yet; it starts with trigger 3, as checked further down.
    EXPECT_FALSE(Sound("IntroAudio")->isPlaying());

    runUntilFired(2);
    EXPECT_FLOAT_EQ(car->speed, 20.0f);
    EXPECT_FLOAT_EQ(car->speedRotate, 2.0f);

    runUntilFired(3);
    // The route starts over from where the car began (and has driven on for the rest of that frame).
    EXPECT_LE(car->currentCheckpoint, 1);
    // The car may have driven up to one more frame after it was put back, which at 20 units a
    // second is a third of a unit. The tolerance is just that much.
    EXPECT_NEAR(car->transform().position().x, car->initPosition.x, 20.0f * kFrame + 1e-4f);
    EXPECT_TRUE(Sound("IntroAudio")->isPlaying());

    runUntilFired(5);
    // Trigger 5 takes back the haste that trigger 2 gave: the speed goes from 20 to 10 and the
    // turning from 2 to 0.8. Trigger 4 lies on the way and fires during this same call.
    EXPECT_FLOAT_EQ(car->speed, 10.0f);
    EXPECT_FLOAT_EQ(car->speedRotate, 0.8f);
    EXPECT_TRUE(scene().Find("CameraAboveMoving")->GetComponent<CameraAboveMoving>()->moving);

    runUntilFired(6);
    EXPECT_TRUE(Figure()->enabled);
    EXPECT_TRUE(Sound("BrakingAudio")->isPlaying());
    // Trigger 6 only begins the slow-down and leaves the street lights on; they are the business
    // of trigger 7.
    EXPECT_TRUE(car->isDecreaseSpeed);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(StreetLight(i)->enabled);

    runUntilFired(7);
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(StreetLight(i)->enabled) << "street light " << i;
    // Only the street lights: the car's own lamp stays on.
    EXPECT_TRUE(scene().Find("car/Headlight")->GetComponent<Light>()->enabled);
    // The slow-down: 0.01 units per second in every second since trigger 6.
    EXPECT_LT(car->speed, 10.0f);
    // From trigger 6 to trigger 7 are six units, about 0.6 s at ten units a second. That takes
    // roughly 0.006 off the speed and leaves about 9.994, between the two bounds.
    EXPECT_GT(car->speed, 9.99f);
}

// ---------------------------------------------------------------- the gates

// Which shots have been shown, as the gates see them.
struct Flags {
    // The order matters, since the table below fills these by position: {true, true, false, false,
    // false} means that the tyre shot and the watching shot have been shown and nothing after
    // them.
    bool padanga, lookAt, above, aboveMoving, roof;
};

TEST_F(Ride, EachTriggerActsOnlyOnceTheShotsBeforeItHaveBeenShown) {
    const Flags none{false, false, false, false, false};
    const Flags all{true, true, true, true, true};
    struct Case {
        int trigger;
        Flags flags;
        bool acts;
    };
    // Triggers 1 and 2 act with no flag up. The refused rows each lack something the trigger waits
    // for, and some leave a gap in the middle: trigger 5 is refused when the moving shot from
    // above is marked but the still one is not, so looking at the latest flag alone would not do.
    const Case cases[] = {
        {1, none, true},
        {2, none, true},
        {3, {true, false, false, false, false}, false},
        {3, {false, true, false, false, false}, false},
        {3, {true, true, false, false, false}, true},
        {4, {true, true, false, false, false}, false},
        {4, {true, true, true, false, false}, true},
        {5, {true, true, true, false, false}, false},
        {5, {true, true, false, true, false}, false},
        {5, {true, true, true, true, false}, true},
        {6, {true, true, true, true, false}, false},
        {6, {false, true, true, true, true}, false},
        {6, all, true},
        {7, {true, true, true, true, false}, false},
        {7, all, true},
        {8, {true, false, true, true, true}, false},
        {8, all, true},
        {9, {true, true, false, true, true}, false},
        {9, all, true},
    };
    for (const Case& c : cases) {
        // Prints the flags as five digits, so a failing row reads like "trigger 3 with flags
        // 10000".
        SCOPED_TRACE("trigger " + std::to_string(c.trigger) + " with flags " +
                     std::to_string(c.flags.padanga) + std::to_string(c.flags.lookAt) +
                     std::to_string(c.flags.above) + std::to_string(c.flags.aboveMoving) +
                     std::to_string(c.flags.roof));
        // Every row starts from a fresh ride, because a trigger that has fired stays fired and
        // would spoil the next row.
        Begin();
        car->moving = false;  // parked short of every trigger: only this test enters them
        auto set = [&](const Flags& f) {
            intro->camPadangaTriggered = f.padanga;
            intro->camLookAtTriggered = f.lookAt;
            intro->camAboveTrigered = f.above;
            intro->camAboveMovingTriggered = f.aboveMoving;
            intro->camCarRoofTriggered = f.roof;
        };
        set(c.flags);
        // Taken after the flags are set and before the entry, so a change of camera can only come
        // from the trigger.
        Camera* before = intro->ActiveCamera();
        IntroTrigger* t = triggers[static_cast<size_t>(c.trigger - 1)];
        Collider& visitor = *scene().Find("car")->GetComponent<BoxCollider>();
        // Delivers the entry straight to the object's components, so the car need not be anywhere
        // near the volume.
        t->gameObject().SendTriggerEnter(visitor);
        EXPECT_EQ(t->Fired(), c.acts);
        if (!c.acts) {
            // Nothing happened, and the trigger is still armed: it acts once the gate opens.
            EXPECT_EQ(intro->ActiveCamera(), before);
            EXPECT_FALSE(intro->fadeOut);
            EXPECT_TRUE(StreetLight(1)->enabled);
            EXPECT_FALSE(car->isDecreaseSpeed);
            set(all);
            // The same trigger is entered a second time, now with every flag up. It must fire,
            // which shows that the refused entry did not use it up.
            t->gameObject().SendTriggerEnter(visitor);
            EXPECT_TRUE(t->Fired());
        }
    }
}

TEST_F(Ride, TriggerFourEnteredBeforeTriggerThreeFiresWhenTheCarComesRoundAgain) {
    // The road with trigger 4 moved in front of trigger 3: the car meets it first, and again after
    // trigger 3 has sent it back to the start.
    std::string text = kRide;
    // This has to match the road text letter for letter. If it were not found, replace() would be
    // given a position past the end and throw, so a change to the layout of kRide shows up at
    // once.
    const std::string from = "  - name: Trigger4\n    position: [50, 1, 0]";
    // Puts trigger 4 at x = 25, between trigger 2 at 20 and trigger 3 at 30. The first crossing
    // finds the still shot from above not yet shown and must be refused.
    text.replace(text.find(from), from.size(), "  - name: Trigger4\n    position: [25, 1, 0]");
    Begin(text);
    int aboveMovingOn = -1, aboveOn = -1;
    for (int frame = 0; frame < 60 * 20 && InRide() && aboveMovingOn < 0; ++frame) {
        engine->Frame(kFrame);
        // Both frame numbers are noted after the frame has run. If both flags rose in one frame
        // they would get the same number, and the strict comparison after the loop would fail.
        if (aboveOn < 0 && intro->camAboveTrigered) aboveOn = frame;
        if (intro->camAboveMovingTriggered) aboveMovingOn = frame;
        // As long as trigger 3 has not acted, trigger 4 must not have fired, although the car has
        // already driven through it.
        if (aboveOn < 0) {
            EXPECT_FALSE(triggers[3]->Fired()) << "frame " << frame;
        }
    }
    ASSERT_GE(aboveOn, 0);
    ASSERT_GT(aboveMovingOn, aboveOn);
    EXPECT_TRUE(triggers[3]->Fired());
    EXPECT_EQ(intro->ActiveCamera(), intro->cameraAboveMoving.get());
}

// ---------------------------------------------------------------- fades

TEST_F(Ride, TheStartFadesFromBlackOverFiveSeconds) {
    Begin();
    // Parks the car so that no trigger can start another step while the fade is being timed.
    car->moving = false;
    while (Time::time() < 2.5f) engine->Frame(kFrame);
    // Half of the five seconds have passed, so the alpha is 1 - 2.5 / 5 = 0.5. One frame changes
    // it by about 0.003, well within the tolerance.
    EXPECT_NEAR(fade->GetAlpha(), 0.5f, 0.01f);
    while (Time::time() < 5.05f) engine->Frame(kFrame);
    // A little past the end the value is exactly zero, so the fade is held at its limit and does
    // not run below it.
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.0f);
    EXPECT_TRUE(intro->fadeIn);  // still asked for, until the cut
}

TEST_F(Ride, TheBoundCutLoadsChapterOneAfterAFifthOfASecondWhateverTheCarIsDoing) {
    Begin();
    for (int i = 0; i < 30; ++i) engine->Frame(kFrame);  // mid-way into the tyre shot
    ASSERT_TRUE(car->moving);
    ASSERT_TRUE(InRide());
    // Calls the cut through an event binding, by the names of component and method, as a scene
    // would. A true result means that the call was carried out, so a renamed method is caught
    // here.
    ASSERT_TRUE(Invoke(EventBinding{Ref<GameObject>(hub), "IntroManager", "SetFadeOut", nullptr}));
    const float askedAt = Time::time();
    // The cut replaces the five seconds of the opening fade by 0.15 s and takes back the request
    // to fade in, so the two do not work against each other.
    EXPECT_FLOAT_EQ(intro->fadeTime, 0.15f);
    EXPECT_FALSE(intro->fadeIn);
    engine->Frame(kFrame);
    // On its way to black, not there yet.
    EXPECT_GT(fade->GetAlpha(), 0.0f);
    EXPECT_LT(fade->GetAlpha(), 1.0f);
    // Twenty frames are a third of a second, twice what the cut needs, so a load that never comes
    // ends in a failed assertion and not in an endless loop.
    for (int i = 0; i < 20 && InRide(); ++i) engine->Frame(kFrame);
    ASSERT_FALSE(InRide());
    EXPECT_FLOAT_EQ(unload.alpha, 1.0f);
    EXPECT_TRUE(unload.loadingShown);
    // Measured from the moment of the call, with the same one-frame window as in the whole ride.
    // The car is still driving, so the load does not wait for it.
    EXPECT_GT(unload.time - askedAt, 0.15f);
    EXPECT_LE(unload.time - askedAt, 0.15f + kFrame + 1e-4f);
}

// ---------------------------------------------------------------- the cameras

TEST_F(Ride, TheMovingCamerasSlideRiseAndWatch) {
    Begin();
    car->moving = false;
    auto& across = scene().Find("CameraMovingAcrossRoad")->transform();
    const Vector3 start = across.position();
    // Sixty frames make one second. The distance covered and the change in z are both compared
    // with one unit, which together rule out any drift to the side.
    for (int i = 0; i < 60; ++i) engine->Frame(kFrame);
    // One unit a second from the start mark toward the end mark.
    EXPECT_NEAR(Vector3::Distance(across.position(), start), 1.0f, 1e-3f);
    EXPECT_NEAR(across.position().z, start.z + 1.0f, 1e-3f);

    // The rising camera starts square above the car at its own height and climbs 5 units a second.
    car->transform().SetPosition({12, 0.75f, 3});
    intro->ActivateCarCameraAboveMoving();
    auto& above = scene().Find("CameraAboveMoving")->transform();
    EXPECT_FLOAT_EQ(above.position().y, 15.0f);
    // The car is moved again after the camera was switched on. The camera must end above the new
    // place, x = 14 and z = 2, and so has to follow the car in each frame and not keep the spot
    // where it started.
    car->transform().SetPosition({14, 0.75f, 2});
    for (int i = 0; i < 60; ++i) engine->Frame(kFrame);
    EXPECT_FLOAT_EQ(above.position().x, 14.0f);
    EXPECT_FLOAT_EQ(above.position().z, 2.0f);
    // The height does not come from the car: it starts at 15 and gains five units in the one
    // second that has run, which makes 20.
    EXPECT_NEAR(above.position().y, 15.0f + 5.0f * 60 * kFrame, 1e-3f);

    // The watching camera faces the car wherever it is.
    auto& watcher = scene().Find("CameraLookAt")->transform();
    // Compares directions as unit vectors. A dot product above 0.9999 allows an error of about 0.8
    // degrees. The rising camera is the active one now, so the watching camera must keep turning
    // even while it is off.
    const Vector3 toCar = (car->transform().position() - watcher.position()).Normalized();
    EXPECT_GT(Vector3::Dot(watcher.forward(), toCar), 0.9999f);
}

// ---------------------------------------------------------------- the car and its checkpoints

TEST(CheckpointNumbers, AreTheNameWithoutCubeReadAsANumber) {
    struct Case {
        const char* name;
        // An empty value means that the name holds no number, which is different from the number
        // 0.
        std::optional<int> number;
    };
    // The name is stripped of every "Cube", not just the first, so "CubeCube3" gives 3. A space or
    // a minus sign before the digits is accepted and leading zeros do not count. Anything left
    // over after the digits, as in "Cube1a" or "Cube1.5", makes it no number, and so does a value
    // too large for an int.
    const Case cases[] = {
        {"Cube1", 1},   {"Cube12", 12},      {"Cube007", 7},  {"CubeCube3", 3},
        {"Cube 4", 4},  {"Cube-2", -2},      {"5", 5},        {"Cube", {}},
        {"Cube1a", {}}, {"Checkpoint1", {}}, {"Cube1.5", {}}, {"Cube99999999999", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckpointNumber(c.name), c.number) << '"' << c.name << '"';
}

// A bare engine with an empty scene built in code, without files, physics, audio or UI. The car
// moves by its own arithmetic, so the route can be tested alone. Tests create their objects first
// and then call StartScene(), because the car collects its checkpoints when it starts.
class Route : public ::testing::Test {
protected:
    Route() {
        gametest::RegisterEverything(engine.types());
        scene = &engine.NewEmptyScene();
    }

    // The tag is what makes an object a checkpoint, and the name gives its place on the route. The
    // yaw is there for tests that tell checkpoints apart by their rotation.
    GameObject* Checkpoint(const std::string& name, Vector3 p, float yaw = 0) {
        GameObject* o = scene->CreateGameObject(name);
        o->tag = "checkpoint";
        o->transform().SetPosition(p);
        o->transform().SetRotation(Quaternion::Euler(0, yaw, 0));
        return o;
    }
    CarMovement* Car(Vector3 start = {}) {
        GameObject* o = scene->CreateGameObject("car");
        o->transform().SetPosition(start);
        return o->AddComponent<CarMovement>();
    }

    Engine engine{EngineConfig{}};
    Scene* scene = nullptr;
};

TEST_F(Route, VisitsEveryCheckpointInOrderSlowsForTheLastLegAndStopsThere) {
    // The first four legs from the origin are 10, 10, 10 and 20 units long and the last is 20. The
    // corners make a skipped or swapped checkpoint visible in the list of points reached.
    const Vector3 points[] = {{10, 0, 0}, {10, 0, 10}, {20, 0, 10}, {20, 0, 30}, {0, 0, 30}};
    // Made in a shuffled order: the names number them, not the order in the scene.
    for (int i : {3, 1, 5, 2, 4})
        Checkpoint("Cube" + std::to_string(i), points[i - 1], static_cast<float>(i) * 30);
    CarMovement* car = Car();
    engine.StartScene();
    engine.Frame(kFrame);

    std::vector<int> reached;  // checkpoints the car stood on, in order
    float lastLegSpeed = 0, lastLegTurn = 0;
    int frames = 0;
    for (; frames < 60 * 60 && car->moving; ++frames) {
        engine.Frame(kFrame);
        // Notes a point when the car stands on it, once per stay. This works because the car ends
        // a frame exactly on each checkpoint and does not carry the rest of the step round the
        // corner.
        for (int i = 1; i <= 5; ++i)
            if (At(car->transform().position(), points[i - 1]) && (reached.empty() || reached.back() != i))
                reached.push_back(i);
        // Checkpoints are counted from 1, so 5 is the last of them. Zero means "not recorded yet",
        // so the values are taken in the first frame of the last leg.
        if (car->currentCheckpoint == 5 && lastLegSpeed == 0) {
            lastLegSpeed = car->speed;
            lastLegTurn = car->speedRotate;
        }
    }
    EXPECT_FALSE(car->moving);
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(At(car->transform().position(), points[4]));
    EXPECT_FLOAT_EQ(lastLegSpeed, 5.0f);
    EXPECT_FLOAT_EQ(lastLegTurn, 3.0f);
    // Ten units a second over the first four legs (50 units), five over the last (20 units).
    EXPECT_NEAR(frames * kFrame, 50.0f / 10.0f + 20.0f / 5.0f, 0.2f);
}

TEST_F(Route, NeverOvershootsATargetHoweverLongTheFrame) {
    const Vector3 points[] = {{10, 0, 0}, {10, 0, 10}, {-5, 0, 10}};
    for (int i = 1; i <= 3; ++i) Checkpoint("Cube" + std::to_string(i), points[i - 1]);
    // At 40 units a second these frames are worth 10 to 1200 units, while the longest leg is 15.
    // Nearly every uncut step would therefore run past its target.
    for (float frame : {0.25f, 1.0f, 3.0f, 30.0f}) {
        SCOPED_TRACE(frame);
        CarMovement* car = Car();
        engine.StartScene();
        // A frame of no length lets the car start without moving it. The speed is set after that,
        // so the start cannot overwrite it.
        engine.Frame(0);  // Start: the car sets off from the origin
        car->SetSpeed(40.0f);
        std::vector<Vector3> visited;
        // Forty frames are enough even for the shortest step: the last leg is driven at 5 units a
        // second, which is 1.25 units in a quarter of a second, so its 15 units take twelve
        // frames.
        for (int i = 0; i < 40 && car->moving; ++i) {
            engine.Frame(frame);
            const Vector3 p = car->transform().position();
            // Always on the route: on the leg toward the current target, never past its end.
            const int leg = std::max(car->currentCheckpoint, 1);
            const Vector3 from = leg == 1 ? Vector3{} : points[leg - 2], to = points[leg - 1];
            // A point lies on a leg exactly when its distances to the two ends add up to the
            // length of the leg. On the leg from (10, 0, 0) to (10, 0, 10), running on to z = 12
            // would give 12 + 2 = 14 where 10 is due.
            const float along = Vector3::Distance(from, p) + Vector3::Distance(p, to);
            EXPECT_NEAR(along, Vector3::Distance(from, to), 1e-3f) << "at " << p.x << ", " << p.z;
            for (const Vector3& q : points)
                if (At(p, q) && (visited.empty() || !At(visited.back(), q))) visited.push_back(q);
        }
        EXPECT_FALSE(car->moving);
        // Asserted, not merely expected, because the loop that follows reads three entries.
        ASSERT_EQ(visited.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(At(visited[static_cast<size_t>(i)], points[i])) << i;
        // The car of this round is removed and a frame is run before the next round adds its own,
        // so that each frame length is tried with a car that begins at the origin.
        scene->Destroy(&car->gameObject());
        engine.Frame(kFrame);
    }
}

TEST_F(Route, TheLastCheckpointOfOneNumberWinsAndAMissingNumberIsTheOrigin) {
    Checkpoint("Cube1", {5, 0, 0});
    Checkpoint("Cube2", {7, 0, 0}, 45);
    // The second object named Cube2 differs in both place and yaw, so the checks can tell that
    // position and rotation come from the same, later one.
    GameObject* later = Checkpoint("Cube2", {9, 0, 3}, 90);
    CarMovement* car = Car();
    engine.StartScene();
    engine.Frame(kFrame);
    EXPECT_EQ(car->GetCheckpointPosition(2), later->transform().position());
    EXPECT_LT(Quaternion::Angle(car->GetCheckpointRotation(2), later->transform().rotation()), 0.01f);
    // No object has the number 3. The lookups answer with the origin and no rotation rather than
    // failing, and the car without any checkpoints in the next test relies on the same answer.
    EXPECT_EQ(car->GetCheckpointPosition(3), Vector3::zero());
    EXPECT_LT(Quaternion::Angle(car->GetCheckpointRotation(3), Quaternion::identity()), 0.01f);
}

TEST_F(Route, WithoutCheckpointsTheCarDrivesToTheOriginAndStops) {
    // The car starts 5 units from the origin, since 3 and 4 are the short sides of a right
    // triangle with a long side of 5. The two seconds of the loop are enough even at 5 units a
    // second.
    CarMovement* car = Car({3, 0, 4});
    engine.StartScene();
    engine.Frame(kFrame);
    for (int i = 0; i < 120 && car->moving; ++i) engine.Frame(kFrame);
    EXPECT_FALSE(car->moving);
    EXPECT_TRUE(At(car->transform().position(), Vector3::zero()));
}

TEST_F(Route, AnObjectTaggedAsACheckpointWithoutANumberIsLeftOffTheRoute) {
    Checkpoint("Cube1", {5, 0, 0});
    Checkpoint("Cube2", {10, 0, 0});
    // It has the tag but no number in its name, and lies far off to the side. Had it been taken
    // into the route, the array would hold three entries and the car could be drawn toward z = 50.
    Checkpoint("RoadMarker", {0, 0, 50});
    CarMovement* car = Car();
    engine.StartScene();
    engine.Frame(kFrame);
    for (int i = 0; i < 60 * 10 && car->moving; ++i) engine.Frame(kFrame);
    EXPECT_EQ(car->checkpointsArray.size(), 2u);
    EXPECT_FALSE(car->moving);
    EXPECT_TRUE(At(car->transform().position(), {10, 0, 0}));
}

TEST_F(Route, AfterStopCarTheSpeedFallsAHundredthOfAUnitEverySecondWithoutEnd) {
    // So far away that the car cannot arrive during the test. Arriving would end the drive and
    // hide what the falling speed does.
    Checkpoint("Cube1", {100000, 0, 0});
    CarMovement* car = Car();
    engine.StartScene();
    engine.Frame(kFrame);
    car->StopCar();
    for (int i = 0; i < 100; ++i) engine.Frame(0.1f);
    // A hundred frames of 0.1 s are ten seconds, so the speed has lost 10 * 0.01 = 0.1 and stands
    // at 9.9. The tolerance takes up the rounding of a hundred small subtractions.
    EXPECT_NEAR(car->speed, 10.0f - 0.1f, 1e-3f);
    // Run far past zero: the speed keeps falling, and the car stays where it stopped.
    car->speed = 0.001f;
    // Starting from 0.001, the first second already takes the speed below zero, and ten seconds
    // bring it to about -0.099.
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f);
    EXPECT_LT(car->speed, 0.0f);
    const Vector3 stopped = car->transform().position();
    engine.Frame(1.0f);
    // With a negative speed the car must not roll backwards, so its position has to be exactly the
    // same after another full second.
    EXPECT_EQ(car->transform().position(), stopped);
}

// ---------------------------------------------------------------- the props

TEST_F(Route, WheelsRollWithTheCarButNotWithAJump) {
    Checkpoint("Cube1", {0, 0, 1000});
    CarMovement* car = Car();
    GameObject* wheel = scene->CreateGameObject("Wheel", &car->transform());
    auto* wheels = car->gameObject().AddComponent<CarWheels>();
    // The wheels are handed over before the scene starts. The radius of 0.5 sets how far they
    // turn: each unit driven is two radians.
    wheels->wheels.emplace_back(wheel);
    wheels->wheelRadius = 0.5f;
    engine.StartScene();
    for (int i = 0; i < 60; ++i) engine.Frame(kFrame);
    // About ten units in a second: 10 / (2 pi 0.5) turns.
    const float turned = std::fmod(10.0f / 0.5f * 57.29578f, 360.0f);
    EXPECT_NEAR(wheels->WheelAngle(), turned, 1.0f);
    EXPECT_NEAR(wheels->Speed(), 10.0f, 0.5f);
    const float angle = wheels->WheelAngle();
    // Puts the car back about ten units within one frame. Treated as driving, that would turn the
    // wheels by another three turns and more. Movement is switched off right after, so the jump is
    // all that the wheels could react to.
    car->StartMovement();  // back to the start in one jump
    car->moving = false;
    engine.Frame(kFrame);
    EXPECT_FLOAT_EQ(wheels->WheelAngle(), angle);
}

TEST_F(Route, AShadeGlowsOnlyWhileItsLampIsLit) {
    GameObject* lamp = scene->CreateGameObject("Lamp");
    auto* light = lamp->AddComponent<Light>();
    auto* shade = scene->CreateGameObject("Shade")->AddComponent<MeshRenderer>();
    // The glow sits on the same object as the renderer whose material it exchanges, while the lamp
    // is a separate object that it is given.
    auto* glow = shade->gameObject().AddComponent<LampGlow>();
    glow->light = light;
    glow->litMaterial = Material::Create("lit", Color::white());
    glow->darkMaterial = Material::Create("dark", Color::black());
    engine.StartScene();
    engine.Frame(kFrame);
    EXPECT_EQ(shade->material(), glow->litMaterial.get());
    // Only the light is switched off; nothing is told to the shade. It must find out by itself in
    // the next frame, so the lamp's state has to be read continually and not just at the start.
    light->enabled = false;
    engine.Frame(kFrame);
    EXPECT_EQ(shade->material(), glow->darkMaterial.get());
}

}  // namespace

namespace {

TEST_F(Route, TheMoonKeepsItsPlaceOnTheSkyOfWhicheverCameraIsOn) {
    GameObject* near = scene->CreateGameObject("Near");
    near->transform().SetPosition({0, 1, 0});
    auto* nearCam = near->AddComponent<Camera>();
    GameObject* far = scene->CreateGameObject("Far");
    far->transform().SetPosition({500, 40, -20});
    auto* farCam = far->AddComponent<Camera>();
    // Starts switched off, so that exactly one camera is on and the moon has a single one to
    // follow.
    farCam->enabled = false;
    auto* moon = scene->CreateGameObject("Moon")->AddComponent<SkyAnchor>();
    moon->offset = {30, 12, -10};
    engine.StartScene();
    engine.Frame(kFrame);
    // The position is that of the active camera plus the offset: (0, 1, 0) and (30, 12, -10) give
    // (30, 13, -10).
    EXPECT_EQ(moon->transform().position(), (Vector3{30, 13, -10}));
    nearCam->enabled = false;
    farCam->enabled = true;
    engine.Frame(kFrame);
    // After the switch the same offset is added to (500, 40, -20), which gives (530, 52, -30).
    // Seen from either camera the moon lies in the same direction and at the same distance, as
    // something on the sky should.
    EXPECT_EQ(moon->transform().position(), (Vector3{530, 52, -30}));
}

TEST_F(Route, ABindingVolumeCallsWhatItIsBoundToOnceOnly) {
    CarMovement* car = Car();
    auto* volume = scene->CreateGameObject("Volume")->AddComponent<TriggerCall>();
    // The binding names the target object, the component and the method as text, and passes no
    // argument. It is bound before the scene starts, as a scene file would do it.
    volume->onEnter.push_back(
        EventBinding{Ref<GameObject>(&car->gameObject()), "CarMovement", "StopCar", nullptr});
    engine.StartScene();
    engine.Frame(kFrame);
    // Makes sure that the slow-down was not on from the beginning, so that the check after the
    // entry proves the call.
    ASSERT_FALSE(car->isDecreaseSpeed);
    auto* visitor = scene->CreateGameObject("Visitor")->AddComponent<SphereCollider>();
    volume->gameObject().SendTriggerEnter(*visitor);
    EXPECT_TRUE(car->isDecreaseSpeed);
    // Clears the flag by hand. StopCar would set it again, so if it is still down after the second
    // entry, the volume made no second call.
    car->isDecreaseSpeed = false;
    volume->gameObject().SendTriggerEnter(*visitor);
    EXPECT_FALSE(car->isDecreaseSpeed);
}

}  // namespace
