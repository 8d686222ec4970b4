#pragma once
// The house tests' fixture: a chapter whose player stands at the origin and looks along +z from 1.7
// above the floor; its targets wait out of the look ray's reach until a test brings one in front of
// the camera. The scene is the test's own text, built on HouseScene, or five numbered copies of it
// (for what depends on the chapter number).

#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Ui.h"
#include "game/house/Inventory.h"
#include "game/player/PlayerManager.h"
#include "game/text/GameplayTranslate.h"

namespace housetest {

// A sound under the player's Sounds and the PlayerManager field that plays it.
struct PlayerSound {
    std::string field, name, clip;
};
inline const PlayerSound kPickUpSound{"paimuDaikta", "Item", "item_pickup"};
inline const PlayerSound kInsertSound{"insertingDaiktas", "Insert", "item_insert"};

// A house scene in text. Every one has the hub with the text tables, the info line, the controls and
// the E prompt; a canvas with the info line and the prompt; the inventory's templates and the
// inventory with its camera; and last the player at the origin, looking along +z from its camera. A
// test says what its scene adds. The texts are scene YAML indented as they stand in the scene, so a
// fragment reads as it would in a scene file; a leading line break is dropped.
struct HouseScene {
    bool renderSettings = false;    // the hub's light maps and fog
    bool subtitles = false;         // the subtitle line and its manager
    bool switchClick = false;       // the click the wall switches share
    bool flashlight = false;        // a spot light on the player's camera, as its flashlight
    std::string hub;                // more components of the hub
    std::string canvas;             // more children of the canvas
    std::string templates;          // the children of Templates, one for each item tag the inventory shows
    std::string inventoryCameraAt;  // where the inventory camera sits under the inventory, if it matters
    std::string objects;            // the test's own objects, placed before the player
    std::string playerComponents;   // components of the player before its PlayerManager
    std::vector<PlayerSound> sounds;

    std::string Text() const {
        std::string t = R"(objects:
  - name: Internal
    tag: Internal
    components:
)";
        if (renderSettings) t += "      - RenderSettings: {}\n";
        t += "      - GameplayTranslate: {}\n      - InfoTextManager: {}\n";
        if (subtitles) t += "      - SubtitlesTextManager: {infoTextField: /Canvas/TextSubtitles}\n";
        t += R"(      - GameplayControls: {}
      - MenuManager: {imageButtonE: /Canvas/ButtonE, buttonE: /Canvas/ButtonE, textButtonE: /Canvas/ButtonE/TextButtonE}
)";
        t += Fragment(hub);
        t += R"(  - name: Canvas
    children:
      - name: TextInfo
        components: [Text: {enabled: false}]
)";
        if (subtitles) t += "      - name: TextSubtitles\n        components: [Text: {enabled: false}]\n";
        t += R"(      - name: ButtonE
        components: [Image: {enabled: false}, Button: {enabled: false}]
        children:
          - name: TextButtonE
            components: [Text: {enabled: false}]
)";
        t += Fragment(canvas);
        t += "  - name: Templates\n    position: [0, -40, 0]\n";
        if (!templates.empty()) t += "    children:\n" + Fragment(templates);
        t += R"(  - name: Inventory
    position: [60, -20, 0]
    components: [Inventory: {}]
    children:
      - name: CameraInventory
)";
        if (!inventoryCameraAt.empty()) t += "        position: " + inventoryCameraAt + "\n";
        t += "        components: [Camera: {enabled: false}]\n";
        if (switchClick)
            t += "  - name: jungtukas_ijungti_363084__wobbelnarquist__light-switch\n"
                 "    components: [AudioSource: {clip: switch_click}]\n";
        t += Fragment(objects);

        std::string fields = flashlight ? "flashlight: MainCamera/Light" : "";
        for (const PlayerSound& s : sounds)
            fields += (fields.empty() ? "" : ", ") + s.field + ": Sounds/" + s.name;
        t += R"(  - name: Player
    tag: Player
    layer: Player
    position: [0, 0.9, 0]
    components:
)";
        t += Fragment(playerComponents);
        t += "      - PlayerManager: {" + fields + "}\n";
        t += R"(    children:
      - name: MainCamera
        tag: MainCamera
        position: [0, 0.8, 0]
        components: [Camera: {}]
)";
        if (flashlight)
            t += "        children:\n          - name: Light\n            components: [Light: {type: 2}]\n";
        if (!sounds.empty()) {
            t += "      - name: Sounds\n        children:\n";
            for (const PlayerSound& s : sounds)
                t +=
                    "          - {name: " + s.name + ", components: [AudioSource: {clip: " + s.clip + "}]}\n";
        }
        return t;
    }

