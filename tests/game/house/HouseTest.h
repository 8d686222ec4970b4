#pragma once
// The house tests' fixture: a chapter whose player stands at the origin and looks along +z from 1.7
// above the floor; its targets wait out of the look ray's reach until a test brings one in front of
// the camera. The scene is the test's own text, or five numbered copies of it (for what depends on
// the chapter number).

#include <string>

#include "GameTest.h"
#include "engine/core/Math.h"
#include "engine/ui/Ui.h"
#include "game/player/PlayerManager.h"
#include "game/text/GameplayTranslate.h"

namespace housetest {

// The chapter of the inventory and battery tests: the hub, the HUD and inventory-view elements, a
// template for every copy tag, the inventory with its camera, the player looking along +z with its
// light, and parked out of the look ray's reach: two batteries, the flashlight, the key, the bronze
// key and the doors that need them.
inline constexpr const char* kItemsChapter = R"(objects:
  - name: Internal
    tag: Internal
    components:
      - GameplayTranslate: {}
      - InfoTextManager: {}
      - GameplayControls: {}
      - MenuManager: {imageButtonE: /Canvas/ButtonE, buttonE: /Canvas/ButtonE, textButtonE: /Canvas/ButtonE/TextButtonE}
      - ZibintuvelioBaterija: {batteryI: Battery0, batteryII: Battery1, batteryIII: Battery2, batteryIV: Battery3, batteryV: Battery4, batteryVI: Battery5}
  - name: Canvas
    children:
      - name: TextInfo
        components: [Text: {enabled: false}]
      - name: ButtonE
        components: [Image: {enabled: false}, Button: {enabled: false}]
        children:
          - name: TextButtonE
            components: [Text: {enabled: false}]
      - name: ImageBattery
        components: [Image: {sprite: Battery0}]
      - name: ButtonFlashlight
        components: [Image: {}, Button: {onClick: ["/Internal:GameplayControls.Zibintuvelis"]}]
      - name: ItemNameText
        components: [Text: {}]
      - name: EmptyInventoryText
        components: [Text: {}]
      - name: TextChangeBattery
        components: [Text: {}]
      - name: ButtonMoveLeft
        components: [Image: {}, Button: {}]
      - name: ButtonMoveRight
        components: [Image: {}, Button: {}]
      - name: ButtonChangeBattery
        components: [Image: {}, Button: {onClick: ["/Internal:GameplayControls.UseBattery"]}]
  - name: Templates
    position: [0, -40, 0]
    children:
      - {name: FuseTemplate, tag: saugiklisInv, components: [MeshRenderer: {mesh: box}]}
      - {name: KeyTemplate, tag: raktasInv, components: [MeshRenderer: {mesh: box}]}
      - {name: BatteryTemplate, tag: baterijaInv, rotation: [0, 90, 0], components: [MeshRenderer: {mesh: box}]}
      - {name: FlashlightTemplate, tag: zibintuvelisInv, components: [MeshRenderer: {mesh: box}]}
      - {name: BronzeKeyTemplate, tag: bronzinis_raktasInv, components: [MeshRenderer: {mesh: box}]}
      - {name: GearTemplate, tag: gearInv, components: [MeshRenderer: {mesh: box}]}
      - {name: BoltTemplate, tag: varztasInv, components: [MeshRenderer: {mesh: box}]}
      - {name: WheelTemplate, tag: wheelasInv, components: [MeshRenderer: {mesh: box}]}
      - {name: WireTemplate, tag: wireInv, components: [MeshRenderer: {mesh: box}]}
      - {name: NumberTemplate, tag: kodas9Inv, components: [MeshRenderer: {mesh: box}]}
  - name: Inventory
    position: [60, -20, 0]
    components: [Inventory: {}]
    children:
      - name: CameraInventory
        position: [0.5, 0.1, -0.6]
        components: [Camera: {enabled: false}]
  - name: baterija1
    tag: baterija
    layer: CamRayCast
    position: [20, 1.7, 0]
    components: [MeshRenderer: {mesh: box}, BoxCollider: {size: [0.3, 0.3, 0.3]}]
  - name: baterija2
    tag: baterija
    layer: CamRayCast
    position: [22, 1.7, 0]
    components: [MeshRenderer: {mesh: box}, BoxCollider: {size: [0.3, 0.3, 0.3]}]
  - name: Flashlight
    tag: zibintuvelis
    layer: CamRayCast
    position: [24, 1.7, 0]
    components: [MeshRenderer: {mesh: box}, BoxCollider: {size: [0.3, 0.3, 0.3]}]
  - name: Key
    tag: raktas
    layer: CamRayCast
    position: [26, 1.7, 0]
    components: [MeshRenderer: {mesh: box}, BoxCollider: {size: [0.3, 0.3, 0.3]}]
  - name: KeyDoor
    tag: door
    layer: CamRayCast
    position: [28, 1.7, 0]
    components: [BoxCollider: {size: [1, 1, 0.1]}, Door: {requiresKey: true}]
  - name: BronzeKey
    tag: bronzinis_raktas
    layer: CamRayCast
    position: [30, 1.7, 0]
    components: [MeshRenderer: {mesh: box}, BoxCollider: {size: [0.3, 0.3, 0.3]}]
  - name: BronzeDoor
    tag: door
    layer: CamRayCast
    position: [32, 1.7, 0]
    components: [BoxCollider: {size: [1, 1, 0.1]}, Door: {requiresBronzeKey: true}]
  - name: Player
    tag: Player
    layer: Player
    position: [0, 0.9, 0]
    components:
      - PlayerManager: {flashlight: MainCamera/Light}
    children:
      - name: MainCamera
        tag: MainCamera
        position: [0, 0.8, 0]
        components: [Camera: {}]
        children:
          - name: Light
            components: [Light: {type: 2}]
)";

