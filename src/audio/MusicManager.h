#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Declaration.h"
#include "platform/core/FieldCodecs.h"

namespace varnok {

// The one music player of the run: it survives scene changes and plays its
// songs in a shuffled order in which each is heard once before any repeats.
// M skips to another song. Copies placed in later scenes remove themselves.
//
// A scene the build gives a song ("levelSong:<scene>": "<name>", the file
// music/<name>.ogg) plays that song instead, looping, from the scene's start;
// the next scene with the same song lets it play on. M there leaves it for the
// shuffled songs until the next scene; a scene without a song goes back to them.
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

    // The song the build gives the scene; none when it gives none (or one that
    // cannot be loaded, which the player's start has reported).
    platform::SoundClip SceneSong(const std::string& scene) const;

private:
    void DrawSong();
    void LoadSceneSongs();
    void FollowScene();
    void PlaySceneSong();

    // A handle, not a pointer: it reads empty once the player or its scene is gone.
    static platform::ObjectRef _instance;
    platform::ComponentRef<platform::AudioSource> _audiosource;
    float _trackTimer = 0;
    float _songsPlayed = 0;
    std::vector<bool> _beenPlayed;
    bool duplicate = false;                                  // a later copy, on its way out
    std::map<std::string, platform::SoundClip> _sceneSongs;  // scene -> its song, from the build
    std::string _scene;              // the scene whose song was last looked up
    platform::SoundClip _sceneSong;  // playing instead of the shuffle; none: the shuffle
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
