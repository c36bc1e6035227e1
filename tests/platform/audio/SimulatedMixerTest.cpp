/*
 * Checks SimulatedMixer, which needs no sound device and keeps time by its Advance calls, so a
 * test decides how much time has passed. Load turns generated bytes into a file and then a clip;
 * Play gives a voice that ends when the advanced time reaches the clip's length, or runs on until
 * stopped if it loops. Effective volumes are the voice's own volume times the master's. Problems
 * with clips show up as lines in the log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioFixtures.h"
#include "platform/audio/SimulatedMixer.h"
#include "platform/core/Log.h"

using namespace audiotest;

namespace {

class SimulatedMixerTest : public ::testing::Test {
protected:
    TempDir dir;
    platform::Log log;
    // Declared after the log because members are built in order and the mixer takes the log when
    // it is made.
    platform::SimulatedMixer mixer{log};

    // Writes the bytes, loads them and returns the clip. A failure is reported with the last log
    // line, but the test goes on with the invalid id: gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    platform::ClipId Load(const std::string& name, const Bytes& bytes) {
        const platform::ClipId clip = mixer.LoadClip(dir.WriteFile(name, bytes));
        EXPECT_TRUE(clip.Valid()) << name << ": "
                                  << (log.Lines().empty() ? "" : log.Lines().back());
        return clip;
    }
};

// One clip with the length its headers should give, such as 12000 frames at 48000 Hz for 0.25 s,
// and the step to advance by.
struct EndCase {
    const char* name;
    Bytes file;
    double seconds;
    float frameSeconds;  // real seconds per Advance
};

TEST_F(SimulatedMixerTest, VoiceEndsAtTheClipsLengthInRealTime) {
    const EndCase cases[] = {
        {"half.wav", Wav(22050, 1, 16, 0.5), 0.5, 1.0f / 60},
        {"second.wav", Wav(44100, 2, 8, 1.0), 1.0, 0.1f},
        {"long-frames.wav", Wav(8000, 1, 16, 0.3), 0.3, 0.25f},
        {"quarter.ogg", OggVorbis(48000, 2, 12000), 0.25, 1.0f / 30},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::ClipId clip = Load(c.name, c.file);
        EXPECT_NEAR(mixer.ClipLength(clip), c.seconds, 1e-6);
        const platform::VoiceId voice = mixer.Play(clip, 1.0f, false);
        // Real time is all the mixer knows: the caller passes the real frame
        // time even while the game's time scale is 0, so a paused song still ends.
        double elapsed = 0;
        while (mixer.IsPlaying(voice) && elapsed < 10) {
            mixer.Advance(c.frameSeconds);
            elapsed += c.frameSeconds;
        }
        EXPECT_GE(elapsed, c.seconds - 1e-6);            // not before the clip is over
        // For long-frames.wav, 0.3 s in steps of 0.25 s, the voice survives the first step and
        // ends in the second, at 0.5 s, which is under 0.55 s.
        EXPECT_LT(elapsed, c.seconds + c.frameSeconds);  // in the frame that reaches its end
        EXPECT_EQ(mixer.StartCount(clip), 1);
    }
}

TEST_F(SimulatedMixerTest, LoopPlaysUntilStopped) {
    const platform::ClipId clip = Load("loop.wav", Wav(22050, 1, 16, 0.5));
    const platform::VoiceId looped = mixer.Play(clip, 1.0f, true);
    const platform::VoiceId once = mixer.Play(clip, 1.0f, false);
    // 600 frames are 10 s, twenty rounds of the 0.5 s clip.
    for (int frame = 0; frame < 600; ++frame) mixer.Advance(1.0f / 60);
    EXPECT_TRUE(mixer.IsPlaying(looped));
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_EQ(mixer.StartCount(clip), 2);  // looping is one start, not one per round
    mixer.Stop(looped);
    EXPECT_FALSE(mixer.IsPlaying(looped));
    EXPECT_TRUE(mixer.PlayingVoices().empty());
}

TEST_F(SimulatedMixerTest, StopAndStopAllEndVoicesAtOnce) {
    const platform::ClipId clip = Load("a.wav", Wav(22050, 1, 16, 0.5));
    const platform::VoiceId a = mixer.Play(clip, 1.0f, false);
    const platform::VoiceId b = mixer.Play(clip, 1.0f, true);
    const platform::VoiceId c = mixer.Play(clip, 1.0f, false);
    mixer.Stop(a);
    EXPECT_FALSE(mixer.IsPlaying(a));
    EXPECT_TRUE(mixer.IsPlaying(b));
    mixer.StopAll();
    EXPECT_FALSE(mixer.IsPlaying(b));
    EXPECT_FALSE(mixer.IsPlaying(c));
}

TEST_F(SimulatedMixerTest, StaleVoiceIdsNeverReachTheVoiceThatReusedTheirSlot) {
    const platform::ClipId shortClip = Load("short.wav", Wav(8000, 1, 16, 0.1));
    const platform::ClipId song = Load("song.wav", Wav(8000, 1, 16, 2.0));
    const platform::VoiceId ended = mixer.Play(shortClip, 1.0f, false);
    const platform::VoiceId stopped = mixer.Play(shortClip, 1.0f, false);
    mixer.Stop(stopped);
    // One voice ends by Stop and the other by running out, as 0.2 s is past the 0.1 s clip. Both
    // ways must leave the old id dead.
    mixer.Advance(0.2f);
    const platform::VoiceId first = mixer.Play(song, 0.5f, false);
    const platform::VoiceId second = mixer.Play(song, 0.5f, false);
    ASSERT_EQ(mixer.PlayingVoices().size(), 2u);
    for (platform::VoiceId stale : {ended, stopped}) {
        EXPECT_FALSE(mixer.IsPlaying(stale));
        // If a stale id still reached a new voice, that one would read 1.0 instead of 0.5, or be
        // stopped.
        mixer.SetVoiceVolume(stale, 1.0f);
        mixer.Stop(stale);
        EXPECT_EQ(mixer.EffectiveVolume(stale), 0.0f);
    }
    EXPECT_TRUE(mixer.IsPlaying(first));
    EXPECT_TRUE(mixer.IsPlaying(second));
    EXPECT_FLOAT_EQ(mixer.EffectiveVolume(first), 0.5f);
    EXPECT_FLOAT_EQ(mixer.EffectiveVolume(second), 0.5f);
    EXPECT_FALSE(mixer.IsPlaying(platform::VoiceId{}));
    // A slot far beyond the voices started must read as not playing, just like the default id
    // above.
    EXPECT_FALSE(mixer.IsPlaying(platform::VoiceId{77, 1}));
}

TEST_F(SimulatedMixerTest, MasterVolumeScalesEveryVoiceAlsoThoseStartedBefore) {
    const platform::ClipId music = Load("music.wav", Wav(8000, 2, 16, 3.0));
    const platform::ClipId shot = Load("shot.wav", Wav(8000, 1, 8, 1.0));
    const platform::VoiceId song = mixer.Play(music, 0.8f, true);
    mixer.SetMasterVolume(0.5f);
    const platform::VoiceId bang = mixer.Play(shot, 1.0f, false);
    EXPECT_FLOAT_EQ(mixer.EffectiveVolume(song), 0.4f);
    EXPECT_FLOAT_EQ(mixer.EffectiveVolume(bang), 0.5f);

    mixer.SetMasterVolume(0.25f);
    // Sets the voice's own volume and leaves the master alone, so bang comes to 0.4 x 0.25 = 0.1.
    mixer.SetVoiceVolume(bang, 0.4f);
    const auto playing = mixer.PlayingVoices();
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_EQ(playing[0].id, song);
    EXPECT_EQ(playing[0].clip, music);
    EXPECT_FLOAT_EQ(playing[0].effectiveVolume, 0.2f);
    EXPECT_EQ(playing[1].id, bang);
    EXPECT_FLOAT_EQ(playing[1].effectiveVolume, 0.1f);

    mixer.SetMasterVolume(0.0f);
    EXPECT_EQ(mixer.EffectiveVolume(song), 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(song));  // silent, not stopped
}

TEST_F(SimulatedMixerTest, VolumesOutsideTheRangeAreClamped) {
    const platform::ClipId clip = Load("a.wav", Wav(8000, 1, 16, 1.0));
    // NaN needs its own care, as ordered comparisons with it are false and a plain clamp can let
    // it through; here it counts as silence.
    const struct {
        float given, kept;
    } cases[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {std::nanf(""), 0.0f}, {0.3f, 0.3f}};
    for (const auto& c : cases) {
        mixer.SetMasterVolume(c.given);
        EXPECT_FLOAT_EQ(mixer.MasterVolume(), c.kept) << c.given;
        // Back to full, so that the effective volume below shows the clamping of the voice's
        // volume alone.
        mixer.SetMasterVolume(1.0f);
        const platform::VoiceId voice = mixer.Play(clip, c.given, false);
        EXPECT_FLOAT_EQ(mixer.EffectiveVolume(voice), c.kept) << c.given;
    }
}

TEST_F(SimulatedMixerTest, SamePathGivesSameClip) {
    const std::string path = dir.WriteFile("jump.wav", Wav(22050, 1, 16, 0.5));
    const platform::ClipId first = mixer.LoadClip(path);
    EXPECT_EQ(mixer.LoadClip(path), first);
    // A different spelling of the same file must not become a second clip.
    EXPECT_EQ(mixer.LoadClip(dir.File("./jump.wav")), first);
    EXPECT_EQ(mixer.ClipPath(first), path);
    const platform::ClipId other =
        mixer.LoadClip(dir.WriteFile("land.wav", Wav(8000, 1, 16, 0.25)));
    EXPECT_NE(other, first);
    EXPECT_FLOAT_EQ(mixer.ClipLength(other), 0.25f);
}

TEST_F(SimulatedMixerTest, UnloadableClipIsLoggedOnceByNameAndPlaysNothing) {
    const std::string missing = dir.File("missing.ogg");
    const std::string broken = dir.WriteFile("broken.wav", Bytes{'R', 'I', 'F', 'F', 1, 2});
    for (const std::string& path : {missing, broken}) {
        SCOPED_TRACE(path);
        const platform::ClipId clip = mixer.LoadClip(path);
        EXPECT_FALSE(clip.Valid());
        EXPECT_FALSE(mixer.LoadClip(path).Valid());
        EXPECT_EQ(log.Count("Cannot load sound " + path), 1u);
        EXPECT_EQ(mixer.ClipLength(clip), 0.0f);
        EXPECT_FALSE(mixer.Play(clip, 1.0f, true).Valid());
    }
    EXPECT_TRUE(mixer.PlayingVoices().empty());
}

TEST_F(SimulatedMixerTest, CutShortClipIsLoggedAndLastsWhatItHolds) {
    Bytes cut = Wav(8000, 1, 16, 1.0);
    // The data is 8000 frames of 2 bytes, 16000 bytes; taking 8000 off leaves 4000 frames, or 0.5
    // s, while the header still claims the full second.
    cut.resize(cut.size() - 8000);  // half of the promised second is missing
    const std::string path = dir.WriteFile("cut.wav", cut);
    const platform::ClipId clip = mixer.LoadClip(path);
    ASSERT_TRUE(clip.Valid());
    EXPECT_FLOAT_EQ(mixer.ClipLength(clip), 0.5f);
    EXPECT_EQ(log.Count("Sound " + path + " is cut short"), 1u);
}

TEST(MakeMixer, HeadlessGivesTheSimulatedMixer) {
    platform::Log log;
    const auto mixer = platform::MakeMixer(true, log);
    // dynamic_cast gives null for another mixer type, so this checks the concrete class behind the
    // returned pointer.
    EXPECT_NE(dynamic_cast<platform::SimulatedMixer*>(mixer.get()), nullptr);
}

}  // namespace
