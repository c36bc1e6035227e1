/*
 * Loads small JSON scenes into a harness and checks how AudioSource components start, end and
 * scale their sound, and how a bad clip path is reported at load.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "support/Harness.h"

using namespace platform;

TEST(AudioSourceComponent, PlaysForTheClipLengthInRealTimeEvenWhenTimeStops) {
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        testing_support::Harness h;
        h.Load(
            R"({"objects": [{"name": "S", "components": {"AudioSource": {"clip": "sounds/jump.wav"}}}]})");
        h.scene->SetTimeScale(timeScale);
        auto* source = h.Get<AudioSource>("S");
        float length = source->ClipLength();
        ASSERT_GT(length, 0.05f);
        source->Play();
        int frames = 0;
        // The cap of 600 frames is 10 seconds at 60 frames a second, so a voice that never ends
        // fails the check below instead of hanging.
        while (source->IsPlaying() && frames < 600) {
            h.RunFrames(1);
            ++frames;
        }
        // Two frames of slack, 2/60 s, cover a clip that ends partway through a frame.
        EXPECT_NEAR(frames / 60.0f, length, 1.0f / 30);
    }
}

TEST(AudioSourceComponent, MasterVolumeScalesEverySourceMusicIncluded) {
    testing_support::Harness h;
    h.Load(R"({"objects": [
        {"name": "Music", "components": {"AudioSource": {"clip": "music/menu.ogg", "loop": true, "playOnStart": true, "volume": 0.8}}},
        {"name": "Shot", "components": {"AudioSource": {"clip": "sounds/shoot.wav", "volume": 0.5}}}]})");
    // One frame lets playOnStart start the music first; the expected list has it ahead of the
    // shot.
    h.RunFrames(1);
    h.Get<AudioSource>("Shot")->Play();
    h.audio.SetMasterVolume(0.5f);
    std::vector<float> heard;
    for (const auto& voice : h.audio.PlayingVoices()) heard.push_back(voice.effectiveVolume);
    // 0.8 x 0.5 and 0.5 x 0.5; halving these floats is exact, so plain equality holds.
    EXPECT_EQ(heard, (std::vector<float>{0.4f, 0.25f}));
}

TEST(AudioSourceComponent, MissingSoundIsALoadError) {
    testing_support::Harness h;
    std::string error =
        h.TryLoad(R"({"objects": [{"components": {"AudioSource": {"clip": "sounds/nope.wav"}}}]})");
    EXPECT_NE(
        error.find(
            "/objects/0/components/AudioSource/clip: cannot load the sound \"sounds/nope.wav\""),
        std::string::npos)
        << error;
}
