/*
 * Keeps a text ready to draw, either as one texture of the whole string or as separately placed
 * glyphs. The first text is rasterised; a later change tries glyphs and falls back to the texture
 * when they cannot be placed. Setting one form drops the other, so Draw can test both without
 * drawing the text twice.
 */
#include "platform/render/TextTexture.h"

#include <algorithm>

#include "platform/render/Renderer.h"

namespace platform {

TextTexture::~TextTexture() {
    renderer_->ReleaseTexture(texture_);
}

void TextTexture::Set(FontId font, const std::string& utf8, Color color) {
    // Stored ahead of the early return: the colour is applied on drawing, so changing it alone
    // rebuilds nothing.
    color_ = color;
    if (set_ && font == font_ && utf8 == text_) return;
    const bool changing = set_;
    set_ = true;
    font_ = font;
    text_ = utf8;
    if (changing && PlaceGlyphs(font_, text_)) {
        renderer_->ReleaseTexture(texture_);
        texture_ = {};
        return;
    }
    glyphs_.clear();
    texture_ = renderer_->RenderText(font_, text_, texture_);
    size_ = renderer_->TextureSize(texture_);
    ++rasterisations_;
}

// Lays the text out as the string rasteriser does for glyphs that do not overlap: each
// one at the sum of the advances before it, all on one line.
bool TextTexture::PlaceGlyphs(FontId font, const std::string& utf8) {
    glyphs_.clear();
    float x = 0;
    int height = 0;
    char32_t previous = 0;
    for (char c : utf8) {
        const auto character = static_cast<unsigned char>(c);
        // One line of plain characters; the string rasteriser handles the rest.
        const Renderer::Glyph* glyph =
            character >= 0x20 && character < 0x7f ? renderer_->GlyphOf(font, character) : nullptr;
        // Kerning would move a glyph off the plain sum of advances, so any pair that has it
        // rejects the whole text.
        if (!glyph || !glyph->inCell ||
            (previous && renderer_->Kerning(font, previous, character) != 0)) {
            glyphs_.clear();
            return false;
        }
        glyphs_.push_back(Placed{character, x, glyph->size});
        x += static_cast<float>(glyph->advance);
        height = std::max(height, glyph->size.height);
        previous = character;
    }
    // Advances of 10 and 12 place glyphs at 0 and 10 and make the width 22.
    size_ = glyphs_.empty() ? SizePixels{} : SizePixels{static_cast<int>(x), height};
    return !glyphs_.empty();
}

void TextTexture::Draw(float x, float y) const {
    Draw(RectPixels{x, y, static_cast<float>(size_.width), static_cast<float>(size_.height)});
}

void TextTexture::Draw(RectPixels dst) const {
    if (texture_.Valid()) renderer_->DrawScreenTexture(texture_, dst, color_);
    if (glyphs_.empty() || size_.width <= 0 || size_.height <= 0) return;
    // A text 40 wide drawn 80 wide has sx = 2, so a glyph at 10 lands 20 from the left edge.
    const float sx = dst.w / static_cast<float>(size_.width);
    const float sy = dst.h / static_cast<float>(size_.height);
    for (const Placed& g : glyphs_)
        renderer_->DrawGlyph(
            font_, g.character,
            RectPixels{dst.x + g.x * sx, dst.y, static_cast<float>(g.size.width) * sx,
                       static_cast<float>(g.size.height) * sy},
            color_);
}

}  // namespace platform
