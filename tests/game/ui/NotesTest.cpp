// The canvas switching of a chapter, the note reader it fills, and reading a note: the look ray finds
// it, the action opens the reader and pauses, the close button returns to play with the player's line
// after the last diary page in chapter 1.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace {

using engine::GameObject;
using engine::Text;
using Pomby::MenuManager;
using Pomby::PlayerManager;

// The six canvases in the order of the switching table.
constexpr std::array<const char*, 6> kCanvases = {"CanvasControls", "Canvas",          "CanvasNotes",
                                                  "CanvasSpyna",    "CanvasInventory", "CanvasSeifas"};

std::string CanvasYaml(const char* name) {
    return std::string("  - name: ") + name + R"(
    components:
      - Canvas: {}
      - CanvasScaler: {}
      - GraphicRaycaster: {}
)";
}

// A chapter: the hub with the canvases, the note reader and the subtitle line; the player with its
// camera looking along +z at a sheet of paper 1.2 units ahead, whose name and tag each test sets.
// Without the optional canvases the padlock, safe and settings views are left out.
std::string ChapterYaml(bool optionalCanvases) {
    std::string s = R"(objects:
  - name: Internal
    tag: Internal
    components:
      - GameplayTranslate: {}
      - SubtitlesTextManager: {infoTextField: /Subtitles}
      - GameplayControls: {}
      - Controls: {}
      - MenuManager:
          canvasStatic: /Canvas
          canvasNotes: /CanvasNotes
          canvasInventory: /CanvasInventory
          imageButtonE: /ButtonE
          buttonE: /ButtonE
          textButtonE: /ButtonE
)";
    if (optionalCanvases)
        s += R"(          canvasControls: /CanvasControls
          canvasSpynosAtrakinimas: /CanvasSpyna
          CanvasSeifoAtrakinimas: /CanvasSeifas
)";
    for (const char* name : kCanvases)
        if (optionalCanvases || (std::string(name) != "CanvasControls" &&
                                 std::string(name) != "CanvasSpyna" && std::string(name) != "CanvasSeifas"))
            s += CanvasYaml(name);
    s += R"(  - name: ButtonE
    components:
      - Image: {}
      - Button: {}
      - Text: {}
  - name: Subtitles
    components:
      - Text: {enabled: false}
  - name: TextHeaderNotes
    components:
      - Text: {}
  - name: TextTextNotes
    components:
      - Text: {}
  - name: TextShortNotes
    components:
      - Text: {}
  - name: Player
    tag: Player
    position: [0, 0.9, 0]
    components:
      - FirstPersonController: {}
      - PlayerManager: {}
    children:
      - name: MainCamera
        tag: MainCamera
        position: [0, 0.8, 0]
        components:
          - Camera: {}
  - name: Sheet
    tag: note
    layer: CamRayCast
    position: [0, 1.7, 1.2]
    components:
      - BoxCollider: {size: [0.3, 0.3, 0.02]}
)";
    return s;
}

std::shared_ptr<engine::AudioClip> Clip() {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->samples.assign(22050, 0.1f);
    return clip;
}

// Scene 2 is chapter 1, scene 3 chapter 2; "bare.yaml" lacks the optional canvases.
class NotesTest : public gametest::GameTest {
protected:
    NotesTest()
        : GameTest([](gametest::DataFolder& f) {
              f.FiveScenes(ChapterYaml(true));
              f.Write("scenes/bare.yaml", ChapterYaml(false));
          }) {
        engine::InstallPhysics(engine_);
    }

    // Loads a chapter by scene number, or the one without the optional canvases (-1), and runs it
    // into its first frames.
    void Load(int sceneNumber) {
        if (sceneNumber >= 0)
            engine_.LoadSceneNow(sceneNumber);
        else
            engine_.LoadSceneFileNow(engine_.dataRoot() / "scenes" / "bare.yaml");
        engine::Scene& s = *engine_.activeScene();
        GameObject* hub = s.Find("Internal");
        menu = hub->GetComponent<MenuManager>();
        gc = hub->GetComponent<Pomby::GameplayControls>();
        gt = hub->GetComponent<GameplayTranslate>();
        controls = hub->GetComponent<Pomby::Controls>();
        GameObject* player = s.Find("Player");
        pm = player->GetComponent<PlayerManager>();
        fps = player->GetComponent<Pomby::FirstPersonController>();
        sheet = s.Find("Sheet");
        subtitles = TextOf("Subtitles");
        // The voices come with a clip, so that playing them can be seen.
        voice = hub->AddComponent<engine::AudioSource>();
        voice->clip = Clip();
        menu->audioHellHouse = voice;
        paper = player->AddComponent<engine::AudioSource>();
        paper->clip = Clip();
        pm->note = paper;
        Frames(2);
    }

