#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Declaration.h"
#include "platform/core/Image.h"
#include "platform/ui/Text.h"

namespace varnok {

// The gallery: every PNG of the data folder, newest first, one at a time on the
// canvas's image, paged with two arrows that wrap round.
class ScreenShotsPreview : public platform::Component {
public:
    platform::ObjectRef
        canvas;  // holds the Image the picture is shown on; switched on with the first picture
    std::vector<std::string> files;
    int whichScreenShotIsShown = 0;
    platform::ObjectRef emptyNote;  // optional: shown when there is no picture
    platform::ComponentRef<platform::ui::Text> pageText;  // optional: "2 / 5"

    void NextPicture();
    void PreviousPicture();
    void GetPictureAndShowIt();
    // The decoded picture, or none when the file is gone or is not a picture.
    std::optional<platform::Image> GetScreenshotImage(const std::string& filePath);

    void OnStart() override;
    static void Declare(platform::Declaration<ScreenShotsPreview>& d);

private:
    void Page(int step);
};

}  // namespace varnok
