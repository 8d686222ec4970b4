#pragma once
// The door registry: at scene start it turns the plain door models of a chapter (tagged by kind) into
// working doors — a hinge pivot, an Animator with the controller of the kind, a Door — and sets the
// doors' initial states from fixed name lists. It also keeps the ghost's door triggers switched off
// until the hunt begins. Sits on the hub object "Internal".
//
// (Durys: door, desne: right-hand, spinta: wardrobe, stalcius: drawer, skrynia: chest.)

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace Pomby {

class DoorsSetup : public engine::Component {
public:
    using ObjectList = std::vector<engine::Ref<engine::GameObject>>;

    // Pivots and door objects, per kind.
    ObjectList doorsParent, doorsArray;                      // "door"
    ObjectList stalciaiParent, stalciaiArray;                // "stalcius"
    ObjectList doorsDesneParent, doorsDesneArray;            // "doorDesne"
    ObjectList doorsParentMetal, doorsArrayMetal;            // "doorMetal"
    ObjectList doorsDesneParentMetal, doorsDesneArrayMetal;  // "doorDesneMetal"
    ObjectList skryniaParent, skryniaArray;                  // "skrynia"
    ObjectList spintosParent, spintosArray;                  // "spinta"
    ObjectList spintosDesneParent, spintosDesneArray;        // "spintaDesne"

    // Controllers, set in the scene.
    std::shared_ptr<engine::AnimatorController> doorAnim;      // "door", "spinta", "doorMetal"
    std::shared_ptr<engine::AnimatorController> stalciusAnim;  // drawers
    std::shared_ptr<engine::AnimatorController>
        doorDesneAnim;                                        // "doorDesne", "spintaDesne", "doorDesneMetal"
    std::shared_ptr<engine::AnimatorController> skryniaAnim;  // chests

    // The same lists in every chapter: a name a scene lacks matches nothing.
    std::vector<std::string> doorOpenOnStart{"durysLauko"};
    std::vector<std::string> doorRequiresKey{"Rysotke.001Durys", "DurysPozemiu.005",
                                             "DurysLigonineTipas2.008"};
    std::vector<std::string> doorRequiresBronzeKey{"Durys.007"};
    std::vector<std::string> doorStuck{"Rysotke.004Durys",
                                       "DurysLigonineTipas2.005",
                                       "DurysLigonineTipas2.002",
                                       "DurysLigonineTipas2.003",
                                       "DurysLigonineTipas2.006",
                                       "DurysLigonineTipas2.004",
                                       "DurysLigonineTipas2.001",
                                       "DurysLigonineTipas2.007",
                                       "SeifoDurys",
                                       "SkydinesDurys"};
    std::vector<std::string> doorLocked{"DurysRudys.000", "DurysRudys.002", "DurysPozemiu.002"};

    // The ghost's door triggers (tag "doorTrigger"), gathered at start.
    ObjectList doorsTriggersEnemy;

    void Start() override;

    // Deactivate / activate every door trigger that still exists.
    void DisableDoorTriggers();
    void EnableDoorTriggers();

    static void Describe(engine::TypeBuilder<DoorsSetup>& t);

private:
    struct KindLists {
        const char* tag;
        ObjectList* parents;
        ObjectList* doors;
        std::shared_ptr<engine::AnimatorController>* controller;
        bool takesAllLists;  // otherwise only open-at-start and simple key
    };
    std::vector<KindLists> Kinds();
    KindLists KindOf(const std::string& tag);
    void BuildDoor(engine::GameObject& door, int index, ObjectList& parents,
                   const std::shared_ptr<engine::AnimatorController>& controller);
    void SetStates(const KindLists& kind);
};

}  // namespace Pomby
