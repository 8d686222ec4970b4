#include "engine/prefs/PlayerPrefs.h"

namespace engine {

namespace {

PrefsStore* gCurrent = nullptr;

PrefsStore& Fallback() {
    static PrefsStore fallback;  // in memory: never touches the disk
    return fallback;
}

}  // namespace

void PlayerPrefs::SetStore(PrefsStore* store) {
    gCurrent = store;
}

PrefsStore& PlayerPrefs::Store() {
    return gCurrent ? *gCurrent : Fallback();
}

}  // namespace engine
