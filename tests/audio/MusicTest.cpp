#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Slider.h"
#include "support/Harness.h"

using namespace platform;
using varnok::MusicManager;

namespace {

std::string MusicScene(const std::string& songs, const std::string& name = "Music") {
    return R"({"objects": [{"name": ")" + name +
           R"(", "components": {"AudioSource": {}, "MusicManager": {"songs": )" + songs +
           R"(, "volume": 0.8}}}]})";
}

nlohmann::json State(const Component& c, const char* field) {
    return c.Type().FindField(field)->dump(c);
}

struct Player {
    explicit Player(const std::string& songs) {
        h.Load(MusicScene(songs));
        h.RunFrames(1);
    }
    AudioSource& source() { return *h.Get<AudioSource>("Music"); }
    MusicManager& music() { return *h.Get<MusicManager>("Music"); }
    int StartsOf(const char* path) {
        return h.audio.StartCount(h.audio.LoadClip(h.engine->Build().assetsRoot + "/" + path));
    }
    testing_support::Harness h;
};

}  // namespace

TEST(MusicManager, OneSongReplaysWithoutAGap) {
    Player p(R"(["sounds/coin.wav"])");
    EXPECT_EQ(MusicManager::Instance(), &p.music());
    // The song is polled once a frame: when it ends between two frames, the next
    // frame starts it again at once, with no rejected draw in between.
    bool silentBefore = false;
    for (int frame = 0; frame < 90; ++frame) {
        p.h.RunFrames(1);
        bool silent = !p.source().IsPlaying();
        ASSERT_FALSE(silent && silentBefore) << "silent for two frames after frame " << frame;
        silentBefore = silent;
    }
    EXPECT_GE(p.StartsOf("sounds/coin.wav"), 4);  // 1.5 s of a 0.35 s song
    EXPECT_EQ(p.source().volume, 0.8f);
}

TEST(MusicManager, CycleResetsAsItsLastUnheardSongStarts) {
    Player p(R"(["sounds/coin.wav", "sounds/jump.wav"])");
    const std::string first = p.source().clip.path;
    EXPECT_EQ(State(p.music(), "_songsPlayed"), 1.0f);
    for (int frame = 0; frame < 200 && p.source().clip.path == first; ++frame) p.h.TapKey(Key::M);
    ASSERT_NE(p.source().clip.path, first);
    EXPECT_TRUE(p.source().IsPlaying());
    EXPECT_EQ(State(p.music(), "_songsPlayed"), 0.0f);
    EXPECT_EQ(State(p.music(), "_beenPlayed"), nlohmann::json({false, false}));
}

TEST(MusicManager, DrawOfThePlayingSongSilencesItUntilTheNextFrameDraws) {
    Player p(R"(["sounds/coin.wav", "sounds/jump.wav"])");
    int playing = p.source().clip.path == "sounds/coin.wav" ? 0 : 1;
    p.music().ChangeSong(playing);
    EXPECT_FALSE(p.source().IsPlaying());
    int silentFrames = 0;
    while (!p.source().IsPlaying() && silentFrames < 100) {
        p.h.RunFrames(1);
        ++silentFrames;
    }
    EXPECT_TRUE(p.source().IsPlaying());
    EXPECT_NE(p.source().clip.path, playing == 0 ? "sounds/coin.wav" : "sounds/jump.wav");
}

TEST(MusicManager, PauseNeitherStopsTheSongNorAdvancesItsTimer) {
    Player p(R"(["sounds/coin.wav"])");
    float timer = State(p.music(), "_trackTimer").get<float>();
    p.h.scene->SetTimeScale(0);
    p.h.RunFrames(10);
    EXPECT_TRUE(p.source().IsPlaying());
    EXPECT_EQ(State(p.music(), "_trackTimer").get<float>(), timer);
    p.h.RunSeconds(0.5f);  // the song ends by itself, in real time, and starts again
    EXPECT_TRUE(p.source().IsPlaying());
    EXPECT_EQ(p.StartsOf("sounds/coin.wav"), 2);
    EXPECT_EQ(State(p.music(), "_trackTimer").get<float>(), 0.0f);
}

TEST(MusicManager, SecondPlayerInALaterSceneNeverPlays) {
    Player p(R"(["music/menu.ogg"])");
    p.h.RunFrames(5);
    p.h.Load(MusicScene(R"(["sounds/coin.wav"])", "Music2"));
    p.h.RunFrames(5);
    EXPECT_EQ(p.h.Find("Music2"), nullptr);
    ASSERT_NE(MusicManager::Instance(), nullptr);
    EXPECT_EQ(MusicManager::Instance()->Object().name, "Music");
    EXPECT_TRUE(p.source().IsPlaying());
    EXPECT_EQ(p.StartsOf("music/menu.ogg"), 1);
    EXPECT_EQ(p.StartsOf("sounds/coin.wav"), 0);
}

TEST(MusicManager, EmptyPlaylistStaysSilent) {
    Player p("[]");
    p.h.TapKey(Key::M);
    p.h.RunFrames(10);
    EXPECT_FALSE(p.source().IsPlaying());
    p.music().ChangeSong(0);
    EXPECT_FALSE(p.source().IsPlaying());
}

TEST(SoundManager, SliderSetsTheStoredMasterVolumeOfMusicAndSounds) {
    struct Case {
        const char* name;
        float stored;  // < 0: absent
        float sliderAuthored;
        float expected;
    };
    const Case cases[] = {
        {"a first run stores 0.5", -1, 1, 0.5f},
        {"a stored value comes back", 0.8f, 0, 0.8f},
        {"a slider already at the stored value still sets the volume", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        if (c.stored >= 0) h.store.SetFloat("musicVolume", c.stored);
        h.Load(R"({"objects": [
          {"name": "Music", "components": {"AudioSource": {},
                                           "MusicManager": {"songs": ["music/menu.ogg"], "volume": 1}}},
          {"name": "Jump", "components": {"AudioSource": {"clip": "sounds/jump.wav", "loop": true,
                                                          "playOnStart": true}}},
          {"name": "Slider", "components": {"UiRect": {}, "Slider": {"value": )" +
               std::to_string(c.sliderAuthored) +
               R"(, "onValueChanged": [{"target": "/Settings", "operation": "ChangeVolume"}]}}},
          {"name": "Settings", "components": {"SoundManager": {"volumeSlider": "/Slider"}}}]})");
        h.RunFrames(1);
        EXPECT_FLOAT_EQ(h.store.GetFloat("musicVolume", -1), c.expected);
        EXPECT_FLOAT_EQ(h.Get<ui::Slider>("Slider")->Value(), c.expected);
        EXPECT_FLOAT_EQ(h.audio.MasterVolume(), c.expected);

        h.Get<ui::Slider>("Slider")->SetValue(0.25f);
        h.RunFrames(1);
        EXPECT_FLOAT_EQ(h.store.GetFloat("musicVolume", -1), 0.25f);
        for (auto& voice : h.audio.PlayingVoices()) EXPECT_FLOAT_EQ(voice.effectiveVolume, 0.25f);
        EXPECT_EQ(h.audio.PlayingVoices().size(), 2u);
    }
}
