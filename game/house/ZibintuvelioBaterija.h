#pragma once
// The flashlight battery (zibintuvelio baterija) on the hub object: the battery indicator of the HUD
// and its segment count (padalos, segments). The battery is always full: it has 5 segments at every
// moment of play and never drains, so pausing and switching the light only keep it full. The light
// itself is PlayerManager's flashlight.

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {
class Image;
}  // namespace engine

namespace Pomby {

class ZibintuvelioBaterija : public engine::Component {
public:
    // The indicator's sprites for 0, 1, 2, 3, 4 and 5 segments.
    std::string batteryI, batteryII, batteryIII, batteryIV, batteryV, batteryVI;
    // Segments in the battery.
    int batteryPadalu = 5;
    engine::Ref<engine::Image> batteryImage;  // "ImageBattery"

    // Finds the indicator and hides it with the flashlight button before any Start, so that a
    // chapter whose player shows them at its own start is not undone by the order of starts.
    void Awake() override;

    // Full battery, full picture, the light on.
    void StartTimer();
    // The indicator and the flashlight button appear.
    void ShowBaterryStatus();
    void HideBaterryStatus();
    // A spare battery went in.
    void ResetTimer();
    // The light came on again, or the game resumed with it on.
    void ResumeTime();
    // The light went off, or the game paused with it on: the battery keeps its segments.
    void PauseTime() {}
    // The picture for 0..5 segments; any other count leaves it as it is.
    void UpdateBatteryImage(int padalu);
    // Stores the segment count for the next chapter.
    void SavePadalos();

    static void Describe(engine::TypeBuilder<ZibintuvelioBaterija>& t);

private:
    void Fill();
    void SetStatusVisible(bool on);
};

}  // namespace Pomby
