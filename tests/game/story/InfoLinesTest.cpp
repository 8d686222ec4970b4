/*
 * Checks the two text lines on a small hand-built scene: a line is shown by ShowText, counts its
 * time frame by frame and hides its element when the time is over. The info line stays for two
 * seconds, the subtitle line for five. The fixture builds the hub and the two text elements, and a
 * test adds its own objects before calling Start, which runs the start code and one frame. The
 * voice triggers write to the same subtitle element, taking their words from the hub's text table,
 * and a last test covers a sound played by a named operation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameTest.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Ui.h"
#include "game/story/InfoTextManager.h"
#include "game/story/SoundAmbientManager.h"
#include "game/story/VoiceTriggers.h"
#include "game/text/GameplayTranslate.h"
#include "game/text/TextTypes.h"

using namespace engine;
using Pomby::InfoTextManager;
using Pomby::SubtitlesTextManager;

namespace {

// The samples must not be empty, so that a source is still playing when it is checked right after
// the trigger.
std::shared_ptr<AudioClip> OneSecondClip() {
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(22050, 0.1f);
    return clip;
}

// A hub with both lines: the info line finds "TextInfo" itself, the subtitle line is given its
// element. Frames are a quarter second so the clock lands on 2.0 s and 5.0 s exactly.
class InfoLinesTest : public gametest::GameTest {
protected:
    // A quarter is exact in binary, so adding frames gives no rounding error and the checks right
    // at a limit are reliable.
    static constexpr float kFrame = 0.25f;
    Scene* scene = nullptr;
    GameplayTranslate* texts = nullptr;
    InfoTextManager* infoLine = nullptr;
    SubtitlesTextManager* subtitleLine = nullptr;
    Text* info = nullptr;
    Text* subtitles = nullptr;

    InfoLinesTest() {
        scene = &NewScene();
        GameObject* hub = scene->CreateGameObject("Internal");
        hub->tag = "Internal";
        texts = hub->AddComponent<GameplayTranslate>();
        infoLine = hub->AddComponent<InfoTextManager>();
        subtitleLine = hub->AddComponent<SubtitlesTextManager>();
        info = scene->CreateGameObject("TextInfo")->AddComponent<Text>();
        subtitles = scene->CreateGameObject("TextSubtitles")->AddComponent<Text>();
        // Both elements start hidden, so one found enabled later was switched on by the code under
        // test.
        info->enabled = subtitles->enabled = false;
        subtitleLine->infoTextField = subtitles;
    }

    void Start() {
        engine_.StartScene();
        engine_.Frame(kFrame);
    }
    // Runs whole frames until the time is reached: 2.0 s makes eight frames, 1.25 s five.
    void Wait(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) engine_.Frame(kFrame);
    }
};

TEST_F(InfoLinesTest, InfoHidesAfterTwoSecondsAndSubtitlesAfterFive) {
    Start();
    EXPECT_EQ(infoLine->infoTextField.get(), info) << "looked up by name at start";
    infoLine->ShowText("Door stuck.");
    subtitleLine->ShowText("Hello .. Is there anyone at home?");
    EXPECT_TRUE(info->enabled);
    EXPECT_TRUE(subtitles->enabled);
    EXPECT_TRUE(infoLine->isShowing);

    Wait(2.0f);
    EXPECT_TRUE(info->enabled) << "exactly 2.0 s is not yet over";
    engine_.Frame(kFrame);
    EXPECT_FALSE(info->enabled);
    EXPECT_FALSE(infoLine->isShowing);
    EXPECT_TRUE(subtitles->enabled);

    // 2.0 + 0.25 + 2.75 = 5.0 s, exactly the limit, where the line is still shown; the next frame
    // hides it.
    Wait(2.75f);  // 5.0 s after showing
    EXPECT_TRUE(subtitles->enabled);
    engine_.Frame(kFrame);
    EXPECT_FALSE(subtitles->enabled);
    EXPECT_FALSE(subtitleLine->isShowing);
    // Hiding only disables the element; the words stay in it.
    EXPECT_EQ(info->text, "Door stuck.");
    EXPECT_EQ(subtitles->text, "Hello .. Is there anyone at home?");
}

TEST_F(InfoLinesTest, ANewSubtitleRestartsTheTimeEvenAfterHiding) {
    Start();
    subtitleLine->ShowText("first");
    Wait(4.0f);
    subtitleLine->ShowText("second");
    Wait(4.0f);  // 8 s after the first, 4 s after the second
    EXPECT_TRUE(subtitles->enabled);
    EXPECT_EQ(subtitles->text, "second");
    // 5.25 s after the second text, just past its limit.
    Wait(1.25f);
    EXPECT_FALSE(subtitles->enabled);

    subtitleLine->ShowText("third");  // from idle back to showing
    EXPECT_TRUE(subtitles->enabled);
    EXPECT_EQ(subtitles->text, "third");
}

TEST_F(InfoLinesTest, AnInfoLineWithoutItsElementStillRuns) {
    info->gameObject().SetActive(false);  // not found at start
    Start();
    infoLine->ShowText("Requires key.");
    Wait(3.0f);
    // With no element to write to, the line still counts its two seconds and returns to idle.
    EXPECT_FALSE(infoLine->isShowing);
}

struct VoiceCase {
    const char* trigger;
    const char* audioField;
    // A pointer to the table's member rather than a copy of the text, so the expected words are
    // read after the language has changed.
    std::string GameplayTranslate::*line;
    bool withAudio;
};

// Each trigger is tried with and without a sound, because the audio field may be left unset and
// the subtitle must appear either way. Types and fields are reached by name through the registry.
TEST_F(InfoLinesTest, VoiceTriggersSpeakOnceAndSwitchThemselvesOff) {
    const VoiceCase cases[] = {
        {"TriggerPlayerText", "audioFinal", &GameplayTranslate::finalSubtitlesText, false},
        {"TriggerPlayerText", "audioFinal", &GameplayTranslate::finalSubtitlesText, true},
        {"TriggerStrangerVoice", "audioStranger", &GameplayTranslate::finalStrangerSubtitlesText, false},
        {"TriggerStrangerVoice", "audioStranger", &GameplayTranslate::finalStrangerSubtitlesText, true},
    };
    GameObject* walker = scene->CreateGameObject("Walker");
    auto* walkerBody = walker->AddComponent<BoxCollider>();
    std::vector<std::pair<GameObject*, AudioSource*>> triggers;
    for (const VoiceCase& c : cases) {
        GameObject* o = scene->CreateGameObject(c.trigger);
        o->AddComponent<BoxCollider>()->isTrigger = true;
        Component* t = o->AddComponent(c.trigger);
        ASSERT_NE(t, nullptr) << c.trigger;
        AudioSource* voice = nullptr;
        if (c.withAudio) {
            voice = scene->CreateGameObject("Voice")->AddComponent<AudioSource>();
            voice->clip = OneSecondClip();
            // The field takes the object that carries the source, not the source itself.
            t->type()->FindField(c.audioField)->set(*t, Value(&voice->gameObject()));
        }
        triggers.emplace_back(o, voice);
    }
    Start();
    // Switched after the start, so a trigger that had stored its words at the start would show the
    // wrong language.
    texts->SetLanguage("ru");
    for (size_t i = 0; i < triggers.size(); ++i) {
        const VoiceCase& c = cases[i];
        auto [o, voice] = triggers[i];
        // Cleared for each case, or the text of the trigger before could pass for this one's.
        subtitles->text.clear();
        subtitles->enabled = false;
        o->SendTriggerEnter(*walkerBody);
        EXPECT_EQ(subtitles->text, texts->*c.line) << c.trigger << " audio " << c.withAudio;
        EXPECT_TRUE(subtitles->enabled) << c.trigger;
        // The disabled collider is how a trigger keeps from speaking a second time.
        EXPECT_FALSE(o->GetComponent<BoxCollider>()->enabled) << c.trigger;
        if (voice) {
            EXPECT_TRUE(voice->isPlaying()) << c.trigger;
        }
    }
    // Guards the comparisons above: had the language stayed the same, they would pass without
    // proving anything about the switch.
    EXPECT_NE(texts->finalSubtitlesText, GameplayTranslate().finalSubtitlesText)
        << "the table did not switch";
}

TEST_F(InfoLinesTest, BlowSoundPlaysTheSourceOnItsObject) {
    GameObject* o = scene->CreateGameObject("Smugis");
    auto* audio = o->AddComponent<AudioSource>();
    audio->clip = OneSecondClip();
    Component* trigger = o->AddComponent("TriggerSmugisAudio");
    Start();
    // The start alone must not play the sound, or the check after the call would say nothing.
    EXPECT_FALSE(audio->isPlaying());
    trigger->type()->FindOperation("TriggerintiSmugisAudio")->call(*trigger, {});
    EXPECT_TRUE(audio->isPlaying());
}

}  // namespace
