// The flashlight and its battery: the indicator that is always full, the flashlight button, picking
// up the flashlight and spare batteries, putting a spare battery in from the inventory view, and the
// spare batteries carried from one chapter to the next.

#include "game/house/ZibintuvelioBaterija.h"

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
#include "game/house/Inventory.h"
#include "game/player/PlayerManager.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace {

using engine::GameObject;
using Pomby::Inventory;
using Pomby::PlayerManager;
using Pomby::ZibintuvelioBaterija;

// Fixture for tests that drive real chapter scenes. Each test writes the stored values it needs,
// loads a scene, acts through the player, the buttons or the battery component, and then compares
// light, indicator and inventory. The stored values have to be written before the load, since the
// tests expect the chapter to start from them.
class BatteryTest : public housetest::ItemsChapterTest {
protected:
    // Takes the scene number, which runs one ahead of the chapter number: 2 is chapter one, 4 is
    // chapter three. It hides the base Load in order to look up the three pointers again, so a
    // test that loads a second scene reads that scene's objects and not the earlier ones.
    void Load(int n) {
        ItemsChapterTest::Load(n);
        battery_ = Get<ZibintuvelioBaterija>("Internal");
        light_ = Get<engine::Light>("Light");
        indicator_ = Get<engine::Image>("ImageBattery");
    }
    // Does a whole pickup: aim, take, then one step so that what the player sees is worked out
    // again. Without the step the taken object could still count as the current target when the
    // next action comes.
    void PickUp(const std::string& name) {
        PutInView(Obj(name));
        pm_->TakeAction();
        Step();
    }
    // The indicator and the flashlight button are shown and hidden together.
    bool StatusShown() const {
        // The indicator's flag is the answer, and the button's image and clickability are held
        // against it. A mismatch fails the test without stopping it, even where the caller expects
        // false.
        const bool image = indicator_->enabled;
        EXPECT_EQ(Get<engine::Image>("ButtonFlashlight")->enabled, image);
        EXPECT_EQ(Get<engine::Button>("ButtonFlashlight")->enabled, image);
        return image;
    }
    // Needs both the count and the picture, because either one can change without the other; a
    // count of 5 beside an old picture is not full.
    bool IndicatorFull() const { return battery_->batteryPadalu == 5 && indicator_->sprite == "Battery5"; }

    ZibintuvelioBaterija* battery_ = nullptr;
    engine::Light* light_ = nullptr;
    engine::Image* indicator_ = nullptr;
};

// --- Chapter start ---------------------------------------------------------------------------------

TEST_F(BatteryTest, ChapterOneStartsWithoutTheFlashlightAndItsButtonDoesNothing) {
    Load(2);
    EXPECT_FALSE(pm_->hasZibintuvelis);
    EXPECT_FALSE(light_->enabled);
    EXPECT_FALSE(StatusShown());
    // Forced on so that the click is not stopped by a disabled button. The refusal must then come
    // from the missing flashlight, as it must for the direct call that follows.
    Get<engine::Button>("ButtonFlashlight")->enabled = true;  // even if the button were reachable
    Get<engine::Button>("ButtonFlashlight")->Click();
    pm_->ActivateZibintuvelis();
    EXPECT_FALSE(light_->enabled);
    EXPECT_EQ(indicator_->sprite, "Battery0") << "the indicator is untouched";
    EXPECT_EQ(InfoLine(), "CHAPTER 1") << "nothing else is shown";
}

TEST_F(BatteryTest, ChaptersTwoAndThreeStartWithTheLightOnAndAFullBatteryWhateverWasStored) {
    for (int scene : {3, 4}) {
        SCOPED_TRACE(scene);
        // A stored 2 differs from the full 5, so a start that took over the stored value would
        // show up as Battery2. It is written again on each pass because the loaded chapter may
        // have changed it.
        engine::PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_zibintuvelis_padalu, 2);
        Load(scene);
        EXPECT_TRUE(pm_->hasZibintuvelis);
        EXPECT_TRUE(light_->enabled);
        EXPECT_TRUE(StatusShown());
        EXPECT_TRUE(IndicatorFull());
        EXPECT_EQ(Tags(), std::vector<std::string>{"zibintuvelisInv"});
    }
}

