#pragma once

#include <string>

#include "platform/core/Declaration.h"
#include "platform/core/Image.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Sprite.h"

namespace platform::ui {

// A picture of the assets for the UI, loaded when the data file loads: a sprite
// of a sheet ("ui/heart", as sprite renderers name them) or a whole PNG by its
// path below assets/ ("sprites/ui_panel.png"). An unknown one is a load error.
// null: no picture.
struct Picture {
    std::string path;
    Sprite sprite;
    explicit operator bool() const { return sprite.Valid(); }
    // Draws the picture into dst (output pixels).
    void Draw(platform::Renderer& renderer, RectPixels dst, Color tint) const;
};

inline Color operator*(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A picture (or, without one, a plain rectangle of its colour) filling its
// object's UiRect, tinted by `color`; scene files name it "Image". A picture made
// at run time from pixels (SetPicture) replaces the authored one until the object goes.
class UiImage : public Component {
public:
    Picture sprite;
    Color color;
    bool preserveAspect = false;  // fit the picture inside the rect, centred, keeping its shape
    bool blocksTouches = true;    // a touch on it does not reach what lies below

    // Shows a copy of the whole picture; an empty picture is refused with a log line.
    void SetPicture(const platform::Image& picture);
    bool HasRunTimePicture() const { return runTime_.Valid(); }

    // Draws into rect (output pixels) with an extra tint, and another picture in
    // place of the own one when `instead` holds one (a button's state picture).
    void Draw(platform::Renderer& renderer, RectPixels rect, Color tint,
              const Picture* instead = nullptr) const;

    void OnDestroy() override;

    static void Declare(Declaration<UiImage>& d);

private:
    TextureId runTime_;
};

}  // namespace platform::ui

namespace platform {

template <>
struct FieldCodec<ui::Picture> {
    static bool Load(const nlohmann::json& j, ui::Picture& v, LoadContext& ctx);
    static nlohmann::json Dump(const ui::Picture& v);
};
VARNOK_FIELD_CODEC(ui::Picture);

}  // namespace platform
