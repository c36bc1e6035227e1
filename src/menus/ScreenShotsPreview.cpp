#include "menus/ScreenShotsPreview.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/files/DataFolder.h"
#include "platform/files/Pictures.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiImage.h"

namespace varnok {

using namespace platform;

void ScreenShotsPreview::OnStart() {
    files.clear();
    whichScreenShotIsShown = 0;
    // Newest first: the picture just taken is the one a player comes to see.
    if (DataFolder* folder = Scene().GetServices().dataFolder)
        files = DataFolder::ListFilesNewestFirst(folder->Path(), "*.png");
    SetActive(emptyNote, files.empty());
    if (!files.empty())
        GetPictureAndShowIt();
    else if (ui::Text* label = pageText.Get())
        label->text = "";
}

void ScreenShotsPreview::NextPicture() {
    Page(1);
}
void ScreenShotsPreview::PreviousPicture() {
    Page(-1);
}

void ScreenShotsPreview::Page(int step) {
    if (files.empty()) return;
    int count = int(files.size());
    // Adding count before the second % keeps the index from going negative: with 5 pictures, -1
    // from 0 gives (-1 + 5) % 5 = 4, and +1 from 4 gives 0.
    whichScreenShotIsShown = ((whichScreenShotIsShown + step) % count + count) % count;
    GetPictureAndShowIt();
}

void ScreenShotsPreview::GetPictureAndShowIt() {
    if (whichScreenShotIsShown < 0 || whichScreenShotIsShown >= int(files.size())) return;
    // Decoded for this showing only; the image reuses one texture for every
    // picture and gives it back when the gallery goes.
    std::optional<platform::Image> picture = GetScreenshotImage(files[whichScreenShotIsShown]);
    if (!picture) return;
    SceneObject* target = canvas.Get();
    ui::UiImage* image = target ? target->GetComponent<ui::UiImage>() : nullptr;
    if (!image) return;
    image->SetPicture(*picture);
    target->SetActive(true);  // a canvas may wait switched off until it has a picture
    if (ui::Text* label = pageText.Get())
        label->text =
            std::to_string(whichScreenShotIsShown + 1) + " / " + std::to_string(files.size());
}

std::optional<platform::Image> ScreenShotsPreview::GetScreenshotImage(const std::string& filePath) {
    if (!DataFolder::IsRegularFile(filePath)) return std::nullopt;
    // Never shown larger than the screen: decoded to fit it, whatever size the file claims.
    SizePixels screen = Renderer().OutputSize();
    return LoadPngFitting(filePath, screen.width, screen.height, Log());
}

void ScreenShotsPreview::Declare(Declaration<ScreenShotsPreview>& d) {
    d.Field("canvas", &ScreenShotsPreview::canvas)
        .State("files", &ScreenShotsPreview::files)
        .State("whichScreenShotIsShown", &ScreenShotsPreview::whichScreenShotIsShown)
        .Field("emptyNote", &ScreenShotsPreview::emptyNote)
        .Field("pageText", &ScreenShotsPreview::pageText)
        .Operation("NextPicture", &ScreenShotsPreview::NextPicture)
        .Operation("PreviousPicture", &ScreenShotsPreview::PreviousPicture)
        .Operation("GetPictureAndShowIt", &ScreenShotsPreview::GetPictureAndShowIt);
}

VARNOK_COMPONENT(ScreenShotsPreview);

}  // namespace varnok
