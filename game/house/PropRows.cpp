// The rows of the water task and the props: the book, the gear with its place and the exit switch,
// the bolt, the wheel and the wheel sockets.
//
// Their mechanisms are not in the game yet. Each tag already holds its place in the look ray's order,
// so that looking at it neither remembers, prompts nor forgets anything; each see-flag holds its place
// of precedence, so that an action on it does nothing and the later rows are not tried. A mechanism
// that arrives replaces its rows here (or moves them to its own rows file) with the real ones.

#include "game/player/Interactions.h"
#include "game/player/PlayerManager.h"

namespace Pomby {

namespace {

void NotInTheGameYet(PlayerManager&, const std::string&, engine::GameObject&) {}
void NothingYet(PlayerManager&) {}

// The second wheel socket's row fails as a whole once that wheel has been turned.
bool SecondWheelNotTurned(const PlayerManager& pm) {
    return !pm.wheelasPasuktas2;
}

}  // namespace

const MechanismRows& PropRows() {
    static const MechanismRows rows{
        .targets =
            {
                {10, {{"book", &PlayerManager::seeBook}}, {}, NotInTheGameYet},
                {15, {{"gear", &PlayerManager::seeGear}}, {}, NotInTheGameYet},
                {16, {{"dantra_viet", &PlayerManager::seeGearPlace}}, {}, NotInTheGameYet},
                {17, {{"dez_jungtuk", &PlayerManager::seeIsejimoJungtukas}}, {}, NotInTheGameYet},
                {18, {{"varztas", &PlayerManager::seeBolt}}, {}, NotInTheGameYet},
                {19, {{"wheelas", &PlayerManager::seeWheel}}, {}, NotInTheGameYet},
                {20, {{"wheelo_vieta", &PlayerManager::seeWheelVieta}}, {}, NotInTheGameYet},
                {21, {{"wheelo_vieta2", &PlayerManager::seeWheelVieta2}}, {}, NotInTheGameYet},
            },
        .actions =
            {
                {.precedence = 6, .seeFlag = &PlayerManager::seeBook, .effect = NothingYet},
                {.precedence = 11, .seeFlag = &PlayerManager::seeGear, .effect = NothingYet},
                {.precedence = 13, .seeFlag = &PlayerManager::seeGearPlace, .effect = NothingYet},
                {.precedence = 14, .seeFlag = &PlayerManager::seeIsejimoJungtukas, .effect = NothingYet},
                {.precedence = 15, .seeFlag = &PlayerManager::seeWheel, .effect = NothingYet},
                {.precedence = 16, .seeFlag = &PlayerManager::seeBolt, .effect = NothingYet},
                {.precedence = 17, .seeFlag = &PlayerManager::seeWheelVieta, .effect = NothingYet},
                {.precedence = 18,
                 .seeFlag = &PlayerManager::seeWheelVieta2,
                 .alsoNeeds = SecondWheelNotTurned,
                 .effect = NothingYet},
            },
    };
    return rows;
}

}  // namespace Pomby
