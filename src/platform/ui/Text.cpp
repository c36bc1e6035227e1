/*
 * Draws a label from a cached text picture and loads and dumps its font field. Draw makes the
 * picture on first use, picks the font for the current scale, hands font, text and colour to the
 * picture, then places it by the alignments and draws the outline beneath it. The font codec
 * checks a font at load time, when a renderer is there to try it.
 */
#include "platform/ui/Text.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Services.h"
#include "platform/data/AssetPath.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextTexture.h"

namespace platform::ui {

// Constructor and destructor are defined here because the header only forward-declares
// TextTexture, and unique_ptr needs the complete type to delete it.
Text::Text() = default;
Text::~Text() = default;

int Text::Rasterisations() const {
    return picture_ ? picture_->Rasterisations() : 0;
}

void Text::Draw(platform::Renderer& renderer, RectPixels rect, float scale) {
    // A label that never had text creates no picture; one that has a picture goes on, so that Set
    // replaces the old words with the empty text.
    if (text.empty() && !picture_) return;
    if (!picture_) picture_ = std::make_unique<TextTexture>(renderer);
    // fontSize 24 at scale 1.5 gives 36 pixels. The minimum of 1 also differs from the initial
    // loadedSize_ of 0, so the first draw looks the font up.
    int pixelSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
    // The font is looked up only when the size (or the font) changes: a label draws every frame.
    if (pixelSize != loadedSize_ || font.path != loadedFontPath_) {
        loadedFont_ = renderer.LoadFont(font.path, pixelSize);
        loadedSize_ = pixelSize;
        loadedFontPath_ = font.path;
    }
    picture_->Set(loadedFont_, text, color);
    SizePixels size = picture_->Size();
    if (size.width <= 0 || size.height <= 0) return;
    float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    float x = rect.x, y = rect.y;
    switch (alignment) {
        case HorizontalAlignment::Left:
            break;
        case HorizontalAlignment::Center:
            // Text wider than the rect gives a negative offset: 140 in a rect of 100 starts 20
            // pixels to its left and overflows both sides equally.
            x += (rect.w - w) / 2;
            break;
        case HorizontalAlignment::Right:
            x += rect.w - w;
            break;
    }
    switch (verticalAlignment) {
        case VerticalAlignment::Top:
            break;
        case VerticalAlignment::Middle:
            y += (rect.h - h) / 2;
            break;
        case VerticalAlignment::Bottom:
            y += rect.h - h;
            break;
    }
    // Whole pixels: the picture is drawn one texel to one pixel.
    x = std::round(x);
    y = std::round(y);
    if (outlineColor.a > 0 && outlineWidth > 0) {
        // Width 2 at scale 1.5 moves the copies 3 pixels; whole steps keep them on the pixel grid.
        float d = std::max(1.0f, std::round(outlineWidth * scale));
        picture_->SetColor(outlineColor);
        constexpr float kRing[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                       {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
        // Eight shifted copies in the outline colour form the outline; the text must come last to
        // lie over them.
        for (const auto& o : kRing) picture_->Draw(x + o[0] * d, y + o[1] * d);
        picture_->SetColor(color);
    }
    picture_->Draw(x, y);
}

void Text::Declare(Declaration<Text>& d) {
    d.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("verticalAlignment", &Text::verticalAlignment)
        .Field("font", &Text::font)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth);
}

VARNOK_COMPONENT(Text);

}  // namespace platform::ui

namespace platform {

bool FieldCodec<ui::FontFile>::Load(const nlohmann::json& j, ui::FontFile& v, LoadContext& ctx) {
    if (!LoadAssetPath(j, v.path, ctx, "a font", "fonts/DejaVuSans-Bold.ttf")) return false;
    Renderer* renderer = ctx.GetServices().renderer;
    if (!renderer) return true;  // a scene checked without drawing
    if (std::string problem = renderer->FontProblem(v.path); !problem.empty()) {
        ctx.Error("cannot use the font " + problem);
        return false;
    }
    return true;
}

nlohmann::json FieldCodec<ui::FontFile>::Dump(const ui::FontFile& v) {
    return v.path;
}

VARNOK_FIELD_CODEC_DEFINE(ui::FontFile)

}  // namespace platform
