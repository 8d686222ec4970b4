// The first start's frame-rate calibration in a small chapter: which levels are measured, which one
// is stored, the skips when the rate crosses the target between levels, the muted sound, the overlay
// and its progress, and the end that marks the calibration done and goes back to the menu.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/audio/Audio.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/LayerCulling.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/player/PlayerManager.h"

namespace {

using engine::PlayerPrefs;
using engine::QualitySettings;
namespace Keys = Pomby::PrefKeys;

// A chapter with the player, its camera's culling and the loading overlay with its progress.
constexpr const char* kChapter = R"(
objects:
  - name: Internal
    tag: Internal
  - name: Player
    tag: Player
    components:
      - PlayerManager
    children:
      - name: Camera
        tag: MainCamera
        components:
          - Camera
          - AudioListener
          - LayerCulling: {layerCullDistances: [0, 20]}
  - name: CanvasLoading
    components:
      - Canvas
    children:
      - name: DialogLoading
        components: [Image: {enabled: false}]
      - name: TextLoading
        components: [Text: {enabled: false}]
      - name: CalibrationProgressFrame
        components: [Image: {enabled: false}]
      - name: CalibrationProgress
        components: [Image: {enabled: false, type: 3, fillAmount: 0}]
      - name: CalibrationLevelText
        components: [Text: {enabled: false}]
)";

// The frame rate the device would draw each quality level at, 0 Fastest to 5 Fantastic.
using Rates = std::array<float, 6>;

// The chapter is scene 2 of a build list of the test's own: only the game's numbered scenes calibrate,
// and the end of the calibration loads scene 0.
class CalibrationTest : public gametest::GameTest {
protected:
    CalibrationTest()
        : GameTest([](gametest::DataFolder& f) {
              f.Write("scenes/menu.yaml", "objects:\n  - name: Internal\n    tag: Internal\n");
              f.Write("scenes/chapter.yaml", kChapter);
              f.BuildList({"menu.yaml", "menu.yaml", "chapter.yaml"});
          }) {
        QualitySettings::SetQualityLevel(0);
        engine::AudioListener::SetVolume(1);
    }
    ~CalibrationTest() override {
        QualitySettings::SetQualityLevel(0);
        engine::AudioListener::SetVolume(1);
    }

    Pomby::PlayerManager* Start() {
        LoadNumbered(Pomby::Scenes::Chapter1);
        return Get<Pomby::PlayerManager>("Player");
    }

    // Runs frames whose time is that of the level being drawn, until the scene changes (the menu is
    // loaded) or the frame budget is spent. Records each level the first time it is drawn.
    void RunAt(const Rates& rates, int maxFrames = 20000) {
        engine::Scene* start = &scene();
        for (int i = 0; i < maxFrames && &scene() == start; ++i) {
            const int level = QualitySettings::GetQualityLevel();
            if (measured.empty() || measured.back() != level) measured.push_back(level);
            if (engine::AudioListener::volume() != 0.0f && i > 0) heardAt = i;
            Step(1, 1.0f / rates[static_cast<size_t>(level)]);
        }
    }

    std::vector<int> measured;  // levels in the order they were drawn
    int heardAt = -1;           // a frame during the calibration with the sound on, if any
};

struct Case {
    const char* what;
    Rates rates;
    int stored;
    std::vector<int> measured;
};

TEST_F(CalibrationTest, StoresTheBestLevelThatReachesTheTargetAfterTheLevelsItNeeds) {
    const std::vector<Case> cases = {
        {"60 everywhere: Good, Beautiful, Fantastic", {60, 60, 60, 60, 60, 60}, 5, {3, 4, 5}},
        {"25 everywhere: Good, Simple, Fast, then Fastest", {25, 25, 25, 25, 25, 25}, 0, {3, 2, 1}},
        {"30 at Good, not at Beautiful: Simple next, Good kept", {60, 60, 45, 35, 28, 20}, 3, {3, 4, 2}},
        {"Beautiful but not Fantastic: Simple next, Beautiful kept", {60, 60, 60, 50, 40, 24}, 4, {3, 4, 5, 2}},
        {"below at Good, 30 at Simple", {60, 50, 35, 28, 20, 15}, 2, {3, 2}},
        {"below at Good and Simple, 30 at Fast", {60, 40, 29, 20, 15, 10}, 1, {3, 2, 1}},
        {"below at Good, Simple and Fast", {45, 29, 25, 22, 20, 18}, 0, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        measured.clear();
        heardAt = -1;
        QualitySettings::SetQualityLevel(0);
        Pomby::PlayerManager* pm = Start();
        ASSERT_NE(pm, nullptr);
        RunAt(c.rates);
        EXPECT_EQ(measured, c.measured);
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_quality), c.stored);
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_QualityTested), 1);
        EXPECT_EQ(scene().buildIndex(), 0) << "the menu comes back";
        EXPECT_EQ(heardAt, -1) << "the sound stays off while measuring";
    }
}