private:
    static std::string Fragment(const std::string& yaml) {
        std::string f = !yaml.empty() && yaml.front() == '\n' ? yaml.substr(1) : yaml;
        if (!f.empty() && f.back() != '\n') f += '\n';
        return f;
    }
};

// A wall switch on the row of parked targets, at x along it; `fields` are its Jungtukas's own.
inline std::string WallSwitch(const std::string& name, int x, const std::string& fields) {
    return "  - name: " + name + "\n    tag: jungtukas\n    layer: CamRayCast\n    position: [" +
           std::to_string(x) +
           ", 1.7, 0]\n    components:\n      - BoxCollider: {size: [0.3, 0.3, 0.1]}\n      - Jungtukas: {" +
           fields + "}\n";
}

// The chapter of the inventory and battery tests: the HUD and inventory-view elements, a template for
// every copy tag, the inventory camera, the player with its flashlight, and parked out of the look
// ray's reach: two batteries, the flashlight, the key, the bronze key and the doors that need them.
inline std::string ItemsChapter() {
    HouseScene s;
    s.flashlight = true;
    s.hub = R"(
      - ZibintuvelioBaterija: {batteryI: Battery0, batteryII: Battery1, batteryIII: Battery2, batteryIV: Battery3, batteryV: Battery4, batteryVI: Battery5}
)";
    s.canvas = R"(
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
)";
    s.templates = R"(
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
)";
    s.inventoryCameraAt = "[0.5, 0.1, -0.6]";
    s.objects = R"(
  - {name: baterija1, tag: baterija, layer: CamRayCast, position: [20, 1.7, 0], components: [MeshRenderer: {mesh: box}, BoxCollider: {size: [0.3, 0.3, 0.3]}]}
  - {name: baterija2, tag: baterija, layer: CamRayCast, position: [22, 1.7, 0], components: [MeshRenderer: {mesh: box}, BoxCollider: {size: [0.3, 0.3, 0.3]}]}
  - {name: Flashlight, tag: zibintuvelis, layer: CamRayCast, position: [24, 1.7, 0], components: [MeshRenderer: {mesh: box}, BoxCollider: {size: [0.3, 0.3, 0.3]}]}
  - {name: Key, tag: raktas, layer: CamRayCast, position: [26, 1.7, 0], components: [MeshRenderer: {mesh: box}, BoxCollider: {size: [0.3, 0.3, 0.3]}]}
  - {name: KeyDoor, tag: door, layer: CamRayCast, position: [28, 1.7, 0], components: [BoxCollider: {size: [1, 1, 0.1]}, Door: {requiresKey: true}]}
  - {name: BronzeKey, tag: bronzinis_raktas, layer: CamRayCast, position: [30, 1.7, 0], components: [MeshRenderer: {mesh: box}, BoxCollider: {size: [0.3, 0.3, 0.3]}]}
  - {name: BronzeDoor, tag: door, layer: CamRayCast, position: [32, 1.7, 0], components: [BoxCollider: {size: [1, 1, 0.1]}, Door: {requiresBronzeKey: true}]}
)";
    return s.Text();
}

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
    // How many copies with the tag the inventory holds.
    int Copies(const std::string& tag) const {
        int n = 0;
        for (const auto& item : Get<Pomby::Inventory>("Inventory")->items) n += item && item->tag == tag;
        return n;
    }

    Pomby::PlayerManager* pm_ = nullptr;

private:
    engine::GameObject* looked_ = nullptr;
    engine::Vector3 lookedFrom_{};
};

// The inventory and battery tests: five numbered copies of the items chapter, for what depends on the
// chapter number, with physics for the look ray.
class ItemsChapterTest : public HouseTest {
protected:
    ItemsChapterTest() : HouseTest([](gametest::DataFolder& f) { f.FiveScenes(ItemsChapter()); }) {
        engine::InstallPhysics(engine_);
    }

    // Chapter scene n, started, with its player and inventory found.
    Pomby::Inventory* Load(int n) {
        LoadChapter(n);
        inv_ = Get<Pomby::Inventory>("Inventory");
        return inv_;
    }
    // The tags of the inventory's copies in their order; "<gone>" for a copy destroyed since.
    std::vector<std::string> Tags() const {
        std::vector<std::string> out;
        for (const auto& item : inv_->items) out.push_back(item ? item->tag : "<gone>");
        return out;
    }

    Pomby::Inventory* inv_ = nullptr;
};

}  // namespace housetest
