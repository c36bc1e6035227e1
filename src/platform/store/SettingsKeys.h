#pragma once

// The settings-store keys that the engine itself reads as it starts (the game's
// own are in progress/keys.h, which names these too). A value that is absent
// reads as the default given here.
namespace platform::settingskeys {

// int, 1: desktop fullscreen (default 0). The window opens as these say, and
// they follow the window as it changes (the settings page, F11, a resize by hand).
inline constexpr const char* Fullscreen = "Fullscreen";
inline constexpr const char* WindowWidth = "WindowWidth";    // int: out of fullscreen, points
inline constexpr const char* WindowHeight = "WindowHeight";  // int: out of fullscreen, points
// float 0..1: the music's and the sound effects' volumes under the master (default 1).
inline constexpr const char* MusicVolume = "MusicGroupVolume";
inline constexpr const char* EffectsVolume = "EffectsVolume";
// int: the on-screen controls, 0 automatic (default), 1 always, 2 never.
inline constexpr const char* OnScreenControls = "OnScreenControls";
// The bindings: "Keys:<Action>" and "PadButtons:<Action>" (see StoredBindings).

}  // namespace platform::settingskeys
