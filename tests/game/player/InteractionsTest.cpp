// The assembly of the mechanisms' row tables: their rows are read in their own places whatever the
// order of the tables, and tables that would leave the outcome to that order are refused.

#include "game/player/Interactions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/player/PlayerManager.h"

namespace {

using Pomby::ActionRow;
using Pomby::Interactions;
using Pomby::MechanismRows;
using Pomby::PlayerManager;
using Pomby::TargetRow;

// Ignore and Nothing fill the handler slots of the rows built below. The tests look only at
// places, tags and codes, so neither function has to do anything.
void Ignore(PlayerManager&, const std::string&, engine::GameObject&) {}
void Nothing(PlayerManager&) {}

// A row takes one tag, or two when second is given. A null second adds nothing, so such a row has
// a tag list of length one.
TargetRow Target(int order, const char* tag, const char* second = nullptr) {
    TargetRow row{order, {{tag}}, {}, Ignore};
    if (second) row.tags.push_back({second});
    return row;
}
ActionRow Flag(int precedence, bool PlayerManager::*flag) {
    return {.precedence = precedence, .seeFlag = flag, .effect = Nothing};
}
ActionRow Item(int precedence, int code) {
    return {.precedence = precedence, .actualItem = code, .effect = Nothing};
}

TEST(Interactions, RowsTakeTheirOwnPlacesWhateverTheOrderOfTheTables) {
    // Both tables list their rows out of order, 9 before 2 and 24 before 19, and the table with
    // the later places is handed over first. Neither input order can therefore produce the
    // expected result by accident.
    const MechanismRows late{{Target(9, "wire"), Target(2, "stalcius")},
                             {Item(24, 9), Flag(19, &PlayerManager::seeWire)}};
    const MechanismRows early{{Target(1, "door", "spinta")}, {Flag(1, &PlayerManager::seeSaugiklis), Item(24, 1)}};
    // The tables go in by address and are declared before rows, so they outlive it.
    const Interactions rows({&late, &early});

    ASSERT_EQ(rows.targets().size(), 3u);
    EXPECT_EQ(rows.targets()[0]->order, 1);
    EXPECT_EQ(rows.targets()[1]->order, 2);
    EXPECT_EQ(rows.targets()[2]->order, 9);
    ASSERT_EQ(rows.actions().size(), 4u);
    EXPECT_EQ(rows.actions()[0]->seeFlag, &PlayerManager::seeSaugiklis);
    EXPECT_EQ(rows.actions()[1]->seeFlag, &PlayerManager::seeWire);
    // Two code rows share place 24, and the test checks only that place, not which of the two
    // comes first.
    EXPECT_EQ(rows.actions()[2]->precedence, 24);

    EXPECT_EQ(rows.RowFor("spinta"), rows.targets()[0]) << "every tag of a row finds it";
    EXPECT_EQ(rows.RowFor("wire"), rows.targets()[2]);
    EXPECT_EQ(rows.RowFor("wall"), nullptr);
}

// A refusal is a std::logic_error whose text names the clashing tag or place. The last case shows
// the one sharing that is allowed: different item codes at place 24.
TEST(Interactions, TablesThatLeaveTheOutcomeToTheirOrderAreRefused) {
    struct Case {
        const char* what;
        MechanismRows a, b;
        const char* says;  // empty: accepted
    };
    const Case cases[] = {
        {"a tag in two mechanisms", {{Target(4, "jungtukas")}, {}}, {{Target(7, "raktas", "jungtukas")}, {}},
         "two target rows answer the tag 'jungtukas'"},
        {"two see-flags at one place",
         {{}, {Flag(6, &PlayerManager::seeBook)}},
         {{}, {Flag(6, &PlayerManager::seeNote)}},
         "two action rows at place 6 of precedence"},
        {"one actualItem code twice", {{}, {Item(24, 7)}}, {{}, {Item(24, 7)}}, "two action rows at place 24"},
        {"actualItem codes sharing the last place", {{}, {Item(24, 7)}}, {{}, {Item(24, 9)}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Interactions rows({&c.a, &c.b});
            EXPECT_STREQ(c.says, "") << "accepted";
        } catch (const std::logic_error& e) {
            // A refusal of a case marked as accepted has to fail here, because the search below
            // would find its empty text in any message.
            ASSERT_STRNE(c.says, "") << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// A new mechanism's rows that clash with another's are caught here, by name, before any scene runs.
TEST(Interactions, TheGamesOwnTablesAssemble) {
    EXPECT_NO_THROW(Interactions::Get());
}

}  // namespace