TEST_F(CalibrationTest, ALevelIsAveragedOverNinetyNineWindowsOfATenthOfASecond) {
    Pomby::PlayerManager* pm = Start();
    // 50 frames a second: a window counts a tenth of a second of frames and closes on the next one.
    int frames = 0;
    while (!pm->qsGoodChecked && frames < 5000) {
        Step(1, 0.02f);
        ++frames;
    }
    ASSERT_TRUE(pm->qsGoodChecked);
    EXPECT_GE(frames, 99 * 6);
    EXPECT_LE(frames, 99 * 7 + 2);
    // 99 samples of 50 over 100 slots, the fraction dropped.
    EXPECT_EQ(pm->goodFps, 49);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4) << "Beautiful is measured next";
    EXPECT_TRUE(pm->calculationActive);
}

TEST_F(CalibrationTest, AnAverageOfExactlyTheTargetReachesIt) {
    Pomby::PlayerManager* pm = Start();
    pm->fpsArray.assign(100, 0.0f);
    for (int i = 1; i <= 99; ++i) pm->fpsArray[static_cast<size_t>(i)] = i <= 30 ? 31.0f : 30.0f;  // sum 3000
    EXPECT_EQ(pm->CalculateFps(), 30);
    pm->goodFps = 30;
    pm->SetQsAfterCalculation();
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_quality), 3);
    pm->goodFps = 29;
    pm->simpleFps = 30;
    pm->SetQsAfterCalculation();
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_quality), 2);
}

TEST_F(CalibrationTest, TheOverlayShowsTheLevelMeasuredAndAProgressThatOnlyGrows) {
    Start();
    for (const char* name : {"DialogLoading", "CalibrationProgressFrame", "CalibrationProgress"})
        EXPECT_TRUE(Get<engine::Image>(name)->enabled) << name;
    EXPECT_TRUE(Get<engine::Text>("TextLoading")->enabled);
    auto* bar = Get<engine::Image>("CalibrationProgress");
    auto* line = Get<engine::Text>("CalibrationLevelText");
    float last = -1;
    bool sawGood = false, sawBeautiful = false;
    engine::Scene* chapter = &scene();
    for (int i = 0; i < 1500; ++i) {
        Step(1, 1.0f / 60.0f);
        if (&scene() != chapter) break;
        EXPECT_GE(bar->fillAmount, last);
        last = bar->fillAmount;
        sawGood |= line->text.find("Good") != std::string::npos;
        sawBeautiful |= line->text.find("Beautiful") != std::string::npos;
    }
    EXPECT_TRUE(sawGood);
    EXPECT_TRUE(sawBeautiful);
    EXPECT_GT(last, 0.3f);
}

TEST_F(CalibrationTest, ACalibratedChapterAppliesTheStoredLevelAndMeasuresNothing) {
    PlayerPrefs::SetInt(Keys::skevan_QualityTested, 1);
    PlayerPrefs::SetInt(Keys::skevan_quality, 4);
    Pomby::PlayerManager* pm = Start();
    EXPECT_TRUE(pm->qsChecked);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    EXPECT_FLOAT_EQ(Get<engine::LayerCulling>("Camera")->distanceMultiplier, 1.75f);
    EXPECT_FLOAT_EQ(Get<engine::LayerCulling>("Camera")->CullDistance(1), 35.0f);
    for (const char* name : {"DialogLoading", "CalibrationProgress"})
        EXPECT_FALSE(Get<engine::Image>(name)->enabled) << name;
    Step(300);
    EXPECT_FALSE(pm->calculationActive);
    EXPECT_EQ(pm->goodFps, 0);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(scene().buildIndex(), Pomby::Scenes::Chapter1) << "no scene change";
}

TEST_F(CalibrationTest, ADamagedCalibrationMarkStillCalibratesInsteadOfHangingBehindTheOverlay) {
    PlayerPrefs::SetInt(Keys::skevan_QualityTested, 2);
    Start();
    RunAt({60, 60, 60, 60, 60, 60});
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_QualityTested), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_quality), 5);
}

}  // namespace
