/*
 * Shared helpers for tests that compare pixels: a printable colour type, a scratch folder that can
 * write PNG and text assets, and a bounds-checked pixel read. Tests write their input through the
 * folder, have it drawn, and compare what PixelAt returns with the colour constants.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/Image.h"
#include "platform/core/Math.h"

namespace rendertest {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    // The casts make the channels print as numbers; a std::uint8_t would be written as a
    // character.
    return out << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a)
               << ")";
}

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kClear{0, 0, 0, 0};

// A scratch folder removed at the end of the test.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        static int counter = 0;
        // The process id keeps parallel test runs apart, and the counter keeps apart several
        // folders within one process.
        path = std::filesystem::temp_directory_path() /
               ("varnok-render-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string File(const std::string& name) const { return (path / name).string(); }

    // Writes a PNG whose pixel (x, y) is colour(x, y).
    std::string WritePng(const std::string& name, int w, int h,
                         const std::function<Rgba(int, int)>& colour) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba c = colour(x, y);
                // Rows are pitch bytes apart, which may be more than w * 4.
                auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        std::string file = File(name);
        IMG_SavePNG(s, file.c_str());
        SDL_FreeSurface(s);
        return file;
    }
    void WriteText(const std::string& name, const std::string& text) const {
        std::ofstream(File(name)) << text;
    }
};

inline Rgba PixelAt(const platform::Image& image, float x, float y) {
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    // A point outside the picture reads as opaque black, just like a black background, so check
    // the picture's size first.
    if (ix < 0 || iy < 0 || ix >= image.width || iy >= image.height) return {};
    const std::uint8_t* p = image.rgba.data() + (static_cast<size_t>(iy) * image.width + ix) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace rendertest
