// PlayerManager: the frame-rate calibration of the first start. Behind the loading overlay and with
// the sound muted, chapter 1 is drawn at the quality levels in turn (Good, then up to Beautiful and
// Fantastic while the target rate holds, else down to Simple and Fast); the best level that reaches
// the target is stored, and the main menu comes back. The overlay shows how far it has come.

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/LayerCulling.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/player/PlayerManager.h"

namespace Pomby {

namespace {

// Culling reaches further on the better levels.
constexpr std::array<float, engine::QualitySettings::kLevelCount> kCullingMultiplier = {1.0f,  1.1f,  1.25f,
                                                                                       1.5f, 1.75f, 2.0f};
constexpr std::array<const char*, engine::QualitySettings::kLevelCount> kLevelNames = {
    "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};

// The optional progress elements of the loading overlay.
constexpr const char* kProgressBar = "CalibrationProgress";
constexpr const char* kProgressFrame = "CalibrationProgressFrame";
constexpr const char* kProgressText = "CalibrationLevelText";
// Good, Beautiful, Fantastic, Simple and Fast: the most levels one calibration measures.
constexpr int kMeasuredLevels = 5;

bool Calibrated() {
    return engine::PlayerPrefs::GetInt(PrefKeys::skevan_QualityTested) == 1;
}

}  // namespace

void PlayerManager::ApplyQualityLevel(int level) {
    if (level < 0 || level >= engine::QualitySettings::kLevelCount) return;
    engine::QualitySettings::SetQualityLevel(level, true);
    if (engine::GameObject* camObj = scene().FindWithTag("MainCamera"))
        if (auto* culling = camObj->GetComponent<engine::LayerCulling>()) {
            culling->SetDistanceMultiplier(kCullingMultiplier[static_cast<size_t>(level)]);
            culling->UpdateCulling();
        }
}

void PlayerManager::SetQsFastest() { ApplyQualityLevel(0); }
void PlayerManager::SetQsFast() { ApplyQualityLevel(1); }
void PlayerManager::SetQsSimple() { ApplyQualityLevel(2); }
void PlayerManager::SetQsGood() { ApplyQualityLevel(3); }
void PlayerManager::SetQsBeautiful() { ApplyQualityLevel(4); }
void PlayerManager::SetQsFantastic() { ApplyQualityLevel(5); }

// Slot 0 is never written, so the samples are averaged over one slot more than they fill.
int PlayerManager::CalculateFps() const {
    if (fpsCounts <= 0) return 0;
    const float sum = std::accumulate(fpsArray.begin(), fpsArray.end(), 0.0f);
    return static_cast<int>(sum / static_cast<float>(fpsCounts));
}

void PlayerManager::SetQsAfterCalculation() {
    int level = 0;
    if (fantasticFps >= optimalFps)
        level = 5;
    else if (beautifulFps >= optimalFps)
        level = 4;
    else if (goodFps >= optimalFps)
        level = 3;
    else if (simpleFps >= optimalFps)
        level = 2;
    else if (fastFps >= optimalFps)
        level = 1;
    engine::PlayerPrefs::SetInt(PrefKeys::skevan_quality, level);
}

void PlayerManager::SetQuality() {
    calculationActive = false;
    fpsCountsActual = 0;
    qsChecked = true;
    SetQsAfterCalculation();
    const int level = engine::PlayerPrefs::GetInt(PrefKeys::skevan_quality);
    std::fprintf(stderr, "graphics test: %s kept\n",
                 kLevelNames[static_cast<size_t>(std::clamp(level, 0, 5))]);
    engine::PlayerPrefs::SetInt(PrefKeys::skevan_QualityTested, 1);
    engine::PlayerPrefs::Save();
    engine::SceneManager::LoadScene(Scenes::MainMenu);
}

void PlayerManager::ActivateFpsCalculation() {
    calculationActive = true;
    fpsCountsActual = 0;
}

void PlayerManager::CalibrationStep() {
    // A stored value other than 0 or 1 (a damaged file) calibrates too rather than leave the player
    // behind the overlay for good.
    if (!qsChecked && !Calibrated()) {
        engine::AudioListener::SetVolume(0);
        CalibrationLevelSteps();
    }
    if (calculationActive) CalibrationSample();
    if (!qsChecked) ShowCalibrationProgress(true);
}

void PlayerManager::CalibrationLevelSteps() {
    using Setter = void (PlayerManager::*)();
    // One level's step: start measuring it when nothing is measured, or take its average when its
    // measurement is complete. Returns the average then, else nothing.
    auto step = [this](Setter setter, int& result) {
        if (!calculationActive) {
            (this->*setter)();
            ActivateFpsCalculation();
            return false;
        }
        if (fpsCountsActual != fpsCounts - 1) return false;
        result = CalculateFps();
        // One line a level on the error stream, so a slow first start can be told from a hang and
        // the figures compared with what the level really draws.
        const int measured = engine::QualitySettings::GetQualityLevel();
        if (measured >= 0 && measured < engine::QualitySettings::kLevelCount)
            std::fprintf(stderr, "graphics test: %s %d frames a second\n",
                         kLevelNames[static_cast<size_t>(measured)], result);
        calculationActive = false;
        fpsCountsActual = 0;
        return true;
    };

    if (!qsGoodChecked && step(&PlayerManager::SetQsGood, goodFps)) {
        qsGoodChecked = true;
        // Below the target at Good: the better levels are not tried.
        if (goodFps < optimalFps) qsBeautifulChecked = qsFantasticChecked = true;
    }
    if (!qsBeautifulChecked && qsGoodChecked && step(&PlayerManager::SetQsBeautiful, beautifulFps)) {
        qsBeautifulChecked = true;
        if (beautifulFps < optimalFps) qsFantasticChecked = true;
    }
    if (!qsFantasticChecked && qsBeautifulChecked && qsGoodChecked &&
        step(&PlayerManager::SetQsFantastic, fantasticFps)) {
        qsFantasticChecked = true;
        if (fantasticFps >= optimalFps) {
            qsSimpleChecked = qsFastChecked = qsFastestChecked = true;
            SetQuality();
        }
    }
    if (!qsSimpleChecked && qsGoodChecked && qsBeautifulChecked && step(&PlayerManager::SetQsSimple, simpleFps)) {
        qsSimpleChecked = true;
        if (simpleFps >= optimalFps) {
            qsFastChecked = qsFastestChecked = true;
            SetQuality();
        }
    }
    if (!qsFastChecked && qsSimpleChecked && qsGoodChecked && qsBeautifulChecked &&
        step(&PlayerManager::SetQsFast, fastFps)) {
        qsFastChecked = true;
        SetQuality();
    }
}

void PlayerManager::CalibrationSample() {
    if (m_timeCounter < m_refreshTime) {
        ++m_frameCounter;
        m_timeCounter += engine::Time::deltaTime();
        return;
    }
    m_lastFramerate = static_cast<float>(m_frameCounter) / m_timeCounter;
    if (m_lastFramerate <= 1.0f) {
        // Too slow to count: the window stays open and grows by this frame.
        ++m_frameCounter;
        m_timeCounter += engine::Time::deltaTime();
        return;
    }
    ++fpsCountsActual;
    if (fpsCountsActual < fpsCounts && fpsCountsActual < static_cast<int>(fpsArray.size()))
        fpsArray[static_cast<size_t>(fpsCountsActual)] = static_cast<float>(static_cast<int>(m_lastFramerate));
    else {
        calculationActive = false;
        fpsCountsActual = 0;
    }
    m_frameCounter = 0;
    m_timeCounter = 0;
}

// Ten to thirty seconds of a still overlay would read as a hang: a bar fills over the levels (a
// skipped level counts as done) and a line names the level being measured.
void PlayerManager::ShowCalibrationProgress(bool shown) {
    engine::Scene& s = scene();
    engine::GameObject* bar = s.Find(kProgressBar);
    engine::GameObject* line = s.Find(kProgressText);
    auto* image = bar ? bar->GetComponent<engine::Image>() : nullptr;
    auto* text = line ? line->GetComponent<engine::Text>() : nullptr;
    if (image) image->enabled = shown;
    if (text) text->enabled = shown;
    if (engine::GameObject* frame = s.Find(kProgressFrame))
        if (auto* frameImage = frame->GetComponent<engine::Image>()) frameImage->enabled = shown;
    if (!shown) return;

    const int done = (qsGoodChecked ? 1 : 0) + (qsBeautifulChecked ? 1 : 0) + (qsFantasticChecked ? 1 : 0) +
                     (qsSimpleChecked ? 1 : 0) + (qsFastChecked ? 1 : 0);
    const float level = calculationActive && fpsCounts > 1
                            ? static_cast<float>(fpsCountsActual) / static_cast<float>(fpsCounts - 1)
                            : 0.0f;
    const float progress = std::clamp((static_cast<float>(done) + level) / kMeasuredLevels, 0.0f, 1.0f);
    if (image) image->fillAmount = progress;
    if (text) {
        const int measured = engine::QualitySettings::GetQualityLevel();
        const std::string name =
            calculationActive && measured >= 0 && measured < engine::QualitySettings::kLevelCount
                ? kLevelNames[static_cast<size_t>(measured)]
                : "";
        text->text = (name.empty() ? std::string("Graphics test") : "Graphics test: " + name) + "  " +
                     std::to_string(static_cast<int>(progress * 100.0f)) + "%";
    }
}

}  // namespace Pomby
