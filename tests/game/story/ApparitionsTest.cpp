// The apparitions on a small house built in code: a floor the navigation mesh is made from, a hub
// with the subtitle line, the player, and each scare with its figure, marks and trigger volumes.
// Triggers are entered by calling them with some collider, as the physics does.

#include "game/story/Apparitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "GameTest.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/GameTypes.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"

using namespace engine;

namespace {

// Ignores height, so a figure that stands slightly above or below its mark still counts as being
// on it.
float FlatDistance(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Ten seconds' worth of samples at 22050 Hz, long enough that a track started by a scare is still
// playing when a test looks at it.
std::shared_ptr<AudioClip> LongClip() {
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(22050 * 10, 0.1f);
    return clip;
}

// Common ground for the scares: the constructor installs the engine systems and builds the scene,
// derived fixtures add one scare with its objects, and each test then calls Start. Settings that a
// scare reads when the scene starts have to be changed before that call.
class ApparitionTest : public gametest::GameTest {
protected:
    ApparitionTest() {
        InstallPhysics(engine_);
        InstallNavigation(engine_);
        InstallAudio(engine_);
        scene = &NewScene();

        GameObject* floor = scene->CreateGameObject("Floor");
        // With a box of unit size, the scale and the offset of -0.1 put the top of the floor at y
        // = 0 and its edges 20 units from the centre. The marks and resting places used below, at
        // most 15 units out, all lie above it.
        floor->transform().SetLocalScale({40, 0.2f, 40});
        floor->transform().SetPosition({0, -0.1f, 0});
        floor->AddComponent<BoxCollider>();

        GameObject* hub = scene->CreateGameObject("Internal");
        hub->tag = "Internal";
        texts = hub->AddComponent<GameplayTranslate>();
        subtitleLine = hub->AddComponent<Pomby::SubtitlesTextManager>();
        subtitles = scene->CreateGameObject("TextSubtitles")->AddComponent<Text>();
        subtitleLine->infoTextField = subtitles;

        player = scene->CreateGameObject("Player");
        player->tag = "Player";
        player->transform().SetPosition({0, 0, 0});

        // Some collider to enter the triggers with; whatever enters is not looked at.
        visitor = scene->CreateGameObject("Visitor")->AddComponent<SphereCollider>();
    }

    // The heading turns about the vertical axis: 0 faces along z, 90 along x.
    GameObject* Mark(const std::string& name, Vector3 p, float headingDeg = 0) {
        GameObject* m = scene->CreateGameObject(name);
        m->transform().SetPosition(p);
        m->transform().SetRotation(Quaternion::Euler(0, headingDeg, 0));
        return m;
    }
    // Where the figure is created is also where it must be again after its scare, so the tests
    // keep this position to recognise that it has vanished.
    GameObject* Figure(const std::string& name, Vector3 rest) {
        GameObject* f = scene->CreateGameObject(name);
        f->tag = "enemy";
        f->transform().SetPosition(rest);
        return f;
    }
    AudioSource* Sound(const std::string& name) {
        auto* s = scene->CreateGameObject(name)->AddComponent<AudioSource>();
        s->clip = LongClip();
        return s;
    }
    Light* LightOn(const std::string& name) { return scene->CreateGameObject(name)->AddComponent<Light>(); }
    // A trigger volume below the object that carries its scare. The volumes float high up, each on
    // its own, so that only the test enters them.
    template <class T>
    T* TriggerUnder(GameObject* holder, const std::string& name) {
        T* trigger = TriggerAlone<T>(name);
        trigger->transform().SetParent(&holder->transform());
        return trigger;
    }
    template <class T>
    T* TriggerAlone(const std::string& name) {
        GameObject* o = scene->CreateGameObject(name);
        // The volumes sit at heights 100, 110, 120 and so on, far above the player and clear of
        // each other.
        o->transform().SetPosition({0, 100.0f + 10.0f * static_cast<float>(triggerCount++), 0});
        o->AddComponent<BoxCollider>()->isTrigger = true;
        return o->AddComponent<T>();
    }
    // Tells whether a trigger is still armed. The object must carry a box collider, as those made
    // by TriggerAlone and TriggerUnder do.
    static bool BoxOn(Component* c) { return c->GetComponent<BoxCollider>()->enabled; }

    void Start() {
        engine_.StartScene();
        engine_.Frame(kFrame);
    }
    void Run(float seconds, float frame = kFrame) {
        // The small allowance keeps rounding in the summed time from adding a frame: 1.9 s at 0.05
        // s is 38 frames. A length that does not divide evenly is rounded up, so 3.6 s at 0.07 s
        // takes 52 frames, or 3.64 s.
        for (float t = 0; t < seconds - 1e-4f; t += frame) engine_.Frame(frame);
    }

    static constexpr float kFrame = 0.05f;
    Scene* scene = nullptr;
    GameplayTranslate* texts = nullptr;
    Pomby::SubtitlesTextManager* subtitleLine = nullptr;
    Text* subtitles = nullptr;
    GameObject* player = nullptr;
    Collider* visitor = nullptr;
    int triggerCount = 0;
};

// ---------------------------------------------------------------- walk-by

class ApparitionWalkBy : public ApparitionTest {
protected:
    ApparitionWalkBy() {
        holder = scene->CreateGameObject("Scarejump6");
        scare = holder->AddComponent<Scarejump1>();
        figure = Figure("Figure", rest);
        agent = figure->AddComponent<NavMeshAgent>();
        // Deliberately not the 2.5 the scare imposes, so the tests can tell the two speeds apart
        // and see the agent's own one restored.
        agent->speed = 1.0f;
        // High enough to reach walking speed almost at once: 2.5 / 50 is 0.05 s, a single frame.
        agent->acceleration = 50.0f;
        scare->enemy = figure;
        // The heading of 90 degrees points the figure along x, toward the end mark.
        scare->scareJumpPositionStart1 = Mark("Start1", start, 90);
        scare->scareJumpPositionEnd1 = Mark("End1", end);
        scare->enemyLight = light = LightOn("FigureLight");
        scare->audioTrack = sound = Sound("Track");
        first = TriggerUnder<Scarejump1Trigger>(holder, "Trigger1");
        second = TriggerUnder<Scarejump1Trigger2>(holder, "Trigger2");
        // This scare holds the colliders of both its triggers, since they go off together when the
        // walk begins and not one by one as they are entered.
        scare->bTrigger1 = first->GetComponent<BoxCollider>();
        scare->bTrigger2 = second->GetComponent<BoxCollider>();
    }

    // These positions are initialised before the constructor's body runs, so it can use them
    // although they stand below it. Start and end are 8 units apart.
    const Vector3 rest{15, 0, 15};
    const Vector3 start{-4, 0, 0};
    const Vector3 end{4, 0, 0};
    GameObject* holder = nullptr;
    Scarejump1* scare = nullptr;
    GameObject* figure = nullptr;
    NavMeshAgent* agent = nullptr;
    Light* light = nullptr;
    AudioSource* sound = nullptr;
    Scarejump1Trigger* first = nullptr;
    Scarejump1Trigger2* second = nullptr;
};

TEST_F(ApparitionWalkBy, SecondTriggerAloneDoesNothingThenBothPlaceWaitWalkAndVanish) {
    Start();
    EXPECT_FLOAT_EQ(agent->speed, 2.5f) << "the scare's speed for the whole scene";

    // Entered out of order: without the first step, the second trigger must neither move the
    // figure nor record its own step.
    second->OnTriggerEnter(*visitor);
    engine_.Frame(kFrame);
    EXPECT_FALSE(scare->step2Activated);
    EXPECT_FALSE(scare->step1Activated);
    EXPECT_LT(FlatDistance(figure->transform().position(), rest), 0.01f);

    first->OnTriggerEnter(*visitor);
    EXPECT_TRUE(scare->step1Activated);
    EXPECT_LT(FlatDistance(figure->transform().position(), start), 0.01f);
    EXPECT_LT(Quaternion::Angle(figure->transform().rotation(), Quaternion::Euler(0, 90, 0)), 0.5f);
    EXPECT_TRUE(light->enabled);

    second->OnTriggerEnter(*visitor);
    EXPECT_TRUE(scare->step2Activated);
    EXPECT_TRUE(scare->scareJump1WaitOnStartActual);
    // Still waiting just under the two seconds: no sound, the figure stands, the triggers stay on.
    Run(1.9f);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_LT(FlatDistance(figure->transform().position(), start), 0.01f);
    EXPECT_TRUE(BoxOn(first));

    // Brings the wait to 2.1 s, just past its end, when the sound starts and both triggers go off
    // in the same stretch.
    Run(0.2f);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FALSE(BoxOn(first));
    EXPECT_FALSE(BoxOn(second));
    Run(1.0f);
    EXPECT_GT(figure->transform().position().x, start.x + 0.5f) << "walking toward the end mark";
    EXPECT_FALSE(scare->completed);

    // The whole walk is 8 units at 2.5 units per second, a little over 3 s, so this leaves ample
    // time to arrive and be put away.
    Run(6.0f);
    EXPECT_TRUE(scare->completed);
    EXPECT_TRUE(scare->scareJump1Completed);
    EXPECT_FALSE(scare->scareJump1Active);
    EXPECT_LT(FlatDistance(figure->transform().position(), rest), 0.01f) << "vanished to its rest";
    EXPECT_FLOAT_EQ(agent->speed, 1.0f) << "the agent's own speed is back";
    EXPECT_TRUE(light->enabled);

    // A completed walk-by cannot be set off again.
    scare->ActivateScareJump1();
    // Longer than the two-second wait, so a scare that had merely been queued again would show
    // itself.
    Run(3.0f);
    EXPECT_FALSE(scare->scareJump1Active);
    EXPECT_LT(FlatDistance(figure->transform().position(), rest), 0.01f);
}

TEST_F(ApparitionWalkBy, WithoutTheWaitTheSoundAndTheWalkStartAtOnce) {
    scare->scareJump1WaitOnStart = false;
    scare->enemyLightEnabled = false;
    Start();
    EXPECT_FALSE(light->enabled) << "the figure's light follows enemyLightEnabled";
    first->OnTriggerEnter(*visitor);
    second->OnTriggerEnter(*visitor);
    // No frame runs between the trigger and these checks, so the sound and the path must come from
    // the trigger call itself.
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(BoxOn(first));
    Run(0.5f);
    EXPECT_GT(figure->transform().position().x, start.x + 0.1f);
}

TEST_F(ApparitionWalkBy, AnAgentStoppedShortWithinItsStoppingDistanceEndsTheWalk) {
    scare->scareJump1WaitOnStart = false;
    Start();
    first->OnTriggerEnter(*visitor);
    second->OnTriggerEnter(*visitor);
    ASSERT_TRUE(agent->hasPath());
    // Halted on the way: it keeps its path but stands, and the end counts as within reach.
    agent->isStopped = true;
    // The way is only 8 units long, so with a stopping distance of 100 whatever remains counts as
    // reached. The figure is far from the end mark, so completion here cannot come from actually
    // walking there.
    agent->stoppingDistance = 100.0f;
    Run(0.2f);
    EXPECT_TRUE(scare->completed);
    EXPECT_LT(FlatDistance(figure->transform().position(), rest), 0.01f);
}

// ---------------------------------------------------------------- glide

class ApparitionGlide : public ApparitionTest {
protected:
    // Unlike the walk-by, this figure has no navigation agent: the scare moves it directly, one
    // unit above the floor. The wait is off, so the movement starts with the second trigger.
    ApparitionGlide() {
        holder = scene->CreateGameObject("Scarejump17");
        scare = holder->AddComponent<Scarejump13>();
        figure = Figure("GlideFigure", rest);
        scare->enemy = figure;
        scare->scareJumpPositionStart1 = Mark("GlideStart", {0, 1, 0});
        scare->scareJumpPositionEnd1 = Mark("GlideEnd", {10, 1, 0});
        scare->enemyLight = light = LightOn("GlideLight");
        scare->audioTrack = sound = Sound("GlideTrack");
        scare->scareJump1WaitOnStart = false;
        first = TriggerUnder<Scarejump13Trigger>(holder, "Scarejump17Trigger");
        second = TriggerUnder<Scarejump13Trigger2>(holder, "Scarejump17Trigger2");
    }
    const Vector3 rest{-15, 1, -15};
    GameObject* holder = nullptr;
    Scarejump13* scare = nullptr;
    GameObject* figure = nullptr;
    Light* light = nullptr;
    AudioSource* sound = nullptr;
    Scarejump13Trigger* first = nullptr;
    Scarejump13Trigger2* second = nullptr;
};

TEST_F(ApparitionGlide, TriggersActInOrderAndSwitchThemselvesOff) {
    Start();
    second->OnTriggerEnter(*visitor);
    EXPECT_FALSE(scare->step2Activated);
    EXPECT_TRUE(BoxOn(second)) << "a trigger that did not act stays armed";

    first->OnTriggerEnter(*visitor);
    EXPECT_TRUE(scare->step1Activated);
    EXPECT_FALSE(BoxOn(first));
    // An exact comparison is possible because the figure is put on the mark and no agent shifts it
    // afterwards.
    EXPECT_EQ(figure->transform().position(), Vector3(0, 1, 0));

    second->OnTriggerEnter(*visitor);
    EXPECT_TRUE(scare->activatedMovement);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FALSE(BoxOn(second));
}

// Each frame covers enemySpeed x frame time of the rest of the way, so the glide always ends; at
// 0.4 s or more per frame at the default speed it covers the whole way in one frame.
struct GlideCase {
    // One frame length and the largest number of frames the glide may take with it. At the default
    // speed a 0.1 s frame covers a quarter of what is left: of 10 units 7.5 remain, then 5.6, then
    // 4.2, and after 40 frames about 0.0001.
    float frame;
    int maxFrames;
};
// Test names by frame time in milliseconds.
std::string FrameName(float frame) {
    // Test names may hold only letters, digits and underscores and must differ within a suite, so
    // the time is rounded to whole milliseconds: 1/60 s becomes Frame17ms.
    return "Frame" + std::to_string(static_cast<int>(std::lround(frame * 1000.0f))) + "ms";
}
class ApparitionGlideFrames : public ApparitionGlide, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(ApparitionGlideFrames, AlwaysArrives) {
    const GlideCase c = GetParam();
    Start();
    first->OnTriggerEnter(*visitor);
    second->OnTriggerEnter(*visitor);
    // The start mark is at x = 0, so the very first frame already has to move the figure.
    float lastX = 0;
    int frames = 0;
    // The limit turns a glide that never ends into a failed check instead of a hanging test.
    while (!scare->completed && frames < 10000) {
        engine_.Frame(c.frame);
        ++frames;
        // On the completing frame the figure is already back at its rest, x = -15, which would
        // look like a step backwards.
        if (!scare->completed) {
            const float x = figure->transform().position().x;
            EXPECT_GT(x, lastX) << "moves on every frame";
            lastX = x;
        }
    }
    EXPECT_TRUE(scare->completed);
    EXPECT_LE(frames, c.maxFrames);
    EXPECT_FALSE(scare->activatedMovement);
    EXPECT_EQ(figure->transform().position(), rest);
    EXPECT_TRUE(light->enabled);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ApparitionGlideFrames,
                         ::testing::Values(GlideCase{0.4f, 1}, GlideCase{1.0f, 1}, GlideCase{0.1f, 40},
                                           GlideCase{1.0f / 60, 400}),
                         [](const auto& named) { return FrameName(named.param.frame); });

// The toilet door of the last chapter moves the end mark and calls the operation by name.
TEST_F(ApparitionGlide, CanBeSetOffByNameAfterItsEndMarkMoved) {
    Start();
    first->OnTriggerEnter(*visitor);
    // Goes through the type registry as a caller that knows only names would, so renaming the
    // class, the field or the operation breaks this test although the C++ calls still compile.
    const TypeInfo* type = engine_.types().Find("Scarejump13");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->FindField("step1Activated"), nullptr);
    EXPECT_TRUE(type->FindField("step1Activated")->get(*scare).AsBool());
    // Moved after the figure was placed but before the glide is set off, so the scare must read
    // the mark's position no earlier than activation.
    scare->scareJumpPositionEnd1->transform().SetPosition({3, 1, 3});
    type->FindOperation("ActivateScareJump1")->call(*scare, {});
    double nearest = 1e9;
    // Tracks the closest approach, because the figure leaves the mark for its rest once it is
    // done. A glide toward the old mark at (10, 1, 0) would come no nearer than 3 units to the new
    // one, so a distance under 0.5 proves the new target was used.
    for (int i = 0; i < 200 && !scare->completed; ++i) {
        engine_.Frame(1.0f / 60);
        nearest = std::min<double>(nearest, Vector3::Distance(figure->transform().position(), {3, 1, 3}));
    }
    EXPECT_TRUE(scare->completed);
    EXPECT_LT(nearest, 0.5);
}

// ---------------------------------------------------------------- rush and its closing flash

class ApparitionRush : public ApparitionTest {
protected:
    ApparitionRush() {
        holder = scene->CreateGameObject("Scarejump15");
        scare = holder->AddComponent<Scarejump15>();
        figure = Figure("RushFigure", rest);
        scare->enemy = figure;
        scare->scareJumpPositionStart1 = Mark("RushStart", {0, 1.2f, 0});
        // Tilted about x and z, so the test can see that turning toward the player changes only
        // the heading.
        scare->scareJumpPositionStart1->transform().SetRotation(Quaternion::Euler(10, 0, 5));
        scare->enemyLight = light = LightOn("RushLight");
        scare->audioTrack = Sound("RushTrack");
        scare->scareJump1WaitOnStart = false;
        scare->enemySpeed = 1.0f;
        first = TriggerUnder<Scarejump15Trigger>(holder, "RushTrigger");
        second = TriggerUnder<Scarejump15Trigger2>(holder, "RushTrigger2");
        // Seen from the start mark at the origin, equal x and z put the player at a heading of 45
        // degrees.
        player->transform().SetPosition({6, 0, 6});

        GameObject* flashHolder = scene->CreateGameObject("Scarejump24");
        flash = flashHolder->AddComponent<Scarejump24>();
        flashFigure = Figure("FlashFigure", flashRest);
        flash->enemy = flashFigure;
        flash->scareJumpPositionStart = Mark("FlashMark", {1, 0, 1});
        flash->enemyLight = flashLight = LightOn("FlashLight");
        flash->audioTrack = flashSound = Sound("FlashTrack");
        // The closing flash has its trigger outside the object that carries the scare, unlike the
        // rush above.
        flashTrigger = TriggerAlone<Scarejump24Trigger>("Scarejump24Trigger");
    }
    const Vector3 rest{-15, 1.2f, 15};
    const Vector3 flashRest{15, 0, -15};
    GameObject* holder = nullptr;
    Scarejump15* scare = nullptr;
    GameObject* figure = nullptr;
    Light* light = nullptr;
    Scarejump15Trigger* first = nullptr;
    Scarejump15Trigger2* second = nullptr;
    Scarejump24* flash = nullptr;
    GameObject* flashFigure = nullptr;
    Light* flashLight = nullptr;
    AudioSource* flashSound = nullptr;
    Scarejump24Trigger* flashTrigger = nullptr;
};

TEST_F(ApparitionRush, AimsWhereThePlayerStoodKeepingItsTilt) {
    Start();
    first->OnTriggerEnter(*visitor);
    second->OnTriggerEnter(*visitor);
    // The target is taken when the second trigger is entered; its height comes from the figure at
    // 1.2, not from the player at 0, so the flight stays level.
    EXPECT_EQ(scare->target, Vector3(6, 1.2f, 6)) << "the player's x and z at the figure's height";
    const Vector3 euler = figure->transform().eulerAngles();
    EXPECT_NEAR(euler.y, 45.0f, 0.5f) << "faces the player";
    EXPECT_NEAR(euler.x, 10.0f, 0.5f);
    EXPECT_NEAR(euler.z, 5.0f, 0.5f);

    // The player steps away; the figure still flies at the old spot.
    player->transform().SetPosition({-6, 0, 6});
    float nearestOld = 1e9f;
    // At most 600 frames of 1/30 s, or 20 s of game time.
    for (int i = 0; i < 600 && !scare->completed; ++i) {
        engine_.Frame(1.0f / 30);
        if (!scare->completed) {
            nearestOld = std::min(nearestOld, Vector3::Distance(figure->transform().position(), {6, 1.2f, 6}));
            // The straight line from the origin to (6, 6) stays at least 8.4 units from the
            // player's new place, so coming within 5 would mean the figure had turned to follow.
            EXPECT_GT(FlatDistance(figure->transform().position(), {-6, 0, 6}), 5.0f);
        }
    }
    EXPECT_TRUE(scare->completed);
    EXPECT_LT(nearestOld, 0.2f);
    EXPECT_EQ(figure->transform().position(), rest);
}

TEST_F(ApparitionRush, ClosingFlashWaitsForTheRushThenFlashesOnce) {
    // With the wait on, the rush stays pending after its second trigger, which gives the state
    // between set off and completed that the third attempt needs.
    scare->scareJump1WaitOnStart = true;
    Start();
    flashTrigger->OnTriggerEnter(*visitor);
    EXPECT_FALSE(flash->step1Activated) << "the rush has not completed";
    EXPECT_TRUE(BoxOn(flashTrigger)) << "and the trigger stays armed";

    first->OnTriggerEnter(*visitor);
    second->OnTriggerEnter(*visitor);
    flashTrigger->OnTriggerEnter(*visitor);
    EXPECT_FALSE(flash->step1Activated) << "set off but not yet completed";

    // Ends the rush directly, without running any frames. It must count as completed just like a
    // rush that arrived, since that is what the flash waits for.
    scare->StopScarejump();
    EXPECT_TRUE(scare->completed);
    EXPECT_EQ(figure->transform().position(), rest);
    EXPECT_TRUE(light->enabled);

    flashTrigger->OnTriggerEnter(*visitor);
    EXPECT_TRUE(flash->step1Activated);
    EXPECT_FALSE(BoxOn(flashTrigger));
    EXPECT_EQ(flashFigure->transform().position(), Vector3(1, 0, 1));
    EXPECT_TRUE(flashLight->enabled);
    EXPECT_TRUE(flashSound->isPlaying());
    // Five frames, 0.25 s, still show the figure; two more bring it to 0.35 s and past the end.
    // The flash therefore lasts between those two times.
    Run(0.25f);
    EXPECT_FALSE(flash->scareJumpCompleted);
    Run(0.1f);
    EXPECT_TRUE(flash->scareJumpCompleted);
    EXPECT_EQ(flashFigure->transform().position(), flashRest);
    // The flash switches its light off at the end, while the light of the rush stays on after its
    // figure has gone.
    EXPECT_FALSE(flashLight->enabled);
}

// ---------------------------------------------------------------- doorway apparition

class ApparitionDoorway : public ApparitionTest {
protected:
    ApparitionDoorway() {
        // Only the completed flag of this walk-by matters here, so it gets no figure, marks or
        // triggers, and the tests set the flag by hand.
        walkBy = scene->CreateGameObject("Scarejump6")->AddComponent<Scarejump1>();
        holder = scene->CreateGameObject("Scarejump10");
        scare = holder->AddComponent<Scarejump4>();
        figure = Figure("DoorFigure", rest);
        figure->AddComponent<NavMeshAgent>();
        mesh = figure->AddComponent<SkinnedMeshRenderer>();
        scare->enemy = figure;
        scare->enemyMesh = mesh;
        scare->scareJumpPositionStart = Mark("Doorway", {2, 0, 2}, 180);
        scare->entranceLight = light = LightOn("EntranceLight");
        // Starts dark, so that a lit entrance can only be the work of the scare.
        light->enabled = false;
        scare->audioTrack = sound = Sound("DoorTrack");
        first = TriggerUnder<Scarejump4Trigger1>(holder, "DoorTrigger1");
        second = TriggerUnder<Scarejump4Trigger2>(holder, "DoorTrigger2");
        left = scene->CreateGameObject("Left")->AddComponent<BoxCollider>();
        // An extra collider that the first trigger switches off when it acts; it must stay on
        // while the scare is not yet allowed.
        first->bLeft = left;

        GameObject* flashHolder = scene->CreateGameObject("Scarejump25");
        flash = flashHolder->AddComponent<Scarejump23>();
        flash->enemy = Figure("FlashFigure", {15, 0, -15});
        flash->scareJumpPositionStart = Mark("FlashMark", {3, 0, 3});
        flashTrigger = TriggerAlone<Scarejump23Trigger>("Scarejump23Trigger");
    }
    const Vector3 rest{-15, 0, -15};
    Scarejump1* walkBy = nullptr;
    GameObject* holder = nullptr;
    Scarejump4* scare = nullptr;
    GameObject* figure = nullptr;
    SkinnedMeshRenderer* mesh = nullptr;
    Light* light = nullptr;
    AudioSource* sound = nullptr;
    Scarejump4Trigger1* first = nullptr;
    Scarejump4Trigger2* second = nullptr;
    BoxCollider* left = nullptr;
    Scarejump23* flash = nullptr;
    Scarejump23Trigger* flashTrigger = nullptr;
};

TEST_F(ApparitionDoorway, WorksOnlyAfterTheWalkByAndShowsForThreePointFourSeconds) {
    Start();
    first->OnTriggerEnter(*visitor);
    second->OnTriggerEnter(*visitor);
    EXPECT_FALSE(scare->step1Activated) << "the walk-by has not completed";
    EXPECT_TRUE(left->enabled);
    EXPECT_TRUE(BoxOn(second));

    // Stands in for a finished walk-by. The second trigger is tried first, because the order of
    // the two must hold even once the scare is allowed.
    walkBy->completed = true;
    second->OnTriggerEnter(*visitor);
    EXPECT_FALSE(scare->step2Activated) << "not placed yet";
    first->OnTriggerEnter(*visitor);
    EXPECT_TRUE(scare->step1Activated);
    EXPECT_FALSE(left->enabled);
    EXPECT_LT(FlatDistance(figure->transform().position(), {2, 0, 2}), 0.01f);

    second->OnTriggerEnter(*visitor);
    EXPECT_TRUE(scare->step2Activated);
    EXPECT_TRUE(light->enabled);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FALSE(BoxOn(second));
    EXPECT_GE(scare->flickerInterval, 0.04f);
    EXPECT_LE(scare->flickerInterval, 0.1f);

    int flips = 0;
    bool was = light->enabled;
    // Three seconds, still inside the 3.4 s. Even the longest interval of 0.1 s fits 30 times into
    // it, so asking for more than 10 flips leaves room for changes that fall between frames.
    for (int i = 0; i < 60; ++i) {  // 3.0 s
        engine_.Frame(kFrame);
        if (light->enabled != was) ++flips;
        was = light->enabled;
    }
    EXPECT_GT(flips, 10) << "the doorway light flickers";
    EXPECT_FALSE(scare->scareJump4Completed);
    EXPECT_LT(FlatDistance(figure->transform().position(), {2, 0, 2}), 0.01f);
    // Brings the total to 3.5 s, just past the end of the scare.
    Run(0.5f);
    EXPECT_TRUE(scare->scareJump4Completed);
    EXPECT_FALSE(scare->step2Activated);
    EXPECT_LT(FlatDistance(figure->transform().position(), rest), 0.01f);
    EXPECT_TRUE(mesh->enabled);
}

// Whatever the flicker's phase when the 3.4 s run out, the doorway ends dark.
class ApparitionDoorwayFrames : public ApparitionDoorway, public ::testing::WithParamInterface<float> {};

// A flicker that simply stopped could leave the light on or off depending on its last flip, so the
// same run is repeated with several frame lengths.
TEST_P(ApparitionDoorwayFrames, TheLightEndsOff) {
    walkBy->completed = true;
    Start();
    first->OnTriggerEnter(*visitor);
    second->OnTriggerEnter(*visitor);
    // A little more than 3.4 s, so that even the coarsest frame passes the end: at 0.11 s it is 33
    // frames, or 3.63 s.
    Run(3.6f, GetParam());
    EXPECT_TRUE(scare->scareJump4Completed);
    EXPECT_FALSE(light->enabled);
}

// These lengths fall differently against the flicker interval and the 3.4 s, so the scare ends at
// different points of the flicker.
INSTANTIATE_TEST_SUITE_P(FrameTimes, ApparitionDoorwayFrames,
                         ::testing::Values(0.01f, 0.03f, 0.045f, 0.07f, 0.11f),
                         [](const auto& named) { return FrameName(named.param); });

TEST_F(ApparitionDoorway, TheClosingFlashCutsItShort) {
    walkBy->completed = true;
    Start();
    first->OnTriggerEnter(*visitor);
    second->OnTriggerEnter(*visitor);
    // Well inside the 3.4 s, so the scare is still running and flickering when the flash arrives.
    Run(1.0f);
    flashTrigger->OnTriggerEnter(*visitor);
    EXPECT_FALSE(BoxOn(flashTrigger));
    // Read without running a frame: the flash trigger must complete the doorway scare, darken its
    // light and send its figure to rest within the same call that shows the flash figure.
    EXPECT_TRUE(scare->scareJump4Completed);
    EXPECT_FALSE(scare->step2Activated);
    EXPECT_FALSE(light->enabled);
    EXPECT_LT(FlatDistance(figure->transform().position(), rest), 0.01f);
    EXPECT_EQ(flash->enemy->transform().position(), Vector3(3, 0, 3));
    // The doorway stays dark: no flicker after the cut.
    Run(1.0f);
    EXPECT_FALSE(light->enabled);
}

// ---------------------------------------------------------------- falling picture and flash

class ApparitionPicture : public ApparitionTest {
protected:
    ApparitionPicture() {
        GameObject* holder = scene->CreateGameObject("Scarejump5");
        scare = holder->AddComponent<Scarejump5>();
        picture = scene->CreateGameObject("Paveikslas");
        picture->transform().SetPosition({0, 2, 5});
        picture->AddComponent<BoxCollider>();
        body = picture->AddComponent<Rigidbody>();
        // A kinematic body is not moved by gravity or forces, so the picture hangs in place until
        // the first trigger releases it.
        body->isKinematic = true;
        scare->paveikslasKrintantis = picture;
        figure = Figure("PictureFigure", rest);
        scare->enemy = figure;
        scare->scareJumpPositionStart = Mark("PictureMark", {0, 0, 4}, 180);
        scare->audioTrack = sound = Sound("PictureTrack");
        first = TriggerAlone<Scarejump5Trigger1>("PictureTrigger1");
        second = TriggerAlone<Scarejump5Trigger2>("PictureTrigger2");
        // The spoken line belongs to the second trigger itself, while the other track belongs to
        // the scare.
        second->audioWhatTheHell = voice = Sound("WhatTheHell");
    }
    const Vector3 rest{15, 0, 15};
    Scarejump5* scare = nullptr;
    GameObject* picture = nullptr;
    Rigidbody* body = nullptr;
    GameObject* figure = nullptr;
    AudioSource* sound = nullptr;
    AudioSource* voice = nullptr;
    Scarejump5Trigger1* first = nullptr;
    Scarejump5Trigger2* second = nullptr;
};

TEST_F(ApparitionPicture, PictureFallsThenTheFigureFlashesForATenth) {
    Start();
    second->OnTriggerEnter(*visitor);
    EXPECT_FALSE(scare->step2Activated) << "the picture has not fallen yet";
    EXPECT_FALSE(voice->isPlaying());

    first->OnTriggerEnter(*visitor);
    EXPECT_TRUE(scare->step1Activated);
    EXPECT_FALSE(body->isKinematic);
    // Read before any frame runs, while the push is still waiting for the physics step. The count
    // is asserted because the first entry is indexed right after it.
    ASSERT_EQ(body->pendingForces().size(), 1u) << "one push";
    EXPECT_EQ(body->pendingForces()[0].value, Vector3(2, 0, 2));
    EXPECT_EQ(body->pendingForces()[0].mode, ForceMode::Force);
    first->OnTriggerEnter(*visitor);
    EXPECT_EQ(body->pendingForces().size(), 1u) << "a second entry does not push again";

    second->OnTriggerEnter(*visitor);
    EXPECT_TRUE(scare->step2Activated);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(voice->isPlaying());
    // The trigger that plays the voice also shows its subtitle, taken from the text table on the
    // hub.
    EXPECT_EQ(subtitles->text, texts->strangeThingsSubtitlesText);
    EXPECT_TRUE(subtitles->enabled);
    EXPECT_LT(FlatDistance(figure->transform().position(), {0, 0, 4}), 0.01f);

    // One frame of 0.05 s is half the flash; the next two bring it to 0.15 s, past the tenth of a
    // second.
    engine_.Frame(0.05f);
    EXPECT_FALSE(scare->scareJumpCompleted);
    Run(0.1f);
    EXPECT_TRUE(scare->scareJumpCompleted);
    EXPECT_EQ(figure->transform().position(), rest);

    // Completed: both triggers are inert.
    voice->Stop();
    // The voice was stopped by hand first, as its long clip would still be playing and hide
    // whether this entry started it again.
    second->OnTriggerEnter(*visitor);
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_EQ(figure->transform().position(), rest);
}

}  // namespace
