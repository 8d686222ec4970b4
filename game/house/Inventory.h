#pragma once
// What the player carries. Each item is a copy of a template object of the scene, made a child of the
// object "Inventory" and laid out in a row along its local x axis (0.5 apart, the first at 0.5). The
// inventory view looks at the row through "CameraInventory", which glides from item to item on the
// arrow buttons, while "ItemNameText" names the item in front of it. The spare batteries are counted
// here too and carried to the next chapter through the preferences.
//
// Item names (AddItem) and the tags of their copies (RemoveItem): saugiklis fuse, raktas key,
// bronzinis_raktas bronze key, baterija battery, zibintuvelis flashlight, gear, varztas bolt,
// wheelas wheel, wire, kodas9 the wooden number 9.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

class GameplayTranslate;

namespace engine {
class Camera;
class Text;
}  // namespace engine

namespace Pomby {

class Inventory : public engine::Component {
public:
    // The item copies, in the order they were added.
    std::vector<engine::Ref<engine::GameObject>> items;
    // Position (from 1) of the item in front of the inventory camera.
    int currentItemNo = 1;
    // The view is open; set and cleared by PlayerManager.ActivateInventory / DeactivateInventory.
    bool inventoryActive = false;
    engine::Ref<engine::Camera> inventoryCamera;  // "CameraInventory"
    engine::Ref<engine::Text> itemNameText;       // "ItemNameText"
    engine::Ref<GameplayTranslate> gTranslate;    // on the hub object
    // Where the camera glides to, in its local frame.
    engine::Vector3 endMarker{};
    // Spare batteries held.
    int batteries = 0;
    engine::Vector3 cameraPosInit{};

    void Start() override;
    void Update() override;

    // An item name outside the item table adds nothing.
    void AddItem(const std::string& itemtype);
    // Takes a copy tag ("raktasInv"): the first copy carrying it goes. The view returns to the first
    // item whether or not anything was removed.
    void RemoveItem(const std::string& itemtype);
    void MoveCameraLeft();
    void MoveCameraRight();
    // Names the item in front of the camera and decides the "Change battery" button.
    void CheckItemName();
    // Sets the view up for empty or non-empty contents.
    void CheckInventory();
    // Back to the first item.
    void ResetItem();
    // Puts a spare battery into the flashlight.
    void UseBattery();
    // Stores the spare-battery count for the next chapter.
    void SaveResources();

    // Battery copies held.
    int GetBatteriesCount() const;
    // Is the flashlight among the items?
    bool IsZibintuvelis() const;
    void ShowUseBaterryButton();
    void HideUseBaterryButton();

    static void Describe(engine::TypeBuilder<Inventory>& t);

private:
    void LayOut();
    void SetChangeBatteryButton(bool on);
    engine::Transform* CameraTransform() const;
};

}  // namespace Pomby
