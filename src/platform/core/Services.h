#pragma once

namespace platform {

class Log;
class Random;
class SettingsStore;
class Input;
class Mixer;
class DataFolder;
class Clock;
class PlatformInfo;
class AddressOpener;
class Renderer;
class PhysicsSystem;
class UiSystem;
class RenderSystem;
class AnimationLibrary;
class AdService;
class NotificationService;

// The engine services a scene and its components reach. Owned by whoever runs
// the game (the executable or the test harness), never global.
struct Services {
    Log* log = nullptr;
    Random* random = nullptr;
    SettingsStore* store = nullptr;
    Input* input = nullptr;
    Mixer* audio = nullptr;
    DataFolder* dataFolder = nullptr;  // null in tests without files
    Clock* clock = nullptr;
    PlatformInfo* platform = nullptr;
    AddressOpener* addresses = nullptr;
    Renderer* renderer = nullptr;
    PhysicsSystem* physics = nullptr;
    UiSystem* ui = nullptr;
    RenderSystem* rendering = nullptr;             // draws the scene; takes captures
    AnimationLibrary* animations = nullptr;        // animation graphs, loaded once
    AdService* ads = nullptr;                      // banners, interstitial and rewarded adverts
    NotificationService* notifications = nullptr;  // local notifications, kept with the store
};

}  // namespace platform
