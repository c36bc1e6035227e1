#include "platform/audio/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/audio/ClipInfo.h"
#include "platform/audio/SimulatedMixer.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kChannelStep = 16;
constexpr int kMaxChannels = 256;

// SDL2_mixer, opened with the sound device rather than linked: the library and
// the decoders and synthesiser it pulls in cost a run without sound (a headless
// one) nothing at start.
struct MixerLibrary {
    // Set only once every function below has been found, so a non-null handle means the table is
    // complete.
    void* handle = nullptr;
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;

    // Loads the library once; the reason when it cannot.
    std::string Load() {
        if (handle) return "";
#ifdef __EMSCRIPTEN__
        // The page has SDL2_mixer linked in: its functions are bound as they are.
        Init = &Mix_Init, Quit = &Mix_Quit, OpenAudio = &Mix_OpenAudio,
        CloseAudio = &Mix_CloseAudio;
        QuerySpec = &Mix_QuerySpec, AllocateChannels = &Mix_AllocateChannels;
        LoadWAV_RW = &Mix_LoadWAV_RW, FreeChunk = &Mix_FreeChunk, PlayChannel = &Mix_PlayChannel;
        HaltChannel = &Mix_HaltChannel, Playing = &Mix_Playing, Volume = &Mix_Volume;
        handle = &handle;
        return "";
#endif
        void* h = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!h) return std::string("cannot load SDL2_mixer: ") + dlerror();
        bool found = true;
        auto take = [&](auto& into, const char* name) {
            into = reinterpret_cast<std::remove_reference_t<decltype(into)>>(dlsym(h, name));
            found = found && into;
        };
        take(Init, "Mix_Init");
        take(Quit, "Mix_Quit");
        take(OpenAudio, "Mix_OpenAudio");
        take(CloseAudio, "Mix_CloseAudio");
        take(QuerySpec, "Mix_QuerySpec");
        take(AllocateChannels, "Mix_AllocateChannels");
        take(LoadWAV_RW, "Mix_LoadWAV_RW");
        take(FreeChunk, "Mix_FreeChunk");
        take(PlayChannel, "Mix_PlayChannel");
        take(HaltChannel, "Mix_HaltChannel");
        take(Playing, "Mix_Playing");
        take(Volume, "Mix_Volume");
        if (!found) {
            dlclose(h);
            return "SDL2_mixer lacks a function the game uses";
        }
        handle = h;
        return "";
    }
};

MixerLibrary mix;

// SDL2_mixer's channels are process-wide, so only one SdlMixer may own the device.
bool deviceTaken = false;

// ALSA prints its own lines to stderr while it fails to open a device that is not
// there (several for one missing sound card), though SDL reports the failure too.
// While the device is opened, ALSA's error handler, looked up in the library SDL
// has already loaded, says nothing; the one line the game writes is SDL's reason.
class QuietAlsa {
public:
    QuietAlsa() {
        const char* driver = SDL_GetCurrentAudioDriver();
        if (!driver || std::string_view(driver) != "alsa") return;
        library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (library_)
            setHandler_ =
                reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&Silent);
    }
    ~QuietAlsa() {
        if (setHandler_) setHandler_(nullptr);  // ALSA's own handler again
        if (library_) dlclose(library_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char* file, int line, const char* function, int error,
                             const char* format, ...);
    using SetHandler = int (*)(Handler);
    static void Silent(const char*, int, const char*, int, const char*, ...) {}

    void* library_ = nullptr;
    SetHandler setHandler_ = nullptr;
};

}  // namespace

struct SdlMixer::Impl {
    struct Clip {
        std::string path;
        Mix_Chunk* chunk = nullptr;
        float seconds = 0;
        bool decoded = true;  // false: loaded while waiting for the device, decoded when played
    };
    struct Channel {
        // Counts the voices started on this channel; 0 means none yet, which matches no valid
        // VoiceId.
        std::uint32_t generation = 0;
        float volume = 0;  // the voice's own
    };

    Log& log;
    DeviceOptions device;
    std::unique_ptr<SimulatedMixer> simulated;  // set when there is no device (or not yet)
    bool waiting = false;                       // simulated until OpenDevice
    std::vector<Clip> clips;                    // ClipId value - 1
    std::unordered_map<std::string, ClipId> byPath;
    std::unordered_map<std::string, std::string> refusals;  // why, for each refused path
    std::vector<Channel> channels;
    float masterVolume = 1.0f;
    int bytesPerSecond = 0;
    bool refusedVoiceLogged = false;

