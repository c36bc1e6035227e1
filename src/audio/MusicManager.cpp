/*
 * Keeps one music player alive across scenes and switches it between two modes, told apart by
 * whether _sceneSong holds a clip. OnCreate settles which copy is the player, and OnStart loads
 * the scene songs and begins the music. From then on OnFrame watches for a new scene name, the M
 * key and the end of a song. In the shuffle, DrawSong picks at random, ChangeSong refuses songs
 * already heard, and ResetShuffle opens a new cycle. The codec at the end loads and dumps the list
 * of heard flags.
 */
#include "audio/MusicManager.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/core/BuildSettings.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/AssetPath.h"
#include "platform/input/Input.h"

namespace varnok {

using namespace platform;

namespace {

// What follows the prefix is the scene's name: "levelSong:cave" is the song of scene "cave".
constexpr std::string_view kSongSetting = "levelSong:";

}  // namespace

ObjectRef MusicManager::_instance;

MusicManager* MusicManager::Instance() {
    SceneObject* o = _instance.Get();
    return o ? o->GetComponent<MusicManager>() : nullptr;
}

void MusicManager::OnCreate() {
    if (MusicManager* live = Instance(); live && live != this) {
        // Switched off at once so that neither this player nor its source starts
        // before the destruction takes effect; the first player plays on.
        duplicate = true;
        Object().SetActive(false);
        Scene().Destroy(Object());
        return;
    }
    // The first player claims the handle; copies created while it lives find it through Instance()
    // and give way.
    _instance = Object().Ref();
    Scene().KeepAcrossScenes(Object());
}

void MusicManager::OnStart() {
    if (duplicate) return;
    _audiosource = GetComponent<AudioSource>();
    // One flag a song; ChangeSong does nothing while the two lists differ in length.
    _beenPlayed.assign(songs.size(), false);
    // Comes before the check for a source, so bad song names are reported even when there is
    // nothing to play them on.
    LoadSceneSongs();
    AudioSource* source = _audiosource.Get();
    if (!source) return;
    FollowScene();
    if (!_sceneSong && !source->IsPlaying()) DrawSong();
}

// Every song the build names is loaded (and a bad one reported) once, at the
// start of the run, rather than when the player first reaches its level.
void MusicManager::LoadSceneSongs() {
    const BuildSettings& build = Scene().Build();
    for (const auto& [setting, name] : build.settings) {
        if (!setting.starts_with(kSongSetting)) continue;
        const std::string path = "music/" + name + ".ogg";
        const std::string where = build.AssetPath("build.json") + ": /settings/" + setting + ": ";
        if (name.empty() || !IsAssetName(name) || !IsAssetPath(path)) {
            Log().Error(where + "\"" + name + "\" is not a song name such as \"world1\"");
            continue;
        }
        SoundClip song{Audio().LoadClip(build.AssetPath(path)), path};
        if (!song) {
            Log().Error(where + "no song \"" + name + "\" (" + path +
                        " cannot be loaded); the scene plays the shuffled songs");
            continue;
        }
        _sceneSongs[setting.substr(kSongSetting.size())] = song;
    }
}

SoundClip MusicManager::SceneSong(const std::string& scene) const {
    auto found = _sceneSongs.find(scene);
    return found == _sceneSongs.end() ? SoundClip{} : found->second;
}

// Callers must have checked that the audio source exists.
void MusicManager::FollowScene() {
    AudioSource* source = _audiosource.Get();
    _scene = Scene().ActiveSceneName();
    // Tells leaving a scene song from staying in the shuffle: between two scenes without songs, or
    // after M dropped the scene's song, the shuffled song plays on undisturbed.
    const bool hadSong = bool(_sceneSong);
    _sceneSong = SceneSong(_scene);
    if (_sceneSong) {
        // The same song from the scene before (the next level of the world, a
        // restart) plays on without starting over.
        if (!source->IsPlaying() || !source->loop || source->clip.path != _sceneSong.path)
            PlaySceneSong();
    } else if (hadSong) {
        DrawSong();
    }
}

void MusicManager::PlaySceneSong() {
    AudioSource* source = _audiosource.Get();
    _trackTimer = 0;
    source->loop = true;
    source->PlayClip(_sceneSong);
}

void MusicManager::OnFrame() {
    AudioSource* source = _audiosource.Get();
    if (duplicate || !source) return;
    source->volume = volume;
    if (Scene().ActiveSceneName() != _scene) FollowScene();
    if (_sceneSong) {
        if (Input().GetKeyDown(Key::M)) {
            _sceneSong = {};  // the shuffle, until the next scene
            DrawSong();
        } else if (!source->IsPlaying()) {
            PlaySceneSong();  // looping, it ends only when something stopped it
        }
        // The shuffle's timer and draws below must not run here, or they would cut off the looping
        // song.
        return;
    }
    bool playing = source->IsPlaying();
    if (playing) _trackTimer += Time().deltaTime;
    // A song ends when the source stops or when its counted time reaches the clip's length,
    // whichever is seen first.
    if (!playing || _trackTimer >= source->ClipLength() || Input().GetKeyDown(Key::M)) DrawSong();
    // Runs each shuffle frame, so the flags clear soon after the last unheard song starts; that
    // song may therefore also open the next cycle. Without this, every draw would hit a heard song
    // and the music would stay silent.
    ResetShuffle();
}

void MusicManager::DrawSong() {
    // An empty playlist stays silent.
    if (!songs.empty()) ChangeSong(Random().Range(0, int(songs.size())));
}

// Also offered as an operation, so the index may come from outside DrawSong and is checked here.
void MusicManager::ChangeSong(int songPicked) {
    AudioSource* source = _audiosource.Get();
    if (!source || songPicked < 0 || songPicked >= int(songs.size()) ||
        _beenPlayed.size() != songs.size())
        return;
    if (_beenPlayed[songPicked]) {
        // Heard already in this cycle: silence, and the next frame draws again.
        source->Stop();
        return;
    }
    _trackTimer = 0;
    _songsPlayed += 1;
    _beenPlayed[songPicked] = true;
    // A scene song leaves the source looping; FollowScene also reads this flag to tell a scene
    // song from the same file played by the shuffle.
    source->loop = false;
    source->PlayClip(songs[songPicked]);
}

void MusicManager::ResetShuffle() {
    // The exact float comparison holds because the count only grows by whole ones from zero.
    if (_songsPlayed != float(songs.size())) return;
    _songsPlayed = 0;
    _beenPlayed.assign(songs.size(), false);
}

void MusicManager::Declare(Declaration<MusicManager>& d) {
    d.Field("songs", &MusicManager::songs)
        .Field("volume", &MusicManager::volume)
        .State("_audiosource", &MusicManager::_audiosource)
        .State("_trackTimer", &MusicManager::_trackTimer)
        .State("_songsPlayed", &MusicManager::_songsPlayed)
        .State("_beenPlayed", &MusicManager::_beenPlayed)
        .State("_sceneSong", &MusicManager::_sceneSong)
        .Operation("ChangeSong", &MusicManager::ChangeSong)
        .Operation("ResetShuffle", &MusicManager::ResetShuffle);
}

VARNOK_COMPONENT(MusicManager);

}  // namespace varnok

namespace platform {

// Reads the flags as integers, anything but 0 being true: 1, 0, 2 gives true, false, true. When
// that read fails, v is left as it was.
bool FieldCodec<std::vector<bool>>::Load(const nlohmann::json& j, std::vector<bool>& v,
                                         LoadContext& ctx) {
    std::vector<int> flags;
    if (!FieldCodec<std::vector<int>>::Load(j, flags, ctx)) return false;
    v.assign(flags.begin(), flags.end());
    return true;
}

nlohmann::json FieldCodec<std::vector<bool>>::Dump(const std::vector<bool>& v) {
    nlohmann::json out = nlohmann::json::array();
    for (bool flag : v) out.push_back(flag);
    return out;
}

VARNOK_FIELD_CODEC_DEFINE(std::vector<bool>)

}  // namespace platform
