#pragma once

#include <string>

#include "platform/core/Declaration.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace varnok {

// The settings page, on its panel (the master volume is SoundManager's):
// the music's and the effects' volumes, fullscreen, the window's size, pausing
// when the window loses the focus, and the on-screen controls. Every change is
// applied at once and kept in the store; "Reset settings" brings them all back
// to how the game first starts, and touches no progress.
class SettingsMenu : public platform::Component {
public:
    platform::ComponentRef<platform::ui::Slider> musicSlider;
    platform::ComponentRef<platform::ui::Slider> effectsSlider;
    platform::ComponentRef<platform::ui::Text> fullscreenText;
    platform::ComponentRef<platform::ui::Text> windowSizeText;
    platform::ComponentRef<platform::ui::Text> focusPauseText;
    platform::ComponentRef<platform::ui::Text> onScreenText;

    void ChangeMusic();
    void ChangeEffects();
    void ToggleFullscreen();
    void NextWindowSize();
    void TogglePauseOnFocusLoss();
    void NextOnScreenControls();
    void ResetSettings();

    void OnStart() override;
    void OnEnable() override;
    void OnFrame() override;  // the labels follow the window (F11 switches it too)
    static void Declare(platform::Declaration<SettingsMenu>& d);

private:
    void Show();
    bool shownFullscreen_ = false;
    platform::SizePixels shownSize_;
    static void SetText(platform::ComponentRef<platform::ui::Text>& label, const std::string& text);
};

}  // namespace varnok
