#pragma once

namespace platform {

class Log;
class Random;
class SettingsStore;
class Input;
class Mixer;

// The engine services a scene and its components reach. Owned by whoever runs
// the game (the executable or the test harness), never global.
struct Services {
    Log* log = nullptr;
    Random* random = nullptr;
    SettingsStore* store = nullptr;
    Input* input = nullptr;
    Mixer* audio = nullptr;
};

}  // namespace platform
