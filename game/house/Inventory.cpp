/*
 * Keeps a row of item copies in step with what the player holds, and slides a camera along it.
 * AddItem appends a copy; RemoveItem takes one out, closes the gap and returns the view to the
 * first item. The arrow methods choose the item and set endMarker, while Update does the moving,
 * and only while inventoryActive is set. CheckItemName derives the shown name and the battery
 * button from the item at currentItemNo. Start must run first, since it records the camera
 * position that ResetItem restores.
 */
#include "game/house/Inventory.h"

#include <algorithm>
#include <array>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/house/ZibintuvelioBaterija.h"
#include "game/text/GameplayTranslate.h"

namespace Pomby {

namespace {

constexpr float kItemSpacing = 0.5f;
constexpr float kGlideRate = 10.0f;
constexpr const char* kBatteryCopy = "baterijaInv";
constexpr int kMaxSpareBatteries = 99;
constexpr const char* kFlashlightCopy = "zibintuvelisInv";

struct ItemKind {
    const char* item;     // the name AddItem takes
    const char* copyTag;  // the tag of the template and of its copies
    std::string GameplayTranslate::*name;
};

// A row beyond the tenth will not compile, and a size larger than the rows leaves null names,
// which the string comparisons below must not meet. A new kind also needs a scene object tagged
// with its copyTag, or AddItem finds nothing to copy.
const std::array<ItemKind, 10> kItems = {{
    {"saugiklis", "saugiklisInv", &GameplayTranslate::fuseText},
    {"raktas", "raktasInv", &GameplayTranslate::simpleKeyText},
    {"baterija", kBatteryCopy, &GameplayTranslate::batteryText},
    {"zibintuvelis", kFlashlightCopy, &GameplayTranslate::flashLightText},
    {"bronzinis_raktas", "bronzinis_raktasInv", &GameplayTranslate::bronzeKeyText},
    {"gear", "gearInv", &GameplayTranslate::gearText},
    {"varztas", "varztasInv", &GameplayTranslate::boltText},
    {"wheelas", "wheelasInv", &GameplayTranslate::wheelText},
    {"wire", "wireInv", &GameplayTranslate::wireText},
    {"kodas9", "kodas9Inv", &GameplayTranslate::woodenNumberText},
}};

const ItemKind* ByItemName(const std::string& item) {
    for (const ItemKind& k : kItems)
        if (item == k.item) return &k;
    return nullptr;
}

const ItemKind* ByCopyTag(const std::string& tag) {
    for (const ItemKind& k : kItems)
        if (tag == k.copyTag) return &k;
    return nullptr;
}

template <class T>
void SetEnabledOn(const engine::Scene& scene, const char* objectName, bool on) {
    if (engine::GameObject* o = scene.Find(objectName))
        if (auto* c = o->GetComponent<T>()) c->enabled = on;
}

void SetButtonEnabled(const engine::Scene& scene, const char* objectName, bool on) {
    SetEnabledOn<engine::Button>(scene, objectName, on);
    SetEnabledOn<engine::Image>(scene, objectName, on);
}

}  // namespace

void Inventory::Start() {
    if (engine::GameObject* o = scene().Find("CameraInventory"))
        inventoryCamera = o->GetComponent<engine::Camera>();
    if (engine::Transform* cam = CameraTransform()) {
        cameraPosInit = cam->localPosition();
        // Left at zero, endMarker would make the first Update of an open view pull the camera
        // towards its local origin.
        endMarker = cameraPosInit;
    }
    if (engine::GameObject* o = scene().Find("ItemNameText")) itemNameText = o->GetComponent<engine::Text>();
    if (engine::GameObject* hub = scene().FindWithTag(kInternal))
        gTranslate = hub->GetComponent<GameplayTranslate>();

    // The spare batteries brought from the last chapter. Each is an object, so the stored count is
    // clamped to what a player can gather (the house's batteries and one per rewarded advertisement):
    // a damaged or edited file must not turn into millions of objects.
    const int spare = std::clamp(engine::PlayerPrefs::GetInt(PrefKeys::skevan_has_batteries, 0), 0, kMaxSpareBatteries);
    // AddItem raises batteries for each one, so the stored count is not assigned as well. A stored
    // 3 gives three calls, and 120 gives 99.
    for (int i = 0; i < spare; ++i) AddItem("baterija");
    // Chapters 2 and 3 begin with the flashlight in hand.
    const int sceneNo = scene().buildIndex();
    if (sceneNo == Scenes::Chapter2 || sceneNo == Scenes::Chapter3) AddItem("zibintuvelis");
}

void Inventory::Update() {
    if (!inventoryActive) return;
    engine::Transform* cam = CameraTransform();
    if (!cam) return;
    // Covers a share of what is left each frame, so the glide slows as it arrives.
    const float t = std::min(1.0f, kGlideRate * engine::Time::deltaTime());
    // The cap at 1 makes a frame of 0.1 s or longer land on endMarker instead of going past it; a
    // frame of 0.02 s covers 0.2 of the way left.
    cam->SetLocalPosition(engine::Vector3::Lerp(cam->localPosition(), endMarker, t));
}

void Inventory::AddItem(const std::string& itemtype) {
    const ItemKind* kind = ByItemName(itemtype);
    if (!kind) return;
    // The string conversion makes this compare characters; two plain char pointers would compare
    // addresses.
    if (kind->copyTag == std::string(kBatteryCopy)) ++batteries;
    // The template and any earlier copy look the same; either will do.
    engine::GameObject* original = scene().FindWithTag(kind->copyTag);
    if (!original) return;
    engine::GameObject* copy = scene().Instantiate(*original, &transform());
    items.emplace_back(copy);
    // The new copy is already counted in size(), so the first lands at 0.5 and the third at 1.5,
    // the same places LayOut gives.
    copy->transform().SetLocalPosition({kItemSpacing * static_cast<float>(items.size()), 0, 0});
}

// Leaves the batteries field alone; UseBattery lowers it before calling here.
void Inventory::RemoveItem(const std::string& itemtype) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        engine::GameObject* copy = it->get();
        if (copy && copy->tag == itemtype) {
            scene().Destroy(copy);
            items.erase(it);
            // The erase has invalidated the iterator, so the loop must end here. This also limits
            // a call to one copy when several share the tag.
            break;
        }
    }
    LayOut();
    ResetItem();
}

