/*
 * Turns PNG files, images and RGBA32 surfaces into SDL textures held in a table of reusable slots,
 * and cuts sprite sheets from the pictures. Load, Update and both Create overloads end in Fill,
 * which uploads the pixels, sums up their alpha in cells and can keep the alpha for a later
 * silhouette. A TextureId is an index into the table, and the path map and the free list refer to
 * slots the same way, so Release has to bring both up to date. Entries can move when the table
 * grows: across calls that create textures, hold ids, not pointers or references to entries.
 */
#include "platform/render/TextureCache.h"

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/files/DataFolder.h"
#include "platform/files/Pictures.h"

namespace platform {

namespace {

// Only the last extension goes: "ui/hero.walk.png" gives "hero.walk".
std::string FileStem(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A dot in a folder name is no extension: in "art.v2/hero" the dot at 3 lies before the slash at
// 6, so the path comes back whole.
std::string WithoutExtension(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// Packs the alpha to exactly w bytes a row, without the surface's pitch padding, so that
// Silhouette can walk it as one flat array.
void KeepAlpha(TextureEntry& e, const SDL_Surface* rgba) {
    e.alpha.resize(static_cast<size_t>(rgba->w) * rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        const Uint8* row =
            static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            e.alpha[static_cast<size_t>(y) * rgba->w + x] = row[x * 4 + 3];
    }
}

void Summarise(TextureEntry& e, const SDL_Surface* rgba) {
    // Rounds up, so a part cell at the edge counts: a width of 20 gives (20 + 7) / 8 = 3 cells,
    // the last 4 pixels wide and judged by those alone.
    e.cellsWide = (rgba->w + kCell - 1) / kCell;
    e.cellsHigh = (rgba->h + kCell - 1) / kCell;
    const size_t count = static_cast<size_t>(e.cellsWide) * e.cellsHigh;
    std::vector<std::uint8_t> any(count, 0), all(count, 1);
    for (int y = 0; y < rgba->h; ++y) {
        const Uint8* row =
            static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        const size_t base = static_cast<size_t>(y / kCell) * e.cellsWide;
        for (int x = 0; x < rgba->w; ++x) {
            Uint8 a = row[x * 4 + 3];
            any[base + x / kCell] |= a != 0;
            all[base + x / kCell] &= a == 255;
        }
    }
    // The runs were worked out from the old cells, so they must go whenever the cells are made
    // again.
    e.runs.clear();
    e.cells.resize(count);
    for (size_t i = 0; i < count; ++i) e.cells[i] = !any[i] ? kEmpty : all[i] ? kOpaque : kMixed;
}

SDL_Surface* PlaceholderSurface() {
    // This kCell is local and hides the header's: the checks stay 8 pixels wide, 4 by 4 of them,
    // whatever the summary cells measure.
    constexpr int kSide = 32, kCell = 8;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < kSide; ++y) {
        Uint8* row = static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < kSide; ++x) {
            bool magenta = ((x / kCell) + (y / kCell)) % 2 == 0;
            row[x * 4 + 0] = magenta ? 255 : 0;
            row[x * 4 + 1] = 0;
            row[x * 4 + 2] = magenta ? 255 : 0;
            row[x * 4 + 3] = 255;
        }
    }
    return s;
}

}  // namespace

std::string ResolveAsset(const std::string& assetRoot, const std::string& assetPath) {
    if (assetRoot.empty() || assetPath.empty() || assetPath[0] == '/') return assetPath;
    return assetRoot + "/" + assetPath;
}

// The body runs before the members are destroyed, so scaled_ can still be told. The SDL renderer
// must still exist here, as SDL frees a renderer's textures along with it.
TextureCache::~TextureCache() {
    for (TextureEntry& e : textures_) Destroy(e);
}

// The slot freed last is reused first, so an id kept after its Release can come to name another
// picture.
TextureId TextureCache::AllocateSlot() {
    if (!freeTextures_.empty()) {
        int index = freeTextures_.back();
        freeTextures_.pop_back();
        return TextureId{index};
    }
    textures_.emplace_back();
    return TextureId{static_cast<int>(textures_.size()) - 1};
}

void TextureCache::Destroy(TextureEntry& e) {
    // The scaled copies are dropped while the pointers still name live textures; once freed, an
    // address may be given to a new one.
    scaled_.Forget(e.texture);
    scaled_.Forget(e.silhouette);
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.silhouette) SDL_DestroyTexture(e.silhouette);
    e = TextureEntry{};
}

