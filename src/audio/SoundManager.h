#pragma once

#include "platform/core/Declaration.h"
#include "platform/ui/Slider.h"

namespace varnok {

// The volume setting: its slider sets the master volume, which every sound and
// the music follow, and the slider's position is kept in the store.
class SoundManager : public platform::Component {
public:
    platform::ComponentRef<platform::ui::Slider> volumeSlider;

    void ChangeVolume();
    void Load();
    void Save();

    void OnStart() override;
    static void Declare(platform::Declaration<SoundManager>& d);
};

}  // namespace varnok
