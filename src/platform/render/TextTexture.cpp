#include "platform/render/TextTexture.h"

#include "platform/render/Renderer.h"

namespace platform {

TextTexture::~TextTexture() {
    renderer_->ReleaseTexture(texture_);
}

void TextTexture::Set(FontId font, const std::string& utf8, Color color) {
    color_ = color;
    if (set_ && font == font_ && utf8 == text_) return;
    set_ = true;
    font_ = font;
    text_ = utf8;
    texture_ = renderer_->RenderText(font_, text_, texture_);
    size_ = renderer_->TextureSize(texture_);
    ++rasterisations_;
}

void TextTexture::Draw(float x, float y) const {
    Draw(RectPixels{x, y, static_cast<float>(size_.width), static_cast<float>(size_.height)});
}

void TextTexture::Draw(RectPixels dst) const {
    if (texture_.Valid()) renderer_->DrawScreenTexture(texture_, dst, color_);
}

}  // namespace platform
