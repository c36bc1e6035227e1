/*
 * Lets the player change sound, window, focus and on-screen control settings, and keeps the page's
 * labels true to them. Handlers for the labelled settings change the live state and then call
 * Show, which reads it back instead of trusting the value asked for. Show also records the window
 * state it saw, and OnFrame compares against that to notice changes made elsewhere. Volumes take
 * another path: the sliders carry them, and the change handlers pass them to the mixer and the
 * store.
 */
#include "menus/SettingsMenu.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "platform/audio/Mixer.h"
#include "platform/core/FieldCodecs.h"
#include "platform/render/Renderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "progress/keys.h"

namespace varnok {

using namespace platform;

namespace {

constexpr float kDefaultMasterVolume = 0.5f;
constexpr SizePixels kDefaultWindowSize{1280, 720};

// A mode other than the two named here reads as "Automatic".
const char* OnScreenName(UiSystem::OnScreenControls mode) {
    switch (mode) {
        case UiSystem::OnScreenControls::Always:
            return "Always";
        case UiSystem::OnScreenControls::Never:
            return "Never";
        default:
            return "Automatic";
    }
}

std::string SizeName(SizePixels size) {
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

}  // namespace

// The sliders take their positions from the mixer here only; switching the page on again refreshes
// just the labels.
void SettingsMenu::OnStart() {
    if (ui::Slider* slider = musicSlider.Get())
        slider->SetValue(Audio().GroupVolume(SoundGroup::Music));
    if (ui::Slider* slider = effectsSlider.Get())
        slider->SetValue(Audio().GroupVolume(SoundGroup::Effects));
    Show();
}

void SettingsMenu::OnEnable() {
    Show();
}

void SettingsMenu::OnFrame() {
    SizePixels size = Renderer().WindowedSize();
    bool fullscreen = Renderer().Fullscreen();
    // Show updates both remembered values, so one change causes one refresh and not one every
    // frame.
    if (fullscreen != shownFullscreen_ || size.width != shownSize_.width ||
        size.height != shownSize_.height)
        Show();
}

void SettingsMenu::SetText(ComponentRef<ui::Text>& label, const std::string& text) {
    // An unset label is skipped, and an unchanged text is not written again.
    if (ui::Text* t = label.Get(); t && t->text != text) t->text = text;
}

void SettingsMenu::Show() {
    shownFullscreen_ = Renderer().Fullscreen();
    shownSize_ = Renderer().WindowedSize();
    SetText(fullscreenText, Renderer().Fullscreen() ? "On" : "Off");
    SetText(windowSizeText, SizeName(Renderer().WindowedSize()));
    // A store without this entry counts as 1, so it reads "On"; TogglePauseOnFocusLoss and
    // PauseMenu use the same default, and the three must agree.
    SetText(focusPauseText, Store().GetInt(keys::PauseOnFocusLoss, 1) != 0 ? "On" : "Off");
    SetText(onScreenText, OnScreenName(Ui().OnScreenControlsMode()));
}

void SettingsMenu::ChangeMusic() {
    if (ui::Slider* slider = musicSlider.Get()) {
        Audio().SetGroupVolume(SoundGroup::Music, slider->Value());
        // Stores what the mixer reports after the change, not the slider's value, so the store
        // matches the volume in use.
        Store().SetFloat(keys::MusicGroupVolume, Audio().GroupVolume(SoundGroup::Music));
    }
}

void SettingsMenu::ChangeEffects() {
    if (ui::Slider* slider = effectsSlider.Get()) {
        Audio().SetGroupVolume(SoundGroup::Effects, slider->Value());
        Store().SetFloat(keys::EffectsVolume, Audio().GroupVolume(SoundGroup::Effects));
    }
}

// The store follows the window (the engine writes it as the window changes).
void SettingsMenu::ToggleFullscreen() {
    Renderer().SetFullscreen(!Renderer().Fullscreen());
    Show();
}

// The next size that fits the display, after the window's own; round to the smallest.
void SettingsMenu::NextWindowSize() {
    std::vector<SizePixels> sizes = Renderer().FittingWindowSizes();
    // With an empty list, sizes[next] below would read past the end.
    if (sizes.empty()) return;
    SizePixels now = Renderer().WindowedSize();
    auto at = std::find_if(sizes.begin(), sizes.end(), [now](SizePixels s) {
        return s.width == now.width && s.height == now.height;
    });
    // With three sizes, a window at index 0 goes to 1, and one at index 2 goes to 3 % 3 = 0. A
    // size that is not in the list starts at index 0.
    size_t next =
        at == sizes.end() ? 0 : static_cast<size_t>(at - sizes.begin() + 1) % sizes.size();
    Renderer().SetWindowedSize(sizes[next]);
    Show();
}

void SettingsMenu::TogglePauseOnFocusLoss() {
    // With no entry yet, the default 1 makes the first toggle store 0.
    Store().SetInt(keys::PauseOnFocusLoss, Store().GetInt(keys::PauseOnFocusLoss, 1) != 0 ? 0 : 1);
    Show();
}

void SettingsMenu::NextOnScreenControls() {
    auto mode = static_cast<int>(Ui().OnScreenControlsMode());
    // The 3 has to match the number of modes, whose values must run 0, 1, 2. The same number is
    // stored, so reordering the enum would change the meaning of settings already saved.
    int next = (mode + 1) % 3;
    Ui().SetOnScreenControls(static_cast<UiSystem::OnScreenControls>(next));
    Store().SetInt(keys::OnScreenControls, next);
    Show();
}

void SettingsMenu::ResetSettings() {
    Store().SetFloat(keys::MusicVolume, kDefaultMasterVolume);
    // Called after the store has the new value, so a load that reads it finds the default. Without
    // a SoundManager above this object the value is only stored.
    if (SoundManager* sound = Object().GetComponentInParent<SoundManager>()) sound->Load();
    // The pairs hold pointers, so the loop works on the members themselves. The group volume is
    // set directly as well, which resets it even when its slider is missing.
    for (auto [slider, group] : {std::pair{&musicSlider, SoundGroup::Music},
                                 std::pair{&effectsSlider, SoundGroup::Effects}}) {
        Audio().SetGroupVolume(group, 1);
        if (ui::Slider* s = slider->Get()) s->SetValue(1);
    }
    Store().SetFloat(keys::MusicGroupVolume, 1);
    Store().SetFloat(keys::EffectsVolume, 1);
    Store().SetInt(keys::PauseOnFocusLoss, 1);
    Ui().SetOnScreenControls(UiSystem::OnScreenControls::Automatic);
    // Has to stay the number of Automatic, as NextOnScreenControls stores the mode's enum value
    // under this key.
    Store().SetInt(keys::OnScreenControls, 0);
    Renderer().SetFullscreen(false);
    std::vector<SizePixels> sizes = Renderer().FittingWindowSizes();
    bool fits = std::any_of(sizes.begin(), sizes.end(), [](SizePixels s) {
        return s.width == kDefaultWindowSize.width && s.height == kDefaultWindowSize.height;
    });
    // On a display that does not offer 1280 x 720 the window keeps its present size.
    if (fits) Renderer().SetWindowedSize(kDefaultWindowSize);
    Show();
}

void SettingsMenu::Declare(Declaration<SettingsMenu>& d) {
    d.Field("musicSlider", &SettingsMenu::musicSlider)
        .Field("effectsSlider", &SettingsMenu::effectsSlider)
        .Field("fullscreenText", &SettingsMenu::fullscreenText)
        .Field("windowSizeText", &SettingsMenu::windowSizeText)
        .Field("focusPauseText", &SettingsMenu::focusPauseText)
        .Field("onScreenText", &SettingsMenu::onScreenText)
        .Operation("ChangeMusic", &SettingsMenu::ChangeMusic)
        .Operation("ChangeEffects", &SettingsMenu::ChangeEffects)
        .Operation("ToggleFullscreen", &SettingsMenu::ToggleFullscreen)
        .Operation("NextWindowSize", &SettingsMenu::NextWindowSize)
        .Operation("TogglePauseOnFocusLoss", &SettingsMenu::TogglePauseOnFocusLoss)
        .Operation("NextOnScreenControls", &SettingsMenu::NextOnScreenControls)
        .Operation("ResetSettings", &SettingsMenu::ResetSettings);
}

VARNOK_COMPONENT(SettingsMenu);

}  // namespace varnok
