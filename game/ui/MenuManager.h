#pragma once
// The head-up display of a chapter: the action prompt (the E button), the hide button, the sound
// button's sprite, the in-game quality setters and the key-binding display. Lives on the hub object.

#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

class GameplayTranslate;

namespace engine {
class AudioSource;
class Canvas;
}  // namespace engine

namespace Pomby {

class MenuManager : public engine::Component {
public:
    // Screens switched by the canvas operations (scene).
    engine::Ref<engine::GameObject> canvasStatic, canvasNotes, canvasSpynosAtrakinimas, canvasInventory,
        CanvasSeifoAtrakinimas, canvasControls;
    // Sprite names of the sound button's two pictures (scene).
    std::string soundOn, soundOff;
    engine::Ref<engine::GameObject> imageButtonE;  // object with the E button's image
    engine::Ref<engine::GameObject> buttonE;       // object with the E button's button
    engine::Ref<engine::GameObject> textButtonE;   // object with the E button's caption
    engine::Ref<engine::GameObject> hideButton;    // object with an image and a button
    engine::Ref<engine::AudioSource> audioHellHouse;
    engine::Ref<GameplayTranslate> gTranslate;

    int currentScreenWidth = 0, currentScreenHeight = 0;
    bool hellHouseText = false;
    bool showWhatHellHouseSubtitle = false;
    bool languageDialogActive = false, settingsDialogActive = false, rateDialogActive = false,
         loginDialogActive = false, dialogQuit = false, quitDialogActive = false, qualityDialogActive = false,
         prizeDialogActive = false;

    void Awake() override;
    void Start() override;

    void ShowAction(int type, bool state);
    void HideAction();
    void ShowHide();
    void HideHide();
    void ActivateSoundOnSprite();
    void ActivateSoundOffSprite();
    void SetQsFastest();
    void SetQsFast();
    void SetQsSimple();
    void SetQsGood();
    void SetQsBeautiful();
    void SetQsFantastic();
    void SetKeyBingings();  // sic: the name the scenes bind
    void ShowSubtitles();
    // Canvas switching: which screens are live.
    void ActivateCanvasGameplay();
    // The note reader with long note 1 to 4 (heading and body) or short note 1 or 2 (a line of
    // digits); any other number shows the reader with the texts it held last.
    void ActivateCanvasNotes(int noteNo);
    void ActivateCanvasNotesShort(int noteNo);
    void ActivateCanvasSpynosAtrakinimas();  // the padlock close-up
    void ActivateCanvasSeifoAtrakinimas();   // the safe close-up
    void ActivateCanvasInventory();
    void ActivateCanvasMenu();

    // The render resolution asked for at creation on a screen of width x height: phones with a big
    // screen draw at 1280 on the long side, mid-sized ones at 80 %, small ones are left alone
    // (nullopt). A portrait reading is turned so that the width is the long side.
    struct ScreenSize {
        int width = 0, height = 0;
    };
    static std::optional<ScreenSize> AdjustedResolution(int width, int height, bool landscape);
    // Reads the screen as the long side by the short one into width/height and asks for the
    // adjusted render resolution; both the menu's and the chapter's manager do this on waking.
    static void FitScreen(int& width, int& height);

    static void Describe(engine::TypeBuilder<MenuManager>& t);

private:
    void ShowCanvases(bool controls, bool gameplay, bool notes, bool padlock, bool inventory, bool safe);
};

}  // namespace Pomby