    Impl(Log& log, DeviceOptions device) : log(log), device(device) {}

    // Logs the reason for a failure and undoes the steps already started, so that the constructor
    // can switch to simulation. deviceTaken is set last, hence a failed attempt does not block a
    // later mixer.
    bool Open() {
        if (deviceTaken) {
            SoundOff("it is held by another mixer");
            return false;
        }
        if (std::string why = mix.Load(); !why.empty()) {
            SoundOff(why);
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SoundOff(SDL_GetError());
            return false;
        }
        mix.Init(MIX_INIT_OGG);
        bool opened;
        {
            // The inner block limits the silence to the opening call; ALSA's own handler is back
            // when it ends.
            QuietAlsa quiet;
            opened = mix.OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) == 0;
        }
        if (!opened) {
            // The reason is read before the shutdown calls, which may replace SDL's last error.
            SoundOff(SDL_GetError());
            mix.Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        int frequency = 0, outputChannels = 0;
        Uint16 format = 0;
        // Asks what was really opened instead of assuming the requested format. At 44100 Hz, 2
        // channels and 16 bits this gives 44100 * 2 * 2 = 176400 bytes per second.
        mix.QuerySpec(&frequency, &format, &outputChannels);
        bytesPerSecond = frequency * outputChannels * int(SDL_AUDIO_BITSIZE(format) / 8);
        // Sized by the number SDL2_mixer reports, so an index into channels is also its channel
        // number.
        channels.resize(std::size_t(mix.AllocateChannels(kFirstChannels)));
        deviceTaken = true;
        return true;
    }

    void SoundOff(const std::string& reason) {
        log.Error("No sound device: " + reason + " (the game runs without sound)");
    }

    ~Impl() {
        if (simulated) return;
        mix.HaltChannel(-1);
        for (Clip& c : clips) mix.FreeChunk(c.chunk);
        // Every channel is halted, so nothing more is heard. Closing would wait for
        // the sound thread to finish its buffer and the device to drain, a good tenth
        // of a second; the process's end stops them.
        if (device.leaveToExit) return;
        mix.CloseAudio();
        mix.Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceTaken = false;
    }

    // Ids start at 1, so id 3 is clips[2]. The pointer holds only until the next LoadClip, which
    // may move the vector.
    const Clip* FindClip(ClipId clip) const {
        if (!clip.Valid() || clip.value > clips.size()) return nullptr;
        return &clips[clip.value - 1];
    }

    // The channel of a voice still playing, or -1.
    int ChannelOf(VoiceId voice) const {
        if (!voice.Valid() || voice.slot == 0 || voice.slot > channels.size()) return -1;
        const int channel = int(voice.slot - 1);
        if (channels[std::size_t(channel)].generation != voice.generation) return -1;
        return mix.Playing(channel) ? channel : -1;
    }

    // Both factors lie in 0 to 1, so the result stays within 0 to MIX_MAX_VOLUME (128): 0.5 * 0.5
    // gives 32.
    void ApplyVolume(int channel) {
        const float heard = channels[std::size_t(channel)].volume * masterVolume;
        mix.Volume(channel, int(std::lround(heard * MIX_MAX_VOLUME)));
    }

