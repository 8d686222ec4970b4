/*
 * Gives every subsystem one definition of the preference keys, scene numbers and prompt kinds, as
 * inline constants. A saved preference is found by the exact text of its key, so changing a string
 * abandons whatever is already stored under the old one.
 */
#pragma once
// The keys of the preferences store, the scene numbers and the kinds of the action prompt, shared by
// every subsystem.
// The skevan_ family belongs to the menu, the chapters and the advertisements; the pomby_ family to the
// in-game dialogs only. Same-named keys of the two families are separate settings.

#include <array>


namespace Pomby {

namespace PrefKeys {
// Each constant is spelled exactly like its text, so one search finds both the uses in code and
// the stored key.
inline constexpr const char* skevan_firstTime = "skevan_firstTime";
inline constexpr const char* skevan_SoundEnabled = "skevan_SoundEnabled";
inline constexpr const char* skevan_sound_level = "skevan_sound_level";
inline constexpr const char* skevan_language = "skevan_language";
inline constexpr const char* skevan_quality = "skevan_quality";
inline constexpr const char* skevan_QualityTested = "skevan_QualityTested";
inline constexpr const char* skevan_resolution = "skevan_resolution";
inline constexpr const char* skevan_sensitivity = "skevan_sensitivity";
inline constexpr const char* skevan_mouseSmooth = "skevan_mouseSmooth";
inline constexpr const char* skevan_difficulty = "skevan_difficulty";
inline constexpr const char* skevan_lastscene = "skevan_lastscene";
inline constexpr const char* skevan_started_to_play = "skevan_started_to_play";
// A count, not a flag, despite its name: AdMobReward adds one to it for each reward.
inline constexpr const char* skevan_has_batteries = "skevan_has_batteries";
inline constexpr const char* skevan_zibintuvelis_padalu = "skevan_zibintuvelis_padalu";
inline constexpr const char* skevan_playClicked = "skevan_playClicked";
inline constexpr const char* skevan_rated = "skevan_rated";
inline constexpr const char* skevan_key_code_moveForward = "skevan_key_code_moveForward";
inline constexpr const char* skevan_key_code_moveBackward = "skevan_key_code_moveBackward";
inline constexpr const char* skevan_key_code_moveLeft = "skevan_key_code_moveLeft";
inline constexpr const char* skevan_key_code_moveRight = "skevan_key_code_moveRight";
inline constexpr const char* skevan_key_code_run = "skevan_key_code_run";
inline constexpr const char* skevan_key_code_crouch = "skevan_key_code_crouch";
inline constexpr const char* skevan_key_code_flashlight = "skevan_key_code_flashlight";
inline constexpr const char* skevan_key_code_inventory = "skevan_key_code_inventory";
inline constexpr const char* skevan_key_code_interact = "skevan_key_code_interact";
// Age writes "G", "PG", "T" or "MA" here. The advertisement gate also tests that the key is
// present.
inline constexpr const char* skevan_max_ad_content_rating = "skevan_max_ad_content_rating";
// 0 when the player agreed to tailored advertisements, 1 when the player declined or is under 16.
// The gate tests for presence, so a stored 0 and a missing key mean different things.
inline constexpr const char* skevan_npa = "skevan_npa";
// Age writes 1 here for players under 16. AdRequestConfiguration looks at this value first and
// lets npa decide only when it reads 0.
inline constexpr const char* skevan_tag_for_under_age_of_consent = "skevan_tag_for_under_age_of_consent";
// SoundEnabled, difficulty, playClicked and rated occur in both families; writing one leaves its
// namesake unchanged.
inline constexpr const char* pomby_SoundEnabled = "pomby_SoundEnabled";
inline constexpr const char* pomby_darkMode = "pomby_darkMode";
inline constexpr const char* pomby_difficulty = "pomby_difficulty";
inline constexpr const char* pomby_playClicked = "pomby_playClicked";
inline constexpr const char* pomby_rated = "pomby_rated";
inline constexpr const char* pomby_qsLevel = "pomby_qsLevel";
inline constexpr const char* pomby_qsLevelMax = "pomby_qsLevelMax";

// Holds each key above once, in the order of declaration: 28 of the skevan_ family and 7 of the
// pomby_ family. The size is written by hand, so a new key needs both an entry and a larger
// number. Too many entries fail to compile, but too few leave null pointers at the end, which a
// loop over the array would then meet.
inline constexpr std::array<const char*, 35> all = {
    skevan_firstTime,
    skevan_SoundEnabled,
    skevan_sound_level,
    skevan_language,
    skevan_quality,
    skevan_QualityTested,
    skevan_resolution,
    skevan_sensitivity,
    skevan_mouseSmooth,
    skevan_difficulty,
    skevan_lastscene,
    skevan_started_to_play,
    skevan_has_batteries,
    skevan_zibintuvelis_padalu,
    skevan_playClicked,
    skevan_rated,
    skevan_key_code_moveForward,
    skevan_key_code_moveBackward,
    skevan_key_code_moveLeft,
    skevan_key_code_moveRight,
    skevan_key_code_run,
    skevan_key_code_crouch,
    skevan_key_code_flashlight,
    skevan_key_code_inventory,
    skevan_key_code_interact,
    skevan_max_ad_content_rating,
    skevan_npa,
    skevan_tag_for_under_age_of_consent,
    pomby_SoundEnabled,
    pomby_darkMode,
    pomby_difficulty,
    pomby_playClicked,
    pomby_rated,
    pomby_qsLevel,
    pomby_qsLevelMax,
};
}  // namespace PrefKeys

namespace Scenes {
// The numbers run from 0 without gaps, so a scene number is valid when it is at least 0 and below
// Count. Adding a scene means raising Count as well.
inline constexpr int MainMenu = 0;
inline constexpr int OpeningRide = 1;
inline constexpr int Chapter1 = 2;
inline constexpr int Chapter2 = 3;
inline constexpr int Chapter3 = 4;
inline constexpr int Count = 5;
}  // namespace Scenes

// The kinds of the action prompt (MenuManager::ShowAction): each selects the action button's caption;
// the first two also take the state (open or close, on or off).
namespace Prompts {
// The kinds run from 1 to 22 without gaps, so 0 names no prompt.
inline constexpr int OpenClose = 1;
inline constexpr int OnOff = 2;
inline constexpr int TakeBattery = 3;
inline constexpr int TakeBronzeKey = 4;
inline constexpr int TakeFuse = 5;
inline constexpr int TakeFlashlight = 6;
inline constexpr int TakeKey = 7;
inline constexpr int InsertFuse = 8;
inline constexpr int Use = 9;
inline constexpr int Read = 10;
inline constexpr int TakeGear = 11;
inline constexpr int InsertGear = 12;
inline constexpr int Missing = 13;
inline constexpr int TakeWheel = 14;
inline constexpr int InsertWheel = 15;
inline constexpr int TakeBolt = 16;
inline constexpr int InsertBolt = 17;
inline constexpr int MissingBolt = 18;
inline constexpr int TakeWire = 19;
inline constexpr int InsertWire = 20;
inline constexpr int Take = 21;
inline constexpr int Insert = 22;
}  // namespace Prompts

// The name and tag of every scene's hub object.
inline constexpr const char* kInternal = "Internal";

}  // namespace Pomby
