#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/core/Declaration.h"
#include "platform/core/FieldCodecs.h"
#include "platform/render/RenderTypes.h"

namespace platform {
class TextTexture;
}

namespace platform::ui {

// A TrueType font of the assets, authored by its path below assets/; a missing
// file is a load error.
struct FontFile {
    std::string path = "fonts/DejaVuSans-Bold.ttf";
};

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

// A text label in its object's UiRect. Game code rewrites `text` as often as it
// likes: the picture is rasterised again only when the text, the font or the UI
// scale changes, at the pixel size the scale gives, so it stays crisp. Text that
// does not fit overflows its rect from the aligned side; newlines break lines.
// An outline (on by default) keeps the label readable over any background; an
// outline colour with alpha 0 draws none.
class Text : public Component {
public:
    std::string text;
    int fontSize = 24;  // reference pixels
    Color color;
    HorizontalAlignment alignment = HorizontalAlignment::Center;
    VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
    FontFile font;
    Color outlineColor{0.04f, 0.05f, 0.1f, 0.8f};
    float outlineWidth = 2;  // reference pixels

    Text();
    ~Text() override;

    // How many times the label has been rasterised.
    int Rasterisations() const;
    // Draws into rect (output pixels) at scale output pixels per reference pixel.
    void Draw(platform::Renderer& renderer, RectPixels rect, float scale);

    static void Declare(Declaration<Text>& d);

private:
    std::unique_ptr<TextTexture> picture_;
    FontId loadedFont_;
    int loadedSize_ = 0;
    std::string loadedFontPath_;
};

}  // namespace platform::ui

namespace platform {

template <>
struct FieldCodec<ui::FontFile> {
    static bool Load(const nlohmann::json& j, ui::FontFile& v, LoadContext& ctx);
    static nlohmann::json Dump(const ui::FontFile& v);
};
VARNOK_FIELD_CODEC(ui::FontFile);

template <>
struct EnumNames<ui::HorizontalAlignment> {
    static constexpr std::pair<ui::HorizontalAlignment, const char*> names[] = {
        {ui::HorizontalAlignment::Left, "left"},
        {ui::HorizontalAlignment::Center, "center"},
        {ui::HorizontalAlignment::Right, "right"}};
};

template <>
struct EnumNames<ui::VerticalAlignment> {
    static constexpr std::pair<ui::VerticalAlignment, const char*> names[] = {
        {ui::VerticalAlignment::Top, "top"},
        {ui::VerticalAlignment::Middle, "middle"},
        {ui::VerticalAlignment::Bottom, "bottom"}};
};

}  // namespace platform
