#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A picture in memory: width x height pixels, 4 bytes each (R, G, B, A), rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
};

}  // namespace platform
