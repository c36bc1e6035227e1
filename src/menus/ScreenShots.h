#pragma once

#include <set>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Declaration.h"

namespace varnok {

// The screenshot button: the picture of the frame goes into the data folder as
// "Screenshot" + the local "dd-MM-yyyy-HH-mm-ss" + ".png".
class ScreenShots : public platform::Component {
public:
    platform::ComponentRef<platform::AudioSource> ShootSound;

    void TakeAShot() { StartSequence(CaptureIt()); }
    void OnFrame() override;  // the screenshot key takes one too
    platform::Sequence CaptureIt();

    // The name of a picture taken at that moment.
    static std::string FileName(const platform::LocalDateTime& when);

    static void Declare(platform::Declaration<ScreenShots>& d);

private:
    // A later picture of the same second gets "-2", "-3" ... before ".png", so
    // it never replaces an earlier one, also when both wait for the same frame.
    std::string FreePath(const std::string& folder, const platform::LocalDateTime& when);

    std::set<std::string> requested;  // paths asked for, written or not yet
};

}  // namespace varnok
