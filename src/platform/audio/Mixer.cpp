/*
 * Picks the sound back end; the device options reach only the SDL mixer, never the simulated one.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/SdlMixer.h"
#include "platform/audio/SimulatedMixer.h"

namespace platform {

std::unique_ptr<Mixer> MakeMixer(bool headless, Log& log, DeviceOptions device) {
    if (headless) return std::make_unique<SimulatedMixer>(log);
    return std::make_unique<SdlMixer>(log, device);
}

}  // namespace platform