SDL_Texture* TextureCache::MakeTexture(int w, int h, const void* pixels, int pitch) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(t, nullptr, pixels, pitch);
    return t;
}

SDL_Texture* TextureCache::Silhouette(TextureEntry& e) {
    if (e.silhouette || e.alpha.empty()) return e.silhouette;
    std::vector<Uint8> pixels(e.alpha.size() * 4, 255);
    for (size_t i = 0; i < e.alpha.size(); ++i) pixels[i * 4 + 3] = e.alpha[i];
    e.silhouette = MakeTexture(e.width, e.height, pixels.data(), e.width * 4);
    // The alpha is given up only once the silhouette exists, so after a failure the next call can
    // try again. Swapping with an empty vector releases the memory, which clear() would keep.
    if (e.silhouette) std::vector<std::uint8_t>().swap(e.alpha);
    return e.silhouette;
}

bool TextureCache::Fill(TextureId id, const SDL_Surface* rgba, bool withSilhouette) {
    TextureEntry& e = textures_[static_cast<size_t>(id.index)];
    // With size and silhouette choice unchanged, the SDL texture stays and only its pixels are
    // replaced; anything else takes the path through Destroy.
    bool sameSize = e.texture && e.width == rgba->w && e.height == rgba->h &&
                    e.withSilhouette == withSilhouette;
    if (sameSize) {
        Summarise(e, rgba);
        // The texture keeps its address while its pixels change, so copies scaled from the old
        // pixels have to be dropped explicitly.
        scaled_.Forget(e.texture);
        scaled_.Forget(e.silhouette);
        SDL_UpdateTexture(e.texture, nullptr, rgba->pixels, rgba->pitch);
        if (e.silhouette) SDL_DestroyTexture(e.silhouette);
        e.silhouette = nullptr;
        if (withSilhouette) KeepAlpha(e, rgba);
        return true;
    }
    // Resets the whole entry, so the summary, used and withSilhouette must be set after it. The
    // old picture is gone even if making the new texture fails; the size then stays 0 and Entry
    // answers null.
    Destroy(e);
    Summarise(e, rgba);
    e.used = true;
    e.withSilhouette = withSilhouette;
    e.texture = MakeTexture(rgba->w, rgba->h, rgba->pixels, rgba->pitch);
    if (withSilhouette) KeepAlpha(e, rgba);
    if (!e.texture) {
        log_.Write(std::string("Cannot create a texture: ") + SDL_GetError());
        return false;
    }
    e.width = rgba->w;
    e.height = rgba->h;
    return true;
}

// The id is returned even when Fill fails: the slot stays used, so Release can still take it back.
TextureId TextureCache::Create(const SDL_Surface* rgba, bool withSilhouette) {
    TextureId id = AllocateSlot();
    textures_[static_cast<size_t>(id.index)].used = true;
    Fill(id, rgba, withSilhouette);
    return id;
}

TextureId TextureCache::Load(const std::string& assetPath, std::string* problem) {
    auto found = texturesByPath_.find(assetPath);
    if (found != texturesByPath_.end()) {
        // A repeated path reads no file and logs nothing, but a caller that asks is told the
        // stored reason again.
        auto known = textureProblems_.find(assetPath);
        if (problem) *problem = known == textureProblems_.end() ? "" : known->second;
        return found->second;
    }
    const std::string file = ResolveAsset(assetRoot_, assetPath);
    std::string whyNot;
    std::optional<Image> image = ReadPng(file, whyNot);
    // The surface borrows the image's buffer, so image must live until Create has uploaded the
    // pixels; SDL_FreeSurface leaves that buffer alone.
    SDL_Surface* rgba =
        image ? SDL_CreateRGBSurfaceWithFormatFrom(image->rgba.data(), image->width, image->height,
                                                   32, image->width * 4, SDL_PIXELFORMAT_RGBA32)
              : nullptr;
    if (image && !rgba) whyNot = std::string("cannot make a surface: ") + SDL_GetError();
    std::string why;
    if (!rgba) {
        why = file + ": " + whyNot;
        textureProblems_[assetPath] = why;
        // A caller that passes problem gets the reason to report itself; only without one is it
        // logged here.
        if (!problem) log_.Error("Cannot use the picture " + why + "; drawing a placeholder");
        rgba = PlaceholderSurface();
    }
    if (problem) *problem = why;
    // With no placeholder either, the path is not recorded, so the next Load tries the file again.
    if (!rgba) return {};
    TextureId id = Create(rgba, true);
    SDL_FreeSurface(rgba);
    texturesByPath_[assetPath] = id;
    return id;
}

