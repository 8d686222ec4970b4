// The inventory: filling it at chapter start, adding and removing copies of the item templates, the
// row layout, the view's arrows, names and "Change battery" button, and the two keys from the look
// ray to the doors they open.

#include "game/house/Inventory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HouseTest.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/house/Door.h"
#include "game/player/PlayerManager.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace {

using engine::GameObject;
using Pomby::Inventory;
using Pomby::PlayerManager;

// Adds readers for the row and the view's widgets to the chapter fixture. Load must run first in
// each test: inv_ and pm_ are null until then, and each load finds them anew, so a test that loads
// several times fetches its objects again after each one.
class InventoryTest : public housetest::ItemsChapterTest {
protected:
    // The copies' x positions in row order. Unlike Tags, it reads through each reference without
    // checking it, so call it only while every copy in the row still exists.
    std::vector<float> Xs() const {
        std::vector<float> out;
        for (const auto& item : inv_->items) out.push_back(item->transform().localPosition().x);
        return out;
    }
    std::string ItemName() const { return Get<engine::Text>("ItemNameText")->text; }
    // The offer is made of three components on two objects, which have to switch together. A
    // mismatch is recorded as a failure without stopping the test, and the text's state is
    // returned as the answer.
    bool ChangeBatteryShown() const {
        const bool text = Get<engine::Text>("TextChangeBattery")->enabled;
        const bool button = Get<engine::Button>("ButtonChangeBattery")->enabled;
        const bool image = Get<engine::Image>("ButtonChangeBattery")->enabled;
        EXPECT_EQ(text, button);
        EXPECT_EQ(text, image);
        return text;
    }
};

// --- Chapter start ---------------------------------------------------------------------------------

TEST_F(InventoryTest, ChapterStartRefillsFromTheStoredBatteriesAndGivesTheFlashlightInChapters2And3) {
    // One chapter start: the scene number, the battery count stored beforehand, and the copy tags
    // expected in row order.
    struct Case {
        int scene;
        int stored;
        std::vector<std::string> tags;
    };
    // Scene numbers run one ahead of the chapters in the test's name, so the flashlight comes with
    // scenes 3 and 4. It follows the batteries in the row. Scene 2 gives only what is stored,
    // which is why the other tests load it.
    const Case cases[] = {
        {2, 0, {}},
        {2, 2, {"baterijaInv", "baterijaInv"}},
        {3, 2, {"baterijaInv", "baterijaInv", "zibintuvelisInv"}},
        {4, 0, {"zibintuvelisInv"}},
        {4, 1, {"baterijaInv", "zibintuvelisInv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        SCOPED_TRACE(c.stored);
        // Has to be written before Load, because the inventory reads the count while the chapter
        // starts.
        engine::PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_has_batteries, c.stored);
        Load(c.scene);
        EXPECT_EQ(Tags(), c.tags);
        EXPECT_EQ(inv_->batteries, c.stored);
        for (size_t k = 0; k < inv_->items.size(); ++k) {
            GameObject* copy = inv_->items[k].get();
            EXPECT_EQ(copy->transform().parent(), &inv_->transform());
            // The row starts half a unit from the inventory's origin, not on it: index 0 stands at
            // 0.5, index 2 at 1.5.
            EXPECT_FLOAT_EQ(copy->transform().localPosition().x, 0.5f * static_cast<float>(k + 1));
            EXPECT_FLOAT_EQ(copy->transform().localPosition().y, 0.0f);
            EXPECT_FLOAT_EQ(copy->transform().localPosition().z, 0.0f);
        }
        // The templates stay where they were: copies are made, not the templates moved.
        EXPECT_EQ(Obj("BatteryTemplate")->transform().parent(), &Obj("Templates")->transform());
    }
}

// --- Adding and removing ---------------------------------------------------------------------------

TEST_F(InventoryTest, EachItemNameAddsACopyOfItsTemplateNamedInEnglish) {
    struct Case {
        const char* item;
        const char* copyTag;
        const char* shown;
    };
    const Case cases[] = {
        {"saugiklis", "saugiklisInv", "Fuse"},
        {"raktas", "raktasInv", "Simple key"},
        {"baterija", "baterijaInv", "Battery"},
        {"zibintuvelis", "zibintuvelisInv", "Flashlight"},
        {"bronzinis_raktas", "bronzinis_raktasInv", "Bronze key"},
        {"gear", "gearInv", "Gear"},
        {"varztas", "varztasInv", "Bolt"},
        {"wheelas", "wheelasInv", "Wheel"},
        {"wire", "wireInv", "Wire"},
        {"kodas9", "kodas9Inv", "Wooden number"},
    };
    // No batteries are stored here, so the row starts empty and the spare count can be compared
    // with batteriesAdded from zero.
    Load(2);
    int batteriesAdded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        if (std::string(c.item) == "baterija") ++batteriesAdded;
        const int before = static_cast<int>(inv_->items.size());
        inv_->AddItem(c.item);
        ASSERT_EQ(static_cast<int>(inv_->items.size()), before + 1);
        EXPECT_EQ(inv_->items.back()->tag, c.copyTag);
        EXPECT_EQ(inv_->batteries, batteriesAdded) << "only batteries are counted";
        // currentItemNo counts from 1, so before + 1 selects the copy just added: with three held
        // before, the new one is number 4. The name is then asked for explicitly, as setting the
        // field alone writes no text.
        inv_->currentItemNo = before + 1;
        inv_->CheckItemName();
        EXPECT_EQ(ItemName(), c.shown);
    }
    // The template's own pose beyond the position is carried over to the copy.
    for (const auto& item : inv_->items) {
        // BatteryTemplate is the one template in the scene with a rotation, 90 degrees about y, so
        // its copy is the one that can show whether the pose came along.
        if (item->tag == "baterijaInv") {
            EXPECT_NEAR(item->transform().localEulerAngles().y, 90.0f, 0.01f);
        }
    }
}

