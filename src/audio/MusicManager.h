#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Declaration.h"
#include "platform/core/FieldCodecs.h"

namespace varnok {

// The one music player of the run: it survives scene changes and plays its
// songs in a shuffled order in which each is heard once before any repeats.
// M skips to another song. Copies placed in later scenes remove themselves.
class MusicManager : public platform::Component {
public:
    static MusicManager* Instance();

    std::vector<platform::SoundClip> songs;
    float volume = 0;  // the source's volume, 0..1, applied every frame

    void ChangeSong(int songPicked);
    void ResetShuffle();

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    static void Declare(platform::Declaration<MusicManager>& d);

private:
    void DrawSong();

    // A handle, not a pointer: it reads empty once the player or its scene is gone.
    static platform::ObjectRef _instance;
    platform::ComponentRef<platform::AudioSource> _audiosource;
    float _trackTimer = 0;
    float _songsPlayed = 0;
    std::vector<bool> _beenPlayed;
    bool duplicate = false;  // a later copy, on its way out
};

}  // namespace varnok

namespace platform {

// A list of flags (std::vector<bool> holds no bool to bind a reference to).
template <>
struct FieldCodec<std::vector<bool>> {
    static bool Load(const nlohmann::json& j, std::vector<bool>& v, LoadContext& ctx);
    static nlohmann::json Dump(const std::vector<bool>& v);
};
VARNOK_FIELD_CODEC(std::vector<bool>);

}  // namespace platform
