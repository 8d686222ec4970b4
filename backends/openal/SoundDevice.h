#pragma once
// The sound card, through OpenAL Soft. Only the application's start-up code includes this header;
// no OpenAL types appear here.

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The machine's sound device, or null when none opens. OpenAL Soft and ALSA complain on stderr about
// a missing device in many lines of their own; those are kept quiet, and the caller says it once.
std::unique_ptr<AudioBackend> OpenSoundDevice();

}  // namespace engine