    // The clip decoded from the file, or null with the reason; info is its header
    // check, which refuses FIFOs and devices (they would block or flood the decoder)
    // and damaged files with the same words as the simulation. The decoder reads the
    // bytes the check read, never the file again by name.
    static Mix_Chunk* Decode(const std::string& path, std::string& error,
                             std::optional<ClipInfo>& info) {
        std::string bytes;
        info = ReadClipInfo(path, error, &bytes);
        SDL_RWops* rw =
            info ? SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())) : nullptr;
        Mix_Chunk* chunk = rw ? mix.LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk && info) error = Mix_GetError();
        if (!chunk && error.empty()) error = "the decoder gave no reason";
        return chunk;
    }

    float ChunkSeconds(const Mix_Chunk* chunk, const ClipInfo& info) const {
        return bytesPerSecond > 0 ? float(double(chunk->alen) / bytesPerSecond)
                                  : float(info.Seconds());
    }

    // A clip loaded while waiting for the device, decoded the first time it plays:
    // a menu loads every song and plays one, and decoding them all would hold up a
    // frame for the better part of a second.
    const Clip* Decoded(const Clip* c) {
        if (!c || c->decoded) return c;
        Clip& clip = clips[std::size_t(c - clips.data())];
        clip.decoded = true;
        std::string error;
        std::optional<ClipInfo> info;
        clip.chunk = Decode(clip.path, error, info);
        if (clip.chunk)
            clip.seconds = ChunkSeconds(clip.chunk, *info);
        else
            log.Error("Cannot load sound " + clip.path + ": " + error);
        return &clip;
    }

    // The waiting simulation's clips under the same ids, and its voices started
    // again from their beginning on the channels of their slots, so every id the
    // game holds stays good.
    void TakeOver(const SimulatedMixer& waited) {
        for (const auto& [key, id] : waited.LoadedPaths()) {
            byPath.emplace(key, id);
            if (id.Valid() && id.value > clips.size()) clips.resize(id.value);
        }
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const ClipId id{std::uint32_t(i + 1)};
            clips[i] = {waited.ClipPath(id), nullptr, waited.ClipLength(id), false};
        }
        masterVolume = waited.MasterVolume();
        const std::vector<std::uint32_t> generations = waited.SlotGenerations();
        const std::size_t slots = std::min(generations.size(), std::size_t(kMaxChannels));
        if (slots > channels.size()) channels.resize(std::size_t(mix.AllocateChannels(int(slots))));
        for (std::size_t i = 0; i < slots && i < channels.size(); ++i)
            channels[i].generation = generations[i];
        for (const SimulatedMixer::VoiceInfo& v : waited.PlayingVoices()) {
            const Clip* c = FindClip(v.clip);
            if (!c || v.id.slot > channels.size()) continue;
            if (!v.loop && v.elapsed >= c->seconds) continue;  // it would have ended already
            c = Decoded(c);
            if (!c->chunk) continue;
            const int channel = int(v.id.slot - 1);
            Channel& ch = channels[std::size_t(channel)];
            ch.volume = v.volume;
            ApplyVolume(channel);
            mix.PlayChannel(channel, c->chunk, v.loop ? -1 : 0);
        }
    }

    // Takes the lowest idle channel and adds more only when all are busy: 32, 48, 64 and so on up
    // to 256. Gives -1 at that limit or when SDL2_mixer adds none.
    int FreeChannel() {
        for (std::size_t i = 0; i < channels.size(); ++i)
            if (!mix.Playing(int(i))) return int(i);
        if (channels.size() >= std::size_t(kMaxChannels)) return -1;
        const int first = int(channels.size());
        channels.resize(std::size_t(mix.AllocateChannels(first + kChannelStep)));
        return int(channels.size()) > first ? first : -1;
    }
};

SdlMixer::SdlMixer(Log& log, DeviceOptions device) : impl(std::make_unique<Impl>(log, device)) {
    if (device.openLater) {
        impl->simulated = std::make_unique<SimulatedMixer>(log);
        impl->waiting = true;
    } else if (!impl->Open()) {
        impl->simulated = std::make_unique<SimulatedMixer>(log);
    }
}

void SdlMixer::OpenDevice() {
    if (!impl->waiting) return;
    impl->waiting = false;
    if (!impl->Open()) return;  // the simulation plays on
    impl->TakeOver(*impl->simulated);
    impl->simulated.reset();
}

SdlMixer::~SdlMixer() = default;

bool SdlMixer::HasDevice() const {
    return !impl->simulated;
}

ClipId SdlMixer::LoadClip(const std::string& path) {
    if (impl->simulated) return impl->simulated->LoadClip(path);
    const bool seen =
        impl->byPath.count(std::filesystem::path(path).lexically_normal().string()) != 0;
    std::string whyNot;
    const ClipId id = LoadClip(path, whyNot);
    if (!id.Valid() && !seen) impl->log.Error("Cannot load sound " + path + ": " + whyNot);
    return id;
}

ClipId SdlMixer::LoadClip(const std::string& path, std::string& whyNot) {
    if (impl->simulated) return impl->simulated->LoadClip(path, whyNot);
    const std::string key = std::filesystem::path(path).lexically_normal().string();
    if (auto found = impl->byPath.find(key); found != impl->byPath.end()) {
        if (!found->second.Valid()) whyNot = impl->refusals[key];
        return found->second;
    }
    // The header check first (in Decode): it refuses FIFOs and devices, which would
    // block or flood the decoder, and damaged files, with the same words as the
    // simulation. The decoder reads the bytes the check read, never the file again.
    std::string error;
    std::optional<ClipInfo> info;
    Mix_Chunk* chunk = Impl::Decode(path, error, info);
    if (!chunk) {
        whyNot = error;
        impl->refusals[key] = error;
        impl->byPath.emplace(key, ClipId{});
        return {};
    }
    if (info->missingBytes > 0)
        impl->log.Error("Sound " + path + " is cut short: " + std::to_string(info->missingBytes) +
                        " bytes of its sound data are missing; it plays what is there");
    impl->clips.push_back({path, chunk, impl->ChunkSeconds(chunk, *info)});
    const ClipId id{std::uint32_t(impl->clips.size())};
    impl->byPath.emplace(key, id);
    return id;
}