TEST_F(InventoryTest, NamesOutsideTheItemTableAddNothing) {
    // One stored battery gives both the row and the count a known value other than zero, so a
    // wrong addition or a reset would show. The names below differ from real ones by case, by the
    // copy suffix, or altogether: matching is exact.
    engine::PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_has_batteries, 1);
    Load(2);
    for (const char* name : {"Baterija", "BATERIJA", "baterijaInv", "raktasInv", "key", ""}) {
        SCOPED_TRACE(name);
        inv_->AddItem(name);
        EXPECT_EQ(Tags(), std::vector<std::string>{"baterijaInv"});
        EXPECT_EQ(inv_->batteries, 1);
    }
}

TEST_F(InventoryTest, RemovingTheMiddleItemClosesTheGapAndReturnsToTheFirstItem) {
    Load(2);
    for (const char* item : {"raktas", "gear", "wire"}) inv_->AddItem(item);
    // Taken before the removal, since afterwards the row no longer leads to this copy.
    GameObject* gear = inv_->items[1].get();
    inv_->MoveCameraRight();
    inv_->MoveCameraRight();
    ASSERT_EQ(inv_->currentItemNo, 3);
    inv_->RemoveItem("gearInv");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"raktasInv", "wireInv"}));
    // The wire slides from 1.5 to 1.0 to fill the gear's place. Both values are exact in binary,
    // so plain equality works.
    EXPECT_EQ(Xs(), (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(inv_->currentItemNo, 1);
    // The view is closed, so the camera has not followed the two moves; endMarker had gone to x
    // 1.5 and is what shows the return to the start.
    EXPECT_EQ(Get<engine::Camera>("CameraInventory")->transform().localPosition(), inv_->cameraPosInit);
    EXPECT_EQ(inv_->endMarker, inv_->cameraPosInit);
    EXPECT_EQ(ItemName(), "Simple key");
    // The copy outlives RemoveItem until the next frame, so a Ref can still be made from the
    // pointer here. The Ref turns false once the object is destroyed, which a raw pointer could
    // not tell.
    engine::Ref<GameObject> removed = gear;
    Step();
    EXPECT_FALSE(removed) << "the copy is destroyed";
}

TEST_F(InventoryTest, RemovingGoesByCopyTagAndTakesOnlyTheFirstMatch) {
    Load(2);
    for (const char* item : {"baterija", "raktas", "baterija"}) inv_->AddItem(item);
    // Both batteries carry the same tag, so the tags alone cannot say which one was removed; the
    // pointer identifies the survivor.
    GameObject* secondBattery = inv_->items[2].get();
    inv_->RemoveItem("baterija");  // an item name, not a copy tag: matches nothing
    EXPECT_EQ(inv_->items.size(), 3u);
    inv_->RemoveItem("baterijaInv");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"raktasInv", "baterijaInv"}));
    EXPECT_EQ(inv_->items[1].get(), secondBattery);
    EXPECT_EQ(inv_->batteries, 2) << "removal alone does not touch the spare-battery count";
}

