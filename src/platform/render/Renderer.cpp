#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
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

Uint8 ToByte(float c) { return static_cast<Uint8>(std::lround(Clamp(c, 0, 1) * 255)); }

std::string FileStem(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string WithoutExtension(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

struct TextureEntry {
    SDL_Texture* texture = nullptr;
    SDL_Texture* silhouette = nullptr;  // the same alpha shape in white, for the Flash material
    int width = 0, height = 0;
    bool used = false;
};

struct WorldDraw {
    enum class Kind : std::uint8_t { Sprite, Rect, Line };
    int sortLayer, order;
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
    SizePixels windowedSize;  // the window's size when last not fullscreen, in screen points
    bool ttfStarted = false;
    SizePixels output;

    std::vector<TextureEntry> textures;
    std::vector<int> freeTextures;
    std::unordered_map<std::string, TextureId> texturesByPath;
    std::unordered_map<std::string, std::string> textureProblems;  // "<file>: <reason>" by asset path
    std::unordered_map<std::string, std::unique_ptr<SpriteSheet>> sheetsByPath;
    std::unordered_map<std::string, const SpriteSheet*> sheetsByName;
    std::vector<TTF_Font*> fonts;
    std::unordered_map<std::string, FontId> fontsByKey;
    // A font file read once; its faces at every size read from these bytes.
    struct FontFile {
        std::string bytes;
        std::string problem;  // "<file>: <reason>", empty when the font is usable
        bool reported = false;
    };
    std::unordered_map<std::string, FontFile> fontFiles;  // by asset path; nodes never move

    Vec2 cameraCenter{0, 0};
    float cameraSize = 5;
    Color background{0, 0, 0, 1};
    CameraShake shake;

    std::vector<WorldDraw> queue;
    std::uint32_t submitted = 0;
    bool worldFlushed = false;
    int lastWorldDraws = 0;

    Impl(Log& l, const RenderOptions& o) : log(l), options(o) { queue.reserve(1024); }

    FontFile& FontFileOf(const std::string& assetPath);
    TTF_Font* OpenFace(const FontFile& font, int pixelSize);

    std::string Resolve(const std::string& assetPath) const {
        if (options.assetRoot.empty() || assetPath.empty() || assetPath[0] == '/') return assetPath;
        return options.assetRoot + "/" + assetPath;
    }

    void StartOffscreen() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(options.width, 1), std::max(options.height, 1), 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) log.Error(std::string("Cannot create the offscreen renderer: ") + SDL_GetError());
    }

    void StartWindow() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log.Write(std::string("Cannot start video, drawing offscreen instead: ") + SDL_GetError());
            StartOffscreen();
            return;
        }
        videoStarted = true;
        bool fullscreen = options.fullscreen;
        windowedSize = {std::max(options.width, 1), std::max(options.height, 1)};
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
        if (fullscreen) SwitchFullscreen(true);
    }

    // The size the window opens at: as it was left (within the display), else the
    // largest 16:9 size within 85% of the display's usable area.
    void PlaceWindow(SizePixels& size, bool& fullscreen) {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
        constexpr int kMinWidth = 320, kMinHeight = 180;
        nlohmann::json saved;
        if (ParseJsonFile(options.windowStateFile, saved).empty() && saved.is_object() &&
            saved.value("width", 0) > 0 && saved.value("height", 0) > 0) {
            size.width = std::clamp(saved.value("width", 0), kMinWidth, std::max(usable.w, kMinWidth));
            size.height = std::clamp(saved.value("height", 0), kMinHeight, std::max(usable.h, kMinHeight));
            fullscreen = fullscreen || saved.value("fullscreen", false);
            return;
        }
        float width = std::min(usable.w * 0.85f, usable.h * 0.85f * 16 / 9);
        size = {std::max(static_cast<int>(width), kMinWidth), std::max(static_cast<int>(width * 9 / 16), kMinHeight)};
    }

    void SaveWindowState() const {
        if (!window || options.windowStateFile.empty()) return;
        nlohmann::json state{{"width", windowedSize.width}, {"height", windowedSize.height},
                             {"fullscreen", (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0}};
        std::string temporary = options.windowStateFile + ".new";
        {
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
        if (event.window.data1 == display.w && event.window.data2 == display.h) return;
        windowedSize = {std::max(event.window.data1, 1), std::max(event.window.data2, 1)};
    }

    void SwitchFullscreen(bool on) {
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
        if (!on) {
            SDL_SetWindowSize(window, windowedSize.width, windowedSize.height);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        RefreshOutputSize();
    }

    void RefreshOutputSize() {
        int w = 0, h = 0;
        if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
        else if (surface) w = surface->w, h = surface->h;
        output = {std::max(w, 1), std::max(h, 1)};
    }

    float PixelsPerUnit() const { return output.height / (2 * std::max(cameraSize, 1e-4f)); }
    Vec2 DrawnCenter() const { return cameraCenter + shake.Offset(); }

    Vec2 WorldToScreen(Vec2 p) const {
        float k = PixelsPerUnit();
        Vec2 c = DrawnCenter();
        return {(p.x - c.x) * k + output.width * 0.5f, output.height * 0.5f - (p.y - c.y) * k};
    }

    TextureId AllocateSlot() {
        if (!freeTextures.empty()) {
            int index = freeTextures.back();
            freeTextures.pop_back();
            return TextureId{index};
        }
        textures.emplace_back();
        return TextureId{static_cast<int>(textures.size()) - 1};
    }

    void Destroy(TextureEntry& e) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        if (e.silhouette) SDL_DestroyTexture(e.silhouette);
        e = TextureEntry{};
    }

    SDL_Texture* MakeTexture(const SDL_Surface* rgba, bool white) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, rgba->w, rgba->h);
        if (!t) return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        Upload(t, rgba, white);
        return t;
    }

    static void Upload(SDL_Texture* t, const SDL_Surface* rgba, bool white) {
        if (!white) {
            SDL_UpdateTexture(t, nullptr, rgba->pixels, rgba->pitch);
            return;
        }
        std::vector<Uint8> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
        for (int y = 0; y < rgba->h; ++y) {
            const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
            Uint8* out = pixels.data() + static_cast<size_t>(y) * rgba->w * 4;
            for (int x = 0; x < rgba->w; ++x) {
                out[x * 4 + 0] = out[x * 4 + 1] = out[x * 4 + 2] = 255;
                out[x * 4 + 3] = row[x * 4 + 3];
            }
        }
        SDL_UpdateTexture(t, nullptr, pixels.data(), rgba->w * 4);
    }

    // Fills slot id from an RGBA32 surface, recreating its textures when the size changes.
    bool Fill(TextureId id, const SDL_Surface* rgba, bool withSilhouette) {
        TextureEntry& e = textures[static_cast<size_t>(id.index)];
        bool sameSize = e.texture && e.width == rgba->w && e.height == rgba->h &&
                        (e.silhouette != nullptr) == withSilhouette;
        if (sameSize) {
            Upload(e.texture, rgba, false);
            if (e.silhouette) Upload(e.silhouette, rgba, true);
            return true;
        }
        Destroy(e);
        e.used = true;
        e.texture = MakeTexture(rgba, false);
        if (withSilhouette) e.silhouette = MakeTexture(rgba, true);
        if (!e.texture) {
            log.Write(std::string("Cannot create a texture: ") + SDL_GetError());
            return false;
        }
        e.width = rgba->w;
        e.height = rgba->h;
        return true;
    }

    TextureId Create(const SDL_Surface* rgba, bool withSilhouette) {
        TextureId id = AllocateSlot();
        textures[static_cast<size_t>(id.index)].used = true;
        Fill(id, rgba, withSilhouette);
        return id;
    }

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

    const TextureEntry* Entry(TextureId id) const {
        if (!id.Valid() || id.index >= static_cast<int>(textures.size())) return nullptr;
        const TextureEntry& e = textures[static_cast<size_t>(id.index)];
        return e.used && e.texture ? &e : nullptr;
    }

    void Flush() {
        worldFlushed = true;
        std::sort(queue.begin(), queue.end(), [](const WorldDraw& l, const WorldDraw& r) {
            if (l.sortLayer != r.sortLayer) return l.sortLayer < r.sortLayer;
            if (l.order != r.order) return l.order < r.order;
            return l.index < r.index;
        });
        lastWorldDraws = 0;
        for (const WorldDraw& d : queue) {
            switch (d.kind) {
                case WorldDraw::Kind::Sprite: lastWorldDraws += DrawQueuedSprite(d) ? 1 : 0; break;
                case WorldDraw::Kind::Rect: lastWorldDraws += DrawQueuedRect(d) ? 1 : 0; break;
                case WorldDraw::Kind::Line: DrawQueuedLine(d); ++lastWorldDraws; break;
            }
        }
        queue.clear();
    }

    bool OffScreen(float minX, float minY, float maxX, float maxY) const {
        return maxX < 0 || maxY < 0 || minX > output.width || minY > output.height;
    }

    // The sprite's local frame goes through the affine (mirror removed and given to SDL's
    // flip), then through the camera. Rotation and per-axis scale come from the affine's
    // columns; shear is dropped.
    bool DrawQueuedSprite(const WorldDraw& d) {
        const Sprite& s = d.sprite;
        const TextureEntry* e = Entry(s.texture);
        if (!e) return false;
        WorldBounds bounds = SpriteBounds(s, d.transform, d.flipX);
        Vec2 topLeft = WorldToScreen({bounds.min.x, bounds.max.y});
        Vec2 bottomRight = WorldToScreen({bounds.max.x, bounds.min.y});
        if (OffScreen(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y)) return false;

        Affine2 m = d.transform;
        bool mirrored = m.Mirrored();
        if (mirrored) m.a = -m.a, m.b = -m.b;
        bool flip = mirrored != d.flipX;
        float scaleX = std::sqrt(m.a * m.a + m.b * m.b);
        if (scaleX < 1e-6f) return false;
        float scaleY = m.Determinant() / scaleX;
        if (scaleY < 1e-6f) return false;
        double angle = -std::atan2(m.b, m.a) * kRadToDeg;

        float k = PixelsPerUnit() / s.pixelsPerUnit;
        float w = s.width * scaleX * k, h = s.height * scaleY * k;
        SDL_FPoint center{(flip ? 1 - s.pivot.x : s.pivot.x) * w, (1 - s.pivot.y) * h};
        Vec2 at = WorldToScreen({m.tx, m.ty});
        SDL_FRect dst{at.x - center.x, at.y - center.y, w, h};
        if (angle == 0) {
            // Unturned sprites cover whole pixels, so tiles side by side leave no seam.
            float left = std::round(dst.x), top = std::round(dst.y);
            dst = {left, top, std::round(dst.x + dst.w) - left, std::round(dst.y + dst.h) - top};
            center = {(flip ? 1 - s.pivot.x : s.pivot.x) * dst.w, (1 - s.pivot.y) * dst.h};
        }
        SDL_Rect src{s.x, s.y, s.width, s.height};

        SDL_Texture* t = e->texture;
        if (d.material == Material::Flash && e->silhouette) t = e->silhouette;
        float shade = d.material == Material::Shade ? kShadeBrightness : 1.0f;
        SDL_SetTextureColorMod(t, ToByte(d.color.r * shade), ToByte(d.color.g * shade), ToByte(d.color.b * shade));
        SDL_SetTextureAlphaMod(t, ToByte(d.color.a));
        SDL_RenderCopyExF(renderer, t, &src, &dst, angle, &center, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        return true;
    }

    bool DrawQueuedRect(const WorldDraw& d) {
        Vec2 topLeft = WorldToScreen({d.a.x - d.b.x * 0.5f, d.a.y + d.b.y * 0.5f});
        Vec2 bottomRight = WorldToScreen({d.a.x + d.b.x * 0.5f, d.a.y - d.b.y * 0.5f});
        if (OffScreen(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y)) return false;
        SetDrawColor(d.color);
        SDL_FRect r{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
        SDL_RenderFillRectF(renderer, &r);
        return true;
    }

    void DrawQueuedLine(const WorldDraw& d) {
        Vec2 a = WorldToScreen(d.a), b = WorldToScreen(d.b);
        SetDrawColor(d.color);
        SDL_RenderDrawLineF(renderer, a.x, a.y, b.x, b.y);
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

void PrepareVideoDrivers() {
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
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

Renderer::Renderer(Log& log, const RenderOptions& options) : impl_(std::make_unique<Impl>(log, options)) {
    if (options.headless) impl_->StartOffscreen();
    else impl_->StartWindow();
    if (TTF_Init() == 0) impl_->ttfStarted = true;
    else log.Error(std::string("Cannot start the font renderer: ") + TTF_GetError());
    impl_->RefreshOutputSize();
}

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

bool Renderer::Headless() const { return impl_->window == nullptr; }
SizePixels Renderer::OutputSize() const { return impl_->output; }

bool Renderer::HandleWindowEvent(const SDL_Event& event) {
    if (!impl_->window) return false;
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(impl_->window)) {
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED ||
            event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
            if (!Fullscreen() && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) impl_->NoteWindowedSize(event);
            impl_->RefreshOutputSize();
            return true;
        }
        return false;
    }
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

Vec2 Renderer::WindowToOutput(Vec2 p) const {
    if (!impl_->window) return p;
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    if (w <= 0 || h <= 0) return p;
    return {p.x * impl_->output.width / w, p.y * impl_->output.height / h};
}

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
    if (!rgba) return {};
    TextureId id = impl_->Create(rgba, true);
    SDL_FreeSurface(rgba);
    impl_->texturesByPath[assetPath] = id;
    return id;
}

TextureId Renderer::CreateTexture(const Image& image) {
    if (image.Empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) return {};
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!view) return {};
    TextureId id = impl_->Create(view, true);
    SDL_FreeSurface(view);
    return id;
}

bool Renderer::UpdateTexture(TextureId texture, const Image& image) {
    if (!impl_->Entry(texture) || image.Empty() ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return false;
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!view) return false;
    bool ok = impl_->Fill(texture, view, impl_->Entry(texture)->silhouette != nullptr);
    SDL_FreeSurface(view);
    return ok;
}

void Renderer::ReleaseTexture(TextureId texture) {
    if (!texture.Valid() || texture.index >= static_cast<int>(impl_->textures.size())) return;
    TextureEntry& e = impl_->textures[static_cast<size_t>(texture.index)];
    if (!e.used) return;
    impl_->Destroy(e);
    impl_->freeTextures.push_back(texture.index);
    for (auto it = impl_->texturesByPath.begin(); it != impl_->texturesByPath.end();)
        it = it->second == texture ? impl_->texturesByPath.erase(it) : std::next(it);
}

SizePixels Renderer::TextureSize(TextureId texture) const {
    const TextureEntry* e = impl_->Entry(texture);
    return e ? SizePixels{e->width, e->height} : SizePixels{};
}

const SpriteSheet* Renderer::LoadSpriteSheet(const std::string& assetPath) {
    auto found = impl_->sheetsByPath.find(assetPath);
    if (found != impl_->sheetsByPath.end()) return found->second.get();
    auto sheet = std::make_unique<SpriteSheet>();
    sheet->name = FileStem(assetPath);
    sheet->texture = LoadTexture(assetPath, &sheet->problem);
    SizePixels size = TextureSize(sheet->texture);
    SpriteSheet::CutWhole(size.width, size.height, *sheet);
    const std::string jsonFile = impl_->Resolve(WithoutExtension(assetPath) + ".json");
    std::string whyNot;
    std::optional<std::string> text = DataFolder::ReadWholeFile(jsonFile, SpriteSheet::kMaxJsonBytes, &whyNot);
    // Without a JSON file the whole picture is the one frame; a damaged picture is not cut.
    const bool noJson = !text && !DataFolder::Exists(jsonFile);
    if (sheet->problem.empty() && !noJson) {
        if (!text) sheet->problem = jsonFile + ": " + whyNot;
        else SpriteSheet::Cut(*text, jsonFile, size.width, size.height, *sheet, sheet->problem);
    }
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

std::optional<Sprite> Renderer::FindSprite(const std::string& name) const {
    size_t slash = name.find('/');
    std::string sheetName = slash == std::string::npos ? name : name.substr(0, slash);
    auto found = impl_->sheetsByName.find(sheetName);
    if (found == impl_->sheetsByName.end()) return std::nullopt;
    const Sprite* frame = found->second->Frame(slash == std::string::npos ? "" : std::string_view(name).substr(slash + 1));
    if (!frame) return std::nullopt;
    return *frame;
}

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

Vec2 Renderer::VisibleWorldSize() const {
    float k = impl_->PixelsPerUnit();
    return {impl_->output.width / k, impl_->output.height / k};
}

Vec2 Renderer::WorldToScreen(Vec2 world) const { return impl_->WorldToScreen(world); }

Vec2 Renderer::ScreenToWorld(Vec2 screen) const {
    float k = impl_->PixelsPerUnit();
    Vec2 c = impl_->DrawnCenter();
    return {(screen.x - impl_->output.width * 0.5f) / k + c.x, (impl_->output.height * 0.5f - screen.y) / k + c.y};
}

void Renderer::BeginFrame() {
    impl_->queue.clear();
    impl_->submitted = 0;
    impl_->worldFlushed = false;
    if (!impl_->renderer) return;
    const Color& bg = impl_->background;
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(impl_->renderer, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), ToByte(bg.a));
    SDL_RenderClear(impl_->renderer);
}

namespace {
WorldDraw Queued(WorldDraw::Kind kind, Color color, int sortLayer, int order) {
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

void Renderer::EndWorld() {
    if (impl_->renderer) impl_->Flush();
    else impl_->queue.clear();
    impl_->worldFlushed = true;
}

int Renderer::LastWorldDrawCount() const { return impl_->lastWorldDraws; }

void Renderer::DrawScreenTexture(TextureId texture, RectPixels dst, Color tint) {
    const TextureEntry* e = impl_->Entry(texture);
    if (!e) return;
    DrawScreenSprite(Sprite{texture, 0, 0, e->width, e->height}, dst, tint);
}

void Renderer::DrawScreenSprite(const Sprite& sprite, RectPixels dst, Color tint) {
    if (!impl_->worldFlushed) EndWorld();
    const TextureEntry* e = impl_->Entry(sprite.texture);
    if (!e || !impl_->renderer) return;
    SDL_SetTextureColorMod(e->texture, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(e->texture, ToByte(tint.a));
    SDL_Rect src{sprite.x, sprite.y, sprite.width, sprite.height};
    SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderCopyF(impl_->renderer, e->texture, &src, &d);
}

void Renderer::DrawScreenRect(RectPixels rect, Color color, bool filled) {
    if (!impl_->worldFlushed) EndWorld();
    if (!impl_->renderer) return;
    impl_->SetDrawColor(color);
    SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    if (filled) SDL_RenderFillRectF(impl_->renderer, &r);
    else SDL_RenderDrawRectF(impl_->renderer, &r);
}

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
    if (whyNot.empty() && !face) whyNot = std::string("not a usable font: ") + TTF_GetError();
    if (face) TTF_CloseFont(face);
    if (!whyNot.empty()) {
        font.bytes.clear();
        font.problem = file + ": " + whyNot;
    }
    return font;
}

TTF_Font* Renderer::Impl::OpenFace(const FontFile& font, int pixelSize) {
    SDL_RWops* rw = SDL_RWFromConstMem(font.bytes.data(), static_cast<int>(font.bytes.size()));
    return rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
}

std::string Renderer::FontProblem(const std::string& assetPath) { return impl_->FontFileOf(assetPath).problem; }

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

TextureId Renderer::RenderText(FontId font, const std::string& utf8, TextureId reuse) {
    bool validFont = font.Valid() && font.index < static_cast<int>(impl_->fonts.size());
    if (!validFont || utf8.empty() || !impl_->renderer) {
        ReleaseTexture(reuse);
        return {};
    }
    SDL_Surface* text = TTF_RenderUTF8_Blended_Wrapped(impl_->fonts[static_cast<size_t>(font.index)], utf8.c_str(),
                                                       SDL_Color{255, 255, 255, 255}, 0);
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
    if (const TextureEntry* e = impl_->Entry(id)) SDL_SetTextureScaleMode(e->texture, SDL_ScaleModeLinear);
    return id;
}

Image Renderer::Capture() {
    Image image;
    if (!impl_->renderer) return image;
    image.width = impl_->output.width;
    image.height = impl_->output.height;
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4) != 0) {
        impl_->log.Write(std::string("Cannot read the frame back: ") + SDL_GetError());
        return Image{};
    }
    return image;
}

void Renderer::Present() {
    if (!impl_->worldFlushed) EndWorld();
    if (impl_->renderer) SDL_RenderPresent(impl_->renderer);
}

}  // namespace platform
