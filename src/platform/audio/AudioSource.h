#pragma once

#include <string>

#include "platform/audio/Mixer.h"
#include "platform/core/Declaration.h"

namespace platform {

// A sound file of the assets, authored by its path below assets/
// ("sounds/jump.wav"); loaded when the data file loads.
struct SoundClip {
    ClipId id;
    std::string path;
    explicit operator bool() const { return id.Valid(); }
};

template <>
struct FieldCodec<SoundClip> {
    static bool Load(const nlohmann::json& j, SoundClip& v, LoadContext& ctx);
    static nlohmann::json Dump(const SoundClip& v);
};
VARNOK_FIELD_CODEC(SoundClip);

// Plays one clip at a time on the mixer.
class AudioSource : public Component {
public:
    SoundClip clip;
    float volume = 1;
    bool loop = false;
    bool playOnStart = false;
    bool playOnEnable = false;  // plays each time its object comes on (a panel that opens)

    void Play();
    void PlayClip(const SoundClip& other);  // switches the clip, then plays
    void Stop();
    bool IsPlaying() const;
    float ClipLength() const;

    void OnStart() override;
    void OnEnable() override {
        if (playOnEnable) Play();
    }
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }
    void OnFrame() override;  // follows volume changes

    static void Declare(Declaration<AudioSource>& d);

private:
    VoiceId voice_;
    float playingVolume_ = -1;
};

}  // namespace platform