// Derives each place from the list order: with copies at 0.5, 1.0 and 1.5, taking out the second
// moves the third to 1.0.
void Inventory::LayOut() {
    for (size_t k = 0; k < items.size(); ++k)
        if (engine::GameObject* copy = items[k].get())
            copy->transform().SetLocalPosition({kItemSpacing * static_cast<float>(k + 1), 0, 0});
}

void Inventory::MoveCameraRight() {
    // Also covers an empty list, where 1 >= 0 returns at once.
    if (currentItemNo >= static_cast<int>(items.size())) return;
    ++currentItemNo;
    CheckItemName();
    engine::Transform* cam = CameraTransform();
    engine::GameObject* current = items[static_cast<size_t>(currentItemNo - 1)].get();
    if (cam && current) {
        const engine::Vector3 p = cam->localPosition();
        endMarker = {current->transform().localPosition().x, p.y, p.z};
    }
}

void Inventory::MoveCameraLeft() {
    // Stepping back to item 1 aims at its x of 0.5, while ResetItem goes to cameraPosInit,
    // wherever the scene put the camera.
    if (currentItemNo < 2) return;
    --currentItemNo;
    CheckItemName();
    engine::Transform* cam = CameraTransform();
    engine::GameObject* current = items[static_cast<size_t>(currentItemNo - 1)].get();
    if (cam && current) {
        const engine::Vector3 p = cam->localPosition();
        endMarker = {current->transform().localPosition().x, p.y, p.z};
    }
}

void Inventory::CheckItemName() {
    if (items.empty()) {
        if (itemNameText) itemNameText->text.clear();
        return;
    }
    if (currentItemNo < 1 || currentItemNo > static_cast<int>(items.size())) return;
    engine::GameObject* current = items[static_cast<size_t>(currentItemNo - 1)].get();
    if (!current) return;
    const ItemKind* kind = ByCopyTag(current->tag);
    if (!kind) return;
    // Read now, so the name comes in the language chosen last.
    if (itemNameText && gTranslate) itemNameText->text = gTranslate.get()->*kind->name;
    // A battery change needs both halves: with a battery in front the flashlight must be held,
    // with the flashlight in front at least one battery copy. Other listed items hide the button.
    if (current->tag == kBatteryCopy)
        SetChangeBatteryButton(IsZibintuvelis());
    else if (current->tag == kFlashlightCopy)
        SetChangeBatteryButton(GetBatteriesCount() > 0);
    else
        HideUseBaterryButton();
}

