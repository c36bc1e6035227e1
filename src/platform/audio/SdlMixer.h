#pragma once

#include <memory>
#include <string>

#include "platform/audio/Mixer.h"

namespace platform {

class Log;

// The mixer on the sound device, through SDL2_mixer. Every sound, music
// included, is a decoded chunk played on a channel, so the master volume
// reaches all of them: a channel's volume is voice volume x master x 128, set
// again on every channel when the master changes. Without a sound device (or
// when another SdlMixer holds it) it logs the error "No sound device: <reason>"
// once, and nothing else (the sound library's own lines are held back), and
// works as the simulated mixer, so the game plays on in silence.
//
// Made to open the device later, it is the simulated mixer until OpenDevice: then
// the clips loaded so far keep their ids and are decoded when they first play (one
// the decoder refuses is logged then and plays nothing), and the voices still
// playing start from their beginning on channels that keep their ids too. Made to
// leave the device to the process's exit, it silences the device when it goes and
// does not wait for the sound thread to close it.
class SdlMixer : public Mixer {
public:
    explicit SdlMixer(Log& log, DeviceOptions device = {});
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    ClipId LoadClip(const std::string& path) override;
    ClipId LoadClip(const std::string& path, std::string& whyNot) override;
    float ClipLength(ClipId clip) const override;
    const std::string& ClipPath(ClipId clip) const override;

    VoiceId Play(ClipId clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVoiceVolume(VoiceId voice, float volume) override;

    void SetMasterVolume(float volume) override;
    float MasterVolume() const override;

    void Advance(float realSeconds) override;
    void StopAll() override;
    void OpenDevice() override;

    bool HasDevice() const;
    // The volume SDL2_mixer holds for the voice's channel (0 to 128), or -1 when
    // the voice is not playing or there is no device.
    int ChannelVolume(VoiceId voice) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace platform
