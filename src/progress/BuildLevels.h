#pragma once

#include "platform/data/BuildSettingsFile.h"

namespace varnok {

// The levels of the build: the scenes from build index 2 up to the one named by
// the build setting "lastLevel" (the scenes after it, such as the shop, are not
// levels); without that setting, every scene from index 2 on.
inline constexpr int kFirstLevelIndex = 2;

inline int LastLevelIndex(const platform::BuildSettings& build) {
    int last = static_cast<int>(build.scenes.size()) - 1;
    const std::string& named = build.Setting("lastLevel");
    if (!named.empty()) {
        int index = build.SceneIndex(named);
        if (index >= kFirstLevelIndex) last = index;
    }
    return last;
}

// What the player reads for the level at this build index: the build setting
// "levelName:<scene name>", else "Level <n>".
inline std::string LevelName(const platform::BuildSettings& build, int buildIndex) {
    int number = buildIndex - kFirstLevelIndex + 1;
    if (buildIndex >= 0 && buildIndex < static_cast<int>(build.scenes.size())) {
        const std::string& named = build.Setting("levelName:" + build.scenes[buildIndex]);
        if (!named.empty()) return named;
    }
    return "Level " + std::to_string(number);
}

inline bool IsLevel(const platform::BuildSettings& build, int buildIndex) {
    return buildIndex >= kFirstLevelIndex && buildIndex <= LastLevelIndex(build);
}

}  // namespace varnok
