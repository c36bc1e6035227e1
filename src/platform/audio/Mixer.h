#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Log;

// A loaded sound file. The default value is the invalid clip.
struct ClipId {
    std::uint32_t value = 0;

    bool Valid() const { return value != 0; }
    friend bool operator==(ClipId, ClipId) = default;
};

// One playing of a clip. The generation tells a voice from a later one that
// reuses its slot, so an id kept after its voice ended reads as not playing.
struct VoiceId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0: the invalid voice

    bool Valid() const { return generation != 0; }
    friend bool operator==(VoiceId, VoiceId) = default;
};

// Volumes as the mixers take them: clamped to 0..1, NaN as 0.
inline float ClampVolume(float volume) {
    if (!(volume > 0.0f)) return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

// What a sound source plays, for the volume of its kind: the music or the
// game's sound effects.
enum class SoundGroup : std::uint8_t { Effects, Music, Count };

// Plays clips on voices. Volumes are 0 to 1 (values outside are clamped, NaN
// reads as 0); a voice is heard at its own volume times the master volume,
// music included. Time is real time: pausing the game does not stop a voice.
class Mixer {
public:
    virtual ~Mixer() = default;

    // A WAV or Ogg Vorbis file. A missing or unreadable file gives the invalid
    // clip and one log line naming it; the same path again gives the same id
    // (or the same refusal, without another log line).
    virtual ClipId LoadClip(const std::string& path) = 0;
    // The same without the log line, for a caller that reports the refusal itself:
    // whyNot then holds the reason (without the path), again for the same path.
    virtual ClipId LoadClip(const std::string& path, std::string& whyNot) = 0;
    virtual float ClipLength(ClipId clip) const = 0;             // seconds; 0 for the invalid clip
    virtual const std::string& ClipPath(ClipId clip) const = 0;  // empty for the invalid clip

    // The invalid voice when the clip is invalid or no voice can be had.
    virtual VoiceId Play(ClipId clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;

    // Applies at once to every voice, those already playing too.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;

    // The volume of a group, 0 to 1 (1 at first): sound sources of that group
    // play at their own volume times this one (and the master volume).
    void SetGroupVolume(SoundGroup group, float volume) {
        groupVolumes_[static_cast<size_t>(group)] = ClampVolume(volume);
    }
    float GroupVolume(SoundGroup group) const { return groupVolumes_[static_cast<size_t>(group)]; }

    // Called once a frame with the real (not scaled) length of the frame.
    virtual void Advance(float realSeconds) = 0;
    virtual void StopAll() = 0;

    // A mixer made to open its device later opens it now (once; the engine calls it
    // after the first picture is shown). The voices started before play from their
    // beginning then.
    virtual void OpenDevice() {}

private:
    float groupVolumes_[static_cast<size_t>(SoundGroup::Count)] = {1, 1};
};

// How a mixer on the sound device opens it and lets it go.
struct DeviceOptions {
    bool openLater = false;  // simulated until OpenDevice, so the first picture waits for no device
    bool leaveToExit =
        false;  // the process ends with the mixer: the device is silenced, not closed
};

// Headless runs get the simulated mixer; otherwise SDL2_mixer on the sound
// device, which itself falls back to simulation when there is no device.
std::unique_ptr<Mixer> MakeMixer(bool headless, Log& log, DeviceOptions device = {});

}  // namespace platform
