#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderTypes.h"

namespace platform {

class Renderer;

// The rasterised picture of one string. Labels set their text every frame; the
// picture is rebuilt only when the text or the font changes. A text that changes
// again (a clock, a counter) is drawn from the renderer's kept glyphs instead, the
// same pixels without rasterising or allocating, when each of its characters sits
// inside its own advance with no kerning between them. The colour is a tint
// applied when drawing, so changing it costs nothing. The renderer must outlive it.
class TextTexture {
public:
    explicit TextTexture(Renderer& renderer) : renderer_(&renderer) {}
    ~TextTexture();
    TextTexture(const TextTexture&) = delete;
    TextTexture& operator=(const TextTexture&) = delete;

    void Set(FontId font, const std::string& utf8, Color color = {});
    void SetColor(Color color) { color_ = color; }

    TextureId Texture() const { return texture_; }  // invalid while drawn from glyphs
    bool FromGlyphs() const { return !glyphs_.empty(); }
    SizePixels Size() const { return size_; }  // pixels of the rasterised text; zero when empty
    Color GetColor() const { return color_; }
    const std::string& Text() const { return text_; }
    int Rasterisations() const { return rasterisations_; }

    // Draws the text at its natural size with its top-left corner at (x, y).
    void Draw(float x, float y) const;
    void Draw(RectPixels dst) const;

private:
    struct Placed {
        char32_t character = 0;
        float x = 0;
        SizePixels size;
    };
    bool PlaceGlyphs(FontId font, const std::string& utf8);

    Renderer* renderer_;
    std::vector<Placed> glyphs_;  // its capacity is kept, so a new value allocates nothing
    FontId font_;
    std::string text_;
    Color color_;
    TextureId texture_;
    SizePixels size_;
    int rasterisations_ = 0;
    bool set_ = false;
};

}  // namespace platform