TEST_F(InventoryTest, RemovingAnItemNotHeldStillReturnsTheViewToTheFirstItem) {
    Load(2);
    inv_->AddItem("gear");
    inv_->AddItem("wire");
    inv_->MoveCameraRight();
    ASSERT_EQ(inv_->currentItemNo, 2);
    // Nothing matches, yet the selection goes from 2 to 1 and the name is rewritten from the
    // wire's to the gear's. Callers cannot count on the view staying put after a removal that
    // found nothing.
    inv_->RemoveItem("raktasInv");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"gearInv", "wireInv"}));
    EXPECT_EQ(inv_->currentItemNo, 1);
    EXPECT_EQ(ItemName(), "Gear");
}

// --- The view --------------------------------------------------------------------------------------

TEST_F(InventoryTest, ArrowsStepThroughTheRowAndStopAtItsEnds) {
    Load(2);
    for (const char* item : {"gear", "varztas", "wheelas"}) inv_->AddItem(item);
    engine::Transform& cam = Get<engine::Camera>("CameraInventory")->transform();
    // A copy of the position, in line with the first item at x 0.5. Moves change only the x of
    // endMarker, so y and z are compared with this throughout.
    const engine::Vector3 start = cam.localPosition();

    inv_->MoveCameraLeft();  // already on the first
    EXPECT_EQ(inv_->currentItemNo, 1);
    EXPECT_EQ(inv_->endMarker, start);

    inv_->MoveCameraRight();
    EXPECT_EQ(inv_->currentItemNo, 2);
    EXPECT_EQ(ItemName(), "Bolt");
    // The target follows the item number at half a unit each: number 2 gives 1.0, number 3 gives
    // 1.5.
    EXPECT_EQ(inv_->endMarker, (engine::Vector3{1.0f, start.y, start.z}));
    inv_->MoveCameraRight();
    inv_->MoveCameraRight();  // already on the last
    EXPECT_EQ(inv_->currentItemNo, 3);
    EXPECT_EQ(ItemName(), "Wheel");
    EXPECT_EQ(inv_->endMarker, (engine::Vector3{1.5f, start.y, start.z}));

    // One step back from 3 lands on 2, so the extra press at the right end was not counted.
    inv_->MoveCameraLeft();
    EXPECT_EQ(inv_->currentItemNo, 2);
    EXPECT_EQ(inv_->endMarker, (engine::Vector3{1.0f, start.y, start.z}));
}