TextureId TextureCache::Create(const Image& image) {
    // The surface trusts width, height and pitch, so a buffer shorter than w * h * 4 bytes would
    // be read past its end.
    if (image.Empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return {};
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!view) return {};
    TextureId id = Create(view, true);
    SDL_FreeSurface(view);
    return id;
}

bool TextureCache::Update(TextureId texture, const Image& image) {
    if (!Entry(texture) || image.Empty() ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return false;
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!view) return false;
    // Keeps the silhouette choice the texture was created with; the flag is copied before Fill can
    // reset the entry.
    bool ok = Fill(texture, view, Entry(texture)->withSilhouette);
    SDL_FreeSurface(view);
    return ok;
}

void TextureCache::Release(TextureId texture) {
    if (!texture.Valid() || texture.index >= static_cast<int>(textures_.size())) return;
    TextureEntry& e = textures_[static_cast<size_t>(texture.index)];
    // A second Release stops here, which keeps an index from entering the free list twice and
    // being handed to two pictures.
    if (!e.used) return;
    Destroy(e);
    freeTextures_.push_back(texture.index);
    // A path left behind would make Load return a slot that may soon hold something else.
    for (auto it = texturesByPath_.begin(); it != texturesByPath_.end();)
        it = it->second == texture ? texturesByPath_.erase(it) : std::next(it);
}

SizePixels TextureCache::Size(TextureId texture) const {
    const TextureEntry* e = Entry(texture);
    return e ? SizePixels{e->width, e->height} : SizePixels{};
}

const SpriteSheet* TextureCache::LoadSheet(const std::string& assetPath) {
    auto found = sheetsByPath_.find(assetPath);
    if (found != sheetsByPath_.end()) return found->second.get();
    auto sheet = std::make_unique<SpriteSheet>();
    sheet->name = FileStem(assetPath);
    sheet->texture = Load(assetPath, &sheet->problem);
    SizePixels size = Size(sheet->texture);
    // The whole-picture frame is set up first, so it is there when no JSON is cut.
    SpriteSheet::CutWhole(size.width, size.height, *sheet);
    const std::string jsonFile = ResolveAsset(assetRoot_, WithoutExtension(assetPath) + ".json");
    std::string whyNot;
    std::optional<std::string> text =
        DataFolder::ReadWholeFile(jsonFile, SpriteSheet::kMaxJsonBytes, &whyNot);
    // Without a JSON file the whole picture is the one frame; a damaged picture is not cut.
    const bool noJson = !text && !DataFolder::Exists(jsonFile);
    // A JSON file that exists but cannot be read is a problem of the sheet; one that does not
    // exist is not.
    if (sheet->problem.empty() && !noJson) {
        if (!text)
            sheet->problem = jsonFile + ": " + whyNot;
        else
            SpriteSheet::Cut(*text, jsonFile, size.width, size.height, *sheet, sheet->problem);
    }
    auto byName = sheetsByName_.find(sheet->name);
    if (byName != sheetsByName_.end())
        log_.Error("Sprite sheet " + assetPath + " has the same name \"" + sheet->name +
                   "\" as one already loaded; its sprites keep the first sheet's");
    else
        sheetsByName_[sheet->name] = sheet.get();
    // The map's unique_ptr takes over the sheet without moving the object, so this pointer and the
    // one in sheetsByName_ stay good.
    const SpriteSheet* result = sheet.get();
    sheetsByPath_[assetPath] = std::move(sheet);
    return result;
}

std::optional<Sprite> TextureCache::FindSprite(const std::string& name) const {
    // Splits at the first slash: "hero/run/0" asks sheet "hero" for frame "run/0", and plain
    // "hero" asks for the frame named "".
    size_t slash = name.find('/');
    std::string sheetName = slash == std::string::npos ? name : name.substr(0, slash);
    auto found = sheetsByName_.find(sheetName);
    if (found == sheetsByName_.end()) return std::nullopt;
    const Sprite* frame = found->second->Frame(
        slash == std::string::npos ? "" : std::string_view(name).substr(slash + 1));
    if (!frame) return std::nullopt;
    return *frame;
}

}  // namespace platform
