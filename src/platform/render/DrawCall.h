#pragma once

#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// One call the renderer made into SDL while drawing a frame, as it was made, so a
// frame can be counted (pixels filled) or replayed on SDL alone.
struct DrawCall {
    enum class Kind : std::uint8_t { Clear, Copy, FillRect, OutlineRect, Line };
    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;  // Copy
    int src[4] = {0, 0, 0, 0};       // Copy: x, y, w, h in texture pixels
    float dst[4] = {0, 0, 0, 0};     // Copy and rects: x, y, w, h; Line: x1, y1, x2, y2
    double angle = 0;                // Copy: degrees clockwise about center
    float center[2] = {0, 0};
    bool flipX = false;
    bool blend = true;  // Clear draws without blending
    std::uint8_t rgba[4] = {255, 255, 255,
                            255};  // the texture's colour and alpha mod, or the draw colour
};

// What the renderer filled in its last frame: calls into SDL, and output pixels
// written by them (each call's rectangle clipped to the output, the clear included).
struct FrameFill {
    int calls = 0;
    double pixels = 0;
    double Screens(int width, int height) const {
        return width > 0 && height > 0 ? pixels / (double(width) * height) : 0;
    }
};

}  // namespace platform
