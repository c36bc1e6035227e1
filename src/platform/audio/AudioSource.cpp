/*
 * Turns a sound path in scene data into a loaded clip and back, and gives a component one voice on
 * the mixer to play it with. Play and PlayClip share one route that ends the current voice before
 * starting the next, and OnFrame then carries later volume changes to the running voice.
 */
#include "platform/audio/AudioSource.h"

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/data/AssetPath.h"

namespace platform {

bool FieldCodec<SoundClip>::Load(const nlohmann::json& j, SoundClip& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = {};
        return true;
    }
    if (!j.is_string()) {
        ctx.Error("expected a sound path such as \"sounds/jump.wav\", found " + JsonTypeName(j));
        return false;
    }
    std::string path = j.get<std::string>();
    if (!IsAssetPath(path)) {
        ctx.Error("expected a sound path below assets/, found \"" + path + "\"");
        return false;
    }
    Services& services = ctx.GetServices();
    if (!services.audio) return true;  // a scene checked without sound
    v.path = path;
    // The mixer gets the resolved path while v.path keeps the authored one, so Dump writes back
    // what was read.
    v.id = services.audio->LoadClip(ctx.AssetPath(path));
    if (!v.id.Valid()) {
        ctx.Error("cannot load the sound \"" + path + "\"");
        return false;
    }
    return true;
}

nlohmann::json FieldCodec<SoundClip>::Dump(const SoundClip& v) {
    return v.path.empty() ? nlohmann::json(nullptr) : nlohmann::json(v.path);
}

void AudioSource::OnStart() {
    if (playOnStart) Play();
}

void AudioSource::Play() {
    PlayClip(clip);
}

void AudioSource::PlayClip(const SoundClip& other) {
    // Stopping comes first because voice_ is the source's only handle to the old sound: once
    // overwritten, a looping clip could no longer be stopped from here.
    Stop();
    clip = other;
    if (!clip) return;
    voice_ = Audio().Play(clip.id, volume, loop);
    // The mixer has just been given this volume, so OnFrame sends nothing until the field differs
    // from it.
    playingVolume_ = volume;
}

void AudioSource::Stop() {
    if (voice_.Valid()) Audio().Stop(voice_);
    voice_ = {};
}

bool AudioSource::IsPlaying() const {
    return voice_.Valid() && Audio().IsPlaying(voice_);
}

float AudioSource::ClipLength() const {
    return clip ? Audio().ClipLength(clip.id) : 0;
}

void AudioSource::OnFrame() {
    if (voice_.Valid() && volume != playingVolume_) {
        Audio().SetVoiceVolume(voice_, volume);
        playingVolume_ = volume;
    }
}

void AudioSource::Declare(Declaration<AudioSource>& d) {
    d.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnStart", &AudioSource::playOnStart)
        .Field("playOnEnable", &AudioSource::playOnEnable)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop);
}

VARNOK_COMPONENT(AudioSource);

VARNOK_FIELD_CODEC_DEFINE(SoundClip)

}  // namespace platform