// --- The indicator ---------------------------------------------------------------------------------

TEST_F(BatteryTest, IndicatorPictureFollowsTheSegmentCount) {
    Load(2);
    const char* pictures[] = {"Battery0", "Battery1", "Battery2", "Battery3", "Battery4", "Battery5"};
    for (int padalu = 0; padalu <= 5; ++padalu) {
        battery_->UpdateBatteryImage(padalu);
        EXPECT_EQ(indicator_->sprite, pictures[padalu]) << padalu;
    }
    // The loop above ends on Battery5. Going back to 2 first makes clamping visible: if 6 were cut
    // down to 5, the picture would change from Battery2 to Battery5 and fail.
    battery_->UpdateBatteryImage(2);
    for (int outside : {-1, 6, 100}) {
        battery_->UpdateBatteryImage(outside);
        EXPECT_EQ(indicator_->sprite, "Battery2") << outside;
    }
}

TEST_F(BatteryTest, SwitchingPausingAndResumingKeepTheBatteryFull) {
    Load(3);
    ASSERT_TRUE(light_->enabled);
    // A count or picture that somehow went down comes back full whenever the light comes on again.
    battery_->batteryPadalu = 1;
    // The picture is lowered along with the count, so the full check after switching on proves
    // that both were restored.
    battery_->UpdateBatteryImage(1);
    // The light goes off through the controls and on again through the button's click, which shows
    // that both routes toggle the same light.
    Get<Pomby::GameplayControls>("Internal")->Zibintuvelis();
    EXPECT_FALSE(light_->enabled);
    EXPECT_EQ(battery_->batteryPadalu, 1) << "switching off changes nothing";
    Get<engine::Button>("ButtonFlashlight")->Click();
    EXPECT_TRUE(light_->enabled);
    EXPECT_TRUE(IndicatorFull());

    // Pausing must leave the 3 alone, and resuming brings it back to 5. The light was on before
    // the pause, so resuming has to bring it back on as well.
    battery_->batteryPadalu = 3;
    pm_->PauseGame();
    EXPECT_EQ(battery_->batteryPadalu, 3);
    pm_->ResumeGame();
    EXPECT_TRUE(IndicatorFull());
    EXPECT_TRUE(light_->enabled);

    // The battery never drains while the light burns.
    Step(600);
    EXPECT_TRUE(IndicatorFull());
}

TEST_F(BatteryTest, HideAndSaveTheStatusForTheOutroAndTheNextChapter) {
    Load(3);
    battery_->HideBaterryStatus();
    EXPECT_FALSE(StatusShown());
    battery_->ShowBaterryStatus();
    EXPECT_TRUE(StatusShown());
    // Saves the current count, which is 5 here because chapter two starts with a full battery and
    // nothing has lowered it since.
    battery_->SavePadalos();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Pomby::PrefKeys::skevan_zibintuvelis_padalu), 5);
}

// --- Picking up ------------------------------------------------------------------------------------

