#pragma once
// The rows of the player's look-at targeting and of the one action, kept beside the mechanisms they
// belong to. Each mechanism has one table of its rows:
//
//  - a target row answers some tags of the look ray: it tests its conditions, remembers the target
//    (a reference, the tag's see-flag, or actualItem) and shows the action prompt or a message;
//  - an action row acts when its see-flag (or actualItem code) holds, at its place in the fixed order
//    of precedence.
//
// PlayerManager reads every mechanism's table: the look ray's tag picks the one row that answers it,
// the action runs the first action row whose condition holds, and "keep only this target" clears
// every other row's reference and see-flag. A new mechanism writes its table in its own folder and
// lists it in AllMechanismRows (Interactions.cpp).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Pomby {

class PlayerManager;

// A tag a target row answers, and the see-flag that tag sets (none for the targets that actualItem
// finds: doors, drawers, chests and switches).
struct TargetTag {
    const char* tag;
    bool PlayerManager::*seeFlag = nullptr;
};

// The reference a target row stores for the action (a field of PlayerManager); recognising another
// row's target clears it.
class Remembered {
public:
    Remembered() = default;
    template <class T>
    Remembered(engine::Ref<T> PlayerManager::*ref) : forget_([ref](PlayerManager& p) { p.*ref = nullptr; }) {}
    void Forget(PlayerManager& player) const {
        if (forget_) forget_(player);
    }

private:
    std::function<void(PlayerManager&)> forget_;
};

struct TargetRow {
    int order;  // the row's place in the look ray's order of tags
    std::vector<TargetTag> tags;
    Remembered remembers;
    // Runs when the look ray hits an object with one of the row's tags.
    void (*target)(PlayerManager& player, const std::string& tag, engine::GameObject& hit);

    bool Answers(const std::string& tag) const;
};

struct ActionRow {
    int precedence;                          // 1 runs first; the actualItem rows share the last place
    bool PlayerManager::*seeFlag = nullptr;  // the row's condition: this see-flag holds...
    int actualItem = 0;                      // ...or actualItem has this code
    // A further condition of the row; when it fails the later rows are tried.
    bool (*alsoNeeds)(const PlayerManager& player) = nullptr;
    void (*effect)(PlayerManager& player);

    bool Holds(const PlayerManager& player) const;
};

struct MechanismRows {
    std::vector<TargetRow> targets;
    std::vector<ActionRow> actions;
};

// The tables, each defined beside its mechanism.
const MechanismRows& DoorRows();         // game/house/DoorRows.cpp: doors, drawers and chests
const MechanismRows& SwitchRows();       // game/house/SwitchRows.cpp: wall switches, wires, the wired switch
const MechanismRows& BatteryRows();      // game/house/BatteryRows.cpp: batteries and the flashlight
const MechanismRows& KeyRows();          // game/house/KeyRows.cpp: the key and the bronze key
const MechanismRows& FuseRows();         // game/house/FuseRows.cpp: fuses, their places, the panel switch
const MechanismRows& PropRows();         // game/house/PropRows.cpp: the book, the gear, the exit switch
const MechanismRows& WaterRows();        // game/house/WaterRows.cpp: the wheel, the bolt, the two valves
const MechanismRows& NoteRows();         // game/ui/NoteRows.cpp: notes and short notes
const MechanismRows& CodeLockRows();     // game/player/CodeLockRows.cpp: padlock, safe, wooden number

// Every mechanism's rows, put in order once: the target rows in the order of the tags, the action
// rows in the order of precedence. A tag two rows answer, or two see-flag rows at one place of
// precedence, is a mistake in the tables and throws std::logic_error.
class Interactions {
public:
    static const Interactions& Get();
    explicit Interactions(const std::vector<const MechanismRows*>& mechanisms);

    const std::vector<const TargetRow*>& targets() const { return targets_; }
    const std::vector<const ActionRow*>& actions() const { return actions_; }
    // The row that answers the tag, or null.
    const TargetRow* RowFor(const std::string& tag) const;

private:
    std::vector<const TargetRow*> targets_;
    std::vector<const ActionRow*> actions_;
};

// Calls an operation by name on the component of the named type on the object: only for components
// that are not in the game yet, whose class cannot be named here. Does nothing while the object lacks
// one (as for any optional scene object).
void CallByName(engine::GameObject* object, const char* type, const char* operation);

// The number an object carries in its name: every occurrence of the prefix is removed and the rest
// must be a decimal integer ("note3" is note 3, "saugiklis2" fuse 2).
std::optional<int> NumberInName(std::string name, const std::string& prefix);

}  // namespace Pomby
