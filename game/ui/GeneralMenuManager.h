#pragma once
// The main menu's manager, on the menu scene's hub object Internal: every start of the menu, and on
// the game's very first start the first-run set-up (defaults, the language of the desktop, and the
// detour through chapter 1 where the frame rate decides the graphics quality). Also the menu's
// quality setters, which switch the fog with the level, and the sound button's two pictures.

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace Pomby {

class GeneralMenuManager : public engine::Component {
public:
    // Sprite names of the sound button "ButtonSound" (scene).
    std::string soundOn, soundOff;
    bool languageDialogActive = false, settingsDialogActive = false, rateDialogActive = false,
         loginDialogActive = false, dialogQuit = false, quitDialogActive = false, qualityDialogActive = false,
         prizeDialogActive = false;
    int currentScreenWidth = 0, currentScreenHeight = 0;  // long side, short side

    // The screen resolution adjustment, as in the chapters.
    void Awake() override;
    void Start() override;

    // Applies the stored level; a value outside 0 to 5 does nothing.
    void SetQuality();
    void ActivateSoundOnSprite();
    void ActivateSoundOffSprite();
    // Quality levels 0 to 5, stored; the fog is off for 0 to 2 and on for 3 to 5.
    void SetQsFastest();
    void SetQsFast();
    void SetQsSimple();
    void SetQsGood();
    void SetQsBeautiful();
    void SetQsFantastic();
    void SetQsLevel(int level);

    // The language code for the name the desktop gives its language ("Portuguese" is "pr"); English
    // for "Unknown" and every language the game does not have.
    static const char* LanguageCodeFor(const std::string& systemLanguage);

    static void Describe(engine::TypeBuilder<GeneralMenuManager>& t);

private:
    void SetSoundSprite(const std::string& sprite, float volume);
};

}  // namespace Pomby
