/*
 * Checks MenuManager against small scenes built in code or from tiny data files, by calling its
 * methods and reading back the widgets, the stored preferences, the screen and the audio state.
 * Most HUD tests call Build, adjust the scene or the store, then call Run, because the menu reads
 * its starting state when the scene starts. The subtitle tests load numbered scenes instead, since
 * the line they check depends on which chapter is running. The resolution table needs no scene, as
 * it calls a static function.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/player/FirstPersonController.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

using namespace engine;
using Pomby::MenuManager;
namespace PrefKeys = Pomby::PrefKeys;

namespace {

// A chapter's hub with the HUD pieces MenuManager drives: the E button (image, button, caption),
// the hide button, the sound button, the gameplay and note canvases and the two look settings.
class HudTest : public gametest::GameTest {
protected:
    // These pointers belong to the scene of the latest Build. A test that calls Build again gets
    // new objects, so it must read them through these members and not through copies taken
    // earlier.
    Scene* scene = nullptr;
    GameObject* hub = nullptr;
    MenuManager* menu = nullptr;
    GameplayTranslate* texts = nullptr;
    GameObject* canvasStatic = nullptr;
    GameObject* canvasNotes = nullptr;
    Text* caption = nullptr;
    Image* eImage = nullptr;
    Button* eButton = nullptr;
    GameObject* hideButton = nullptr;
    Slider* sensitivity = nullptr;
    Toggle* smoothToggle = nullptr;
    Pomby::FirstPersonController* fpc = nullptr;


    // Adds the three components that the start test expects to be switched together: the canvas,
    // its scaler and the raycaster that lets it receive clicks.
    static GameObject* MakeCanvas(Scene& s, const std::string& name) {
        GameObject* c = s.CreateGameObject(name);
        c->AddComponent<Canvas>();
        c->AddComponent<CanvasScaler>();
        c->AddComponent<GraphicRaycaster>();
        return c;
    }

    // Makes a new scene but does not start it, so a test can still change widgets or look settings
    // that the menu will meet at its start.
    void Build() {
        scene = &NewScene();
        GameObject* player = scene->CreateGameObject("Player");
        player->tag = "Player";
        fpc = player->AddComponent<Pomby::FirstPersonController>();

        hub = scene->CreateGameObject("Internal");
        hub->tag = "Internal";
        texts = hub->AddComponent<GameplayTranslate>();
        hub->AddComponent<Pomby::SubtitlesTextManager>();
        hub->AddComponent<Pomby::GameplayControls>();

        canvasStatic = MakeCanvas(*scene, "Canvas");
        canvasNotes = MakeCanvas(*scene, "CanvasNotes");
        Transform* hud = &canvasStatic->transform();
        GameObject* e = scene->CreateGameObject("ButtonE", hud);
        eImage = e->AddComponent<Image>();
        eButton = e->AddComponent<Button>();
        caption = scene->CreateGameObject("TextButtonE", &e->transform())->AddComponent<Text>();
        hideButton = scene->CreateGameObject("ButtonHide", hud);
        hideButton->AddComponent<Image>();
        hideButton->AddComponent<Button>();
        // The menu is given no pointer to the sound button, the slider or the toggle, so it has to
        // find them itself. Keep their names and component types as they are.
        scene->CreateGameObject("ButtonSound", hud)->AddComponent<Image>();
        sensitivity = scene->CreateGameObject("SliderSensitivity", hud)->AddComponent<Slider>();
        smoothToggle = scene->CreateGameObject("ToggleMouseSmooth", hud)->AddComponent<Toggle>();

        // Added last, as it is created in a scene after the objects it points at.
        menu = hub->AddComponent<MenuManager>();
        // These references are set after AddComponent has returned, so nothing that runs inside
        // that call can use them.
        menu->canvasStatic = canvasStatic;
        menu->canvasNotes = canvasNotes;
        // The image and the button of the E prompt sit on one object, so both references name it;
        // the caption is on a child object and has its own.
        menu->imageButtonE = e;
        menu->buttonE = e;
        menu->textButtonE = &caption->gameObject();
        menu->hideButton = hideButton;
        // Plain marker names: the sound test compares the button's sprite with these two strings
        // and loads no picture.
        menu->soundOn = "sound_on";
        menu->soundOff = "sound_off";
    }

    // Starts the scene, then advances it by the given number of frames. Anything the start should
    // see has to be in place before this call.
    void Run(int frames = 1) {
        engine_.StartScene();
        Step(frames);
    }

    // Not the opposite of ButtonEHidden: with only some of the three parts enabled, both return
    // false, so a half-switched prompt fails either check.
    bool ButtonEShown() const { return eImage->enabled && eButton->enabled && caption->enabled; }
    bool ButtonEHidden() const { return !eImage->enabled && !eButton->enabled && !caption->enabled; }
};

// One expected caption. The state chooses between two texts for kinds such as 1 (Open or Close)
// and makes no difference for 9 (Use).
struct CaptionCase {
    int kind;
    bool state;
    const char* english;
};

TEST_F(HudTest, ShowActionCaptionsFollowKindAndState) {
    Build();
    Run();
    const std::vector<CaptionCase> cases = {
        {1, false, "Open"},         {1, true, "Close"},      {2, false, "Turn on"}, {2, true, "Turn off"},
        {3, false, "Take battery"}, {7, true, "Take key"},   {9, false, "Use"},     {9, true, "Use"},
        {10, false, "Read"},        {20, false, "Use wire"}, {21, false, "Take"},   {22, true, "Insert"},
    };
    for (const CaptionCase& c : cases) {
        // Hiding first means the shown check below proves that this ShowAction call enabled the
        // parts, not an earlier one.
        menu->HideAction();
        menu->ShowAction(c.kind, c.state);
        EXPECT_EQ(caption->text, c.english) << "kind " << c.kind << " state " << c.state;
        EXPECT_TRUE(ButtonEShown()) << "kind " << c.kind;
    }
}

TEST_F(HudTest, ShowActionOutsideTheKindsKeepsThePreviousCaption) {
    Build();
    Run();
    // Gives the caption a known text. The kinds below lie just outside 1 to 22 or far from it, so
    // each must leave "Use" in place while still showing the button.
    menu->ShowAction(9, false);
    for (int kind : {0, 23, -1, 100}) {
        menu->HideAction();
        EXPECT_TRUE(ButtonEHidden());
        menu->ShowAction(kind, true);
        EXPECT_EQ(caption->text, "Use") << "kind " << kind;
        EXPECT_TRUE(ButtonEShown()) << "kind " << kind;
    }
}

TEST_F(HudTest, ShowActionReadsTheCaptionInTheLanguageOfThatMoment) {
    Build();
    Run();
    menu->ShowAction(1, false);
    EXPECT_EQ(caption->text, "Open");
    texts->SetLanguage("de");
    // Guards the last check: if the German text were also "Open", a caption left over from the
    // first call would pass.
    ASSERT_NE(texts->openText, "Open");
    menu->ShowAction(1, false);
    EXPECT_EQ(caption->text, texts->openText);
}

TEST_F(HudTest, HideButtonShowsAndHidesImageAndButton) {
    Build();
    Run();
    // Hidden before shown, so that the second pair of checks cannot pass merely because the parts
    // started enabled.
    menu->HideHide();
    EXPECT_FALSE(hideButton->GetComponent<Image>()->enabled);
    EXPECT_FALSE(hideButton->GetComponent<Button>()->enabled);
    menu->ShowHide();
    EXPECT_TRUE(hideButton->GetComponent<Image>()->enabled);
    EXPECT_TRUE(hideButton->GetComponent<Button>()->enabled);
}

TEST_F(HudTest, SoundSpritesSwitchPictureAndListenerVolume) {
    Build();
    Run();
    Image* sound = scene->Find("ButtonSound")->GetComponent<Image>();
    // Off comes first so that the return to volume 1 is a real change from 0 and not the value the
    // listener already had.
    menu->ActivateSoundOffSprite();
    EXPECT_EQ(sound->sprite, "sound_off");
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    menu->ActivateSoundOnSprite();
    EXPECT_EQ(sound->sprite, "sound_on");
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(HudTest, QualitySettersSetTheLevelAndStoreNothing) {
    Build();
    Run();
    const std::vector<std::pair<const char*, int>> setters = {
        {"SetQsFantastic", 5}, {"SetQsFastest", 0}, {"SetQsFast", 1},
        {"SetQsSimple", 2},    {"SetQsGood", 3},    {"SetQsBeautiful", 4},
    };
    for (const auto& [op, level] : setters) {
        // The setters are reached by name through the type's operation table, so this also fails
        // when one is renamed or no longer registered. The null check must come before the call.
        const OperationInfo* info = menu->type()->FindOperation(op);
        ASSERT_NE(info, nullptr) << op;
        info->call(*menu, {});
        EXPECT_EQ(QualitySettings::GetQualityLevel(), level) << op;
    }
    // Checked after both the start and the six setters, so neither may write a quality key. The
    // level holds for the running game only.
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::skevan_quality));
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::pomby_qsLevel));
}

TEST_F(HudTest, StartSwitchesToTheGameplayCanvasWithoutTheOptionalOnes) {
    Build();
    // The HUD starts switched off and the note reader on; the start swaps them. The padlock, safe,
    // inventory and settings canvases are absent from this scene.
    canvasStatic->GetComponent<Canvas>()->enabled = false;
    Run();
    EXPECT_TRUE(canvasStatic->GetComponent<Canvas>()->enabled);
    EXPECT_TRUE(canvasStatic->GetComponent<CanvasScaler>()->enabled);
    EXPECT_TRUE(canvasStatic->GetComponent<GraphicRaycaster>()->enabled);
    EXPECT_FALSE(canvasNotes->GetComponent<Canvas>()->enabled);
    EXPECT_FALSE(canvasNotes->GetComponent<CanvasScaler>()->enabled);
    EXPECT_FALSE(canvasNotes->GetComponent<GraphicRaycaster>()->enabled);
}

// When changed is false the function returns no size, and the two new values are placeholders that
// are not compared.
struct ResolutionCase {
    int width, height;
    bool landscape;
    bool changed;
    int newWidth, newHeight;
};

// At 1280 or more the picture is 1280 wide with its shape kept. Above 800 both sides take 80
// percent with fractions dropped: 801x480 gives 640.8 and 384, so 640x384. At 800 nothing changes.
// In portrait the height is the long side and becomes the width: 1080x2340 gives 1280 by 1280 *
// 1080 / 2340 = 590.8, so 590.
TEST(MenuManagerResolution, BigScreensDrawAt1280AndMidSizedOnesAt80Percent) {
    const std::vector<ResolutionCase> cases = {
        {1920, 1080, true, true, 1280, 720}, {1280, 800, true, true, 1280, 800},
        {1024, 600, true, true, 819, 480},   {801, 480, true, true, 640, 384},
        {800, 480, true, false, 0, 0},       {1080, 2340, false, true, 1280, 590},
        {480, 800, false, false, 0, 0},
    };
    for (const ResolutionCase& c : cases) {
        auto size = MenuManager::AdjustedResolution(c.width, c.height, c.landscape);
        // Has to be an ASSERT: after a mismatch the size might be empty, and the lines below read
        // through it.
        ASSERT_EQ(size.has_value(), c.changed) << c.width << "x" << c.height;
        if (!size) continue;
        EXPECT_EQ(size->width, c.newWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size->height, c.newHeight) << c.width << "x" << c.height;
    }
}

TEST_F(HudTest, CreationRequestsTheAdjustedRenderResolution) {
    struct Case {
        int window[2];
        int render[2];
    };
    for (const Case& c :
         {Case{{1920, 1080}, {1280, 720}}, Case{{1024, 600}, {819, 480}}, Case{{800, 480}, {800, 480}}}) {
        // Screen state is static and outlives a scene, so without the reset a pass could see the
        // render size requested by the one before.
        Screen::Reset();
        Screen::SetWindowSize(c.window[0], c.window[1]);
        Build();
        engine_.StartScene();
        // The menu keeps the window's size here, not the reduced render size: 1920x1080 stays
        // recorded while drawing happens at 1280x720.
        EXPECT_EQ(menu->currentScreenWidth, c.window[0]);
        EXPECT_EQ(menu->currentScreenHeight, c.window[1]);
        EXPECT_EQ(Screen::width(), c.render[0]) << c.window[0];
        EXPECT_EQ(Screen::height(), c.render[1]) << c.window[0];
    }
}

TEST_F(HudTest, FirstChapterStartStoresTheLookDefaultsAndTurnsSmoothingOn) {
    Build();
    // Switched off without telling listeners, so nothing is stored by this line and the toggle
    // being on afterwards comes from the start.
    smoothToggle->SetIsOnWithoutNotify(false);
    Run();
    EXPECT_TRUE(PlayerPrefs::HasKey(PrefKeys::skevan_mouseSmooth));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::skevan_mouseSmooth), 1);
    EXPECT_TRUE(smoothToggle->isOn);
    EXPECT_TRUE(fpc->m_MouseLook.smooth);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::skevan_sensitivity), 0.3f);
    EXPECT_FLOAT_EQ(sensitivity->value, 0.3f);
}

TEST_F(HudTest, StoredLookSettingsAreShownAndApplied) {
    // A stored 0 is a choice and must stay apart from a missing key, which the test above sees
    // become 1.
    PlayerPrefs::SetInt(PrefKeys::skevan_mouseSmooth, 0);
    PlayerPrefs::SetFloat(PrefKeys::skevan_sensitivity, 0.7f);
    Build();
    // Set against the stored value, so it ends up false only if the start really applies the store
    // to the player.
    fpc->m_MouseLook.smooth = true;
    Run();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::skevan_mouseSmooth), 0);
    EXPECT_FALSE(smoothToggle->isOn);
    EXPECT_FALSE(fpc->m_MouseLook.smooth);
    EXPECT_FLOAT_EQ(sensitivity->value, 0.7f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::skevan_sensitivity), 0.7f);
}

// The defaults button stores the nine key names; the dialog then shows them with the placeholders
// emptied.
TEST_F(HudTest, KeyBindingDialogShowsTheStoredDefaults) {
    // The first column completes the object names, as in PlaceholderWalk and InputFieldWalk; the
    // second is the key name expected in that field.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Walk", "W"},   {"Backward", "S"},   {"Left", "A"},      {"Right", "D"},    {"Run", "LeftShift"},
        {"Crouch", "C"}, {"Flashlight", "F"}, {"Inventory", "I"}, {"Interact", "E"},
    };
    Build();
    std::vector<Text*> placeholders;
    std::vector<InputField*> fields;
    for (const auto& [part, key] : rows) {
        (void)key;
        auto* ph = scene->CreateGameObject("Placeholder" + part)->AddComponent<Text>();
        // Starts non-empty so that the emptying done by SetKeyBingings can be seen.
        ph->text = "type a key";
        placeholders.push_back(ph);
        fields.push_back(scene->CreateGameObject("InputField" + part)->AddComponent<InputField>());
    }
    Run();
    hub->GetComponent<Pomby::GameplayControls>()->SetDefaultBindings();
    // Storing and showing are separate steps: SetDefaultBindings writes the store, and the fields
    // change when SetKeyBingings reads it.
    EXPECT_EQ(fields[0]->text, "") << "the defaults button does not refresh the fields";
    menu->SetKeyBingings();
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(fields[i]->text, rows[i].second) << rows[i].first;
        EXPECT_EQ(placeholders[i]->text, "") << rows[i].first;
    }
    EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::skevan_key_code_run), "LeftShift");
    EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::skevan_key_code_interact), "E");
}

// Scene numbers need a build list: a data root whose scenes are tiny chapter hubs, with the game's own
// text data beside them.
const char* kSubtitleHub = R"(objects:
  - name: Internal
    tag: Internal
    components:
      - GameplayTranslate: {}
      - SubtitlesTextManager: {infoTextField: /Subtitles}
      - MenuManager: {}
  - name: Subtitles
    components:
      - Text: {enabled: false}
)";

class HellHouseSubtitle : public gametest::GameTest {
protected:
    HellHouseSubtitle() : GameTest([](gametest::DataFolder& f) { f.FiveScenes(kSubtitleHub); }) {}

    // Pointers into the scene loaded last; a further Load makes a new set.
    struct Chapter {
        MenuManager* menu;
        Text* subtitles;
        AudioSource* voice;
    };
    Chapter Load(int sceneNumber) {
        Scene* s = &LoadNumbered(sceneNumber);
        GameObject* hub = s->Find("Internal");
        auto* voice = hub->AddComponent<AudioSource>();
        voice->clip = std::make_shared<AudioClip>();
        // The clip needs samples for isPlaying to have something to report; their values do not
        // matter here.
        voice->clip->samples.assign(22050, 0.1f);
        auto* menu = hub->GetComponent<MenuManager>();
        menu->audioHellHouse = voice;
        return {menu, s->Find("Subtitles")->GetComponent<Text>(), voice};
    }
};

TEST_F(HellHouseSubtitle, ClosingNoteFourInChapterOnePlaysTheLineOnce) {
    // Scene number 2 is chapter one, the one scene here in which the line may play.
    Chapter c = Load(2);
    const std::string line = c.menu->gTranslate->hellHouseSubtitlesText;

    // Closing a note other than 4 shows nothing.
    c.menu->showWhatHellHouseSubtitle = false;
    c.menu->ShowSubtitles();
    EXPECT_FALSE(c.subtitles->enabled);

    // Two flags work together: this one asks for the line, and hellHouseText records that it has
    // played. The call clears the first and sets the second.
    c.menu->showWhatHellHouseSubtitle = true;  // note 4 was opened
    c.menu->ShowSubtitles();
    EXPECT_TRUE(c.subtitles->enabled);
    EXPECT_EQ(c.subtitles->text, line);
    EXPECT_TRUE(c.voice->isPlaying());
    EXPECT_TRUE(c.menu->hellHouseText);
    EXPECT_FALSE(c.menu->showWhatHellHouseSubtitle);

    // Opening note 4 again and closing it: nothing new.
    c.voice->Stop();
    // Undone by hand so that a subtitle or voice seen after the next call could only come from
    // that call. hellHouseText stays true, and that is what blocks the repeat.
    c.subtitles->enabled = false;
    c.subtitles->text.clear();
    c.menu->showWhatHellHouseSubtitle = true;
    c.menu->ShowSubtitles();
    EXPECT_FALSE(c.subtitles->enabled);
    EXPECT_EQ(c.subtitles->text, "");
    EXPECT_FALSE(c.voice->isPlaying());
}

TEST_F(HellHouseSubtitle, OtherChaptersNeverPlayIt) {
    for (int sceneNumber : {1, 3, 4}) {
        Chapter c = Load(sceneNumber);
        // The request is set just as in chapter one, so only the scene number can hold the line
        // back. hellHouseText must stay false too, as nothing was played.
        c.menu->showWhatHellHouseSubtitle = true;
        c.menu->ShowSubtitles();
        EXPECT_FALSE(c.subtitles->enabled) << "scene " << sceneNumber;
        EXPECT_FALSE(c.voice->isPlaying()) << "scene " << sceneNumber;
        EXPECT_FALSE(c.menu->hellHouseText) << "scene " << sceneNumber;
    }
}

}  // namespace