float SdlMixer::ClipLength(ClipId clip) const {
    if (impl->simulated) return impl->simulated->ClipLength(clip);
    const Impl::Clip* c = impl->FindClip(clip);
    return c ? c->seconds : 0.0f;
}

const std::string& SdlMixer::ClipPath(ClipId clip) const {
    if (impl->simulated) return impl->simulated->ClipPath(clip);
    static const std::string none;
    const Impl::Clip* c = impl->FindClip(clip);
    return c ? c->path : none;
}

VoiceId SdlMixer::Play(ClipId clip, float volume, bool loop) {
    if (impl->simulated) return impl->simulated->Play(clip, volume, loop);
    const Impl::Clip* c = impl->Decoded(impl->FindClip(clip));
    if (!c || !c->chunk) return {};  // a clip the decoder refused when it first played
    const int channel = impl->FreeChannel();
    if (channel < 0) {
        if (!impl->refusedVoiceLogged)
            impl->log.Write("Too many sounds at once: " + c->path +
                            " and later ones are not played");
        impl->refusedVoiceLogged = true;
        return {};
    }
    Impl::Channel& ch = impl->channels[std::size_t(channel)];
    ch.volume = ClampVolume(volume);
    impl->ApplyVolume(channel);  // before the first sample is mixed
    if (mix.PlayChannel(channel, c->chunk, loop ? -1 : 0) < 0) {
        impl->log.Write("Cannot play sound " + c->path + ": " + SDL_GetError());
        return {};
    }
    ++ch.generation;
    if (ch.generation == 0) ++ch.generation;
    return {std::uint32_t(channel + 1), ch.generation};
}

void SdlMixer::Stop(VoiceId voice) {
    if (impl->simulated) return impl->simulated->Stop(voice);
    const int channel = impl->ChannelOf(voice);
    // The generation stays as it is; the id reads as ended because the channel no longer plays.
    if (channel >= 0) mix.HaltChannel(channel);
}

bool SdlMixer::IsPlaying(VoiceId voice) const {
    if (impl->simulated) return impl->simulated->IsPlaying(voice);
    return impl->ChannelOf(voice) >= 0;
}

void SdlMixer::SetVoiceVolume(VoiceId voice, float volume) {
    if (impl->simulated) return impl->simulated->SetVoiceVolume(voice, volume);
    const int channel = impl->ChannelOf(voice);
    // Without this check an ended voice's id could change the volume of a later sound on the same
    // channel.
    if (channel < 0) return;
    impl->channels[std::size_t(channel)].volume = ClampVolume(volume);
    impl->ApplyVolume(channel);
}

void SdlMixer::SetMasterVolume(float volume) {
    if (impl->simulated) return impl->simulated->SetMasterVolume(volume);
    impl->masterVolume = ClampVolume(volume);
    // Idle channels are set too, which does no harm as Play applies the volume again before it
    // starts a voice.
    for (std::size_t i = 0; i < impl->channels.size(); ++i) impl->ApplyVolume(int(i));
}

float SdlMixer::MasterVolume() const {
    return impl->simulated ? impl->simulated->MasterVolume() : impl->masterVolume;
}

void SdlMixer::Advance(float realSeconds) {
    if (impl->simulated) impl->simulated->Advance(realSeconds);  // the device keeps its own time
}

void SdlMixer::StopAll() {
    if (impl->simulated) return impl->simulated->StopAll();
    mix.HaltChannel(-1);
}

// The volume SDL2_mixer really holds, 0 to 128 with the master volume included, or -1 for an ended
// voice or in simulation. Passing -1 to Volume asks without changing anything.
int SdlMixer::ChannelVolume(VoiceId voice) const {
    if (impl->simulated) return -1;
    const int channel = impl->ChannelOf(voice);
    return channel < 0 ? -1 : mix.Volume(channel, -1);
}

}  // namespace platform
