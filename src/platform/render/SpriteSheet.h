#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Sprite.h"

namespace platform {

// A PNG cut into a grid of equal frames, described by NAME.json next to NAME.png:
//
//   {
//     "pixelsPerUnit": 32,        texture pixels per world unit (> 0; default 100)
//     "frameWidth": 32,           cell size in pixels (default: the whole picture)
//     "frameHeight": 32,
//     "pivot": [0.5, 0.0],        fraction of a frame from its bottom-left corner (default centre)
//     "margin": 0,                pixels around the grid (default 0)
//     "spacing": 0,               pixels between cells (default 0)
//     "frameCount": 6,            frames used, row by row from the top-left (default: every whole
//     cell) "frames": ["idle", "run1"]  optional names of the first frames, in the same order
//   }
//
// Without a JSON file the whole picture is one frame with the defaults. The JSON
// is at most kMaxJsonBytes, and a sheet has at most kMaxFrames frames.
// Sprites are named "NAME" (the first frame), "NAME/3" (by index) and "NAME/idle".
struct SpriteSheet {
    std::string name;
    TextureId texture;
    int imageWidth = 0, imageHeight = 0;
    std::vector<Sprite> frames;
    std::vector<std::string> frameNames;  // frameNames[i] names frames[i]; may be shorter
    // Why the sheet is not as authored ("<file>: <reason>": its picture or its JSON
    // could not be used); empty when all is well.
    std::string problem;

    static constexpr std::size_t kMaxJsonBytes = 64 * 1024;
    static constexpr int kMaxFrames = 4096;

    // "" or "0" is the first frame, "N" frame N, otherwise a frame name; null when absent.
    const Sprite* Frame(std::string_view indexOrName) const;

    // Cuts the grid that jsonText describes out of a picture of imageWidth x imageHeight.
    // On a problem, returns false with error naming the file and the field, and the
    // sheet holds the whole picture as one frame so the game can go on.
    static bool Cut(std::string_view jsonText, const std::string& fileForErrors, int imageWidth,
                    int imageHeight, SpriteSheet& sheet, std::string& error);
    // The whole picture as a single frame with the default pivot and pixels per unit.
    static void CutWhole(int imageWidth, int imageHeight, SpriteSheet& sheet);
};

}  // namespace platform
