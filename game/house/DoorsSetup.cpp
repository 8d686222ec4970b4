#include "game/house/DoorsSetup.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "game/house/Door.h"

namespace Pomby {

namespace {

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::vector<DoorsSetup::KindLists> DoorsSetup::Kinds() {
    // The order in which the kinds are gathered and their states set.
    return {
        {"door", &doorsParent, &doorsArray, &doorAnim, true},
        {"stalcius", &stalciaiParent, &stalciaiArray, &stalciusAnim, false},
        {"doorDesne", &doorsDesneParent, &doorsDesneArray, &doorDesneAnim, false},
        {"skrynia", &skryniaParent, &skryniaArray, &skryniaAnim, false},
        {"spinta", &spintosParent, &spintosArray, &doorAnim, true},
        {"spintaDesne", &spintosDesneParent, &spintosDesneArray, &doorDesneAnim, true},
        {"doorMetal", &doorsParentMetal, &doorsArrayMetal, &doorAnim, true},
        {"doorDesneMetal", &doorsDesneParentMetal, &doorsDesneArrayMetal, &doorDesneAnim, true},
    };
}

DoorsSetup::KindLists DoorsSetup::KindOf(const std::string& tag) {
    for (const KindLists& k : Kinds())
        if (tag == k.tag) return k;
    return {};
}

void DoorsSetup::Start() {
    // 1. Gather the door models of each kind.
    for (const KindLists& k : Kinds()) {
        k.doors->clear();
        for (engine::GameObject* o : scene().FindGameObjectsWithTag(k.tag)) k.doors->push_back(o);
        k.parents->assign(k.doors->size(), nullptr);
    }

    // 2. Build the doors.
    for (const char* tag : {"door", "spinta", "spintaDesne", "stalcius", "doorDesne", "skrynia", "doorMetal",
                            "doorDesneMetal"}) {
        KindLists k = KindOf(tag);
        for (size_t i = 0; i < k.doors->size(); ++i)
            if (engine::GameObject* door = (*k.doors)[i].get())
                BuildDoor(*door, static_cast<int>(i), *k.parents, *k.controller);
    }

    // 3. Initial states from the name lists.
    for (const KindLists& k : Kinds()) SetStates(k);

    // 4. The ghost's door triggers: found while still active, then switched off until the hunt.
    doorsTriggersEnemy.clear();
    for (engine::GameObject* o : scene().FindGameObjectsWithTag("doorTrigger"))
        doorsTriggersEnemy.push_back(o);
    DisableDoorTriggers();
}

// The door turns about its own origin (the model's hinge): a new pivot takes the door's place and
// orientation in the world and the door sits on it at zero, so that the door's animation can turn it
// relative to the pivot.
void DoorsSetup::BuildDoor(engine::GameObject& door, int index, ObjectList& parents,
                           const std::shared_ptr<engine::AnimatorController>& controller) {
    engine::GameObject* pivot = scene().CreateGameObject(door.name + "Parent" + std::to_string(index));
    parents[static_cast<size_t>(index)] = pivot;
    engine::Transform& d = door.transform();
    engine::Transform& p = pivot->transform();

    d.SetParent(&p, true);
    p.SetRotation(d.rotation());
    // The pivot stood at the world origin unturned, so the door's local position is its old world one.
    p.SetPosition(d.localPosition());
    d.SetPosition(engine::Vector3::zero());
    d.SetLocalPosition(engine::Vector3::zero());
    // The door faces as its pivot does until its animation first plays.
    d.SetLocalRotation(engine::Quaternion::identity());

    auto* animator = door.AddComponent<engine::Animator>();
    animator->runtimeAnimatorController = controller;
    // The Door finds the Animator as it is created.
    door.AddComponent<Door>();
}

void DoorsSetup::SetStates(const KindLists& k) {
    for (const engine::Ref<engine::GameObject>& ref : *k.doors) {
        engine::GameObject* object = ref.get();
        if (!object) continue;
        Door* door = object->GetComponent<Door>();
        if (!door) continue;
        const std::string& name = object->name;
        if (Listed(doorOpenOnStart, name)) {
            door->opened = true;
            door->OpenCloseDoor();
        }
        if (Listed(doorRequiresKey, name)) door->requiresKey = true;
        // Drawers, chests and right-hand room doors take only the two lists above.
        if (!k.takesAllLists) continue;
        if (Listed(doorRequiresBronzeKey, name)) door->requiresBronzeKey = true;
        if (Listed(doorStuck, name)) door->closed = true;
        if (Listed(doorLocked, name)) door->locked = true;
    }
}

void DoorsSetup::DisableDoorTriggers() {
    for (const engine::Ref<engine::GameObject>& trigger : doorsTriggersEnemy)
        if (trigger) trigger->SetActive(false);
}

void DoorsSetup::EnableDoorTriggers() {
    for (const engine::Ref<engine::GameObject>& trigger : doorsTriggersEnemy)
        if (trigger) trigger->SetActive(true);
}

void DoorsSetup::Describe(engine::TypeBuilder<DoorsSetup>& t) {
    t.Field("doorAnim", &DoorsSetup::doorAnim);
    t.Field("stalciusAnim", &DoorsSetup::stalciusAnim);
    t.Field("doorDesneAnim", &DoorsSetup::doorDesneAnim);
    t.Field("skryniaAnim", &DoorsSetup::skryniaAnim);
    t.Op("DisableDoorTriggers", &DoorsSetup::DisableDoorTriggers);
    t.Op("EnableDoorTriggers", &DoorsSetup::EnableDoorTriggers);
}

}  // namespace Pomby
