#pragma once

#include <cstdint>

namespace platform {

// A texture held by a Renderer; an invalid id draws nothing.
struct TextureId {
    int index = -1;
    constexpr bool Valid() const { return index >= 0; }
    constexpr bool operator==(const TextureId&) const = default;
};

// A font at one pixel size held by a Renderer; an invalid id renders no text.
struct FontId {
    int index = -1;
    constexpr bool Valid() const { return index >= 0; }
    constexpr bool operator==(const FontId&) const = default;
};

// A rectangle in output pixels: origin at the top-left corner, y down.
struct RectPixels {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const RectPixels&) const = default;
};

struct SizePixels {
    int width = 0, height = 0;
    constexpr bool operator==(const SizePixels&) const = default;
};

// How a sprite is drawn: Normal multiplies the picture by the tint; Flash draws
// the sprite's alpha shape as one solid colour, the tint (a hit flash); Shade
// draws the picture darkened, as seen through tinted glass.
enum class Material : std::uint8_t { Normal, Flash, Shade };

}  // namespace platform
