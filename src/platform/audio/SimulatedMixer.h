#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/Mixer.h"

namespace platform {

class Log;

// A mixer without a device, for headless runs and tests. Its clock is the real
// time given to Advance, so a voice stops being played when its clip would have
// ended, whatever the game's time scale; a looping voice plays until stopped.
// Clip lengths come from the files' headers (ClipInfo).
class SimulatedMixer : public Mixer {
public:
    explicit SimulatedMixer(Log& log);

    ClipId LoadClip(const std::string& path) override;
    ClipId LoadClip(const std::string& path, std::string& whyNot) override;
    float ClipLength(ClipId clip) const override;
    const std::string& ClipPath(ClipId clip) const override;

    VoiceId Play(ClipId clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVoiceVolume(VoiceId voice, float volume) override;

    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return masterVolume; }

    void Advance(float realSeconds) override;
    void StopAll() override;

    // For tests and the state dump.
    struct VoiceInfo {
        VoiceId id;
        ClipId clip;
        float volume = 0;           // the voice's own
        float effectiveVolume = 0;  // volume x master, as heard
        bool loop = false;
        double elapsed = 0;  // real seconds since the voice started
    };
    float EffectiveVolume(VoiceId voice) const;    // 0 for a voice not playing
    std::vector<VoiceInfo> PlayingVoices() const;  // in the order they started
    int StartCount(ClipId clip) const;             // Play calls that started a voice of it
    // Every path asked for, as given to LoadClip made normal, with its clip (a
    // refused one's is the invalid clip).
    const std::unordered_map<std::string, ClipId>& LoadedPaths() const { return byPath; }
    // The generation each voice slot last gave (VoiceId slot - 1), so a mixer taking
    // these voices over gives no id one of them had.
    std::vector<std::uint32_t> SlotGenerations() const;

private:
    struct Clip {
        std::string path;
        double seconds = 0;
        int starts = 0;
    };
    struct Voice {
        std::uint32_t generation = 0;
        bool playing = false;
        ClipId clip;
        float volume = 0;
        bool loop = false;
        double elapsed = 0;
        std::uint64_t order = 0;  // when it started, for PlayingVoices
    };
    const Clip* FindClip(ClipId clip) const;
    const Voice* FindVoice(VoiceId voice) const;  // playing voices only

    Log& log;
    std::vector<Clip> clips;                                // ClipId value - 1
    std::unordered_map<std::string, ClipId> byPath;         // refusals too, as the invalid clip
    std::unordered_map<std::string, std::string> refusals;  // why, for each refused path
    std::vector<Voice> voices;                              // VoiceId slot - 1
    std::uint64_t starts = 0;
    float masterVolume = 1.0f;
};

}  // namespace platform
