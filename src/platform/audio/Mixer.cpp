/*
 * Picks the mixer for a run, so that callers work through the Mixer interface alone.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/SdlMixer.h"
#include "platform/audio/SimulatedMixer.h"

namespace platform {

std::unique_ptr<Mixer> MakeMixer(bool headless, Log& log) {
    if (headless) return std::make_unique<SimulatedMixer>(log);
    return std::make_unique<SdlMixer>(log);
}

}  // namespace platform