    void Frames(int n) { Step(n); }

    Text* TextOf(const char* name) const { return engine_.activeScene()->Find(name)->GetComponent<Text>(); }

    // Is the canvas live: drawing, scaling and taking input? Absent canvases read as off.
    bool Live(const char* name) const {
        GameObject* c = engine_.activeScene()->Find(name);
        if (!c) return false;
        const bool canvas = c->GetComponent<engine::Canvas>()->enabled;
        const bool scaler = c->GetComponent<engine::CanvasScaler>()->enabled;
        const bool input = c->GetComponent<engine::GraphicRaycaster>()->enabled;
        EXPECT_TRUE(canvas == scaler && scaler == input) << name << " is half on";
        return canvas && scaler && input;
    }
    void SetAllCanvases(bool on) const {
        for (const char* name : kCanvases)
            if (GameObject* c = engine_.activeScene()->Find(name)) {
                c->GetComponent<engine::Canvas>()->enabled = on;
                c->GetComponent<engine::CanvasScaler>()->enabled = on;
                c->GetComponent<engine::GraphicRaycaster>()->enabled = on;
            }
    }

    // Turns the sheet into the named note, lets the look ray find it, and presses the action.
    void Read(const std::string& name, const std::string& tag = "note") {
        sheet->name = name;
        sheet->tag = tag;
        Frames(1);
        pm->TakeAction();
    }
    bool Paused() const { return !controls->controlsActive && !fps->enableCamera; }

