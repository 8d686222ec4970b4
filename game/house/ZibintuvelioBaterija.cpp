/*
 * Keeps the flashlight's segment count and shows it as a picture on the HUD. Fill is the one
 * method here that sets the count, and it updates the picture in the same call, so the two stay in
 * step for StartTimer, ResetTimer and ResumeTime. Awake must have found the indicator first, since
 * without it the picture calls do nothing.
 */
#include "game/house/ZibintuvelioBaterija.h"

#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/player/PlayerManager.h"

namespace Pomby {

namespace {
// Also the highest index into the six pictures of UpdateBatteryImage, so the two must change
// together.
constexpr int kFullPadalu = 5;
}  // namespace

void ZibintuvelioBaterija::Awake() {
    // Found before the call below, which hides the indicator through this reference.
    if (engine::GameObject* o = scene().Find("ImageBattery")) batteryImage = o->GetComponent<engine::Image>();
    SetStatusVisible(false);
}

void ZibintuvelioBaterija::Fill() {
    batteryPadalu = kFullPadalu;
    UpdateBatteryImage(batteryPadalu);
}

void ZibintuvelioBaterija::StartTimer() {
    // Whatever count the last chapter stored, a chapter begins with a full battery.
    Fill();
    if (engine::GameObject* player = scene().FindWithTag("Player"))
        if (auto* pm = player->GetComponent<PlayerManager>()) pm->IjungtiZibintuveli();
}

void ZibintuvelioBaterija::ShowBaterryStatus() {
    SetStatusVisible(true);
}

void ZibintuvelioBaterija::HideBaterryStatus() {
    SetStatusVisible(false);
}

void ZibintuvelioBaterija::ResetTimer() {
    Fill();
}

void ZibintuvelioBaterija::ResumeTime() {
    Fill();
}

void ZibintuvelioBaterija::UpdateBatteryImage(int padalu) {
    const std::string* pictures[] = {&batteryI, &batteryII, &batteryIII, &batteryIV, &batteryV, &batteryVI};
    // The range check must come before the lookup, because the count is used directly as the
    // index: 0 picks batteryI and 5 picks batteryVI.
    if (padalu < 0 || padalu > kFullPadalu || !batteryImage) return;
    batteryImage->sprite = *pictures[padalu];
}

void ZibintuvelioBaterija::SavePadalos() {
    engine::PlayerPrefs::SetInt(PrefKeys::skevan_zibintuvelis_padalu, batteryPadalu);
}

void ZibintuvelioBaterija::SetStatusVisible(bool on) {
    if (batteryImage) batteryImage->enabled = on;
    // The button is looked up again at each call, and is switched even when the indicator is
    // missing.
    if (engine::GameObject* o = scene().Find("ButtonFlashlight")) {
        if (auto* image = o->GetComponent<engine::Image>()) image->enabled = on;
        if (auto* button = o->GetComponent<engine::Button>()) button->enabled = on;
    }
}

void ZibintuvelioBaterija::Describe(engine::TypeBuilder<ZibintuvelioBaterija>& t) {
    using Z = ZibintuvelioBaterija;
    t.Field("batteryI", &Z::batteryI);
    t.Field("batteryII", &Z::batteryII);
    t.Field("batteryIII", &Z::batteryIII);
    t.Field("batteryIV", &Z::batteryIV);
    t.Field("batteryV", &Z::batteryV);
    t.Field("batteryVI", &Z::batteryVI);
    t.Field("batteryPadalu", &Z::batteryPadalu);
    t.Op("StartTimer", &Z::StartTimer);
    t.Op("ShowBaterryStatus", &Z::ShowBaterryStatus);
    t.Op("HideBaterryStatus", &Z::HideBaterryStatus);
    t.Op("ResetTimer", &Z::ResetTimer);
    t.Op("ResumeTime", &Z::ResumeTime);
    t.Op("PauseTime", &Z::PauseTime);
    t.Op("UpdateBatteryImage", &Z::UpdateBatteryImage);
    t.Op("SavePadalos", &Z::SavePadalos);
}

}  // namespace Pomby
