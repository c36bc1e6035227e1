/*
 * Opens font faces by asset path and pixel size and hands out ids that index fonts_. Load looks up
 * the path and size first, then takes the file's bytes from FileOf and opens a face over them.
 * Failures are cached like successes, so a bad font is neither read again nor logged on every
 * request.
 */
#include "platform/render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/core/Log.h"
#include "platform/files/DataFolder.h"
#include "platform/render/TextureCache.h"

namespace platform {

FontCache::FontCache(Log& log, std::string assetRoot, std::size_t maxFileBytes)
    : log_(log), assetRoot_(std::move(assetRoot)), maxFileBytes_(maxFileBytes) {
    if (TTF_Init() == 0)
        ttfStarted_ = true;
    else
        log.Error(std::string("Cannot start the font renderer: ") + TTF_GetError());
}

// Faces are closed while the font library is still running and while fontFiles_ still holds the
// bytes they read from.
FontCache::~FontCache() {
    for (TTF_Font* f : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

FontCache::FontFile& FontCache::FileOf(const std::string& assetPath) {
    auto [entry, added] = fontFiles_.try_emplace(assetPath);
    FontFile& font = entry->second;
    // An entry that already exists is returned as it is, including one whose problem was recorded
    // earlier.
    if (!added) return font;
    const std::string file = ResolveAsset(assetRoot_, assetPath);
    std::string whyNot;
    std::optional<std::string> bytes = DataFolder::ReadWholeFile(file, maxFileBytes_, &whyNot);
    if (bytes && bytes->empty())
        whyNot = "an empty file";
    else if (bytes && !ttfStarted_)
        whyNot = "the font renderer did not start";
    else if (bytes)
        font.bytes = std::move(*bytes);
    // Opening one face checks that the bytes are a font at all.
    TTF_Font* face = whyNot.empty() ? OpenFace(font, 16) : nullptr;
    if (whyNot.empty() && !face) whyNot = std::string("not a usable font: ") + TTF_GetError();
    if (face) TTF_CloseFont(face);
    if (!whyNot.empty()) {
        font.bytes.clear();
        font.problem = file + ": " + whyNot;
    }
    return font;
}

// SDL reads straight from font.bytes without copying, so the bytes must stay unchanged as long as
// the face is open. The argument 1 hands the stream to SDL_ttf, which closes it.
TTF_Font* FontCache::OpenFace(const FontFile& font, int pixelSize) {
    SDL_RWops* rw = SDL_RWFromConstMem(font.bytes.data(), static_cast<int>(font.bytes.size()));
    return rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
}

FontId FontCache::Load(const std::string& assetPath, int pixelSize) {
    std::string key = assetPath + "@" + std::to_string(pixelSize);
    auto found = fontsByKey_.find(key);
    if (found != fontsByKey_.end()) return found->second;
    FontFile& file = FileOf(assetPath);
    TTF_Font* font = file.problem.empty() && pixelSize > 0 ? OpenFace(file, pixelSize) : nullptr;
    FontId id{};
    if (!file.problem.empty()) {
        // A file problem concerns every size, so it is logged once per file; a failure at one size
        // is logged once for that size.
        if (!file.reported) log_.Error("Cannot use the font " + file.problem);
        file.reported = true;
    } else if (!font) {
        log_.Error("Cannot use the font " + ResolveAsset(assetRoot_, assetPath) + " at " +
                   std::to_string(pixelSize) + " px: " + TTF_GetError());
    } else {
        fonts_.push_back(font);
        id = FontId{static_cast<int>(fonts_.size()) - 1};
    }
    // A failed load stores the default id too, so the next call with this key returns early.
    fontsByKey_[key] = id;
    return id;
}

}  // namespace platform
