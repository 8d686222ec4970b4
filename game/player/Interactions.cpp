/*
 * Gathers the rows of the mechanisms into two sorted lists and answers lookups on them. Get()
 * builds the lists once, on first use, and the constructor refuses tables in which two rows would
 * compete. The lists hold pointers into the tables, so the tables must outlive them and must not
 * be resized. CallByName and NumberInName stand apart from the lists.
 */
#include "game/player/Interactions.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "game/player/PlayerManager.h"

namespace Pomby {

// Every mechanism's table; the order here does not matter, each row carries its place.
static std::vector<const MechanismRows*> AllMechanismRows() {
    return {&DoorRows(), &SwitchRows(), &BatteryRows(), &KeyRows(), &FuseRows(),
            &PropRows(), &WaterRows(), &NoteRows(),   &CodeLockRows()};
}

bool TargetRow::Answers(const std::string& tag) const {
    for (const TargetTag& t : tags)
        if (tag == t.tag) return true;
    return false;
}

bool ActionRow::Holds(const PlayerManager& player) const {
    // A row with a see-flag is judged by that flag alone; its actualItem is ignored.
    const bool condition = seeFlag ? player.*seeFlag : player.actualItem == actualItem;
    return condition && (!alsoNeeds || alsoNeeds(player));
}

const Interactions& Interactions::Get() {
    static const Interactions all(AllMechanismRows());
    return all;
}

Interactions::Interactions(const std::vector<const MechanismRows*>& mechanisms) {
    for (const MechanismRows* m : mechanisms) {
        for (const TargetRow& row : m->targets) targets_.push_back(&row);
        for (const ActionRow& row : m->actions) actions_.push_back(&row);
    }
    std::stable_sort(targets_.begin(), targets_.end(),
                     [](const TargetRow* a, const TargetRow* b) { return a->order < b->order; });
    std::stable_sort(actions_.begin(), actions_.end(),
                     [](const ActionRow* a, const ActionRow* b) { return a->precedence < b->precedence; });
    // One row a tag, one see-flag row a place of precedence, one actualItem row a code: anything else
    // would make the order of the tables decide what the player's action does.
    for (size_t i = 0; i < targets_.size(); ++i)
        for (const TargetTag& t : targets_[i]->tags)
            for (size_t j = i + 1; j < targets_.size(); ++j)
                if (targets_[j]->Answers(t.tag))
                    throw std::logic_error(std::string("two target rows answer the tag '") + t.tag + "'");
    // The list is sorted by now, so rows of equal precedence are neighbours and the inner loop can
    // stop at the first different one.
    for (size_t i = 0; i + 1 < actions_.size(); ++i) {
        const ActionRow& a = *actions_[i];
        for (size_t j = i + 1; j < actions_.size() && actions_[j]->precedence == a.precedence; ++j) {
            const ActionRow& b = *actions_[j];
            // Rows may share a place only if both go by actualItem with different codes, because
            // then at most one of them can hold.
            if (a.seeFlag || b.seeFlag || a.actualItem == b.actualItem)
                throw std::logic_error("two action rows at place " + std::to_string(a.precedence) + " of precedence");
        }
    }
}

const TargetRow* Interactions::RowFor(const std::string& tag) const {
    for (const TargetRow* row : targets_)
        if (row->Answers(tag)) return row;
    return nullptr;
}

void CallByName(engine::GameObject* object, const char* type, const char* operation) {
    engine::Component* c = object ? object->GetComponent(type) : nullptr;
    if (!c || !c->type()) return;
    if (const engine::OperationInfo* op = c->type()->FindOperation(operation)) op->call(*c, {});
}

std::optional<int> NumberInName(std::string name, const std::string& prefix) {
    // The loop ends when the prefix is no longer found, so the prefix must not be empty.
    for (size_t at = name.find(prefix); at != std::string::npos; at = name.find(prefix, at))
        name.erase(at, prefix.size());
    int number = 0;
    const char* end = name.data() + name.size();
    const auto [ptr, ec] = std::from_chars(name.data(), end, number);
    // The whole rest must be a number: with the prefix "note", "note3" gives 3, while "note"
    // leaves nothing and "note3b" stops at the b, so both give no value. A number too large for
    // int fails through ec.
    if (name.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return number;
}

}  // namespace Pomby
