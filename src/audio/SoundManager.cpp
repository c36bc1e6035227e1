#include "audio/SoundManager.h"

#include "platform/audio/Mixer.h"
#include "platform/core/FieldCodecs.h"
#include "platform/store/SettingsStore.h"
#include "progress/keys.h"

namespace varnok {

using namespace platform;

void SoundManager::OnStart() {
    if (!Store().HasKey(keys::MusicVolume)) Store().SetFloat(keys::MusicVolume, 0.5f);
    Load();
}

void SoundManager::Load() {
    ui::Slider* slider = volumeSlider.Get();
    if (!slider) return;
    slider->SetValue(Store().GetFloat(keys::MusicVolume, 0.5f));
    // The slider tells its handlers only of a real change: when it already stood
    // at the stored value the master volume would keep whatever it was, and the
    // slider would show one volume while another is heard.
    if (Audio().MasterVolume() != ClampVolume(slider->Value())) ChangeVolume();
}

void SoundManager::ChangeVolume() {
    ui::Slider* slider = volumeSlider.Get();
    if (!slider) return;
    Audio().SetMasterVolume(slider->Value());
    Save();
}

void SoundManager::Save() {
    if (ui::Slider* slider = volumeSlider.Get())
        Store().SetFloat(keys::MusicVolume, slider->Value());
}

void SoundManager::Declare(Declaration<SoundManager>& d) {
    d.Field("volumeSlider", &SoundManager::volumeSlider)
        .Operation("ChangeVolume", &SoundManager::ChangeVolume)
        .Operation("Load", &SoundManager::Load)
        .Operation("Save", &SoundManager::Save);
}

VARNOK_COMPONENT(SoundManager);

}  // namespace varnok