class HouseTest : public gametest::GameTest {
protected:
    using GameTest::GameTest;

    // Where the look ray finds a target: 1.2 in front of the camera.
    static constexpr engine::Vector3 kInView{0, 1.7f, 1.2f};

    // The scene from text, started, with its player found.
    void LoadHouse(const std::string& sceneText, bool start = true) {
        looked_ = nullptr;
        LoadText(sceneText, start);
        if (start) pm_ = Get<Pomby::PlayerManager>("Player");
    }
    // Scene number n of the test's data folder, started, with its player found.
    void LoadChapter(int n) {
        looked_ = nullptr;
        LoadNumbered(n);
        pm_ = Get<Pomby::PlayerManager>("Player");
    }

    // Moves an object under the look ray and runs the targeting.
    void PutInView(engine::GameObject* o) {
        o->transform().SetPosition(kInView);
        Step();
    }
    // Brings the named target in front of the camera (putting the one brought before back where it
    // was) and runs the targeting.
    void LookAt(const std::string& name) {
        if (looked_) looked_->transform().SetPosition(lookedFrom_);
        looked_ = Obj(name);
        lookedFrom_ = looked_->transform().position();
        PutInView(looked_);
    }
    // Looks at the named target and acts on it.
    void Press(const std::string& name) {
        LookAt(name);
        pm_->TakeAction();
    }

    bool PromptShown() const { return Get<engine::Button>("ButtonE")->enabled; }
    std::string Prompt() const { return Get<engine::Text>("TextButtonE")->text; }
    std::string InfoLine() const { return Get<engine::Text>("TextInfo")->text; }
    GameplayTranslate& Texts() const { return *Get<GameplayTranslate>("Internal"); }

    Pomby::PlayerManager* pm_ = nullptr;

private:
    engine::GameObject* looked_ = nullptr;
    engine::Vector3 lookedFrom_{};
};

}  // namespace housetest
