#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderTypes.h"

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's name

namespace platform {

class Log;

// The fonts of a Renderer: each file read once (a regular file of at most
// maxFileBytes) and checked, its faces at every size opened from those bytes.
class FontCache {
public:
    FontCache(Log& log, std::string assetRoot, std::size_t maxFileBytes);
    ~FontCache();  // closes the faces and the font renderer
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    FontId Load(const std::string& assetPath, int pixelSize);
    std::string Problem(const std::string& assetPath) { return FileOf(assetPath).problem; }
    TTF_Font* Face(FontId font) const {
        return font.Valid() && font.index < static_cast<int>(fonts_.size())
                   ? fonts_[static_cast<size_t>(font.index)]
                   : nullptr;
    }

private:
    struct FontFile {
        std::string bytes;
        std::string problem;  // "<file>: <reason>", empty when the font is usable
        bool reported = false;
    };
    FontFile& FileOf(const std::string& assetPath);
    static TTF_Font* OpenFace(const FontFile& font, int pixelSize);

    Log& log_;
    std::string assetRoot_;
    std::size_t maxFileBytes_;
    bool ttfStarted_ = false;
    std::vector<TTF_Font*> fonts_;
    std::unordered_map<std::string, FontId> fontsByKey_;
    std::unordered_map<std::string, FontFile> fontFiles_;  // by asset path; nodes never move
};

}  // namespace platform