TEST_F(BatteryTest, PickingUpTheFlashlightSwitchesItOnAndShowsAFullIndicator) {
    Load(2);
    GameObject* flashlight = Obj("Flashlight");
    PutInView(flashlight);
    EXPECT_TRUE(pm_->seeZibintuvelis);
    EXPECT_EQ(Get<engine::Text>("TextButtonE")->text, Texts().takeFlashlightText);
    pm_->TakeAction();
    EXPECT_TRUE(pm_->hasZibintuvelis);
    EXPECT_TRUE(light_->enabled);
    EXPECT_TRUE(StatusShown());
    EXPECT_TRUE(IndicatorFull());
    EXPECT_EQ(Tags(), std::vector<std::string>{"zibintuvelisInv"});
    // A taken object stays in the scene with its renderer off and its layer set to Default, which
    // is why the pointer can still be checked after the take.
    EXPECT_FALSE(flashlight->GetComponent<engine::MeshRenderer>()->enabled);
    EXPECT_EQ(flashlight->layer, engine::Layers::FromName("Default"));
    EXPECT_FALSE(Get<engine::Button>("ButtonE")->enabled);

    // A second take does not toggle the light back off nor add a second flashlight.
    pm_->TakeAction();
    // No step ran between the two takes, so this covers a second press before the view has been
    // worked out again.
    EXPECT_TRUE(light_->enabled);
    EXPECT_EQ(inv_->items.size(), 1u);

    // From now on the button switches it.
    pm_->ActivateZibintuvelis();
    EXPECT_FALSE(light_->enabled);
    pm_->ActivateZibintuvelis();
    EXPECT_TRUE(light_->enabled);
}

TEST_F(BatteryTest, EachBatteryIsTakenOnceAndCounted) {
    // Starting from two stored batteries shows that a pickup adds to the carried count: 2 + 1 = 3,
    // and 4 after the second one.
    engine::PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_has_batteries, 2);
    Load(2);
    GameObject* first = Obj("baterija1");
    PutInView(first);
    EXPECT_TRUE(pm_->seeBaterija);
    EXPECT_EQ(pm_->batteryRef.get(), first);
    EXPECT_EQ(Get<engine::Text>("TextButtonE")->text, Texts().takeBaterryText);
    pm_->TakeAction();
    EXPECT_EQ(inv_->batteries, 3);
    EXPECT_EQ(inv_->GetBatteriesCount(), 3);
    EXPECT_FALSE(first->GetComponent<engine::MeshRenderer>()->enabled);
    EXPECT_EQ(first->layer, engine::Layers::FromName("Default"));
    Step();
    EXPECT_FALSE(pm_->seeBaterija) << "the taken battery is no longer a target";
    pm_->TakeAction();
    EXPECT_EQ(inv_->batteries, 3);

    PickUp("baterija2");
    EXPECT_EQ(inv_->batteries, 4);
    // The items must agree with the count: two stored and two picked up give four battery items,
    // and no flashlight, since chapter one starts without it.
    EXPECT_EQ(Tags(), std::vector<std::string>(4, "baterijaInv"));
}

// --- Changing the battery --------------------------------------------------------------------------

TEST_F(BatteryTest, UsingASpareBatteryFromTheViewRemovesOneAndClosesTheView) {
    engine::PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_has_batteries, 2);
    Load(3);
    ASSERT_EQ(Tags(), (std::vector<std::string>{"baterijaInv", "baterijaInv", "zibintuvelisInv"}));
    battery_->batteryPadalu = 2;
    // Switching off keeps the count at 2, whereas switching on would refill it. With the light
    // off, the full indicator checked at the end can only come from the battery change.
    Get<engine::Button>("ButtonFlashlight")->Click();  // the light off: it must stay off
    ASSERT_FALSE(light_->enabled);

    pm_->ActivateInventory();
    ASSERT_TRUE(Get<engine::Button>("ButtonChangeBattery")->enabled) << "a battery with the flashlight held";
    Get<engine::Button>("ButtonChangeBattery")->Click();
    EXPECT_EQ(Tags(), (std::vector<std::string>{"baterijaInv", "zibintuvelisInv"}));
    EXPECT_EQ(inv_->batteries, 1);
    EXPECT_FALSE(inv_->inventoryActive);
    EXPECT_FALSE(pm_->inventoryDialogActive);
    EXPECT_TRUE(Get<engine::Camera>("MainCamera")->enabled);
    EXPECT_FALSE(Get<engine::Camera>("CameraInventory")->enabled);
    EXPECT_EQ(InfoLine(), Texts().batteryChangedText);
    EXPECT_TRUE(IndicatorFull());
    EXPECT_FALSE(light_->enabled);
}

