/*
 * Plays clips in name only: loading reads a clip's length from its file, and playing keeps a
 * record in a voice slot that counts time up to that length. Time moves only through Advance, so a
 * voice needs those calls to end by itself, unless its clip has no length. Clip ids index a list
 * that only grows, while voice slots are reused and a generation number tells their successive
 * users apart. An id whose voice has ended is ignored, or answers false or 0.
 */
#include "platform/audio/SimulatedMixer.h"

#include <algorithm>
#include <filesystem>

#include "platform/audio/ClipInfo.h"
#include "platform/core/Log.h"

namespace platform {

SimulatedMixer::SimulatedMixer(Log& log) : log(log) {}

ClipId SimulatedMixer::LoadClip(const std::string& path) {
    // Asked before the load, which records the path whether it succeeds or not; asked afterwards,
    // it would always be true and no failure would be logged.
    const bool seen = byPath.count(std::filesystem::path(path).lexically_normal().string()) != 0;
    std::string whyNot;
    const ClipId id = LoadClip(path, whyNot);
    if (!id.Valid() && !seen) log.Error("Cannot load sound " + path + ": " + whyNot);
    return id;
}

ClipId SimulatedMixer::LoadClip(const std::string& path, std::string& whyNot) {
    // The key is made from the text alone, so "sfx/../a.wav" and "a.wav" share one clip and one
    // read of the file.
    const std::string key = std::filesystem::path(path).lexically_normal().string();
    if (auto found = byPath.find(key); found != byPath.end()) {
        if (!found->second.Valid()) whyNot = refusals[key];
        return found->second;
    }
    std::string error;
    const auto info = ReadClipInfo(path, error);
    if (!info) {
        whyNot = error;
        refusals[key] = error;
        byPath.emplace(key, ClipId{});
        return {};
    }
    if (info->missingBytes > 0)
        log.Error("Sound " + path + " is cut short: " + std::to_string(info->missingBytes) +
                  " bytes of its sound data are missing; it plays what is there");
    clips.push_back({path, info->Seconds(), 0});
    // Taken after the push, so the first clip gets id 1 and FindClip subtracts 1 to reach index 0.
    const ClipId id{std::uint32_t(clips.size())};
    byPath.emplace(key, id);
    return id;
}

const SimulatedMixer::Clip* SimulatedMixer::FindClip(ClipId clip) const {
    if (!clip.Valid() || clip.value > clips.size()) return nullptr;
    return &clips[clip.value - 1];
}

float SimulatedMixer::ClipLength(ClipId clip) const {
    const Clip* c = FindClip(clip);
    return c ? float(c->seconds) : 0.0f;
}

const std::string& SimulatedMixer::ClipPath(ClipId clip) const {
    static const std::string none;
    const Clip* c = FindClip(clip);
    return c ? c->path : none;
}

VoiceId SimulatedMixer::Play(ClipId clip, float volume, bool loop) {
    if (!FindClip(clip)) return {};
    // The first idle slot is reused, so the list grows only when every slot is playing.
    auto slot =
        std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.playing; });
    if (slot == voices.end()) slot = voices.insert(voices.end(), Voice{});
    Voice& v = *slot;
    ++v.generation;
    if (v.generation == 0) ++v.generation;  // 0 is the invalid voice
    v.playing = true;
    v.clip = clip;
    v.volume = ClampVolume(volume);
    v.loop = loop;
    v.elapsed = 0;
    v.order = ++starts;
    // A clip of no length is over as soon as it starts, unless it loops.
    if (!loop && clips[clip.value - 1].seconds <= 0) v.playing = false;
    ++clips[clip.value - 1].starts;
    return {std::uint32_t(slot - voices.begin() + 1), v.generation};
}

const SimulatedMixer::Voice* SimulatedMixer::FindVoice(VoiceId voice) const {
    if (!voice.Valid() || voice.slot == 0 || voice.slot > voices.size()) return nullptr;
    const Voice& v = voices[voice.slot - 1];
    // When slot 1 stops at generation 1 and is reused at generation 2, the old id {1, 1} no longer
    // reaches the new voice.
    return v.playing && v.generation == voice.generation ? &v : nullptr;
}

void SimulatedMixer::Stop(VoiceId voice) {
    if (FindVoice(voice)) voices[voice.slot - 1].playing = false;
}

bool SimulatedMixer::IsPlaying(VoiceId voice) const {
    return FindVoice(voice) != nullptr;
}

void SimulatedMixer::SetVoiceVolume(VoiceId voice, float volume) {
    if (FindVoice(voice)) voices[voice.slot - 1].volume = ClampVolume(volume);
}

void SimulatedMixer::SetMasterVolume(float volume) {
    masterVolume = ClampVolume(volume);
}

void SimulatedMixer::Advance(float realSeconds) {
    // The negated test turns away NaN along with zero and negative time; added to elapsed, NaN
    // would keep a voice from ever reaching its end.
    if (!(realSeconds > 0.0f)) return;
    for (Voice& v : voices) {
        if (!v.playing) continue;
        v.elapsed += realSeconds;
        // A clip of 1.5 seconds advanced by 1.0 and then 0.5 ends on the second call, since
        // reaching the length counts as the end.
        if (!v.loop && v.elapsed >= clips[v.clip.value - 1].seconds) v.playing = false;
    }
}

void SimulatedMixer::StopAll() {
    for (Voice& v : voices) v.playing = false;
}

float SimulatedMixer::EffectiveVolume(VoiceId voice) const {
    const Voice* v = FindVoice(voice);
    return v ? v->volume * masterVolume : 0.0f;
}

std::vector<SimulatedMixer::VoiceInfo> SimulatedMixer::PlayingVoices() const {
    std::vector<std::pair<std::uint64_t, VoiceInfo>> playing;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        const Voice& v = voices[i];
        if (!v.playing) continue;
        playing.push_back({v.order,
                           {{std::uint32_t(i + 1), v.generation},
                            v.clip,
                            v.volume,
                            v.volume * masterVolume,
                            v.loop,
                            v.elapsed}});
    }
    // Slot order is not start order once slots are reused: slot 1 restarted after slot 2 has the
    // higher order number.
    std::sort(playing.begin(), playing.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<VoiceInfo> result;
    for (auto& [order, info] : playing) result.push_back(info);
    return result;
}

std::vector<std::uint32_t> SimulatedMixer::SlotGenerations() const {
    std::vector<std::uint32_t> generations;
    // Idle slots are included, since ids given out earlier may still name them.
    for (const Voice& v : voices) generations.push_back(v.generation);
    return generations;
}

int SimulatedMixer::StartCount(ClipId clip) const {
    const Clip* c = FindClip(clip);
    return c ? c->starts : 0;
}

}  // namespace platform