void Inventory::CheckInventory() {
    const bool any = !items.empty();
    SetEnabledOn<engine::Text>(scene(), "EmptyInventoryText", !any);
    // With items the button shows for now; CheckItemName, which follows, settles it.
    SetChangeBatteryButton(any);
    SetButtonEnabled(scene(), "ButtonMoveLeft", any);
    SetButtonEnabled(scene(), "ButtonMoveRight", any);
}

void Inventory::ResetItem() {
    currentItemNo = 1;
    if (engine::Transform* cam = CameraTransform()) cam->SetLocalPosition(cameraPosInit);
    // The camera has just jumped, not glided. Without the same target here, Update would carry it
    // back towards the item chosen before.
    endMarker = cameraPosInit;
    CheckItemName();
}

// Works with either a battery or the flashlight in front, and takes the first battery copy in the
// row, which need not be the one in view. RemoveItem then sends the view back to item 1.
void Inventory::UseBattery() {
    if (items.empty() || currentItemNo < 1 || currentItemNo > static_cast<int>(items.size())) return;
    engine::GameObject* current = items[static_cast<size_t>(currentItemNo - 1)].get();
    if (!current || (current->tag != kBatteryCopy && current->tag != kFlashlightCopy)) return;
    // Without a battery copy there is nothing to put in; the count must not go below what is held.
    if (GetBatteriesCount() == 0) return;
    --batteries;
    RemoveItem(kBatteryCopy);
    if (engine::GameObject* hub = scene().FindWithTag(kInternal))
        if (auto* battery = hub->GetComponent<ZibintuvelioBaterija>()) battery->ResetTimer();
}

// Writes under the key that Start reads, so it has to run before the chapter is left if the
// batteries are to carry over.
void Inventory::SaveResources() {
    engine::PlayerPrefs::SetInt(PrefKeys::skevan_has_batteries, batteries);
}

// Counts the copies in the row, not the batteries field, and skips references that hold no object.
int Inventory::GetBatteriesCount() const {
    return static_cast<int>(
        std::count_if(items.begin(), items.end(),
                      [](const engine::Ref<engine::GameObject>& c) { return c && c->tag == kBatteryCopy; }));
}

bool Inventory::IsZibintuvelis() const {
    return std::any_of(items.begin(), items.end(), [](const engine::Ref<engine::GameObject>& c) {
        return c && c->tag == kFlashlightCopy;
    });
}

void Inventory::ShowUseBaterryButton() {
    SetChangeBatteryButton(true);
}

void Inventory::HideUseBaterryButton() {
    SetChangeBatteryButton(false);
}

void Inventory::SetChangeBatteryButton(bool on) {
    SetEnabledOn<engine::Text>(scene(), "TextChangeBattery", on);
    SetButtonEnabled(scene(), "ButtonChangeBattery", on);
}

engine::Transform* Inventory::CameraTransform() const {
    return inventoryCamera ? &inventoryCamera->transform() : nullptr;
}

void Inventory::Describe(engine::TypeBuilder<Inventory>& t) {
    using I = Inventory;
    t.Field("currentItemNo", &I::currentItemNo);
    t.Field("inventoryActive", &I::inventoryActive);
    t.Field("endMarker", &I::endMarker);
    t.Field("batteries", &I::batteries);
    t.Field("cameraPosInit", &I::cameraPosInit);
    t.Op("AddItem", &I::AddItem);
    t.Op("RemoveItem", &I::RemoveItem);
    t.Op("MoveCameraLeft", &I::MoveCameraLeft);
    t.Op("MoveCameraRight", &I::MoveCameraRight);
    t.Op("CheckItemName", &I::CheckItemName);
    t.Op("CheckInventory", &I::CheckInventory);
    t.Op("ResetItem", &I::ResetItem);
    t.Op("UseBattery", &I::UseBattery);
    t.Op("SaveResources", &I::SaveResources);
    t.Op("ShowUseBaterryButton", &I::ShowUseBaterryButton);
    t.Op("HideUseBaterryButton", &I::HideUseBaterryButton);
}

}  // namespace Pomby