TEST_F(InventoryTest, CameraGlidesOnlyWhileTheViewIsOpen) {
    Load(2);
    inv_->AddItem("gear");
    inv_->AddItem("wire");
    engine::Transform& cam = Get<engine::Camera>("CameraInventory")->transform();
    inv_->MoveCameraRight();
    Step(10);
    EXPECT_EQ(cam.localPosition(), inv_->cameraPosInit) << "closed view: the camera stays";

    // Set directly instead of opening the view through the player, so that only the glide is under
    // test.
    inv_->inventoryActive = true;
    Step();
    // One frame covers a sixth of the way (10 x 1/60).
    EXPECT_NEAR(cam.localPosition().x, 0.5f + 0.5f / 6.0f, 1e-4f);
    const float afterOne = cam.localPosition().x;
    Step();
    // Each frame covers a sixth of what is left: the first moves 0.5 / 6 = 0.083, the second 0.417
    // / 6 = 0.069.
    EXPECT_LT(cam.localPosition().x - afterOne, afterOne - 0.5f) << "the glide slows as it arrives";
    // Two seconds of frames. The remainder shrinks by 5/6 each time, so it ends far below the
    // tolerance, though it need never reach 1.0 exactly.
    Step(120);
    EXPECT_NEAR(cam.localPosition().x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(cam.localPosition().y, inv_->cameraPosInit.y);
    EXPECT_FLOAT_EQ(cam.localPosition().z, inv_->cameraPosInit.z);
}

TEST_F(InventoryTest, OpeningTheViewWithNothingHeldShowsOnlyTheEmptyText) {
    Load(2);
    pm_->ActivateInventory();
    EXPECT_TRUE(inv_->inventoryActive);
    EXPECT_TRUE(Get<engine::Text>("EmptyInventoryText")->enabled);
    EXPECT_EQ(ItemName(), "");
    EXPECT_FALSE(ChangeBatteryShown());
    for (const char* arrow : {"ButtonMoveLeft", "ButtonMoveRight"}) {
        SCOPED_TRACE(arrow);
        EXPECT_FALSE(Get<engine::Button>(arrow)->enabled);
        EXPECT_FALSE(Get<engine::Image>(arrow)->enabled);
    }
    // Closed and reopened in the same scene, so the second opening has to turn back on the arrows
    // that the first one hid.
    pm_->DeactivateInventory();

    // With something held, the same view shows the arrows and the item, not the empty text.
    inv_->AddItem("gear");
    pm_->ActivateInventory();
    EXPECT_FALSE(Get<engine::Text>("EmptyInventoryText")->enabled);
    EXPECT_EQ(ItemName(), "Gear");
    EXPECT_TRUE(Get<engine::Button>("ButtonMoveLeft")->enabled);
    EXPECT_TRUE(Get<engine::Image>("ButtonMoveRight")->enabled);
    EXPECT_FALSE(ChangeBatteryShown()) << "a gear takes no battery";
}

TEST_F(InventoryTest, ChangeBatteryIsOfferedOnlyWhenABatteryCanGoIntoTheFlashlight) {
    struct Case {
        std::vector<const char*> items;
        int current;
        bool shown;
    };
    // The offer needs both a battery and a flashlight in the row, and one of the two selected. The
    // last row holds both and fails on the selection alone.
    const Case cases[] = {
        {{"baterija"}, 1, false},                 // chapter 1 before the flashlight is found
        {{"baterija", "zibintuvelis"}, 1, true},  // on the battery
        {{"baterija", "zibintuvelis"}, 2, true},  // on the flashlight
        {{"zibintuvelis"}, 1, false},             // no battery to put in
        {{"zibintuvelis", "raktas"}, 2, false},   // any other item
        {{"baterija", "zibintuvelis", "gear"}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items.size() << " items, current " << c.current);
        Load(2);
        for (const char* item : c.items) inv_->AddItem(item);
        // As the view opens: CheckInventory, then CheckItemName settles the button.
        inv_->CheckInventory();
        inv_->CheckItemName();
        while (inv_->currentItemNo < c.current) inv_->MoveCameraRight();
        // The selection was reached by the arrows, so this also shows that each move settles the
        // button again.
        EXPECT_EQ(ChangeBatteryShown(), c.shown);
    }
}

TEST_F(InventoryTest, ItemNamesComeInTheLanguageChosenLast) {
    Load(2);
    inv_->AddItem("baterija");
    inv_->AddItem("zibintuvelis");
    Texts().SetLanguage("de");
    inv_->ResetItem();
    EXPECT_EQ(ItemName(), Texts().batteryText);
    // Guards the comparison above, which would also pass if the text table had stayed in English.
    EXPECT_NE(ItemName(), "Battery");
    inv_->MoveCameraRight();
    EXPECT_EQ(ItemName(), Texts().flashLightText);
    EXPECT_NE(ItemName(), "Flashlight");
    Texts().SetLanguage("en");
    // A move is enough to pick up the new language; names are looked up when shown, not kept with
    // the copy.
    inv_->MoveCameraLeft();
    EXPECT_EQ(ItemName(), "Battery");
}

TEST_F(InventoryTest, ArrowButtonsOfTheHubMoveTheView) {
    Load(2);
    inv_->AddItem("gear");
    inv_->AddItem("wire");
    auto* controls = Get<Pomby::GameplayControls>("Internal");
    // Called directly, because the arrow buttons in this scene have no onClick of their own.
    controls->MoveInventoryCameraRight();
    EXPECT_EQ(inv_->currentItemNo, 2);
    controls->MoveInventoryCameraLeft();
    EXPECT_EQ(inv_->currentItemNo, 1);

    pm_->ActivateInventory();
    ASSERT_TRUE(pm_->inventoryDialogActive);
    controls->HideDialogInventory();
    EXPECT_FALSE(inv_->inventoryActive);
    EXPECT_FALSE(pm_->inventoryDialogActive);
    EXPECT_TRUE(Get<engine::Camera>("MainCamera")->enabled);
}

TEST_F(InventoryTest, SaveResourcesStoresTheSpareBatteryCount) {
    engine::PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_has_batteries, 1);
    Load(2);
    inv_->AddItem("baterija");
    inv_->AddItem("baterija");
    inv_->SaveResources();
    // The one stored battery was loaded at the start and two were added, so the total of 3
    // replaces the old value; adding to it would give 4.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Pomby::PrefKeys::skevan_has_batteries), 3);
}

