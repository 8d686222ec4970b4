// The dialog machinery on a small fixture: what showing and hiding switch, what they leave alone, and
// the choice highlight read from the store each time.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Ui.h"
#include "game/ui/Dialogs.h"

namespace {

using namespace engine;
namespace D = Pomby::Dialogs;
using K = D::Kind;

class DialogMachinery : public ::testing::Test {
protected:
    DialogMachinery() {
        RegisterUiTypes(engine.types());
        // One object per kind, every component off as a scene builds a hidden dialog; the text
        // element's object also carries an image that no list names.
        Make<Image>("Background");
        Make<Text>("Caption")->text = "Quit?";
        GameObject* caption = scene.Find("Caption");
        caption->AddComponent<Image>()->enabled = true;  // not the dialog's: must stay as it is
        GameObject* ok = scene.CreateGameObject("ButtonOk");
        ok->AddComponent<Image>()->enabled = false;
        ok->AddComponent<Button>()->enabled = false;
        Make<Toggle>("ToggleDark");
        Make<Slider>("SliderLook")->value = 0.25f;
        GameObject* year = scene.CreateGameObject("InputYear");
        year->AddComponent<InputField>()->enabled = false;
        year->AddComponent<Image>()->enabled = false;
        Make<Dropdown>("DropdownLevel");
    }

    template <class T>
    T* Make(const char* name) {
        T* c = scene.CreateGameObject(name)->AddComponent<T>();
        c->enabled = false;
        return c;
    }
    template <class T>
    bool On(const char* name) {
        return scene.Find(name)->GetComponent<T>()->enabled;
    }
    // Every component of the fixture, on or off, in a fixed order.
    std::vector<bool> States() {
        std::vector<bool> out;
        for (GameObject* o : scene.AllObjects())
            for (const auto& c : o->components()) out.push_back(c->enabled);
        return out;
    }

    PrefsStore prefs_;  // the test's own, in memory
    Engine engine{EngineConfig{}, &prefs_};
    Scene& scene = engine.NewEmptyScene();
    static constexpr D::Element kDialog[] = {
        {"Background", K::Image},      {"Caption", K::Text},        {"ButtonOk", K::Button},
        {"ToggleDark", K::Toggle},     {"SliderLook", K::Slider},   {"InputYear", K::InputField},
        {"InputYear", K::Image},       {"DropdownLevel", K::Dropdown}, {"NoSuchElement", K::Text},
    };
};

TEST_F(DialogMachinery, ShowEnablesWhatTheKindsNameAndHideDisablesExactlyTheSame) {
    const std::vector<bool> before = States();
    EXPECT_FALSE(D::IsShown(scene, kDialog));
    D::Show(scene, kDialog);
    EXPECT_TRUE(D::IsShown(scene, kDialog));
    EXPECT_TRUE(On<Image>("Background"));
    EXPECT_TRUE(On<Text>("Caption"));
    EXPECT_TRUE(On<Image>("ButtonOk"));
    EXPECT_TRUE(On<Button>("ButtonOk"));
    EXPECT_TRUE(On<Toggle>("ToggleDark"));
    EXPECT_TRUE(On<Slider>("SliderLook"));
    EXPECT_TRUE(On<InputField>("InputYear"));
    EXPECT_TRUE(On<Image>("InputYear"));
    EXPECT_TRUE(On<Dropdown>("DropdownLevel"));
    // Objects are never switched: every one is still active.
    for (GameObject* o : scene.AllObjects()) EXPECT_TRUE(o->activeSelf()) << o->name;

    D::Hide(scene, kDialog);
    EXPECT_FALSE(D::IsShown(scene, kDialog));
    // The image on the caption's object was on before and is on now: only listed parts are switched.
    EXPECT_EQ(States(), before);
}

TEST_F(DialogMachinery, TextsAndValuesStayAcrossHidingAndShowingAgain) {
    D::Show(scene, kDialog);
    scene.Find("Caption")->GetComponent<Text>()->text = "Quality: Good";
    scene.Find("SliderLook")->GetComponent<Slider>()->SetValue(0.8f);
    scene.Find("ToggleDark")->GetComponent<Toggle>()->SetIsOn(false);
    D::Hide(scene, kDialog);
    D::Show(scene, kDialog);
    EXPECT_EQ(scene.Find("Caption")->GetComponent<Text>()->text, "Quality: Good");
    EXPECT_FLOAT_EQ(scene.Find("SliderLook")->GetComponent<Slider>()->value, 0.8f);
    EXPECT_FALSE(scene.Find("ToggleDark")->GetComponent<Toggle>()->isOn);
}

TEST_F(DialogMachinery, ElementsAreFoundAtEachCallNotRemembered) {
    D::Show(scene, kDialog);
    D::Hide(scene, kDialog);
    // An element that appears later is switched by the next call; one that goes away is skipped.
    Make<Text>("NoSuchElement");
    GameObject* background = scene.Find("Background");
    background->SetActive(false);  // find by name sees active objects only
    D::Show(scene, kDialog);
    EXPECT_TRUE(On<Text>("NoSuchElement"));
    EXPECT_FALSE(background->GetComponent<Image>()->enabled);
    EXPECT_TRUE(On<Text>("Caption"));
}

TEST_F(DialogMachinery, HighlightTintsTheStoredChoiceAndReadsTheStoreEachTime) {
    constexpr std::array<const char*, 3> buttons = {"Easy", "Medium", "Hard"};
    for (const char* b : buttons) scene.CreateGameObject(b)->AddComponent<Image>()->color = Color(0.2f, 0.2f, 0.2f, 1);
    auto tints = [&] {
        std::vector<Color> out;
        for (const char* b : buttons) out.push_back(scene.Find(b)->GetComponent<Image>()->color);
        return out;
    };
    const Color orange = D::kButtonColorHighlighted, white = Color::white();
    EXPECT_EQ(orange, Color(1.0f, 0.47f, 0.015f, 1.0f));

    PlayerPrefs::SetInt("choice", 2);
    D::Highlight(scene, buttons, PlayerPrefs::GetInt("choice"));
    EXPECT_EQ(tints(), (std::vector<Color>{white, white, orange}));
    PlayerPrefs::SetInt("choice", 0);
    D::Highlight(scene, buttons, PlayerPrefs::GetInt("choice"));
    EXPECT_EQ(tints(), (std::vector<Color>{orange, white, white}));
    // A value that names no button leaves every one white.
    D::Highlight(scene, buttons, 7);
    EXPECT_EQ(tints(), (std::vector<Color>{white, white, white}));
}

TEST_F(DialogMachinery, InteractabilityIsSwitchedOnTheNamedWidgets) {
    constexpr std::array<const char*, 3> widgets = {"SliderLook", "ToggleDark", "DropdownLevel"};
    D::SetInteractable(scene, widgets, false);
    for (const char* w : widgets) EXPECT_FALSE(scene.Find(w)->GetComponent<Selectable>()->interactable) << w;
    D::SetInteractable(scene, widgets, true);
    for (const char* w : widgets) EXPECT_TRUE(scene.Find(w)->GetComponent<Selectable>()->interactable) << w;
}

}  // namespace