    MenuManager* menu = nullptr;
    Pomby::GameplayControls* gc = nullptr;
    GameplayTranslate* gt = nullptr;
    Pomby::Controls* controls = nullptr;
    PlayerManager* pm = nullptr;
    Pomby::FirstPersonController* fps = nullptr;
    GameObject* sheet = nullptr;
    Text* subtitles = nullptr;
    engine::AudioSource* voice = nullptr;
    engine::AudioSource* paper = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Switching

struct SwitchCase {
    const char* operation;
    std::array<bool, 6> live;  // controls, gameplay, notes, padlock, inventory, safe
};
const SwitchCase kSwitches[] = {
    {"ActivateCanvasGameplay", {false, true, false, false, false, false}},
    {"ActivateCanvasNotes", {false, false, true, false, false, false}},
    {"ActivateCanvasNotesShort", {false, false, true, false, false, false}},
    {"ActivateCanvasSpynosAtrakinimas", {false, false, false, true, false, false}},
    {"ActivateCanvasSeifoAtrakinimas", {false, false, false, false, false, true}},
    {"ActivateCanvasInventory", {false, false, false, false, true, false}},
    {"ActivateCanvasMenu", {true, true, false, false, false, false}},
};

// Each operation is reached by its bound name, as a button would; every canvas is first put in the
// opposite state, so a canvas the operation forgets to switch shows up.
TEST_F(NotesTest, EachSwitchLeavesItsCanvasesLiveAndTheOthersOff) {
    for (int sceneNumber : {2, -1}) {
        const bool optional = sceneNumber >= 0;
        SCOPED_TRACE(optional ? "all six canvases" : "no padlock, safe or settings canvas");
        Load(sceneNumber);
        EXPECT_TRUE(Live("Canvas")) << "a chapter starts on the gameplay canvas";
        EXPECT_FALSE(Live("CanvasNotes"));
        for (const SwitchCase& c : kSwitches) {
            SCOPED_TRACE(c.operation);
            const engine::OperationInfo* op = menu->type()->FindOperation(c.operation);
            ASSERT_NE(op, nullptr);
            for (bool before : {false, true}) {
                SetAllCanvases(before);
                op->call(*menu, engine::Value(1));
                for (size_t i = 0; i < kCanvases.size(); ++i) {
                    if (!engine_.activeScene()->Find(kCanvases[i])) continue;
                    EXPECT_EQ(Live(kCanvases[i]), c.live[i])
                        << kCanvases[i] << ", all " << before << " before";
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The note reader

TEST_F(NotesTest, LongNotesShowHeadingAndBodyInTheCurrentLanguage) {
    Load(2);
    Text* header = TextOf("TextHeaderNotes");
    Text* body = TextOf("TextTextNotes");
    Text* digits = TextOf("TextShortNotes");

    const char* english[] = {"July 3rd", "July 10th", "July 12th", "July 13th"};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        digits->enabled = true;
        menu->ActivateCanvasNotes(n);
        EXPECT_TRUE(header->enabled);
        EXPECT_TRUE(body->enabled);
        EXPECT_FALSE(digits->enabled);
        EXPECT_EQ(header->text, english[n - 1]);
    }
    EXPECT_EQ(body->text, gt->noteText4);
    EXPECT_NE(body->text.find("the code is in the chest"), std::string::npos) << body->text;

    // The texts are read when the note opens: a language chosen since then shows at once.
    gt->SetLanguage("de");
    menu->ActivateCanvasNotes(4);
    EXPECT_EQ(header->text, "13. Juli");
    EXPECT_EQ(body->text, gt->noteText4);
    menu->ActivateCanvasNotes(2);
    EXPECT_EQ(header->text, gt->noteHeaderText2);
    EXPECT_EQ(body->text, gt->noteText2);
    EXPECT_EQ(body->text.find("Strange things"), std::string::npos) << "still English";

    // Any other number opens the reader on what it showed last.
    for (int other : {0, 5, 7, -1}) {
        SCOPED_TRACE(other);
        menu->ActivateCanvasGameplay();
        menu->ActivateCanvasNotes(other);
        EXPECT_TRUE(Live("CanvasNotes"));
        EXPECT_TRUE(header->enabled);
        EXPECT_EQ(header->text, gt->noteHeaderText2);
        EXPECT_EQ(body->text, gt->noteText2);
    }
}

TEST_F(NotesTest, OnlyTheLastLongNoteOpenedDecidesTheSubtitle) {
    Load(2);
    struct Step {
        int note;
        bool subtitleAfter;
    };
    const Step steps[] = {{4, true}, {7, true}, {1, false}, {0, false}, {4, true}, {3, false}};
    for (const Step& s : steps) {
        menu->ActivateCanvasNotes(s.note);
        EXPECT_EQ(menu->showWhatHellHouseSubtitle, s.subtitleAfter) << "after note " << s.note;
    }
    // A short note leaves it alone.
    menu->ActivateCanvasNotes(4);
    menu->ActivateCanvasNotesShort(1);
    EXPECT_TRUE(menu->showWhatHellHouseSubtitle);
}

TEST_F(NotesTest, ShortNotesShowTheRunsCodes) {
    Load(2);
    Text* header = TextOf("TextHeaderNotes");
    Text* body = TextOf("TextTextNotes");
    Text* digits = TextOf("TextShortNotes");

    pm->requiredSeifoKodas = "0472";
    menu->ActivateCanvasNotesShort(1);
    EXPECT_FALSE(header->enabled);
    EXPECT_FALSE(body->enabled);
    EXPECT_TRUE(digits->enabled);
    EXPECT_EQ(digits->text, "0472");

    struct SafeCase {
        const char* code;
        const char* shown;
    };
    const SafeCase cases[] = {
        {"385", "30 80 50 "}, {"007", "00 00 70 "}, {"9124", "90 10 20 "},  // only the first three digits
    };
    for (const SafeCase& c : cases) {
        pm->requiredSeifoKodas2 = c.code;
        menu->ActivateCanvasNotesShort(2);
        EXPECT_EQ(digits->text, c.shown) << c.code;
        EXPECT_EQ(digits->text.size(), 9u);
    }

    // Any other number keeps the last line; a long note brings the heading and body back.
    menu->ActivateCanvasNotesShort(3);
    EXPECT_TRUE(Live("CanvasNotes"));
    EXPECT_EQ(digits->text, "90 10 20 ");
    menu->ActivateCanvasNotes(1);
    EXPECT_TRUE(header->enabled);
    EXPECT_TRUE(body->enabled);
    EXPECT_FALSE(digits->enabled);
}

// ---------------------------------------------------------------------------------------------
// Reading through the look ray and the action

TEST_F(NotesTest, LookingAtANoteOffersToReadIt) {
    Load(2);
    for (const char* tag : {"note", "note_short"}) {
        SCOPED_TRACE(tag);
        sheet->name = "note1";
        sheet->tag = tag;
        Frames(1);
        EXPECT_EQ(pm->noteRef.get(), sheet);
        EXPECT_TRUE(pm->hitActivated);
        EXPECT_EQ(pm->seeNote, std::string(tag) == "note");
        EXPECT_EQ(pm->seeNoteShort, std::string(tag) == "note_short");
        EXPECT_EQ(TextOf("ButtonE")->text, "Read");
        EXPECT_TRUE(TextOf("ButtonE")->enabled);
    }
    // Looking away forgets the note.
    sheet->transform().SetPosition({0, 1.7f, 5});
    Frames(1);
    EXPECT_EQ(pm->noteRef.get(), nullptr);
    EXPECT_FALSE(pm->seeNoteShort);
}

TEST_F(NotesTest, ReadingPausesAndClosingResumes) {
    Load(2);
    pm->requiredSeifoKodas2 = "516";
    struct Case {
        const char* name;
        const char* tag;
        const char* element;  // the reader's element that must show...
        std::string shown;    // ...this
    };
    const Case cases[] = {
        {"note3", "note", "TextHeaderNotes", gt->noteHeaderText3},
        {"noteshort2", "note_short", "TextShortNotes", "50 10 60 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read(c.name, c.tag);
        EXPECT_TRUE(paper->isPlaying());
        EXPECT_TRUE(Live("CanvasNotes"));
        EXPECT_FALSE(Live("Canvas"));
        EXPECT_TRUE(TextOf(c.element)->enabled);
        EXPECT_EQ(TextOf(c.element)->text, c.shown);
        EXPECT_FALSE(TextOf("ButtonE")->enabled) << "the prompt is hidden";
        EXPECT_TRUE(Paused());
        EXPECT_TRUE(pm->notesDialogActive);

        gc->HideDialogNotes();
        EXPECT_TRUE(Live("Canvas"));
        EXPECT_FALSE(Live("CanvasNotes"));
        EXPECT_FALSE(Paused());
        EXPECT_FALSE(pm->notesDialogActive);
        paper->Stop();
    }
}

TEST_F(NotesTest, ClosingNoteFourInChapterOneBringsThePlayersLineOnce) {
    Load(2);
    const std::string line = gt->hellHouseSubtitlesText;
    ASSERT_FALSE(line.empty());

    Read("note4");
    EXPECT_FALSE(subtitles->enabled) << "the line waits for the reader to close";
    gc->HideDialogNotes();
    EXPECT_TRUE(subtitles->enabled);
    EXPECT_EQ(subtitles->text, line);
    EXPECT_TRUE(voice->isPlaying());

    // Neither another note nor note 4 again brings it back.
    for (const char* name : {"note2", "note4"}) {
        SCOPED_TRACE(name);
        voice->Stop();
        subtitles->enabled = false;
        subtitles->text.clear();
        Read(name);
        gc->HideDialogNotes();
        EXPECT_FALSE(subtitles->enabled);
        EXPECT_EQ(subtitles->text, "");
        EXPECT_FALSE(voice->isPlaying());
        EXPECT_FALSE(Paused());
    }
}

TEST_F(NotesTest, NoteOneReadOverNoteFourTakesTheLineAway) {
    Load(2);
    Read("note4");
    // The ray keeps looking while the reader is open, so another note can be read over it.
    Read("note1");
    EXPECT_EQ(TextOf("TextHeaderNotes")->text, "July 3rd");
    gc->HideDialogNotes();
    EXPECT_FALSE(subtitles->enabled);
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_FALSE(menu->hellHouseText);
    EXPECT_FALSE(Paused()) << "one resume ends both pauses";
}

TEST_F(NotesTest, NoteFourInAnotherChapterBringsNoLine) {
    Load(3);
    Read("note4");
    gc->HideDialogNotes();
    EXPECT_FALSE(subtitles->enabled);
    EXPECT_FALSE(voice->isPlaying());
}

// A note whose name carries no number is a scene fault: it opens nothing and leaves the game running.
TEST_F(NotesTest, ANoteWithoutANumberOpensNothing) {
    Load(2);
    struct Case {
        const char* name;
        const char* tag;
    };
    const Case cases[] = {{"note", "note"},   {"noteA", "note"},           {"Letter", "note"},
                          {"note 2", "note"}, {"noteshort", "note_short"}, {"note2", "note_short"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read(c.name, c.tag);
        EXPECT_TRUE(Live("Canvas"));
        EXPECT_FALSE(Live("CanvasNotes"));
        EXPECT_FALSE(Paused());
        EXPECT_FALSE(pm->notesDialogActive);
        EXPECT_FALSE(paper->isPlaying());
    }
}

}  // namespace
