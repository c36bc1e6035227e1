/*
 * Drives SdlMixer mostly through SDL's dummy audio driver, so that it opens a device without real
 * sound hardware. A test writes a clip into its temporary directory, loads it to a ClipId, plays
 * that to a VoiceId, and then asks the mixer about the voice, its channel volume or the lines in
 * the log. With a device, clips run out by its own playback; without one, Advance moves the voices
 * on. The later tests take the device away, hold it in another mixer or open it late, and expect
 * loading and playing to go on working.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "AudioFixtures.h"
#include "platform/audio/ClipInfo.h"
#include "platform/audio/SdlMixer.h"
#include "platform/core/Log.h"
#include "platform/data/BuildSettingsFile.h"

using namespace audiotest;

namespace {

// SDL reads the driver's name when the audio subsystem starts, that is when a
// mixer is made; each test sets it for its own mixer.
class SdlMixerTest : public ::testing::Test {
protected:
    // Set before the test body makes its mixer. The mixer is local to the body, so it is destroyed
    // before these members: the log it was given outlives it, and the old driver name comes back
    // only after the mixer is gone.
    EnvGuard driver{"SDL_AUDIODRIVER", "dummy"};
    TempDir dir;
    platform::Log log;
};

// SDL_mixer volumes run from 0 to 128, so the product of voice and master volume is scaled and
// rounded to the nearest step: 0.8 x 0.5 x 128 = 51.2 gives 51.
int Expected(float voice, float master) {
    return int(std::lround(voice * master * 128));
}

TEST_F(SdlMixerTest, DummyDeviceOpensAndPlays) {
    platform::SdlMixer mixer(log);
    ASSERT_TRUE(mixer.HasDevice()) << (log.Lines().empty() ? "" : log.Lines().back());
    EXPECT_EQ(log.Count("No sound device"), 0u);
    const platform::ClipId wav = mixer.LoadClip(dir.WriteFile("half.wav", Wav(22050, 1, 16, 0.5)));
    ASSERT_TRUE(wav.Valid());
    EXPECT_EQ(mixer.LoadClip(dir.File("half.wav")), wav);
    EXPECT_NEAR(mixer.ClipLength(wav), 0.5, 1e-3);

    const platform::VoiceId voice = mixer.Play(wav, 1.0f, true);
    ASSERT_TRUE(voice.Valid());
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.Advance(1.0f / 60);
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

// The installed SDL2_mixer decodes the game's Ogg Vorbis songs, to the length their
// headers give (which is what the simulated mixer goes by).
TEST_F(SdlMixerTest, DecodesAnOggVorbisSongToItsHeaderLength) {
    platform::SdlMixer mixer(log);
    ASSERT_TRUE(mixer.HasDevice());
    const std::string song = platform::FindAssetsRoot() + "/music/menu.ogg";
    const platform::ClipId clip = mixer.LoadClip(song);
    ASSERT_TRUE(clip.Valid()) << (log.Lines().empty() ? "" : log.Lines().back());
    std::string error;
    // Read straight from the file's headers, without the mixer, to have a length to hold the
    // decoded one against.
    const auto info = platform::ReadClipInfo(song, error);
    ASSERT_TRUE(info) << error;
    EXPECT_NEAR(mixer.ClipLength(clip), info->Seconds(), 0.01);
    EXPECT_TRUE(mixer.IsPlaying(mixer.Play(clip, 1.0f, true)));
}

TEST_F(SdlMixerTest, ShortClipEndsOnTheDevice) {
    platform::SdlMixer mixer(log);
    ASSERT_TRUE(mixer.HasDevice());
    const platform::VoiceId voice =
        mixer.Play(mixer.LoadClip(dir.WriteFile("tick.wav", Wav(22050, 1, 16, 0.05))), 1.0f, false);
    ASSERT_TRUE(mixer.IsPlaying(voice));
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(5);  // guard against a hang
    // No Advance here: the voice has to end by the device's own playback, so the test waits in
    // real time.
    while (mixer.IsPlaying(voice) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST_F(SdlMixerTest, MasterVolumeReachesEveryChannelMusicIncluded) {
    platform::SdlMixer mixer(log);
    ASSERT_TRUE(mixer.HasDevice());
    const platform::ClipId music =
        mixer.LoadClip(dir.WriteFile("music.wav", Wav(22050, 2, 16, 2.0)));
    const platform::ClipId shot = mixer.LoadClip(dir.WriteFile("shot.wav", Wav(22050, 1, 16, 1.0)));
    const platform::VoiceId song = mixer.Play(music, 0.8f, true);
    const platform::VoiceId bang = mixer.Play(shot, 1.0f, true);
    EXPECT_EQ(mixer.ChannelVolume(song), Expected(0.8f, 1.0f));
    EXPECT_EQ(mixer.ChannelVolume(bang), Expected(1.0f, 1.0f));

    mixer.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(mixer.MasterVolume(), 0.5f);
    EXPECT_EQ(mixer.ChannelVolume(song), Expected(0.8f, 0.5f));  // started before the change
    EXPECT_EQ(mixer.ChannelVolume(bang), Expected(1.0f, 0.5f));

    mixer.SetVoiceVolume(song, 0.25f);
    EXPECT_EQ(mixer.ChannelVolume(song), Expected(0.25f, 0.5f));
    const platform::VoiceId later = mixer.Play(shot, 0.5f, true);
    EXPECT_EQ(mixer.ChannelVolume(later), Expected(0.5f, 0.5f));

    mixer.SetMasterVolume(0.0f);
    // Zero mutes the channels but must not end the voices, or looping music would not come back
    // when the volume is raised.
    for (platform::VoiceId v : {song, bang, later}) {
        EXPECT_EQ(mixer.ChannelVolume(v), 0);
        EXPECT_TRUE(mixer.IsPlaying(v));
    }
}

TEST_F(SdlMixerTest, ReusedChannelDoesNotReadAsTheOldVoice) {
    platform::SdlMixer mixer(log);
    ASSERT_TRUE(mixer.HasDevice());
    const platform::ClipId clip = mixer.LoadClip(dir.WriteFile("loop.wav", Wav(22050, 1, 16, 1.0)));
    const platform::VoiceId old = mixer.Play(clip, 1.0f, true);
    mixer.Stop(old);
    const platform::VoiceId fresh = mixer.Play(clip, 0.5f, true);
    // Only with the same slot do the checks below show that a stale id is told apart from the
    // voice now there.
    ASSERT_EQ(fresh.slot, old.slot);  // the freed channel is taken again
    EXPECT_FALSE(mixer.IsPlaying(old));
    mixer.Stop(old);
    mixer.SetVoiceVolume(old, 1.0f);
    EXPECT_TRUE(mixer.IsPlaying(fresh));
    EXPECT_EQ(mixer.ChannelVolume(fresh), Expected(0.5f, 1.0f));
    // -1 says the id has no channel, which differs from 0, a channel that is silent.
    EXPECT_EQ(mixer.ChannelVolume(old), -1);
}

TEST_F(SdlMixerTest, MoreVoicesThanTheFirstChannelsAllPlay) {
    platform::SdlMixer mixer(log);
    ASSERT_TRUE(mixer.HasDevice());
    const platform::ClipId clip = mixer.LoadClip(dir.WriteFile("hum.wav", Wav(8000, 1, 16, 0.5)));
    std::vector<platform::VoiceId> voices;
    // SDL_mixer starts with 8 channels by default, so 40 voices need more to be allocated. They
    // loop, so none can run out and free its channel while the others start.
    for (int i = 0; i < 40; ++i) voices.push_back(mixer.Play(clip, 1.0f, true));
    for (platform::VoiceId v : voices) EXPECT_TRUE(mixer.IsPlaying(v));
    mixer.StopAll();
    for (platform::VoiceId v : voices) EXPECT_FALSE(mixer.IsPlaying(v));
}

TEST_F(SdlMixerTest, UnloadableClipsAreLoggedByName) {
    platform::SdlMixer mixer(log);
    ASSERT_TRUE(mixer.HasDevice());
    const std::string fifo = dir.File("song.ogg");
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so a loader
    // that did not check the file type first could hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Headers that read well but hold no real Vorbis sound: the decoder refuses them.
    const std::string fake = dir.WriteFile("fake.ogg", OggVorbis(22050, 1, 11025));
    const struct {
        std::string path;
        std::string reason;  // "": whatever the decoder says, but something
    } cases[] = {{dir.File("missing.wav"), "cannot open: No such file"},
                 {fifo, "not a regular file"},
                 {fake, ""}};
    for (const auto& [path, reason] : cases) {
        EXPECT_FALSE(mixer.LoadClip(path).Valid()) << path;
        EXPECT_FALSE(mixer.LoadClip(path).Valid()) << path;
        ASSERT_EQ(log.Count("Cannot load sound " + path), 1u) << path;
        const std::string prefix = "Cannot load sound " + path + ": ";
        for (const std::string& line : log.Lines()) {
            // rfind with position 0 matches only at the start of the line, which skips the lines
            // of the other cases.
            if (line.rfind(prefix, 0) != 0) continue;
            EXPECT_GT(line.size(), prefix.size()) << "a reason: " << line;
            EXPECT_NE(line.find(reason), std::string::npos) << line;
        }
    }
}

TEST_F(SdlMixerTest, WithoutASoundDeviceLogsOnceAndPlaysSimulated) {
    // Nested in the fixture's guard: this one saves "dummy" and puts it back, then the fixture's
    // restores what was there before the test.
    EnvGuard noDriver("SDL_AUDIODRIVER", "no-such-driver");
    platform::SdlMixer mixer(log);
    EXPECT_FALSE(mixer.HasDevice());
    const platform::ClipId clip = mixer.LoadClip(dir.WriteFile("half.wav", Wav(22050, 1, 16, 0.5)));
    ASSERT_TRUE(clip.Valid());
    EXPECT_NEAR(mixer.ClipLength(clip), 0.5, 1e-6);
    const platform::VoiceId voice = mixer.Play(clip, 1.0f, false);
    mixer.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(mixer.MasterVolume(), 0.5f);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // 31 frames are 0.517 s, just past the 0.5 s clip; 30 would land on the end itself and leave
    // the result to float rounding.
    for (int frame = 0; frame < 31; ++frame) mixer.Advance(1.0f / 60);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    mixer.Play(clip, 1.0f, true);
    mixer.StopAll();
    EXPECT_EQ(log.Count("No sound device: "), 1u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SdlMixerTest, SecondMixerWhileTheFirstHoldsTheDeviceIsSimulated) {
    platform::SdlMixer first(log);
    ASSERT_TRUE(first.HasDevice());
    {
        platform::SdlMixer second(log);
        EXPECT_FALSE(second.HasDevice());
        EXPECT_EQ(log.Count("No sound device"), 1u);
    }
    // The inner block has destroyed the second mixer by now, so this also shows that its end did
    // not take the device from the first.
    const platform::VoiceId voice =
        first.Play(first.LoadClip(dir.WriteFile("a.wav", Wav(8000, 1, 16, 1.0))), 1.0f, true);
    EXPECT_TRUE(first.IsPlaying(voice));
}

// Made to open later, the mixer is simulated until OpenDevice; then the clips keep
// their ids (a refused one stays refused, without another line), the voices still
// playing go on the device under the ids the game holds, and a short one that has
// ended meanwhile is not played again. A clip is decoded when it first plays: one
// the decoder refuses says so once and plays nothing.
TEST_F(SdlMixerTest, OpenedLaterKeepsItsClipsAndVoices) {
    platform::SdlMixer mixer(log, {.openLater = true});
    EXPECT_FALSE(mixer.HasDevice());
    const platform::ClipId song = mixer.LoadClip(dir.WriteFile("song.wav", Wav(22050, 2, 16, 2.0)));
    const platform::ClipId tick =
        mixer.LoadClip(dir.WriteFile("tick.wav", Wav(22050, 1, 16, 0.05)));
    const platform::ClipId shot = mixer.LoadClip(dir.WriteFile("shot.wav", Wav(22050, 1, 16, 1.0)));
    EXPECT_FALSE(mixer.LoadClip(dir.File("missing.wav")).Valid());
    const std::string fakePath = dir.WriteFile("fake.ogg", OggVorbis(22050, 1, 11025));
    const platform::ClipId fake = mixer.LoadClip(fakePath);
    ASSERT_TRUE(fake.Valid());  // its headers read well
    const platform::VoiceId ended = mixer.Play(tick, 1.0f, false);
    // Six frames are 0.1 s, past the 0.05 s tick, so this voice is over before the device opens.
    for (int frame = 0; frame < 6; ++frame) mixer.Advance(1.0f / 60);
    const platform::VoiceId stopped = mixer.Play(shot, 1.0f, true);
    const platform::VoiceId music = mixer.Play(song, 0.8f, true);
    const platform::VoiceId bang = mixer.Play(shot, 1.0f, false);
    mixer.Stop(stopped);
    mixer.SetMasterVolume(0.5f);
    // The one line is for missing.wav. The fake song has not been decoded yet, so nothing is said
    // of it.
    ASSERT_EQ(log.Lines().size(), 1u);

    mixer.OpenDevice();
    ASSERT_TRUE(mixer.HasDevice()) << log.Lines().back();
    mixer.OpenDevice();  // once only
    EXPECT_EQ(mixer.LoadClip(dir.File("song.wav")), song);
    EXPECT_EQ(mixer.LoadClip(dir.File("shot.wav")), shot);
    EXPECT_FALSE(mixer.LoadClip(dir.File("missing.wav")).Valid());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_NEAR(mixer.ClipLength(song), 2.0, 1e-3);
    EXPECT_EQ(mixer.ClipPath(tick), dir.File("tick.wav"));
    EXPECT_FLOAT_EQ(mixer.MasterVolume(), 0.5f);
    EXPECT_EQ(mixer.ChannelVolume(music), Expected(0.8f, 0.5f));
    EXPECT_EQ(mixer.ChannelVolume(bang), Expected(1.0f, 0.5f));
    EXPECT_FALSE(mixer.IsPlaying(ended));
    EXPECT_FALSE(mixer.IsPlaying(stopped));
    mixer.Stop(music);
    EXPECT_FALSE(mixer.IsPlaying(music));
    // bang does not loop and its clip lasts 1 s, so this relies on the checks since OpenDevice
    // taking far less than that.
    EXPECT_TRUE(mixer.IsPlaying(bang));
    const platform::VoiceId later = mixer.Play(tick, 1.0f, true);
    EXPECT_TRUE(mixer.IsPlaying(later));
    // A new voice must not be handed an id the game may still hold, even one whose voice was
    // simulated or is over.
    for (platform::VoiceId old : {ended, stopped, music, bang}) EXPECT_NE(later, old);
    EXPECT_FALSE(mixer.IsPlaying(ended));

    EXPECT_FALSE(mixer.Play(fake, 1.0f, true).Valid());
    EXPECT_FALSE(mixer.Play(fake, 1.0f, true).Valid());
    EXPECT_EQ(log.Count("Cannot load sound " + fakePath + ": "), 1u);
    // One line each for missing.wav and fake.ogg, however often they were tried.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(SdlMixerTest, OpenedLaterWithoutADeviceStaysSimulated) {
    EnvGuard noDriver("SDL_AUDIODRIVER", "no-such-driver");
    platform::SdlMixer mixer(log, {.openLater = true});
    const platform::ClipId clip = mixer.LoadClip(dir.WriteFile("half.wav", Wav(22050, 1, 16, 0.5)));
    const platform::VoiceId voice = mixer.Play(clip, 1.0f, true);
    // Nothing is logged yet, because no device has been asked for; the line comes with OpenDevice.
    EXPECT_TRUE(log.Lines().empty());
    mixer.OpenDevice();
    EXPECT_FALSE(mixer.HasDevice());
    EXPECT_EQ(log.Count("No sound device: "), 1u);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.LoadClip(dir.File("half.wav")), clip);
}

// Not on the fixture, so it names the driver itself before the mixer is made.
TEST(MakeMixerWindowed, GivesTheDeviceMixer) {
    EnvGuard driver("SDL_AUDIODRIVER", "dummy");
    platform::Log log;
    const auto mixer = platform::MakeMixer(false, log);
    const auto* device = dynamic_cast<platform::SdlMixer*>(mixer.get());
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->HasDevice());
}

}  // namespace
