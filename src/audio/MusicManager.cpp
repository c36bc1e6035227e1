#include "audio/MusicManager.h"

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace varnok {

using namespace platform;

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
    _instance = Object().Ref();
    Scene().KeepAcrossScenes(Object());
}

void MusicManager::OnStart() {
    if (duplicate) return;
    _audiosource = GetComponent<AudioSource>();
    _beenPlayed.assign(songs.size(), false);
    AudioSource* source = _audiosource.Get();
    if (source && !source->IsPlaying()) DrawSong();
}

void MusicManager::OnFrame() {
    AudioSource* source = _audiosource.Get();
    if (duplicate || !source) return;
    source->volume = volume;
    bool playing = source->IsPlaying();
    if (playing) _trackTimer += Time().deltaTime;
    if (!playing || _trackTimer >= source->ClipLength() || Input().GetActionDown(Action::NextSong))
        DrawSong();
    ResetShuffle();
}

void MusicManager::DrawSong() {
    // An empty playlist stays silent.
    if (!songs.empty()) ChangeSong(Random().Range(0, int(songs.size())));
}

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
    source->PlayClip(songs[songPicked]);
}

void MusicManager::ResetShuffle() {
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
        .Operation("ChangeSong", &MusicManager::ChangeSong)
        .Operation("ResetShuffle", &MusicManager::ResetShuffle);
}

VARNOK_COMPONENT(MusicManager);

}  // namespace varnok

namespace platform {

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
