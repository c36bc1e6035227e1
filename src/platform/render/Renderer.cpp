/*
 * Draws a 2D world and screen-space pictures with SDL, into a window or an offscreen surface.
 * World draws are queued after BeginFrame; EndWorld sorts them, cuts unturned sprites into runs of
 * cells, leaves out what opaque runs in front hide and hands the rest to SDL. Screen draws,
 * Capture and Present go straight to SDL, so they first flush the world if that has not happened
 * in this frame. World positions become pixels during the flush, with the camera and shake of that
 * moment. Textures, sheets and fonts belong to the renderer, are cached by path when loaded from
 * files, and live until released or until it is destroyed.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/data/Json.h"
#include "platform/files/DataFolder.h"
#include "platform/files/Pictures.h"

namespace platform {

namespace {

constexpr float kShadeBrightness = 0.45f;  // of the Shade material

// The clamp comes first, as a value outside 0 to 1 would wrap in a byte. Half, 0.5 * 255 = 127.5,
// rounds to 128.
Uint8 ToByte(float c) { return static_cast<Uint8>(std::lround(Clamp(c, 0, 1) * 255)); }

// The folder is cut off before the dot is looked for, so a dot in a folder name is not taken for
// an extension: "art.v2/hero.idle.png" gives "hero.idle".
std::string FileStem(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Keeps the folder, unlike FileStem. A dot before the last slash belongs to a folder, so
// "art.v2/hero" comes back unchanged while "art/hero.png" gives "art/hero".
std::string WithoutExtension(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// Textures are summarised in square cells of this many pixels: a cell is empty
// (alpha 0 throughout), opaque (alpha 255 throughout) or mixed. World sprites are
// drawn cell run by cell run, leaving out the empty cells, and the opaque runs hide
// what lies behind them.
constexpr int kCell = 8;
enum CellKind : std::uint8_t { kEmpty, kMixed, kOpaque };

// One slot of the texture table, named by TextureId::index. After a release the slot is given to a
// later picture, so an id must not be used once it was released.
struct TextureEntry {
    SDL_Texture* texture = nullptr;
    // The same alpha shape in white, for the Flash material: made from alpha the first
    // time a sprite flashes, as few pictures ever do.
    SDL_Texture* silhouette = nullptr;
    // One byte per pixel, row by row. Empty for textures kept without a silhouette, and emptied
    // again once the silhouette has been made from it.
    std::vector<std::uint8_t> alpha;
    bool withSilhouette = false;
    int width = 0, height = 0;
    // The slot is taken. This can hold while texture is null, when SDL could not make it: such an
    // id draws nothing but can still be released.
    bool used = false;
    int cellsWide = 0, cellsHigh = 0;
    std::vector<std::uint8_t> cells;  // CellKind, row by row
};

// A piece of a queued world draw, in output pixels: a whole sprite, a run of a
// sprite's cells, a rect or a line. Opaque pieces hide the pieces behind them.
struct Piece {
    std::uint32_t draw = 0;          // index into the sorted queue
    SDL_Rect src{0, 0, 0, 0};        // texture pixels (sprite runs)
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // output pixels (sprite runs)
    bool run = false;                // a run of cells, unturned; else the draw as a whole
    bool opaque = false;
    // Hidden pieces are marked rather than erased, so the list stays in drawing order while it is
    // walked from front to back.
    bool culled = false;
    bool flip = false;
    float originY = 0, unitY = 0;    // output row of texture row r: round(originY + r * unitY)
    float originX = 0, stepX = 0;    // output column of texture column c (negative step: mirrored)
    // Runs that meet compute the shared edge from the same texture row, so they round to the same
    // output row and leave neither gap nor overlap. With originY 10 and unitY 1.5, row 3 lands at
    // 14.5 and becomes 15.
    int RowAt(int r) const { return static_cast<int>(std::lround(originY + static_cast<float>(r) * unitY)); }
    // For a mirrored sprite the columns count leftwards: a frame 16 columns wide from column 0,
    // drawn at x 100 and 32 pixels wide, has originX 132 and stepX -2, so column 0 is at 132 and
    // column 16 at 100.
    int ColumnAt(int c) const { return static_cast<int>(std::lround(originX + static_cast<float>(c) * stepX)); }
};

// A span of output columns [from, to) in one output row that opaque pieces cover.
struct Span {
    // Empty when from >= to, as it is at the start.
    int from = 0, to = 0;
};

// One record serves the three kinds. A sprite uses sprite, transform, material and flipX; a rect
// keeps its centre in a and its size in b; a line keeps its two ends there. Positions are in world
// units.
struct WorldDraw {
    enum class Kind : std::uint8_t { Sprite, Rect, Line };
    int sortLayer, order;
    // The order of submission within the frame. It settles ties in the sort, which does not keep
    // the order of equal elements by itself.
    std::uint32_t index;
    Kind kind;
    Material material;
    bool flipX;
    Sprite sprite;
    Affine2 transform;
    Color color;
    Vec2 a, b;
};

}  // namespace

struct Renderer::Impl {
    Log& log;
    RenderOptions options;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool videoStarted = false;
    // Kept up to date while windowed, so that leaving fullscreen and the next start can return to
    // this size.
    SizePixels windowedSize;  // the window's size when last not fullscreen, in screen points
    bool ttfStarted = false;
    SizePixels output;

    std::vector<TextureEntry> textures;
    std::vector<int> freeTextures;
    // Placeholders are entered too, so a picture that failed is not read again while its id is
    // held.
    std::unordered_map<std::string, TextureId> texturesByPath;
    std::unordered_map<std::string, std::string> textureProblems;  // "<file>: <reason>" by asset path
    // A sheet is made on the heap before it enters this map, so its address stays the same;
    // sheetsByName and the callers of LoadSpriteSheet hold plain pointers to it.
    std::unordered_map<std::string, std::unique_ptr<SpriteSheet>> sheetsByPath;
    // Keyed by the file's stem, so "a/hero.png" and "b/hero.png" compete for "hero"; the one
    // loaded first keeps it.
    std::unordered_map<std::string, const SpriteSheet*> sheetsByName;
    // Indexed by FontId. Entries are added but not removed before the destructor, so a font id
    // stays good for the renderer's life.
    std::vector<TTF_Font*> fonts;
    // The key is the path, "@" and the pixel size. Failures are stored as invalid ids, so they are
    // not tried again.
    std::unordered_map<std::string, FontId> fontsByKey;
    // A font file read once; its faces at every size read from these bytes.
    struct FontFile {
        std::string bytes;
        std::string problem;  // "<file>: <reason>", empty when the font is usable
        bool reported = false;
    };
    std::unordered_map<std::string, FontFile> fontFiles;  // by asset path; nodes never move

    Vec2 cameraCenter{0, 0};
    // Half the height of the view in world units: 5 shows 10 units from bottom to top.
    float cameraSize = 5;
    Color background{0, 0, 0, 1};
    CameraShake shake;

    std::vector<WorldDraw> queue;
    std::uint32_t submitted = 0;
    // Set once the frame's world has been drawn. World draws queued later stay unseen unless
    // EndWorld is called again, and BeginFrame drops them.
    bool worldFlushed = false;
    bool clearPending = false;
    bool culling = true;
    int lastWorldDraws = 0;
    std::vector<Piece> pieces;
    // Indices into pieces rather than pointers, because adding a piece can move the whole vector.
    std::vector<size_t> open, nextOpen;  // runs of the cell row above, to join
    std::vector<Span> covered;  // per output row
    FrameFill filled;
    // Belongs to the caller and must stay alive until RecordCalls is given another target or null.
    std::vector<DrawCall>* recording = nullptr;

    Impl(Log& l, const RenderOptions& o) : log(l), options(o) { queue.reserve(1024); }

    FontFile& FontFileOf(const std::string& assetPath);
    TTF_Font* OpenFace(const FontFile& font, int pixelSize);

    // Relative paths are taken from the asset root: with root "data", "ui/a.png" becomes
    // "data/ui/a.png". A path that starts with a slash is used as it stands.
    std::string Resolve(const std::string& assetPath) const {
        if (options.assetRoot.empty() || assetPath.empty() || assetPath[0] == '/') return assetPath;
        return options.assetRoot + "/" + assetPath;
    }

    // The software renderer draws into the surface, so the surface has to outlive it. If either
    // cannot be made, renderer stays null; the drawing methods test for that and the run goes on
    // without pictures. A size below 1 is raised to 1.
    void StartOffscreen() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(options.width, 1), std::max(options.height, 1), 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) log.Error(std::string("Cannot create the offscreen renderer: ") + SDL_GetError());
    }

    // Falls back step by step: without video or without a window it draws offscreen, and without
    // an accelerated renderer it uses the software one in the window.
    void StartWindow() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log.Write(std::string("Cannot start video, drawing offscreen instead: ") + SDL_GetError());
            StartOffscreen();
            return;
        }
        // Noted before the window is tried, since the destructor must stop video even when no
        // window could be opened.
        videoStarted = true;
        bool fullscreen = options.fullscreen;
        windowedSize = {std::max(options.width, 1), std::max(options.height, 1)};
        // Asks SDL for the display's bounds, so it has to follow the start of video. Without a
        // state file the size from the options is used.
        if (!options.windowStateFile.empty()) PlaceWindow(windowedSize, fullscreen);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  windowedSize.width, windowedSize.height, flags);
        if (!window) {
            log.Write(std::string("Cannot open a window, drawing offscreen instead: ") + SDL_GetError());
            StartOffscreen();
            return;
        }
        Uint32 accelerated = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer = SDL_CreateRenderer(window, -1, accelerated);
        if (!renderer) {
            log.Write(std::string("No accelerated renderer, using the software one: ") + SDL_GetError());
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer) log.Error(std::string("Cannot create a renderer: ") + SDL_GetError());
        // Done last, since the window and the renderer must exist. The window is created at its
        // windowed size first, which gives fullscreen a size to return to.
        if (fullscreen) SwitchFullscreen(true);
    }

    // The size the window opens at: as it was left (within the display), else the
    // largest 16:9 size within 85% of the display's usable area.
    void PlaceWindow(SizePixels& size, bool& fullscreen) {
        SDL_Rect usable{0, 0, 0, 0};
        // With unknown display bounds the size passed in is left as it is.
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
        constexpr int kMinWidth = 320, kMinHeight = 180;
        nlohmann::json saved;
        if (ParseJsonFile(options.windowStateFile, saved).empty() && saved.is_object() &&
            saved.value("width", 0) > 0 && saved.value("height", 0) > 0) {
            // The upper bound is raised to the minimum where the display is smaller, because
            // std::clamp requires its lower bound not to exceed its upper one.
            size.width = std::clamp(saved.value("width", 0), kMinWidth, std::max(usable.w, kMinWidth));
            size.height = std::clamp(saved.value("height", 0), kMinHeight, std::max(usable.h, kMinHeight));
            // Either source can switch fullscreen on; a saved false does not undo the option.
            fullscreen = fullscreen || saved.value("fullscreen", false);
            return;
        }
        // The narrower limit decides. A usable area of 1600 by 1200 allows a width of 1360 by its
        // own width and about 1813 by its height, so the window opens at 1360 by 765.
        float width = std::min(usable.w * 0.85f, usable.h * 0.85f * 16 / 9);
        size = {std::max(static_cast<int>(width), kMinWidth), std::max(static_cast<int>(width * 9 / 16), kMinHeight)};
    }

    // Writes a new file beside the old one and then renames it over the old, so a run that stops
    // while writing leaves the earlier state whole. It reads the window's flags, so it must run
    // before the window is destroyed.
    void SaveWindowState() const {
        if (!window || options.windowStateFile.empty()) return;
        nlohmann::json state{{"width", windowedSize.width}, {"height", windowedSize.height},
                             {"fullscreen", (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0}};
        std::string temporary = options.windowStateFile + ".new";
        {
            // The stream has a block of its own so that the file is closed before it is renamed.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << state.dump() << "\n";
            if (!out) {
                log.Error("Cannot remember the window's size in " + temporary);
                return;
            }
        }
        if (std::rename(temporary.c_str(), options.windowStateFile.c_str()) != 0)
            log.Error("Cannot remember the window's size in " + options.windowStateFile);
    }

    // A resize of the window while not fullscreen, unless it is the display-sized
    // step on the way into fullscreen.
    void NoteWindowedSize(const SDL_Event& event) {
        SDL_Rect display{0, 0, 0, 0};
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display);
        // The display-sized step comes from SwitchFullscreen, which resizes the window before the
        // fullscreen flag is set. Recording it would make the window return from fullscreen at the
        // display's size.
        if (event.window.data1 == display.w && event.window.data2 == display.h) return;
        windowedSize = {std::max(event.window.data1, 1), std::max(event.window.data2, 1)};
    }

    void SwitchFullscreen(bool on) {
        // The windowed size is taken before anything is resized, and not when the window is
        // already fullscreen, as its size would then be the display's.
        if (on && !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            if (w > 0 && h > 0) windowedSize = {w, h};
        }
        if (on) {
            // Without a window manager nobody resizes the window for fullscreen, and
            // the picture would be drawn at the display's size into the old window,
            // cropped. So the window is first made the display's size itself.
            SDL_Rect display{0, 0, 0, 0};
            if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) == 0) {
                SDL_SetWindowPosition(window, display.x, display.y);
                SDL_SetWindowSize(window, display.w, display.h);
            }
        }
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            log.Error(std::string("Cannot switch fullscreen: ") + SDL_GetError());
        // The size is put back explicitly, because the window itself was made as large as the
        // display on the way in.
        if (!on) {
            SDL_SetWindowSize(window, windowedSize.width, windowedSize.height);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        // The new size is read at once, so drawing before the resize event arrives already uses
        // it.
        RefreshOutputSize();
    }

    // The output is measured in pixels, which on a high-density display are more than the window's
    // screen points. The floor of 1 keeps PixelsPerUnit above zero, which ScreenToWorld and
    // VisibleWorldSize divide by.
    void RefreshOutputSize() {
        int w = 0, h = 0;
        if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
        else if (surface) w = surface->w, h = surface->h;
        output = {std::max(w, 1), std::max(h, 1)};
    }

    // The height alone sets the scale, so a wider output shows more of the world at its sides. An
    // output 720 high with a camera size of 5 gives 720 / 10 = 72 pixels per unit.
    float PixelsPerUnit() const { return output.height / (2 * std::max(cameraSize, 1e-4f)); }
    // The shake is added here and not to cameraCenter, so CameraCenter keeps reporting the steady
    // position while drawing and ScreenToWorld follow the shaken one.
    Vec2 DrawnCenter() const { return cameraCenter + shake.Offset(); }

    // World y points up and output y down, hence the subtraction. In a 1280 by 720 output with
    // size 5, centre (0, 0) and no shake, the point (1, 1) lands at (640 + 72, 360 - 72) = (712,
    // 288).
    Vec2 WorldToScreen(Vec2 p) const {
        float k = PixelsPerUnit();
        Vec2 c = DrawnCenter();
        return {(p.x - c.x) * k + output.width * 0.5f, output.height * 0.5f - (p.y - c.y) * k};
    }

    // Prefers the slot released last. Growing the table can move its entries, so pointers and
    // references to a TextureEntry must be fetched after this call, as Create does.
    TextureId AllocateSlot() {
        if (!freeTextures.empty()) {
            int index = freeTextures.back();
            freeTextures.pop_back();
            return TextureId{index};
        }
        textures.emplace_back();
        return TextureId{static_cast<int>(textures.size()) - 1};
    }

    // Resets the whole entry, used included. It does not put the slot on the free list:
    // ReleaseTexture does that, while Fill goes on to use the same slot.
    void Destroy(TextureEntry& e) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        if (e.silhouette) SDL_DestroyTexture(e.silhouette);
        e = TextureEntry{};
    }

    // RGBA32 means the bytes R, G, B, A in memory whatever the byte order of the machine, which is
    // why alpha is read at offset 3 throughout. Null when SDL fails.
    SDL_Texture* MakeTexture(int w, int h, const void* pixels, int pitch) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_UpdateTexture(t, nullptr, pixels, pitch);
        return t;
    }

    // Rows are stepped by pitch, since a surface may pad them beyond 4 bytes per pixel; the copy
    // in alpha is packed without padding.
    static void KeepAlpha(TextureEntry& e, const SDL_Surface* rgba) {
        e.alpha.resize(static_cast<size_t>(rgba->w) * rgba->h);
        for (int y = 0; y < rgba->h; ++y) {
            const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) e.alpha[static_cast<size_t>(y) * rgba->w + x] = row[x * 4 + 3];
        }
    }

    // The silhouette of a texture kept with one, made on first use.
    SDL_Texture* Silhouette(TextureEntry& e) {
        if (e.silhouette || e.alpha.empty()) return e.silhouette;
        // The colour bytes stay 255, so the colour modulation in Copy turns the shape into exactly
        // the tint.
        std::vector<Uint8> pixels(e.alpha.size() * 4, 255);
        for (size_t i = 0; i < e.alpha.size(); ++i) pixels[i * 4 + 3] = e.alpha[i];
        e.silhouette = MakeTexture(e.width, e.height, pixels.data(), e.width * 4);
        // Released only once the texture exists, so a failed attempt can be repeated. The swap
        // gives the memory back, which clear() would not promise.
        if (e.silhouette) std::vector<std::uint8_t>().swap(e.alpha);
        return e.silhouette;
    }

    // Sizes are rounded up to whole cells: a picture 20 pixels wide has (20 + 7) / 8 = 3 cells
    // across. The last one is judged by its 4 real columns alone, so it can still be opaque.
    static void Summarise(TextureEntry& e, const SDL_Surface* rgba) {
        e.cellsWide = (rgba->w + kCell - 1) / kCell;
        e.cellsHigh = (rgba->h + kCell - 1) / kCell;
        const size_t count = static_cast<size_t>(e.cellsWide) * e.cellsHigh;
        // any starts false and gathers pixels with some alpha; all starts true and is cleared by a
        // pixel that is not fully opaque. A cell is empty without any, opaque with all, and mixed
        // otherwise.
        std::vector<std::uint8_t> any(count, 0), all(count, 1);
        for (int y = 0; y < rgba->h; ++y) {
            const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
            const size_t base = static_cast<size_t>(y / kCell) * e.cellsWide;
            for (int x = 0; x < rgba->w; ++x) {
                Uint8 a = row[x * 4 + 3];
                any[base + x / kCell] |= a != 0;
                all[base + x / kCell] &= a == 255;
            }
        }
        e.cells.resize(count);
        for (size_t i = 0; i < count; ++i) e.cells[i] = !any[i] ? kEmpty : all[i] ? kOpaque : kMixed;
    }

    // Fills slot id from an RGBA32 surface, recreating its texture when the size changes.
    bool Fill(TextureId id, const SDL_Surface* rgba, bool withSilhouette) {
        TextureEntry& e = textures[static_cast<size_t>(id.index)];
        // A change of withSilhouette also takes the slower path, which resets the entry and with
        // it the alpha kept.
        bool sameSize = e.texture && e.width == rgba->w && e.height == rgba->h && e.withSilhouette == withSilhouette;
        if (sameSize) {
            Summarise(e, rgba);
            SDL_UpdateTexture(e.texture, nullptr, rgba->pixels, rgba->pitch);
            // The old silhouette shows the former shape. It is dropped here and made again from
            // the new alpha at the next flash.
            if (e.silhouette) SDL_DestroyTexture(e.silhouette);
            e.silhouette = nullptr;
            if (withSilhouette) KeepAlpha(e, rgba);
            return true;
        }
        // This clears the flags and sizes too, so they are set again below; width and height only
        // after the texture was made.
        Destroy(e);
        Summarise(e, rgba);
        e.used = true;
        e.withSilhouette = withSilhouette;
        e.texture = MakeTexture(rgba->w, rgba->h, rgba->pixels, rgba->pitch);
        if (withSilhouette) KeepAlpha(e, rgba);
        // The slot stays taken on failure. Entry returns null for it, so its id is harmless to
        // draw with, and the caller may fill it again.
        if (!e.texture) {
            log.Write(std::string("Cannot create a texture: ") + SDL_GetError());
            return false;
        }
        e.width = rgba->w;
        e.height = rgba->h;
        return true;
    }

    // The slot is marked before it is filled, and the id is returned even when SDL could not make
    // the texture; whether there is something to draw is for Entry to tell.
    TextureId Create(const SDL_Surface* rgba, bool withSilhouette) {
        TextureId id = AllocateSlot();
        textures[static_cast<size_t>(id.index)].used = true;
        Fill(id, rgba, withSilhouette);
        return id;
    }

    // An opaque board of magenta and black squares, 8 pixels wide: pixel (0, 0) is magenta, (8, 0)
    // black and (8, 8) magenta again. The caller frees the surface.
    SDL_Surface* PlaceholderSurface() {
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

    // The common check before an id is used: null for an invalid id, a free slot or one whose
    // texture failed. The pointer holds until the table grows or the slot is changed.
    const TextureEntry* Entry(TextureId id) const {
        if (!id.Valid() || id.index >= static_cast<int>(textures.size())) return nullptr;
        const TextureEntry& e = textures[static_cast<size_t>(id.index)];
        return e.used && e.texture ? &e : nullptr;
    }

    // Every call into SDL that draws goes through these, so a frame's calls can be
    // counted and recorded.
    void Note(const DrawCall& call, double pixels) {
        ++filled.calls;
        filled.pixels += pixels;
        if (recording) recording->push_back(call);
    }
    // The part of a rect that lies on the output. A rect from x -10, 30 wide and 10 high inside
    // the top edge counts 20 * 10 = 200 pixels; one wholly outside counts 0.
    double ClippedArea(float x, float y, float w, float h) const {
        float x0 = std::max(x, 0.0f), y0 = std::max(y, 0.0f);
        float x1 = std::min(x + w, static_cast<float>(output.width)), y1 = std::min(y + h, static_cast<float>(output.height));
        return x1 > x0 && y1 > y0 ? static_cast<double>(x1 - x0) * (y1 - y0) : 0;
    }
    void Copy(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, double angle, const SDL_FPoint& center,
              bool flip, Color tint) {
        DrawCall call;
        call.kind = DrawCall::Kind::Copy;
        call.texture = t;
        call.src[0] = src.x, call.src[1] = src.y, call.src[2] = src.w, call.src[3] = src.h;
        call.dst[0] = dst.x, call.dst[1] = dst.y, call.dst[2] = dst.w, call.dst[3] = dst.h;
        call.angle = angle;
        call.center[0] = center.x, call.center[1] = center.y;
        call.flipX = flip;
        call.rgba[0] = ToByte(tint.r), call.rgba[1] = ToByte(tint.g), call.rgba[2] = ToByte(tint.b), call.rgba[3] = ToByte(tint.a);
        // Tint and alpha are state of the texture, which sprites share, so they are set before
        // each copy; otherwise the tint of the last sprite would carry over.
        SDL_SetTextureColorMod(t, call.rgba[0], call.rgba[1], call.rgba[2]);
        SDL_SetTextureAlphaMod(t, call.rgba[3]);
        SDL_RenderCopyExF(renderer, t, &src, &dst, angle, &center, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        // The area is that of the unturned rect, so for a turned sprite the count is an estimate.
        Note(call, ClippedArea(dst.x, dst.y, dst.w, dst.h));
    }
    // For a line, r does not hold a size: x and y are one end, w and h the other.
    void Rect(DrawCall::Kind kind, const SDL_FRect& r, Color color) {
        DrawCall call;
        call.kind = kind;
        call.dst[0] = r.x, call.dst[1] = r.y, call.dst[2] = r.w, call.dst[3] = r.h;
        call.rgba[0] = ToByte(color.r), call.rgba[1] = ToByte(color.g), call.rgba[2] = ToByte(color.b), call.rgba[3] = ToByte(color.a);
        SetDrawColor(color);
        double pixels = 0;
        if (kind == DrawCall::Kind::FillRect) {
            SDL_RenderFillRectF(renderer, &r);
            pixels = ClippedArea(r.x, r.y, r.w, r.h);
        } else if (kind == DrawCall::Kind::OutlineRect) {
            SDL_RenderDrawRectF(renderer, &r);
            pixels = 2 * (std::fabs(r.w) + std::fabs(r.h));
        } else {
            SDL_RenderDrawLineF(renderer, r.x, r.y, r.w, r.h);
            // A line covers about one pixel for each step along its longer axis: from x 10 to x 20
            // it counts 11. Neither lines nor outlines are clipped for the count.
            pixels = std::max(std::fabs(r.w - r.x), std::fabs(r.h - r.y)) + 1;
        }
        Note(call, pixels);
    }
    void Clear() {
        DrawCall call;
        call.kind = DrawCall::Kind::Clear;
        call.blend = false;
        call.rgba[0] = ToByte(background.r), call.rgba[1] = ToByte(background.g), call.rgba[2] = ToByte(background.b),
        call.rgba[3] = ToByte(background.a);
        // The background replaces what was there instead of blending. SetDrawColor turns blending
        // on again before the next rect or line.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, call.rgba[0], call.rgba[1], call.rgba[2], call.rgba[3]);
        SDL_RenderClear(renderer);
        Note(call, static_cast<double>(output.width) * output.height);
    }

    // Sorts the queue back to front, cuts unturned sprites into runs of cells that
    // hold something, leaves out what opaque runs in front hide (the clear too, when
    // nothing of it shows), then draws the rest.
    void Flush() {
        worldFlushed = true;
        // Lower layers come first and are therefore drawn behind; within a layer the order
        // decides, then the submission. HideCovered relies on this as well, as it reads the pieces
        // from the end to go from front to back.
        std::sort(queue.begin(), queue.end(), [](const WorldDraw& l, const WorldDraw& r) {
            if (l.sortLayer != r.sortLayer) return l.sortLayer < r.sortLayer;
            if (l.order != r.order) return l.order < r.order;
            return l.index < r.index;
        });
        pieces.clear();
        for (std::uint32_t i = 0; i < queue.size(); ++i) {
            const WorldDraw& d = queue[i];
            // A sprite that shows nothing counts as cut although it added no piece, so it vanishes
            // from the list here. With culling off, everything is queued whole and Place is asked
            // at drawing time instead.
            if (!culling || d.kind != WorldDraw::Kind::Sprite || !CutIntoRuns(i)) {
                Piece whole;
                whole.draw = i;
                pieces.push_back(whole);
            }
        }
        // Has to come before any drawing, as it both shortens the pieces and finds out whether the
        // clear is needed.
        bool clear = !culling || HideCovered();
        if (clearPending && clear) Clear();
        clearPending = false;
        lastWorldDraws = 0;
        // The pieces of one draw follow each other, so comparing with the last one counted is
        // enough: a sprite cut into five runs counts once. The start value is no index of the
        // queue.
        std::uint32_t lastCounted = UINT32_MAX;
        for (const Piece& p : pieces) {
            if (p.culled) continue;
            const WorldDraw& d = queue[p.draw];
            bool drawn = true;
            if (p.run) DrawRun(d, p);
            else if (d.kind == WorldDraw::Kind::Sprite) drawn = DrawQueuedSprite(d);
            else if (d.kind == WorldDraw::Kind::Rect) drawn = DrawQueuedRect(d);
            else DrawQueuedLine(d);
            if (drawn && p.draw != lastCounted) ++lastWorldDraws, lastCounted = p.draw;
        }
        queue.clear();
    }

    // Marks the pieces that opaque pieces in front of them hide, and trims the rows
    // hidden at a run's top and bottom, then the columns hidden at its sides. What
    // is hidden is kept per output row as one span of columns. Returns whether any
    // of the output still shows the clear colour.
    bool HideCovered() {
        const int W = output.width, H = output.height;
        covered.assign(static_cast<size_t>(H), Span{});
        // Tests against a single span, so a row covered by two separate spans is not recognised as
        // hidden. That costs some drawing but never removes a visible piece.
        auto hidden = [&](int y, int x0, int x1) {
            const Span& s = covered[static_cast<size_t>(y)];
            return s.from <= x0 && x1 <= s.to;
        };
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
            Piece& p = *it;
            // Turned sprites, rects and lines are left alone here: they are always drawn and hide
            // nothing.
            if (!p.run) continue;
            // Limited to the output, since covered has one entry for each output row and no
            // others.
            const int x0 = std::max(p.x0, 0), x1 = std::min(p.x1, W);
            const int top = std::max(p.y0, 0), bottom = std::min(p.y1, H);
            // Runs beside the output, or so small that their edges round to the same pixel, have
            // nothing to draw.
            if (x0 >= x1 || top >= bottom) {
                p.culled = true;
                continue;
            }
            int y0 = top, y1 = bottom;
            while (y0 < y1 && hidden(y0, x0, x1)) ++y0;
            while (y1 > y0 && hidden(y1 - 1, x0, x1)) --y1;
            if (y0 >= y1) {
                p.culled = true;
            } else {
                if (y0 > p.y0 || y1 < p.y1) TrimRows(p, y0, y1);
                // Then the columns hidden at its left and right in every row left.
                int left = x1, right = x0;
                // left becomes the smallest start of what shows over the rows. For a run from 10
                // to 50 with one row covered from 0 to 30 and another from 0 to 20, left is 20,
                // the furthest that is hidden in both. The loop stops once a row shows column x0.
                for (int y = y0; y < y1 && left > x0; ++y) {
                    const Span& s = covered[static_cast<size_t>(y)];
                    left = std::min(left, s.from <= x0 ? std::max(s.to, x0) : x0);
                }
                // The same from the other side: right becomes the largest end of what shows. In
                // rows whose span does not reach the run's right edge, that is the edge itself.
                for (int y = y0; y < y1 && right < x1; ++y) {
                    const Span& s = covered[static_cast<size_t>(y)];
                    right = std::max(right, s.to >= x1 ? std::min(s.from, x1) : x1);
                }
                if (left >= right) p.culled = true;
                else if (left > x0 || right < x1) TrimColumns(p, left, right);
            }
            // Pieces that let something through are culled and trimmed like the others but must
            // not hide what is behind them.
            if (!p.opaque) continue;
            // The run's area before trimming is added; the parts trimmed off were covered already,
            // so nothing false is recorded.
            for (int y = top; y < bottom; ++y) {
                Span& s = covered[static_cast<size_t>(y)];
                // A span joins the new piece only when they touch or overlap, so it never claims a
                // column that is not covered; otherwise the wider one is kept. With 0 to 40
                // covered, a piece from 60 to 80 is forgotten, while one from 40 to 60 extends the
                // span to 0 to 60.
                if (s.from >= s.to) s = {x0, x1};
                else if (x0 <= s.to && x1 >= s.from) s = {std::min(s.from, x0), std::max(s.to, x1)};
                else if (x1 - x0 > s.to - s.from) s = {x0, x1};
            }
        }
        // The clear can be left out only when each row is covered from edge to edge by its one
        // span.
        for (const Span& s : covered)
            if (s.from > 0 || s.to < W) return true;
        return false;
    }

    // Keeps the texture rows of a run that reach output rows [y0, y1).
    static void TrimRows(Piece& p, int y0, int y1) {
        // A texture row cannot be split, so one that reaches only partly into the range is kept.
        // With originY 0, unitY 3 and y0 7, rows 0 and 1 end at 3 and 6 and are dropped, while row
        // 2 stays and the run starts at 6. At least one row remains.
        const int end = p.src.y + p.src.h;
        int r0 = p.src.y, r1 = end;
        while (r0 + 1 < end && p.RowAt(r0 + 1) <= y0) ++r0;
        while (r1 - 1 > r0 && p.RowAt(r1 - 1) >= y1) --r1;
        p.src.y = r0;
        p.src.h = r1 - r0;
        // Taken from RowAt again rather than from y0 and y1, so the rows that stay keep the place
        // and scale they had in the untrimmed sprite.
        p.y0 = p.RowAt(r0);
        p.y1 = p.RowAt(r1);
    }

    // Keeps the texture columns of a run that reach output columns [x0, x1).
    static void TrimColumns(Piece& p, int x0, int x1) {
        int c0 = p.src.x, c1 = p.src.x + p.src.w;
        if (p.stepX > 0) {
            while (c0 + 1 < c1 && p.ColumnAt(c0 + 1) <= x0) ++c0;
            while (c1 - 1 > c0 && p.ColumnAt(c1 - 1) >= x1) --c1;
        } else {  // mirrored: the last column is the leftmost
            while (c1 - 1 > c0 && p.ColumnAt(c1 - 1) <= x0) --c1;
            while (c0 + 1 < c1 && p.ColumnAt(c0 + 1) >= x1) ++c0;
        }
        p.src.x = c0;
        p.src.w = c1 - c0;
        // A mirrored run has its highest column at the left, so the ends change places; x0 must
        // stay the left edge for HideCovered and DrawRun.
        p.x0 = p.stepX > 0 ? p.ColumnAt(c0) : p.ColumnAt(c1);
        p.x1 = p.stepX > 0 ? p.ColumnAt(c1) : p.ColumnAt(c0);
    }

    // Something that just touches an edge still counts as on the output.
    bool OffScreen(float minX, float minY, float maxX, float maxY) const {
        return maxX < 0 || maxY < 0 || minX > output.width || minY > output.height;
    }

    // Where a queued sprite lands: its output rect, turning point, angle and mirror.
    // The sprite's local frame goes through the affine (mirror removed and given to
    // SDL's flip), then through the camera. Rotation and per-axis scale come from the
    // affine's columns; shear is dropped. False when it draws nothing (no texture,
    // off the output, no size).
    bool Place(const WorldDraw& d, SDL_FRect& dst, SDL_FPoint& center, double& angle, bool& flip) const {
        const Sprite& s = d.sprite;
        if (!Entry(s.texture)) return false;
        WorldBounds bounds = SpriteBounds(s, d.transform, d.flipX);
        Vec2 topLeft = WorldToScreen({bounds.min.x, bounds.max.y});
        Vec2 bottomRight = WorldToScreen({bounds.max.x, bounds.min.y});
        if (OffScreen(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y)) return false;

        Affine2 m = d.transform;
        bool mirrored = m.Mirrored();
        // Turning the first column round takes the mirror out of the matrix, so that the angle and
        // the scales below describe a plain rotation and stretch.
        if (mirrored) m.a = -m.a, m.b = -m.b;
        // Two mirrors cancel: a mirrored transform with flipX set is drawn unflipped.
        flip = mirrored != d.flipX;
        float scaleX = std::sqrt(m.a * m.a + m.b * m.b);
        if (scaleX < 1e-6f) return false;
        // The determinant is the area scale, so dividing by the width scale leaves the height
        // scale: a plain stretch of 2 by 3 has determinant 6, and 6 / 2 = 3. A sprite flattened to
        // nothing is left out, which also avoids dividing by zero above.
        float scaleY = m.Determinant() / scaleX;
        if (scaleY < 1e-6f) return false;
        // SDL turns clockwise for positive angles, the world's y axis points up, so the sign is
        // reversed.
        angle = -std::atan2(m.b, m.a) * kRadToDeg;

        // Output pixels per texture pixel at scale 1: a view of 72 pixels per unit and a sprite of
        // 16 pixels per unit give 4.5.
        float k = PixelsPerUnit() / s.pixelsPerUnit;
        float w = s.width * scaleX * k, h = s.height * scaleY * k;
        // The pivot is a fraction from the sprite's lower left corner, while SDL wants the turning
        // point in pixels from the upper left one. A flipped sprite has its pivot at the opposite
        // side.
        center = {(flip ? 1 - s.pivot.x : s.pivot.x) * w, (1 - s.pivot.y) * h};
        Vec2 at = WorldToScreen({m.tx, m.ty});
        dst = {at.x - center.x, at.y - center.y, w, h};
        if (angle == 0) {
            // Unturned sprites cover whole pixels, so tiles side by side leave no seam.
            float left = std::round(dst.x), top = std::round(dst.y);
            // The edges are rounded and the size follows from them; rounding the size itself would
            // open gaps. Tiles 10.4 wide at 0 and 10.4 get the edges 0, 10 and 21, so they are 10
            // and 11 wide and meet.
            dst = {left, top, std::round(dst.x + dst.w) - left, std::round(dst.y + dst.h) - top};
            center = {(flip ? 1 - s.pivot.x : s.pivot.x) * dst.w, (1 - s.pivot.y) * dst.h};
        }
        return true;
    }

    // The texture must have passed Entry. A flash without a silhouette, as for text or when SDL
    // could not make one, falls back to the tinted picture.
    SDL_Texture* TextureFor(const WorldDraw& d) {
        TextureEntry& e = textures[static_cast<size_t>(d.sprite.texture.index)];
        SDL_Texture* silhouette = d.material == Material::Flash ? Silhouette(e) : nullptr;
        return silhouette ? silhouette : e.texture;
    }

    // For sprites drawn whole. The result tells Flush whether to count the draw.
    bool DrawQueuedSprite(const WorldDraw& d) {
        SDL_FRect dst;
        SDL_FPoint center;
        double angle = 0;
        bool flip = false;
        if (!Place(d, dst, center, angle, flip)) return false;
        const Sprite& s = d.sprite;
        Copy(TextureFor(d), SDL_Rect{s.x, s.y, s.width, s.height}, dst, angle, center, flip, d.color);
        return true;
    }

    // Cuts the queued sprite at index i into runs of its texture's cells that hold
    // something, each run of one kind (opaque or not), joined down the cell rows
    // where they line up. False when the sprite is turned and is drawn whole.
    bool CutIntoRuns(std::uint32_t i) {
        const WorldDraw& d = queue[i];
        const Sprite& s = d.sprite;
        SDL_FRect dst;
        SDL_FPoint center;
        double angle = 0;
        bool flip = false;
        if (!Place(d, dst, center, angle, flip)) return true;  // nothing of it shows
        const TextureEntry& e = *Entry(s.texture);
        // A sprite without cells, or one whose rounded size is zero, goes to the list whole as
        // well; dividing such a size would give no usable scale.
        if (angle != 0 || e.cells.empty() || dst.w <= 0 || dst.h <= 0) return false;
        // Measured on the rounded rect, so the runs together fill exactly the pixels the whole
        // sprite would.
        const float unitX = dst.w / static_cast<float>(s.width), unitY = dst.h / static_cast<float>(s.height);
        // The origin is where column 0 of the texture would land, not column 0 of the frame,
        // because the runs use texture columns. A frame starting at column 32, drawn at x 100 with
        // 2 pixels per column, has originX 36, and 36 + 32 * 2 = 100.
        const float originX = flip ? dst.x + dst.w + static_cast<float>(s.x) * unitX : dst.x - static_cast<float>(s.x) * unitX;
        const float stepX = flip ? -unitX : unitX;
        // An opaque cell hides what is behind it only if the tint does not make it see-through.
        // The byte is tested because that is the value SDL gets.
        const bool solidTint = ToByte(d.color.a) == 255;
        // The cells the frame touches, held within the table so a frame reaching past the picture
        // reads no cell outside it. A frame from column 12, 10 wide, touches cells 12 / 8 = 1 to
        // 21 / 8 = 2.
        const int cx0 = std::max(s.x, 0) / kCell, cx1 = std::min((s.x + s.width - 1) / kCell, e.cellsWide - 1);
        const int cy0 = std::max(s.y, 0) / kCell, cy1 = std::min((s.y + s.height - 1) / kCell, e.cellsHigh - 1);
        auto cell = [&](int cx, int cy) { return e.cells[static_cast<size_t>(cy) * e.cellsWide + cx]; };
        open.clear();
        for (int cy = cy0; cy <= cy1; ++cy) {
            // The outer cells are cut to the frame, so pixels of a neighbouring frame in the same
            // cell are not drawn.
            const int r0 = std::max(s.y, cy * kCell), r1 = std::min(s.y + s.height, (cy + 1) * kCell);
            nextOpen.clear();
            for (int cx = cx0; cx <= cx1;) {
                const std::uint8_t kind = cell(cx, cy);
                const int runStart = cx;
                while (cx <= cx1 && cell(cx, cy) == kind) ++cx;
                if (kind == kEmpty) continue;
                // The same cut across: for the frame from column 12, 10 wide, a run over cells 1
                // and 2 covers columns 12 to 22 instead of 8 to 24.
                const int c0 = std::max(s.x, runStart * kCell), c1 = std::min(s.x + s.width, cx * kCell);
                const bool opaque = kind == kOpaque && solidTint;
                // open holds the runs of the row directly above and no older ones, so runs are not
                // joined across an empty row. Columns and opacity must match, as the joined piece
                // stays one rectangle of one kind.
                auto above = std::find_if(open.begin(), open.end(), [&](size_t j) {
                    const Piece& p = pieces[j];
                    return p.src.x == c0 && p.src.w == c1 - c0 && p.opaque == opaque;
                });
                if (above != open.end()) {
                    Piece& p = pieces[*above];
                    p.src.h = r1 - p.src.y;
                    // The bottom edge is computed afresh from the texture row instead of adding a
                    // height, so rounding errors do not pile up over many rows.
                    p.y1 = p.RowAt(r1);
                    nextOpen.push_back(*above);
                    continue;
                }
                Piece p;
                p.draw = i;
                p.src = {c0, r0, c1 - c0, r1 - r0};
                p.run = true;
                p.opaque = opaque;
                p.flip = flip;
                p.originY = dst.y - static_cast<float>(s.y) * unitY;
                p.unitY = unitY;
                p.originX = originX;
                p.stepX = stepX;
                p.x0 = flip ? p.ColumnAt(c1) : p.ColumnAt(c0);
                p.x1 = flip ? p.ColumnAt(c0) : p.ColumnAt(c1);
                p.y0 = p.RowAt(r0);
                p.y1 = p.RowAt(r1);
                // The index is noted before the piece is added, when the size of the list is still
                // the place it will take.
                nextOpen.push_back(pieces.size());
                pieces.push_back(p);
            }
            open.swap(nextOpen);
        }
        return true;
    }

    // The run's edges are whole pixels and the sprite is unturned, so no angle or turning point is
    // needed.
    void DrawRun(const WorldDraw& d, const Piece& p) {
        SDL_FRect dst{static_cast<float>(p.x0), static_cast<float>(p.y0), static_cast<float>(p.x1 - p.x0),
                      static_cast<float>(p.y1 - p.y0)};
        Copy(TextureFor(d), p.src, dst, 0, SDL_FPoint{0, 0}, p.flip, d.color);
    }

    // Rects keep their fractional edges and are not rounded as sprites are. False when nothing of
    // the rect is on the output, so it is not counted.
    bool DrawQueuedRect(const WorldDraw& d) {
        Vec2 topLeft = WorldToScreen({d.a.x - d.b.x * 0.5f, d.a.y + d.b.y * 0.5f});
        Vec2 bottomRight = WorldToScreen({d.a.x + d.b.x * 0.5f, d.a.y - d.b.y * 0.5f});
        if (OffScreen(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y)) return false;
        Rect(DrawCall::Kind::FillRect, SDL_FRect{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y},
             d.color);
        return true;
    }

    void DrawQueuedLine(const WorldDraw& d) {
        Vec2 a = WorldToScreen(d.a), b = WorldToScreen(d.b);
        Rect(DrawCall::Kind::Line, SDL_FRect{a.x, a.y, b.x, b.y}, d.color);
    }

    void SetDrawColor(Color c) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    }

    void Enqueue(WorldDraw d) {
        d.index = submitted++;
        queue.push_back(d);
    }
};

// Takes the Wayland driver out of SDL's choice when no Wayland socket could be found: its client
// library needs an absolute XDG_RUNTIME_DIR, an absolute WAYLAND_DISPLAY or an open socket passed
// in WAYLAND_SOCKET. A driver named in the environment is respected. Call it before the renderer
// starts video, as the hint is read then.
void PrepareVideoDrivers() {
    // A variable that is present but empty counts as not set.
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (set("SDL_VIDEODRIVER") || set("WAYLAND_SOCKET") || (display && display[0] == '/') ||
        (runtime && runtime[0] == '/'))
        return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "wayland" || name == "dummy" || name == "evdev") continue;  // the last two only on request
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    // The hint takes a comma-separated list that is tried in order. If no driver is left, SDL
    // keeps its own choice.
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// Problems are logged and leave a renderer that can be used but may draw nothing or have no fonts.
// The output size is read last, when the window or surface exists.
Renderer::Renderer(Log& log, const RenderOptions& options) : impl_(std::make_unique<Impl>(log, options)) {
    if (options.headless) impl_->StartOffscreen();
    else impl_->StartWindow();
    if (TTF_Init() == 0) impl_->ttfStarted = true;
    else log.Error(std::string("Cannot start the font renderer: ") + TTF_GetError());
    impl_->RefreshOutputSize();
}

// The order matters: textures go before the renderer they belong to, fonts before SDL_ttf stops,
// the surface after the renderer that draws into it, and the window's state is saved while there
// still is a window. The font bytes go last, with Impl.
Renderer::~Renderer() {
    for (TextureEntry& e : impl_->textures) impl_->Destroy(e);
    for (TTF_Font* f : impl_->fonts)
        if (f) TTF_CloseFont(f);
    if (impl_->ttfStarted) TTF_Quit();
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->surface) SDL_FreeSurface(impl_->surface);
    impl_->SaveWindowState();
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (impl_->videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Also true when a window was asked for but could not be opened.
bool Renderer::Headless() const { return impl_->window == nullptr; }
SizePixels Renderer::OutputSize() const { return impl_->output; }

// True tells the caller that the event was used up here. Window events of other kinds or for other
// windows return false.
bool Renderer::HandleWindowEvent(const SDL_Event& event) {
    if (!impl_->window) return false;
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(impl_->window)) {
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED ||
            event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
            if (!Fullscreen() && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) impl_->NoteWindowedSize(event);
            // Needed for a change of display as well, since another display can have another pixel
            // density at the same window size.
            impl_->RefreshOutputSize();
            return true;
        }
        return false;
    }
    // Key repeats are ignored, or holding F11 would switch back and forth.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F11) {
        SetFullscreen(!Fullscreen());
        return true;
    }
    return false;
}

void Renderer::SetFullscreen(bool fullscreen) {
    if (impl_->window) impl_->SwitchFullscreen(fullscreen);
}

bool Renderer::Fullscreen() const {
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// Converts positions such as the mouse's from screen points to output pixels: with a window 800
// points wide and an output of 1600 pixels, x 100 becomes 200. Without a window the two are the
// same.
Vec2 Renderer::WindowToOutput(Vec2 p) const {
    if (!impl_->window) return p;
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    if (w <= 0 || h <= 0) return p;
    return {p.x * impl_->output.width / w, p.y * impl_->output.height / h};
}

// A caller that passes problem gets the reason and has to report it; otherwise it is logged here,
// once, as later calls find the path in the cache. The id may name a placeholder, so a valid id
// alone does not mean the file was good.
TextureId Renderer::LoadTexture(const std::string& assetPath, std::string* problem) {
    auto found = impl_->texturesByPath.find(assetPath);
    if (found != impl_->texturesByPath.end()) {
        auto known = impl_->textureProblems.find(assetPath);
        if (problem) *problem = known == impl_->textureProblems.end() ? "" : known->second;
        return found->second;
    }
    const std::string file = impl_->Resolve(assetPath);
    std::string whyNot;
    std::optional<Image> image = ReadPng(file, whyNot);
    // The surface borrows the bytes of image instead of copying them, so image must live until the
    // surface has been freed.
    SDL_Surface* rgba = image ? SDL_CreateRGBSurfaceWithFormatFrom(image->rgba.data(), image->width, image->height, 32,
                                                                   image->width * 4, SDL_PIXELFORMAT_RGBA32)
                              : nullptr;
    if (image && !rgba) whyNot = std::string("cannot make a surface: ") + SDL_GetError();
    std::string why;
    if (!rgba) {
        why = file + ": " + whyNot;
        impl_->textureProblems[assetPath] = why;
        if (!problem) impl_->log.Error("Cannot use the picture " + why + "; drawing a placeholder");
        rgba = impl_->PlaceholderSurface();
    }
    if (problem) *problem = why;
    // Not even the placeholder could be made. Nothing is cached, so the next call tries again.
    if (!rgba) return {};
    TextureId id = impl_->Create(rgba, true);
    SDL_FreeSurface(rgba);
    impl_->texturesByPath[assetPath] = id;
    return id;
}

// Each call makes a new texture, which the caller gives back with ReleaseTexture. A buffer shorter
// than width * height * 4 is refused, as SDL would read beyond its end; the product is formed in
// size_t so large pictures do not overflow an int.
TextureId Renderer::CreateTexture(const Image& image) {
    if (image.Empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) return {};
    // The cast is needed for SDL's signature; the pixels are only read from this surface.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!view) return {};
    TextureId id = impl_->Create(view, true);
    SDL_FreeSurface(view);
    return id;
}

// The id stays the same even when the size changes, so holders of it see the new picture. When the
// arguments are refused, the old picture remains.
bool Renderer::UpdateTexture(TextureId texture, const Image& image) {
    if (!impl_->Entry(texture) || image.Empty() ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return false;
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!view) return false;
    bool ok = impl_->Fill(texture, view, impl_->Entry(texture)->withSilhouette);
    SDL_FreeSurface(view);
    return ok;
}

void Renderer::ReleaseTexture(TextureId texture) {
    // Checks the slot itself rather than Entry, which would pass over a slot whose texture failed
    // and leave it taken for good.
    if (!texture.Valid() || texture.index >= static_cast<int>(impl_->textures.size())) return;
    TextureEntry& e = impl_->textures[static_cast<size_t>(texture.index)];
    // A second release of the same id would put the slot on the free list twice, and two later
    // textures would share it.
    if (!e.used) return;
    impl_->Destroy(e);
    impl_->freeTextures.push_back(texture.index);
    // The path has to be forgotten too, or the next LoadTexture for it would return whatever
    // picture has taken over the slot.
    for (auto it = impl_->texturesByPath.begin(); it != impl_->texturesByPath.end();)
        it = it->second == texture ? impl_->texturesByPath.erase(it) : std::next(it);
}

SizePixels Renderer::TextureSize(TextureId texture) const {
    const TextureEntry* e = impl_->Entry(texture);
    return e ? SizePixels{e->width, e->height} : SizePixels{};
}

// Never returns null: a failed picture or JSON file still gives a sheet, with the reason in
// problem. The sheet stays owned by the renderer.
const SpriteSheet* Renderer::LoadSpriteSheet(const std::string& assetPath) {
    auto found = impl_->sheetsByPath.find(assetPath);
    if (found != impl_->sheetsByPath.end()) return found->second.get();
    auto sheet = std::make_unique<SpriteSheet>();
    sheet->name = FileStem(assetPath);
    // Passing the sheet's problem keeps LoadTexture from logging, which leaves the reporting to
    // whoever reads the sheet.
    sheet->texture = LoadTexture(assetPath, &sheet->problem);
    SizePixels size = TextureSize(sheet->texture);
    // Cut whole before the JSON is looked at, so the sheet has its one frame when there is no
    // JSON.
    SpriteSheet::CutWhole(size.width, size.height, *sheet);
    const std::string jsonFile = impl_->Resolve(WithoutExtension(assetPath) + ".json");
    std::string whyNot;
    std::optional<std::string> text = DataFolder::ReadWholeFile(jsonFile, SpriteSheet::kMaxJsonBytes, &whyNot);
    // Without a JSON file the whole picture is the one frame; a damaged picture is not cut.
    const bool noJson = !text && !DataFolder::Exists(jsonFile);
    if (sheet->problem.empty() && !noJson) {
        // The file exists but could not be read, for instance because it is longer than the limit;
        // this is told apart from a sheet that simply has no JSON.
        if (!text) sheet->problem = jsonFile + ": " + whyNot;
        else SpriteSheet::Cut(*text, jsonFile, size.width, size.height, *sheet, sheet->problem);
    }
    // A sheet that comes second is still cached and usable by its path; only FindSprite does not
    // reach it.
    auto byName = impl_->sheetsByName.find(sheet->name);
    if (byName != impl_->sheetsByName.end())
        impl_->log.Error("Sprite sheet " + assetPath + " has the same name \"" + sheet->name +
                         "\" as one already loaded; its sprites keep the first sheet's");
    else
        impl_->sheetsByName[sheet->name] = sheet.get();
    const SpriteSheet* result = sheet.get();
    impl_->sheetsByPath[assetPath] = std::move(sheet);
    return result;
}

// Looks among the sheets already loaded and loads none. The name is split at its first slash, so
// "hero/run/0" asks sheet "hero" for frame "run/0".
std::optional<Sprite> Renderer::FindSprite(const std::string& name) const {
    size_t slash = name.find('/');
    std::string sheetName = slash == std::string::npos ? name : name.substr(0, slash);
    auto found = impl_->sheetsByName.find(sheetName);
    if (found == impl_->sheetsByName.end()) return std::nullopt;
    const Sprite* frame = found->second->Frame(slash == std::string::npos ? "" : std::string_view(name).substr(slash + 1));
    if (!frame) return std::nullopt;
    return *frame;
}

// Also moves the world draws already queued, because they are placed at the flush. Set it before
// EndWorld or the first screen draw of the frame.
void Renderer::SetCamera(Vec2 center, float orthographicSize, Color background) {
    impl_->cameraCenter = center;
    impl_->cameraSize = std::max(orthographicSize, 1e-4f);
    impl_->background = background;
}

Vec2 Renderer::CameraCenter() const { return impl_->cameraCenter; }
float Renderer::CameraSize() const { return impl_->cameraSize; }
CameraShake& Renderer::Shake() { return impl_->shake; }
void Renderer::UpdateShake(float seconds) { impl_->shake.Update(seconds); }
float Renderer::PixelsPerUnit() const { return impl_->PixelsPerUnit(); }

// At 72 pixels per unit, a 1280 by 720 output shows about 17.8 by 10 units.
Vec2 Renderer::VisibleWorldSize() const {
    float k = impl_->PixelsPerUnit();
    return {impl_->output.width / k, impl_->output.height / k};
}

Vec2 Renderer::WorldToScreen(Vec2 world) const { return impl_->WorldToScreen(world); }

// The inverse of WorldToScreen, shake included, so a point under the mouse is the one seen there:
// (712, 288) gives back (1, 1) in the example at WorldToScreen.
Vec2 Renderer::ScreenToWorld(Vec2 screen) const {
    float k = impl_->PixelsPerUnit();
    Vec2 c = impl_->DrawnCenter();
    return {(screen.x - impl_->output.width * 0.5f) / k + c.x, (impl_->output.height * 0.5f - screen.y) / k + c.y};
}

// World draws left from before are dropped without being drawn. A recording and the fill count
// start afresh, so they describe one frame.
void Renderer::BeginFrame() {
    impl_->queue.clear();
    impl_->submitted = 0;
    impl_->worldFlushed = false;
    impl_->filled = {};
    if (impl_->recording) impl_->recording->clear();
    // The clear waits for the world's flush, which leaves it out when nothing of it would show.
    impl_->clearPending = impl_->renderer != nullptr;
}

namespace {
WorldDraw Queued(WorldDraw::Kind kind, Color color, int sortLayer, int order) {
    // Zeroes the fields a kind does not use, so copying the record never reads an unset value.
    WorldDraw d{};
    d.kind = kind;
    d.color = color;
    d.sortLayer = sortLayer;
    d.order = order;
    return d;
}
}  // namespace

void Renderer::DrawSprite(const Sprite& sprite, const Affine2& worldTransform, Color tint, Material material,
                          bool flipX, int sortLayer, int order) {
    if (!sprite.Valid()) return;
    WorldDraw d = Queued(WorldDraw::Kind::Sprite, tint, sortLayer, order);
    d.sprite = sprite;
    d.transform = worldTransform;
    d.material = material;
    // Alpha is left alone, so the opaque cells of a shaded sprite still hide what is behind them.
    if (material == Material::Shade) {  // the picture darkened: a tint towards black
        d.color.r *= kShadeBrightness;
        d.color.g *= kShadeBrightness;
        d.color.b *= kShadeBrightness;
    }
    d.flipX = flipX;
    impl_->Enqueue(d);
}

void Renderer::DrawWorldRect(Vec2 center, Vec2 size, Color color, int sortLayer, int order) {
    WorldDraw d = Queued(WorldDraw::Kind::Rect, color, sortLayer, order);
    d.a = center;
    d.b = size;
    impl_->Enqueue(d);
}

void Renderer::DrawWorldLine(Vec2 a, Vec2 b, Color color, int sortLayer, int order) {
    WorldDraw d = Queued(WorldDraw::Kind::Line, color, sortLayer, order);
    d.a = a;
    d.b = b;
    impl_->Enqueue(d);
}

// Without a renderer the queue is emptied, or it would grow until the next BeginFrame. A second
// call in a frame draws what was queued since the first, on top and without another clear, and
// LastWorldDrawCount then counts that part alone.
void Renderer::EndWorld() {
    if (impl_->renderer) impl_->Flush();
    else impl_->queue.clear();
    impl_->worldFlushed = true;
}

int Renderer::LastWorldDrawCount() const { return impl_->lastWorldDraws; }
FrameFill Renderer::Filled() const { return impl_->filled; }
void Renderer::RecordCalls(std::vector<DrawCall>* into) { impl_->recording = into; }
SDL_Renderer* Renderer::Native() const { return impl_->renderer; }
// Takes effect at the next flush. The picture should be the same either way; off, each visible
// sprite is one copy and the clear is always drawn.
void Renderer::SetOverdrawCulling(bool on) { impl_->culling = on; }

void Renderer::DrawScreenTexture(TextureId texture, RectPixels dst, Color tint) {
    const TextureEntry* e = impl_->Entry(texture);
    if (!e) return;
    DrawScreenSprite(Sprite{texture, 0, 0, e->width, e->height}, dst, tint);
}

// The flush comes first because the world would otherwise be drawn over this sprite later. Screen
// draws appear in the order of their calls; they have no layers and are not culled.
void Renderer::DrawScreenSprite(const Sprite& sprite, RectPixels dst, Color tint) {
    if (!impl_->worldFlushed) EndWorld();
    const TextureEntry* e = impl_->Entry(sprite.texture);
    if (!e || !impl_->renderer) return;
    impl_->Copy(e->texture, SDL_Rect{sprite.x, sprite.y, sprite.width, sprite.height}, SDL_FRect{dst.x, dst.y, dst.w, dst.h},
                0, SDL_FPoint{0, 0}, false, tint);
}

void Renderer::DrawScreenRect(RectPixels rect, Color color, bool filled) {
    if (!impl_->worldFlushed) EndWorld();
    if (!impl_->renderer) return;
    impl_->Rect(filled ? DrawCall::Kind::FillRect : DrawCall::Kind::OutlineRect, SDL_FRect{rect.x, rect.y, rect.w, rect.h},
                color);
}

// Reads a font file at its first use and remembers the outcome, good or bad, so later sizes touch
// no file. The reference stays valid while other fonts are added.
Renderer::Impl::FontFile& Renderer::Impl::FontFileOf(const std::string& assetPath) {
    auto [entry, added] = fontFiles.try_emplace(assetPath);
    FontFile& font = entry->second;
    if (!added) return font;
    const std::string file = Resolve(assetPath);
    std::string whyNot;
    std::optional<std::string> bytes = DataFolder::ReadWholeFile(file, Renderer::kMaxFontFileBytes, &whyNot);
    if (bytes && bytes->empty()) whyNot = "an empty file";
    else if (bytes && !ttfStarted) whyNot = "the font renderer did not start";
    else if (bytes) font.bytes = std::move(*bytes);
    // Opening one face checks that the bytes are a font at all.
    TTF_Font* face = whyNot.empty() ? OpenFace(font, 16) : nullptr;
    // The open attempt is made on bytes already moved into the entry, since a face reads from
    // there.
    if (whyNot.empty() && !face) whyNot = std::string("not a usable font: ") + TTF_GetError();
    if (face) TTF_CloseFont(face);
    if (!whyNot.empty()) {
        // The test face is closed by now, so nothing reads these bytes any more and an unusable
        // file does not take up memory.
        font.bytes.clear();
        font.problem = file + ": " + whyNot;
    }
    return font;
}

// SDL reads straight from font.bytes without a copy, and an open face goes on reading as glyphs
// are needed, so the bytes must not change or go away while the face is open. The 1 hands rw to
// SDL_ttf, which closes it even when opening fails.
TTF_Font* Renderer::Impl::OpenFace(const FontFile& font, int pixelSize) {
    SDL_RWops* rw = SDL_RWFromConstMem(font.bytes.data(), static_cast<int>(font.bytes.size()));
    return rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
}

// Reads the file if need be but logs nothing and does not mark the problem as reported, so a later
// LoadFont still logs it.
std::string Renderer::FontProblem(const std::string& assetPath) { return impl_->FontFileOf(assetPath).problem; }

// A broken file is logged once however many sizes are asked for, whereas a size that cannot be
// opened is logged for itself. Sizes of 0 or less are refused.
FontId Renderer::LoadFont(const std::string& assetPath, int pixelSize) {
    std::string key = assetPath + "@" + std::to_string(pixelSize);
    auto found = impl_->fontsByKey.find(key);
    if (found != impl_->fontsByKey.end()) return found->second;
    Impl::FontFile& file = impl_->FontFileOf(assetPath);
    TTF_Font* font = file.problem.empty() && pixelSize > 0 ? impl_->OpenFace(file, pixelSize) : nullptr;
    FontId id{};
    if (!file.problem.empty()) {
        if (!file.reported) impl_->log.Error("Cannot use the font " + file.problem);
        file.reported = true;
    } else if (!font) {
        impl_->log.Error("Cannot use the font " + impl_->Resolve(assetPath) + " at " + std::to_string(pixelSize) +
                         " px: " + TTF_GetError());
    } else {
        impl_->fonts.push_back(font);
        id = FontId{static_cast<int>(impl_->fonts.size()) - 1};
    }
    impl_->fontsByKey[key] = id;
    return id;
}

// Takes over reuse: its slot is refilled, or released when there is nothing to draw, so the caller
// must go on with the returned id alone.
TextureId Renderer::RenderText(FontId font, const std::string& utf8, TextureId reuse) {
    bool validFont = font.Valid() && font.index < static_cast<int>(impl_->fonts.size());
    if (!validFont || utf8.empty() || !impl_->renderer) {
        ReleaseTexture(reuse);
        return {};
    }
    // The text is white so that the tint given when drawing sets its colour. A wrap width of 0
    // breaks lines at newlines only.
    SDL_Surface* text = TTF_RenderUTF8_Blended_Wrapped(impl_->fonts[static_cast<size_t>(font.index)], utf8.c_str(),
                                                       SDL_Color{255, 255, 255, 255}, 0);
    // SDL_ttf delivers another pixel layout, while Fill reads alpha from the fourth byte of each
    // pixel.
    SDL_Surface* rgba = text ? SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (text) SDL_FreeSurface(text);
    if (!rgba) {
        impl_->log.Write(std::string("Cannot render text: ") + TTF_GetError());
        ReleaseTexture(reuse);
        return {};
    }
    TextureId id = reuse;
    if (impl_->Entry(reuse)) impl_->Fill(reuse, rgba, false);
    else id = impl_->Create(rgba, false);
    SDL_FreeSurface(rgba);
    // Set each time, because a text of another size gets a new texture, which would start with the
    // default scaling.
    if (const TextureEntry* e = impl_->Entry(id)) SDL_SetTextureScaleMode(e->texture, SDL_ScaleModeLinear);
    return id;
}

// Call it before Present: what the back buffer holds after presenting is not defined. An empty
// image means there is no renderer or the pixels could not be read.
Image Renderer::Capture() {
    Image image;
    if (!impl_->renderer) return image;
    if (!impl_->worldFlushed) EndWorld();
    image.width = impl_->output.width;
    image.height = impl_->output.height;
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4) != 0) {
        impl_->log.Write(std::string("Cannot read the frame back: ") + SDL_GetError());
        return Image{};
    }
    return image;
}

// Flushes the world in case the frame had no screen draws, so the queued sprites and the waiting
// clear still reach the picture shown.
void Renderer::Present() {
    if (!impl_->worldFlushed) EndWorld();
    if (impl_->renderer) SDL_RenderPresent(impl_->renderer);
}

}  // namespace platform