// --- The two keys ----------------------------------------------------------------------------------

TEST_F(InventoryTest, KeysAreTakenOnceFromTheLookRay) {
    // The member pointers let one test body read either key's own flags on the player.
    struct Case {
        const char* object;
        const char* caption;  // the prompt: "Take key" / "Take bronze key"
        bool PlayerManager::*see;
        bool PlayerManager::*has;
        const char* copyTag;
    };
    const Case cases[] = {
        {"Key", "Take key", &PlayerManager::seeKey, &PlayerManager::hasKey, "raktasInv"},
        {"BronzeKey", "Take bronze key", &PlayerManager::seeRaktasBronze, &PlayerManager::hasRaktasBronze,
         "bronzinis_raktasInv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Load(2);
        GameObject* key = Obj(c.object);
        PutInView(key);
        EXPECT_TRUE(pm_->*c.see);
        EXPECT_TRUE(pm_->hitActivated);
        EXPECT_EQ(pm_->actualItem, 0);
        EXPECT_EQ(Get<engine::Text>("TextButtonE")->text, c.caption);
        EXPECT_TRUE(Get<engine::Button>("ButtonE")->enabled);

        pm_->TakeAction();
        EXPECT_TRUE(pm_->*c.has);
        EXPECT_EQ(Tags(), std::vector<std::string>{c.copyTag});
        // The key is hidden, not destroyed, so the pointer stays good for the checks that follow.
        EXPECT_FALSE(key->GetComponent<engine::MeshRenderer>()->enabled);
        EXPECT_EQ(key->layer, engine::Layers::FromName("Default"));
        EXPECT_FALSE(Get<engine::Button>("ButtonE")->enabled) << "the prompt goes";

        // Taking again, before the ray has moved on, adds nothing.
        pm_->TakeAction();
        EXPECT_EQ(inv_->items.size(), 1u);
        Step();
        EXPECT_FALSE(pm_->*c.see) << "the taken key has left the targeting layer";
    }
}

TEST_F(InventoryTest, KeysOpenTheirDoorsAndLeaveTheInventory) {
    // The texts are given as members, not strings, because the table belongs to the scene and is
    // read anew after each load.
    struct Case {
        const char* key;
        const char* door;
        const char* copyTag;
        std::string GameplayTranslate::*refusal;
        std::string GameplayTranslate::*used;
    };
    const Case cases[] = {
        {"Key", "KeyDoor", "raktasInv", &GameplayTranslate::requiresKeyText,
         &GameplayTranslate::simpleKeyUsedText},
        {"BronzeKey", "BronzeDoor", "bronzinis_raktasInv", &GameplayTranslate::requiresBronzeKeyText,
         &GameplayTranslate::bronzeKeyUsedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Load(2);
        // A second item makes the door pick the key out of the row and leaves something behind to
        // check.
        inv_->AddItem("gear");
        GameObject* door = Obj(c.door);
        GameObject* key = Obj(c.key);
        // PutInView does not remember where an object stood, as LookAt does, so the test keeps the
        // place itself.
        const engine::Vector3 doorPlace = door->transform().position();

        // Without the key: refused, and the inventory is left alone.
        PutInView(door);
        pm_->TakeAction();
        EXPECT_EQ(Get<engine::Text>("TextInfo")->text, Texts().*c.refusal);
        EXPECT_EQ(inv_->items.size(), 1u);

        // Without this the door and the key would stand at the same point in front of the camera.
        door->transform().SetPosition(doorPlace);
        PutInView(key);
        pm_->TakeAction();
        ASSERT_EQ(Tags(), (std::vector<std::string>{"gearInv", c.copyTag}));
        // Selects the key, number 2, so that the final check for number 1 shows a real return.
        inv_->MoveCameraRight();

        // The key still stands at this spot, but taking it moved it off the targeting layer, so
        // the ray finds the door.
        PutInView(door);
        ASSERT_EQ(pm_->actualItem, 1);
        pm_->TakeAction();
        EXPECT_EQ(Get<engine::Text>("TextInfo")->text, Texts().*c.used);
        EXPECT_EQ(Tags(), std::vector<std::string>{"gearInv"});
        EXPECT_EQ(inv_->currentItemNo, 1);
    }
}

}  // namespace
