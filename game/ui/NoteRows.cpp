// The rows of the diary notes and the short notes: looking at one offers to read it, the action
// opens it in the note reader and pauses the game.

#include <optional>

#include "engine/audio/Audio.h"
#include "game/core/Keys.h"
#include "game/player/Interactions.h"
#include "game/player/PlayerManager.h"
#include "game/ui/MenuManager.h"

namespace Pomby {

namespace {

void TargetNote(PlayerManager& pm, const std::string& tag, engine::GameObject& hit) {
    pm.noteRef = &hit;
    pm.RecogniseTarget(tag, Prompts::Read);  // seeNote or seeNoteShort, by the tag
}

// A note whose name carries no number is a broken scene object: it opens nothing, so the game is
// never left paused behind a reader the player did not ask for.
void Read(PlayerManager& pm, const char* prefix, void (MenuManager::*open)(int)) {
    if (!pm.noteRef) return;
    const std::optional<int> number = NumberInName(pm.noteRef->name, prefix);
    if (!number) return;
    if (pm.note) pm.note->Play();
    if (pm.mManager) {
        (pm.mManager.get()->*open)(*number);
        pm.mManager->HideAction();
    }
    pm.PauseGame();
    pm.notesDialogActive = !pm.notesDialogActive;
}

void ReadNote(PlayerManager& pm) {
    Read(pm, "note", &MenuManager::ActivateCanvasNotes);
}

void ReadShortNote(PlayerManager& pm) {
    Read(pm, "noteshort", &MenuManager::ActivateCanvasNotesShort);
}

}  // namespace

const MechanismRows& NoteRows() {
    static const MechanismRows rows{
        .targets =
            {
                {13,
                 {{"note", &PlayerManager::seeNote}, {"note_short", &PlayerManager::seeNoteShort}},
                 &PlayerManager::noteRef,
                 TargetNote},
            },
        .actions =
            {
                {.precedence = 9, .seeFlag = &PlayerManager::seeNote, .effect = ReadNote},
                {.precedence = 10, .seeFlag = &PlayerManager::seeNoteShort, .effect = ReadShortNote},
            },
    };
    return rows;
}

}  // namespace Pomby
