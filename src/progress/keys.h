#pragma once

#include <string>

#include "platform/store/SettingsKeys.h"
#include "platform/store/SettingsStore.h"

// Every key of the settings store. Each key is used with one type only; a reader
// gives its own default when the key is absent.
namespace varnok::keys {

inline constexpr const char* NumberOfCoins = "NumberOfCoins";    // int: the coin purse
inline constexpr const char* NumberOfDeaths = "NumberOfDeaths";  // int: deaths over all play
inline constexpr const char* ScoreValue = "ScoreValue";      // int: one point per hit on an enemy
inline constexpr const char* EnemyCounter = "EnemyCounter";  // int: enemies killed
inline constexpr const char* LevelAt = "levelAt";  // int: build index of the highest open level
inline constexpr const char* LevelPassed =
    "LevelPassed";  // int: unlock stage of the menu's level buttons
inline constexpr const char* SelectedBullet = "SelectedBullet";  // int: chosen bullet type
inline constexpr const char* MusicVolume = "musicVolume";        // float: the volume slider
inline constexpr const char* PauseOnFocusLoss =
    "PauseOnFocusLoss";  // int: 0 keeps a level running unfocused; absent: 1
// The settings page's, which the engine reads as it starts (see platform/store/SettingsKeys.h):
inline constexpr const char* Fullscreen = platform::settingskeys::Fullscreen;
inline constexpr const char* WindowWidth = platform::settingskeys::WindowWidth;
inline constexpr const char* WindowHeight = platform::settingskeys::WindowHeight;
inline constexpr const char* MusicGroupVolume = platform::settingskeys::MusicVolume;
inline constexpr const char* EffectsVolume = platform::settingskeys::EffectsVolume;
inline constexpr const char* OnScreenControls = platform::settingskeys::OnScreenControls;
// The fixed keys above, which no bullet type of the shop may take as its name.
inline constexpr const char* All[] = {
    NumberOfCoins, NumberOfDeaths, ScoreValue,       EnemyCounter,     LevelAt,
    LevelPassed,   SelectedBullet, MusicVolume,      PauseOnFocusLoss, Fullscreen,
    WindowWidth,   WindowHeight,   MusicGroupVolume, EffectsVolume,    OnScreenControls};
// The bindings are keys too: "Keys:<Action>" and "PadButtons:<Action>" (ints).
// The beginnings of the keys made from a name, which no bullet type's name may have.
inline constexpr const char* Prefixes[] = {"BestTime:", "Keys:", "PadButtons:"};
// Each bullet type of the shop is also a key of its own: its name, an int purchase flag.

// float: the shortest time in which the level with this scene name was finished,
// in seconds of game time; written when the level is completed. A bullet type's
// name must not start with "BestTime:".
inline std::string BestTime(const std::string& sceneName) {
    return "BestTime:" + sceneName;
}

// Raise-and-store, the rule of every counted pickup, death, hit and kill: the
// class-wide copy goes up by one and the copy, not the stored value, is written.
inline int RaiseAndStore(platform::SettingsStore& store, int& copy, const char* key) {
    ++copy;
    store.SetInt(key, copy);
    return copy;
}

}  // namespace varnok::keys