TEST_F(BatteryTest, FlashlightOffersTheChangeOnlyWhileABatteryIsHeld) {
    engine::PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_has_batteries, 1);
    Load(3);
    auto* controls = Get<Pomby::GameplayControls>("Internal");
    auto* change = Get<engine::Button>("ButtonChangeBattery");

    pm_->ActivateInventory();
    // With one battery and the flashlight held, the view opens on the battery, so one move to the
    // right brings the flashlight to the front.
    controls->MoveInventoryCameraRight();
    ASSERT_EQ(Get<engine::Text>("ItemNameText")->text, "Flashlight");
    EXPECT_TRUE(change->enabled);
    change->Click();  // from the flashlight: the battery copy goes all the same
    EXPECT_EQ(Tags(), std::vector<std::string>{"zibintuvelisInv"});

    // The change closed the view, so it is opened again. The flashlight is now the sole item and
    // comes up in front without a move.
    pm_->ActivateInventory();
    EXPECT_EQ(Get<engine::Text>("ItemNameText")->text, "Flashlight");
    EXPECT_FALSE(change->enabled);
    EXPECT_FALSE(Get<engine::Text>("TextChangeBattery")->enabled);
    // Reached anyway, there is no battery to use and the count stays.
    inv_->UseBattery();
    // Calling UseBattery directly passes by the disabled button, so the method itself has to keep
    // the count from dropping to -1.
    EXPECT_EQ(inv_->batteries, 0);
    EXPECT_EQ(Tags(), std::vector<std::string>{"zibintuvelisInv"});
}

TEST_F(BatteryTest, UseBatteryOnAnyOtherItemDoesNothing) {
    Load(2);
    for (const char* item : {"raktas", "baterija", "zibintuvelis"}) inv_->AddItem(item);
    // Item numbers start at 1, while the items list is indexed from 0.
    ASSERT_EQ(inv_->currentItemNo, 1);  // the key is in front
    inv_->UseBattery();
    // A battery and a flashlight are both held here, so nothing is used because of the item in
    // front, not for lack of a battery.
    EXPECT_EQ(inv_->batteries, 1);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"raktasInv", "baterijaInv", "zibintuvelisInv"}));
}

// --- From chapter to chapter -----------------------------------------------------------------------

TEST_F(BatteryTest, SpareBatteriesTravelToTheNextChapterThroughTheKeyDoor) {
    engine::PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_has_batteries, 1);
    // Differs from 5, so the value read after the door shows that the door really wrote the count
    // and did not leave the old one.
    engine::PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_zibintuvelis_padalu, 3);
    Load(3);
    PickUp("baterija1");
    PickUp("baterija2");
    pm_->ActivateInventory();
    Get<engine::Button>("ButtonChangeBattery")->Click();  // one goes into the flashlight
    // One stored plus two picked up makes three, less the one just used.
    ASSERT_EQ(inv_->batteries, 2);

    // The key door completes chapter 2 and stores what the next chapter starts from.
    PickUp("Key");
    ASSERT_TRUE(pm_->hasKey);
    PutInView(Obj("KeyDoor"));
    pm_->TakeAction();
    EXPECT_EQ(InfoLine(), Texts().simpleKeyUsedText);
    // These two values are what the next load starts from. The test does not write them again
    // before loading, so the batteries found in chapter three are the ones the door stored.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Pomby::PrefKeys::skevan_has_batteries), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Pomby::PrefKeys::skevan_zibintuvelis_padalu), 5);

    Load(4);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"baterijaInv", "baterijaInv", "zibintuvelisInv"}));
    EXPECT_EQ(inv_->batteries, 2);
    // Index 2 is the third item, checked for its place in the row as well as for being there.
    EXPECT_FLOAT_EQ(inv_->items[2]->transform().localPosition().x, 1.5f);
    EXPECT_TRUE(IndicatorFull());
}

}  // namespace
