/*
 * Tests how MusicManager picks, repeats and carries over songs, how SoundManager ties the volume
 * slider to the stored volume, and whether the shipped music fits the build's settings. Small
 * scenes are written as JSON and loaded into a Harness, whose frames drive the managers; results
 * are read from the AudioSource, the audio's start counts, the store and the log. The player
 * object survives scene loads and is reached through MusicManager::Instance(), so the tests of
 * level songs load it once and then enter scenes that have no player of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipInfo.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/ui/Slider.h"
#include "progress/BuildLevels.h"
#include "support/Harness.h"

using namespace platform;
using varnok::MusicManager;

namespace {

// songs is pasted in as it stands and must be the text of a JSON array; name goes in unescaped.
// The volume of 0.8 is the one that OneSongReplaysWithoutAGap expects on the source.
std::string MusicScene(const std::string& songs, const std::string& name = "Music") {
    return R"({"objects": [{"name": ")" + name +
           R"(", "components": {"AudioSource": {}, "MusicManager": {"songs": )" + songs +
           R"(, "volume": 0.8}}}]})";
}

// Reads a component's field by name through its type description, which reaches state the class
// offers no getter for. The name must match a described field, as the result of the lookup is used
// unchecked.
nlohmann::json State(const Component& c, const char* field) {
    return c.Type().FindField(field)->dump(c);
}

// A music player in a scene by itself, run for one frame so that its first song has been drawn
// before a test looks.
struct Player {
    explicit Player(const std::string& songs) {
        h.Load(MusicScene(songs));
        h.RunFrames(1);
    }
    // Found by object name at each call, so it still gives the carried player after another scene
    // is loaded.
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
        // One silent frame is allowed, since the end of a song is noticed at the next poll; two in
        // a row would be a real gap.
        ASSERT_FALSE(silent && silentBefore) << "silent for two frames after frame " << frame;
        silentBefore = silent;
    }
    // 1.5 / 0.35 is about 4.3, so starts fall near 0, 0.35, 0.7, 1.05 and 1.4 s. Asking for four
    // leaves room for the frames lost between plays.
    EXPECT_GE(p.StartsOf("sounds/coin.wav"), 4);  // 1.5 s of a 0.35 s song
    EXPECT_EQ(p.source().volume, 0.8f);
}

TEST(MusicManager, CycleResetsAsItsLastUnheardSongStarts) {
    Player p(R"(["sounds/coin.wav", "sounds/jump.wav"])");
    const std::string first = p.source().clip.path;
    EXPECT_EQ(State(p.music(), "_songsPlayed"), 1.0f);
    // A press of M may draw the song already heard, so it is pressed until the other one comes up,
    // with a limit that keeps a broken draw from looping for ever.
    for (int frame = 0; frame < 200 && p.source().clip.path == first; ++frame) p.h.TapKey(Key::M);
    ASSERT_NE(p.source().clip.path, first);
    EXPECT_TRUE(p.source().IsPlaying());
    // With two songs the second start completes the cycle: the count goes from 1 back to 0 and
    // both flags clear, so the song now playing is not marked as heard in the new cycle.
    EXPECT_EQ(State(p.music(), "_songsPlayed"), 0.0f);
    EXPECT_EQ(State(p.music(), "_beenPlayed"), nlohmann::json({false, false}));
}

TEST(MusicManager, DrawOfThePlayingSongSilencesItUntilTheNextFrameDraws) {
    Player p(R"(["sounds/coin.wav", "sounds/jump.wav"])");
    int playing = p.source().clip.path == "sounds/coin.wav" ? 0 : 1;
    // The playing song is already marked as heard, so this draw is rejected and stops the source
    // instead of restarting it.
    p.music().ChangeSong(playing);
    EXPECT_FALSE(p.source().IsPlaying());
    int silentFrames = 0;
    // Later frames may draw the heard song again and stay silent, hence a loop with a limit and
    // not a fixed number of frames.
    while (!p.source().IsPlaying() && silentFrames < 100) {
        p.h.RunFrames(1);
        ++silentFrames;
    }
    EXPECT_TRUE(p.source().IsPlaying());
    // Only the other song is still unheard in this cycle, so it must be the one that ends the
    // silence.
    EXPECT_NE(p.source().clip.path, playing == 0 ? "sounds/coin.wav" : "sounds/jump.wav");
}

TEST(MusicManager, PauseNeitherStopsTheSongNorAdvancesItsTimer) {
    Player p(R"(["sounds/coin.wav"])");
    float timer = State(p.music(), "_trackTimer").get<float>();
    // A time scale of 0 is the game's pause: frames go on and audio plays on, but scaled time
    // stands still.
    p.h.scene->SetTimeScale(0);
    p.h.RunFrames(10);
    EXPECT_TRUE(p.source().IsPlaying());
    EXPECT_EQ(State(p.music(), "_trackTimer").get<float>(), timer);
    // The 10 paused frames and this half second make about 0.67 s, past one play of the 0.35 s
    // song but short of two, which is why exactly two starts are expected.
    p.h.RunSeconds(0.5f);  // the song ends by itself, in real time, and starts again
    EXPECT_TRUE(p.source().IsPlaying());
    EXPECT_EQ(p.StartsOf("sounds/coin.wav"), 2);
    // The restart sets the timer to 0 and the pause keeps it there.
    EXPECT_EQ(State(p.music(), "_trackTimer").get<float>(), 0.0f);
}

TEST(MusicManager, SecondPlayerInALaterSceneNeverPlays) {
    Player p(R"(["music/menu.ogg"])");
    p.h.RunFrames(5);
    // The second scene brings a player under another name, so the test can tell which of the two
    // was removed.
    p.h.Load(MusicScene(R"(["sounds/coin.wav"])", "Music2"));
    p.h.RunFrames(5);
    EXPECT_EQ(p.h.Find("Music2"), nullptr);
    ASSERT_NE(MusicManager::Instance(), nullptr);
    EXPECT_EQ(MusicManager::Instance()->Object().name, "Music");
    EXPECT_TRUE(p.source().IsPlaying());
    // A count of 1 shows that the first song played on through the load and was not started
    // afresh.
    EXPECT_EQ(p.StartsOf("music/menu.ogg"), 1);
    EXPECT_EQ(p.StartsOf("sounds/coin.wav"), 0);
}

TEST(MusicManager, EmptyPlaylistStaysSilent) {
    Player p("[]");
    p.h.TapKey(Key::M);
    p.h.RunFrames(10);
    EXPECT_FALSE(p.source().IsPlaying());
    // Index 0 is already out of range for an empty list; the call must leave the source silent.
    p.music().ChangeSong(0);
    EXPECT_FALSE(p.source().IsPlaying());
}

TEST(SoundManager, SliderSetsTheStoredMasterVolumeOfMusicAndSounds) {
    struct Case {
        const char* name;
        // The store gets no value at all when this is negative, which stands for a first run.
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
        // Stored before the scene loads, so that the value is there when SoundManager starts.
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
        // The default of -1 lies outside the slider's values here, so a key that was not written
        // cannot pass for a stored 0.
        EXPECT_FLOAT_EQ(h.store.GetFloat("musicVolume", -1), c.expected);
        EXPECT_FLOAT_EQ(h.Get<ui::Slider>("Slider")->Value(), c.expected);
        EXPECT_FLOAT_EQ(h.audio.MasterVolume(), c.expected);

        // From here the change comes from the slider: its onValueChanged calls ChangeVolume, which
        // must reach both the store and the audio.
        h.Get<ui::Slider>("Slider")->SetValue(0.25f);
        h.RunFrames(1);
        EXPECT_FLOAT_EQ(h.store.GetFloat("musicVolume", -1), 0.25f);
        for (auto& voice : h.audio.PlayingVoices()) EXPECT_FLOAT_EQ(voice.effectiveVolume, 0.25f);
        // The loop above would pass with no voices at all; this makes sure that the music and the
        // looping jump sound were both heard.
        EXPECT_EQ(h.audio.PlayingVoices().size(), 2u);
    }
}

namespace {

// A build of the test's own: a menu with the music player, levels with songs
// (two of one world, a boss), a level and a shop without.
const std::map<std::string, std::string> kSongs = {
    {"levelSong:L1", "world1"}, {"levelSong:L2", "world1"}, {"levelSong:Boss", "boss1"}};
const std::vector<std::string> kScenes = {"Menu", "Sample", "L1", "L2", "Boss", "Plain", "Shop"};
// Shares no song with kSongs, so the path of the clip tells whether a level's song or the shuffle
// is playing.
const char* kPlaylist = R"(["music/menu.ogg", "music/world2.ogg"])";
// Levels are loaded without a music player, so what sounds in them comes from the player carried
// from the menu.
const char* kEmpty = R"({"objects": []})";

// Drives the carried player from scene to scene. It holds the harness by reference, so the harness
// must outlive it.
struct SongOf {
    testing_support::Harness& h;
    AudioSource& source() { return *MusicManager::Instance()->GetComponent<AudioSource>(); }
    int Starts(const std::string& path) {
        return h.audio.StartCount(h.audio.LoadClip(h.engine->Build().AssetPath(path)));
    }
    // A draw of a song heard already in the cycle is silent for a frame, then draws again.
    bool InPlaylist() {
        // Waits for a draw that succeeds, up to the limit given, so a silent frame is not taken
        // for a wrong song.
        h.RunUntil([&] { return source().IsPlaying(); }, 100);
        const std::string& path = source().clip.path;
        // The loop flag matters too: a shuffled song that kept a level's looping would not end and
        // let the next one be drawn.
        return source().IsPlaying() && !source().loop &&
               (path == "music/menu.ogg" || path == "music/world2.ogg");
    }
    // The scene's name is what selects its song: entering L1 looks to the setting levelSong:L1.
    // The frame after the load lets the player react.
    void Enter(const std::string& scene) {
        h.LoadAs(scene, kEmpty);
        h.RunFrames(1);
    }
};

}  // namespace

// The player carried from the menu plays each level's own song, looping; the next
// level with the same song lets it play on; a scene without one goes back to the
// shuffled songs, which the menus play as before.
TEST(MusicManager, PlaysTheSongTheBuildGivesEachScene) {
    testing_support::Harness h(kScenes, kSongs);
    SongOf song{h};
    h.LoadAs("Menu", MusicScene(kPlaylist));
    h.RunFrames(1);
    EXPECT_TRUE(song.InPlaylist());

    song.Enter("L1");
    EXPECT_EQ(song.source().clip.path, "music/world1.ogg");
    EXPECT_TRUE(song.source().IsPlaying());
    EXPECT_TRUE(song.source().loop);
    // Lets the song get well under way, so that a restart in the next level would show as a second
    // start.
    h.RunSeconds(2);
    song.Enter("L2");
    EXPECT_EQ(song.source().clip.path, "music/world1.ogg");
    EXPECT_EQ(song.Starts("music/world1.ogg"), 1)
        << "the world's song plays on into its next level";
    song.Enter("L2");  // a restart of the level
    EXPECT_EQ(song.Starts("music/world1.ogg"), 1);

    song.Enter("Boss");
    EXPECT_EQ(song.source().clip.path, "music/boss1.ogg");
    EXPECT_TRUE(song.source().loop);
    song.source().Stop();  // a looping song ends only when stopped: it comes back
    h.RunFrames(1);
    EXPECT_TRUE(song.source().IsPlaying());
    EXPECT_EQ(song.Starts("music/boss1.ogg"), 2);

    for (const char* scene : {"Plain", "Shop", "Menu"}) {
        SCOPED_TRACE(scene);
        song.Enter(scene);
        EXPECT_TRUE(song.InPlaylist()) << song.source().clip.path;
    }
    // One start of world1 and two of boss1, the second after the Stop above, make 3; the scenes
    // without a song must have added none.
    EXPECT_EQ(song.Starts("music/world1.ogg") + song.Starts("music/boss1.ogg"), 3);
}

// M in a level leaves its song for the shuffled songs; the next level has its own again.
TEST(MusicManager, NextSongKeyInALevelTurnsToTheShuffleUntilTheNextScene) {
    testing_support::Harness h(kScenes, kSongs);
    SongOf song{h};
    h.LoadAs("Menu", MusicScene(kPlaylist));
    h.RunFrames(1);
    song.Enter("L1");
    h.TapKey(Key::M);
    h.RunFrames(1);
    EXPECT_TRUE(song.InPlaylist()) << song.source().clip.path;
    // A second later the shuffle must still hold, or the level's own song has taken over again.
    h.RunSeconds(1);
    EXPECT_TRUE(song.InPlaylist());
    song.Enter("Boss");
    EXPECT_EQ(song.source().clip.path, "music/boss1.ogg");
}

// A level whose song cannot be had says so at the start, naming the build file and
// the setting, and plays the shuffled songs; the other levels keep theirs.
TEST(MusicManager, BadSongSettingIsReportedAndTheLevelPlaysTheShuffle) {
    struct Case {
        const char* song;
        const char* reason;
    };
    const Case cases[] = {
        {"nosuch", "no song \"nosuch\" (music/nosuch.ogg cannot be loaded)"},
        {"../sounds/coin", "\"../sounds/coin\" is not a song name"},
        {"", "\"\" is not a song name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        std::map<std::string, std::string> settings = kSongs;
        // Replaces just L1's song, so Boss keeps a good setting to compare with.
        settings["levelSong:L1"] = c.song;
        testing_support::Harness h(kScenes, settings);
        SongOf song{h};
        h.LoadAs("Menu", MusicScene(kPlaylist));
        h.RunFrames(1);
        const std::string line = "build.json: /settings/levelSong:L1: " + std::string(c.reason);
        // The line is expected after the menu alone has loaded, before L1 is entered: the settings
        // are checked at the start and not on reaching the level.
        EXPECT_EQ(h.log.Count(line), 1u) << (h.log.Lines().empty() ? "" : h.log.Lines().back());
        song.Enter("L1");
        EXPECT_TRUE(song.InPlaylist()) << song.source().clip.path;
        song.Enter("Boss");
        EXPECT_EQ(song.source().clip.path, "music/boss1.ogg");
        EXPECT_EQ(h.log.Count("levelSong:"), 1u) << "reported once, not at every load";
    }
}

// The shipped songs: at least a minute each, 44.1 kHz stereo, the menu's playlist
// and every level of the build naming one of them.
TEST(ShippedMusic, EveryLevelNamesASongOfAMinuteOrMoreIn44kStereo) {
    platform::BuildSettings build;
    // An empty string means that the settings loaded; anything else is the error and ends the
    // test.
    ASSERT_EQ(platform::LoadBuildSettings(platform::FindAssetsRoot(), build), "");
    const char* names[] = {"menu", "world1", "world2", "boss1", "boss2", "endless"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string error;
        const auto info =
            platform::ReadClipInfo(build.AssetPath("music/" + std::string(name) + ".ogg"), error);
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(info->sampleRate, 44100);
        EXPECT_EQ(info->channels, 2);
        EXPECT_GE(info->Seconds(), 60.0);
    }
    const auto isShipped = [&](const std::string& song) {
        return std::find(std::begin(names), std::end(names), song) != std::end(names);
    };
    // The last index is included. A level without a song setting fails here too, as it names none
    // of the shipped songs.
    for (int i = varnok::kFirstLevelIndex; i <= varnok::LastLevelIndex(build); ++i) {
        SCOPED_TRACE(build.scenes[i]);
        EXPECT_TRUE(isShipped(build.Setting("levelSong:" + build.scenes[i])))
            << "\"" << build.Setting("levelSong:" + build.scenes[i]) << "\"";
    }
    // Goes the other way, from settings to songs, and so also covers a levelSong entry whose scene
    // is not among the levels above.
    for (const auto& [setting, song] : build.settings)
        if (setting.starts_with("levelSong:")) {
            EXPECT_TRUE(isShipped(song)) << setting;
        }

    testing_support::Harness h;
    h.LoadShipped("StartMenu");
    h.RunFrames(1);
    ASSERT_NE(MusicManager::Instance(), nullptr);
    const auto& playlist = MusicManager::Instance()->songs;
    EXPECT_TRUE(std::any_of(playlist.begin(), playlist.end(),
                            [](const SoundClip& s) { return s.path == "music/menu.ogg"; }));
    EXPECT_TRUE(std::all_of(playlist.begin(), playlist.end(), [&](const SoundClip& s) {
        // Cuts the 6 characters of "music/" from the front and the 4 of ".ogg" from the end:
        // "music/menu.ogg" has 14, so substr(6, 4) leaves "menu".
        return isShipped(s.path.substr(6, s.path.size() - 10));
    }));
    // Bad song settings are logged when the player starts, so no such line after the start menu's
    // first frame means that none was rejected.
    EXPECT_TRUE(h.log.Count("levelSong:") == 0u) << "every song setting loads";
}
