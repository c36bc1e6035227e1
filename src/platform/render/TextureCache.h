#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Image.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/ScaledCopies.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteSheet.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform {

class Log;

// A relative asset path against the asset root (empty: as given).
std::string ResolveAsset(const std::string& assetRoot, const std::string& assetPath);

// Textures are summarised in square cells of this many pixels: a cell is empty
// (alpha 0 throughout), opaque (alpha 255 throughout) or mixed. World sprites are
// drawn cell run by cell run, leaving out the empty cells, and the opaque runs hide
// what lies behind them.
constexpr int kCell = 8;
enum CellKind : std::uint8_t { kEmpty, kMixed, kOpaque };

// A run of a sprite's cells of one kind, joined down the cell rows where the runs line
// up, in texture pixels. Opaque: its cells are, and the sprite is drawn untranslucent.
struct CellRun {
    int x = 0, y = 0, w = 0, h = 0;
    bool opaque = false;
};

struct TextureEntry {
    SDL_Texture* texture = nullptr;
    // The same alpha shape in white, for the Flash material: made from alpha the first
    // time a sprite flashes, as few pictures ever do.
    SDL_Texture* silhouette = nullptr;
    std::vector<std::uint8_t> alpha;
    bool withSilhouette = false;
    int width = 0, height = 0;
    bool used = false;
    int cellsWide = 0, cellsHigh = 0;
    std::vector<std::uint8_t> cells;  // CellKind, row by row
    // The runs large sprites of it are cut into, by the sprite's rect and whether it is
    // drawn untranslucent: worked out once, as the cells stay until the pixels change.
    struct SpriteRuns {
        int x = 0, y = 0, w = 0, h = 0;
        bool solid = false;
        std::vector<CellRun> runs;
    };
    std::vector<SpriteRuns> runs;
};

// The textures of a Renderer, each with its summary of cells: pictures of the
// assets by path (a picture that cannot be used gives a placeholder, once a path),
// textures made from images and text, and the sprite sheets cut from pictures.
class TextureCache {
public:
    TextureCache(Log& log, SDL_Renderer* renderer, std::string assetRoot)
        : log_(log), renderer_(renderer), assetRoot_(std::move(assetRoot)), scaled_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    TextureId Load(const std::string& assetPath, std::string* problem);
    TextureId Create(const Image& image);
    bool Update(TextureId texture, const Image& image);
    void Release(TextureId texture);
    SizePixels Size(TextureId texture) const;
    // From an RGBA32 surface: a new texture, or texture id's filled again (its
    // texture made anew when the size changes).
    TextureId Create(const SDL_Surface* rgba, bool withSilhouette);
    bool Fill(TextureId id, const SDL_Surface* rgba, bool withSilhouette);

    // A texture in use, null for an invalid or released one.
    const TextureEntry* Entry(TextureId id) const {
        if (!id.Valid() || id.index >= static_cast<int>(textures_.size())) return nullptr;
        const TextureEntry& e = textures_[static_cast<size_t>(id.index)];
        return e.used && e.texture ? &e : nullptr;
    }
    TextureEntry& At(TextureId id) { return textures_[static_cast<size_t>(id.index)]; }
    // The silhouette of a texture kept with one, made on first use.
    SDL_Texture* Silhouette(TextureEntry& e);

    // The pre-scaled copies of parts of these textures (what a texture gave goes with it).
    ScaledCopies& Scaled() { return scaled_; }

    const SpriteSheet* LoadSheet(const std::string& assetPath);
    std::optional<Sprite> FindSprite(const std::string& name) const;

private:
    TextureId AllocateSlot();
    void Destroy(TextureEntry& e);
    SDL_Texture* MakeTexture(int w, int h, const void* pixels, int pitch);

    Log& log_;
    SDL_Renderer* renderer_;
    std::string assetRoot_;
    std::vector<TextureEntry> textures_;
    std::vector<int> freeTextures_;
    std::unordered_map<std::string, TextureId> texturesByPath_;
    std::unordered_map<std::string, std::string>
        textureProblems_;  // "<file>: <reason>" by asset path
    std::unordered_map<std::string, std::unique_ptr<SpriteSheet>> sheetsByPath_;
    std::unordered_map<std::string, const SpriteSheet*> sheetsByName_;
    ScaledCopies scaled_;
};

}  // namespace platform
