/*
 * Carries out the renderer's public calls by handing them to the parts held in Impl: the window,
 * the font and texture caches and the sprite batch. World draws become WorldDraw records queued in
 * the batch, while screen draws go to it directly. Text and single glyphs are rasterised in white
 * through SDL_ttf into textures, which are then drawn like other pictures with a tint. Capture and
 * Present first flush a world that is still queued, so neither depends on the caller having called
 * EndWorld.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/FontCache.h"
#include "platform/render/RenderWindow.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/TextureCache.h"

namespace platform {

namespace {
// Multiplies red, green and blue and leaves alpha as it is.
constexpr float kShadeBrightness = 0.45f;  // of the Shade material
}  // namespace

// The parts, made in this order and gone in the reverse: what draws with the
// window's renderer goes before it.
struct Renderer::Impl {
    Log& log;
    RenderWindow window;
    FontCache fonts;
    TextureCache textures;
    SpriteBatch batch;
    // Entries stay at their address when others are added, which Rasterise and its callers rely
    // on: they hold pointers to glyphs while more are put in.
    std::unordered_map<std::uint64_t, Glyph> glyphs;  // by font index and character

    // Finds the kept glyph or makes it. A null result is not kept, so the next call for that
    // character tries again.
    Glyph* Rasterise(FontId font, char32_t character);

    // Native() may be null when nothing can draw; the texture cache is then built with null, and
    // the text methods here test for it themselves.
    Impl(Log& l, const RenderOptions& o)
        : log(l),
          window(l, o),
          fonts(l, o.assetRoot, Renderer::kMaxFontFileBytes),
          textures(l, window.Native(), o.assetRoot),
          batch(window, textures) {}
};

// Leaves SDL's choice alone when the environment names a driver or a way to a Wayland display;
// otherwise hands SDL a list of its own drivers in their usual order, with some taken out. For
// example x11, wayland, KMSDRM, dummy becomes "x11,KMSDRM".
void PrepareVideoDrivers() {
    // A variable that is there but empty counts as not set.
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // WAYLAND_SOCKET passes an already open connection, and a WAYLAND_DISPLAY starting with '/' is
    // a full socket path. A plain name such as "wayland-0" is looked up in XDG_RUNTIME_DIR, so it
    // alone is not enough to return here.
    if (set("SDL_VIDEODRIVER") || set("WAYLAND_SOCKET") || (display && display[0] == '/') ||
        (runtime && runtime[0] == '/'))
        return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "wayland" || name == "dummy" || name == "evdev")
            continue;  // the last two only on request
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    // With no driver left over the hint is not touched, and SDL chooses as it would have.
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

Renderer::Renderer(Log& log, const RenderOptions& options)
    : impl_(std::make_unique<Impl>(log, options)) {}

// Defaulted here, not in the header, because unique_ptr needs the complete Impl to delete it.
Renderer::~Renderer() = default;

bool Renderer::Headless() const {
    return impl_->window.Headless();
}
SizePixels Renderer::OutputSize() const {
    return impl_->window.Output();
}
bool Renderer::HandleWindowEvent(const SDL_Event& event) {
    return impl_->window.HandleEvent(event);
}
void Renderer::SetFullscreen(bool fullscreen) {
    impl_->window.SetFullscreen(fullscreen);
}
bool Renderer::Fullscreen() const {
    return impl_->window.Fullscreen();
}
SizePixels Renderer::WindowedSize() const {
    return impl_->window.WindowedSize();
}
void Renderer::SetWindowedSize(SizePixels size) {
    impl_->window.SetWindowedSize(size);
}
std::vector<SizePixels> Renderer::FittingWindowSizes() const {
    return impl_->window.FittingSizes();
}
Vec2 Renderer::WindowToOutput(Vec2 p) const {
    return impl_->window.WindowToOutput(p);
}

TextureId Renderer::LoadTexture(const std::string& assetPath, std::string* problem) {
    return impl_->textures.Load(assetPath, problem);
}
TextureId Renderer::CreateTexture(const Image& image) {
    return impl_->textures.Create(image);
}
bool Renderer::UpdateTexture(TextureId texture, const Image& image) {
    return impl_->textures.Update(texture, image);
}
void Renderer::ReleaseTexture(TextureId texture) {
    impl_->textures.Release(texture);
}
SizePixels Renderer::TextureSize(TextureId texture) const {
    return impl_->textures.Size(texture);
}
const SpriteSheet* Renderer::LoadSpriteSheet(const std::string& assetPath) {
    return impl_->textures.LoadSheet(assetPath);
}
std::optional<Sprite> Renderer::FindSprite(const std::string& name) const {
    return impl_->textures.FindSprite(name);
}

void Renderer::SetCamera(Vec2 center, float orthographicSize, Color background) {
    impl_->batch.SetCamera(center, orthographicSize, background);
}
Vec2 Renderer::CameraCenter() const {
    return impl_->batch.CameraCenter();
}
float Renderer::CameraSize() const {
    return impl_->batch.CameraSize();
}
CameraShake& Renderer::Shake() {
    return impl_->batch.Shake();
}
void Renderer::UpdateShake(float seconds) {
    impl_->batch.Shake().Update(seconds);
}
float Renderer::PixelsPerUnit() const {
    return impl_->batch.PixelsPerUnit();
}
Vec2 Renderer::VisibleWorldSize() const {
    return impl_->batch.VisibleWorldSize();
}
Vec2 Renderer::WorldToScreen(Vec2 world) const {
    return impl_->batch.WorldToScreen(world);
}
Vec2 Renderer::ScreenToWorld(Vec2 screen) const {
    return impl_->batch.ScreenToWorld(screen);
}

void Renderer::BeginFrame() {
    impl_->batch.Begin();
}

namespace {
// Fills what every kind of world draw shares. The rest is value-initialised, so a caller sets only
// the fields its kind uses.
WorldDraw Queued(WorldDraw::Kind kind, Color color, int sortLayer, int order) {
    WorldDraw d{};
    d.kind = kind;
    d.color = color;
    d.sortLayer = sortLayer;
    d.order = order;
    return d;
}
}  // namespace

void Renderer::DrawSprite(const Sprite& sprite, const Affine2& worldTransform, Color tint,
                          Material material, bool flipX, int sortLayer, int order) {
    // An invalid sprite queues nothing, so it takes no place in the submission order.
    if (!sprite.Valid()) return;
    WorldDraw d = Queued(WorldDraw::Kind::Sprite, tint, sortLayer, order);
    d.sprite = sprite;
    d.transform = worldTransform;
    d.material = material;
    // The darkening is worked into the tint before queueing, so it multiplies with the caller's
    // colour: white keeps 45% of each colour channel, and a half-bright tint 22.5%.
    if (material == Material::Shade) {  // the picture darkened: a tint towards black
        d.color.r *= kShadeBrightness;
        d.color.g *= kShadeBrightness;
        d.color.b *= kShadeBrightness;
    }
    d.flipX = flipX;
    impl_->batch.Enqueue(d);
}

// For this kind a is the centre and b the full size, not two corners.
void Renderer::DrawWorldRect(Vec2 center, Vec2 size, Color color, int sortLayer, int order) {
    WorldDraw d = Queued(WorldDraw::Kind::Rect, color, sortLayer, order);
    d.a = center;
    d.b = size;
    impl_->batch.Enqueue(d);
}

// For this kind a and b are the two end points, in world units.
void Renderer::DrawWorldLine(Vec2 a, Vec2 b, Color color, int sortLayer, int order) {
    WorldDraw d = Queued(WorldDraw::Kind::Line, color, sortLayer, order);
    d.a = a;
    d.b = b;
    impl_->batch.Enqueue(d);
}

void Renderer::EndWorld() {
    impl_->batch.EndWorld();
}
int Renderer::LastWorldDrawCount() const {
    return impl_->batch.LastWorldDrawCount();
}
FrameFill Renderer::Filled() const {
    return impl_->batch.Filled();
}
void Renderer::RecordCalls(std::vector<DrawCall>* into) {
    impl_->batch.RecordCalls(into);
}
SDL_Renderer* Renderer::Native() const {
    return impl_->window.Native();
}
void Renderer::SetOverdrawCulling(bool on) {
    impl_->batch.SetOverdrawCulling(on);
}

// Only flips the switch: copies already kept are not freed by turning it off, so ScaledCopyBytes
// does not fall because of it.
void Renderer::SetScaledCopies(bool on) {
    impl_->textures.Scaled().SetEnabled(on);
}
std::size_t Renderer::ScaledCopyBytes() const {
    return impl_->textures.Scaled().Bytes();
}

// Draws the whole texture as a sprite that starts at 0, 0 and has the entry's size. An id without
// an entry draws nothing.
void Renderer::DrawScreenTexture(TextureId texture, RectPixels dst, Color tint) {
    const TextureEntry* e = impl_->textures.Entry(texture);
    if (!e) return;
    DrawScreenSprite(Sprite{texture, 0, 0, e->width, e->height}, dst, tint);
}

void Renderer::DrawScreenSprite(const Sprite& sprite, RectPixels dst, Color tint) {
    impl_->batch.DrawScreenSprite(sprite, dst, tint);
}

void Renderer::DrawScreenRect(RectPixels rect, Color color, bool filled) {
    impl_->batch.DrawScreenRect(rect, color, filled);
}

std::string Renderer::FontProblem(const std::string& assetPath) {
    return impl_->fonts.Problem(assetPath);
}
FontId Renderer::LoadFont(const std::string& assetPath, int pixelSize) {
    return impl_->fonts.Load(assetPath, pixelSize);
}

// Takes over reuse whatever happens: it is refilled, or released when there is nothing to draw or
// rasterising fails. The caller must therefore replace its old id with the returned one, which is
// invalid in those last cases.
TextureId Renderer::RenderText(FontId font, const std::string& utf8, TextureId reuse) {
    TTF_Font* face = impl_->fonts.Face(font);
    if (!face || utf8.empty() || !impl_->window.Native()) {
        ReleaseTexture(reuse);
        return {};
    }
    // A wrap width of 0 breaks lines at newlines only. The surface is then converted so its bytes
    // lie in the order R, G, B, A, and both surfaces are freed by this method.
    SDL_Surface* text =
        TTF_RenderUTF8_Blended_Wrapped(face, utf8.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    SDL_Surface* rgba = text ? SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (text) SDL_FreeSurface(text);
    if (!rgba) {
        // SDL_ttf shares SDL's error text, so this also reports a failed conversion.
        impl_->log.Write(std::string("Cannot render text: ") + TTF_GetError());
        ReleaseTexture(reuse);
        return {};
    }
    // A reuse that still has an entry is refilled and keeps its id; an invalid or released one
    // gets a new texture instead.
    TextureId id = reuse;
    if (impl_->textures.Entry(reuse))
        impl_->textures.Fill(reuse, rgba, false);
    else
        id = impl_->textures.Create(rgba, false);
    SDL_FreeSurface(rgba);
    // Looked up again because the entry may be new, or missing if creation failed. Linear
    // filtering smooths text drawn at another size.
    if (const TextureEntry* e = impl_->textures.Entry(id))
        SDL_SetTextureScaleMode(e->texture, SDL_ScaleModeLinear);
    return id;
}

Renderer::Glyph* Renderer::Impl::Rasterise(FontId font, char32_t character) {
    // The font takes the upper 32 bits and the character the lower 32, so no two pairs share a
    // key: font 2 with 'A' (65) gives 0x200000041.
    const std::uint64_t key = (static_cast<std::uint64_t>(font.index) << 32) | character;
    if (auto found = glyphs.find(key); found != glyphs.end()) return &found->second;
    TTF_Font* face = fonts.Face(font);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    // The face is tested first, since the SDL_ttf calls after it need one.
    if (!face || !window.Native() || !TTF_GlyphIsProvided32(face, character) ||
        TTF_GlyphMetrics32(face, character, &minX, &maxX, &minY, &maxY, &advance) != 0)
        return nullptr;
    Glyph glyph;
    glyph.advance = advance;
    // With an advance of 10, pixels from 1 to 9 are in the cell; a minX of -1 or a maxX of 11 is
    // not, as such a glyph reaches into its neighbour's space.
    glyph.inCell = minX >= 0 && maxX <= advance;
    SDL_Surface* pixels = TTF_RenderGlyph32_Blended(face, character, SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba =
        pixels ? SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (pixels) SDL_FreeSurface(pixels);
    if (rgba) {
        const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
        // Looks row by row for the first pixel whose alpha, the fourth byte, is 0. Rows are
        // stepped by pitch as they may be padded: with a pitch of 40, pixel (2, 1) has its alpha
        // at 40 + 8 + 3 = 51. The outer loop ends once clearX is set; a glyph with no such pixel
        // keeps -1.
        for (int y = 0; y < rgba->h && glyph.clearX < 0; ++y)
            for (int x = 0; x < rgba->w; ++x)
                if (bytes[static_cast<size_t>(y) * rgba->pitch + static_cast<size_t>(x) * 4 + 3] ==
                    0) {
                    glyph.clearX = x, glyph.clearY = y;
                    break;
                }
        glyph.texture = textures.Create(rgba, false);
        SDL_FreeSurface(rgba);
        if (const TextureEntry* e = textures.Entry(glyph.texture)) {
            SDL_SetTextureScaleMode(e->texture, SDL_ScaleModeLinear);
            glyph.size = SizePixels{e->width, e->height};
        }
    }
    // A glyph without a texture is kept too, so its advance is known and it is not rasterised
    // again.
    return &glyphs.emplace(key, glyph).first->second;
}

const Renderer::Glyph* Renderer::GlyphOf(FontId font, char32_t character) {
    // A digit the font lacks does not stop the others. The last call then finds the wanted digit
    // already kept, or gives null if it is missing.
    if (character >= U'0' && character <= U'9')
        for (char32_t digit = U'0'; digit <= U'9'; ++digit) impl_->Rasterise(font, digit);
    return impl_->Rasterise(font, character);
}

void Renderer::DrawGlyph(FontId font, char32_t character, RectPixels dst, Color tint) {
    Glyph* glyph = impl_->Rasterise(font, character);
    if (!glyph || !glyph->texture.Valid()) return;
    // Each tinting has one bit in keptTints: tinting 2, for example, is bit value 4.
    const auto bit = static_cast<std::uint8_t>(1u << SpriteBatch::Tinting(tint));
    if (!(glyph->keptTints & bit)) {
        const bool digit = character >= U'0' && character <= U'9';
        // For '7' this runs from '0' to '9', for 'A' over 'A' alone. The drawn glyph is always in
        // the range, so its bit gets set and later draws in this tinting skip the loop.
        for (char32_t c = digit ? U'0' : character; c <= (digit ? U'9' : character); ++c)
            if (Glyph* g = impl_->Rasterise(font, c); g && !(g->keptTints & bit)) {
                // Set before the texture is tested, so a glyph without pixels is marked as done as
                // well.
                g->keptTints |= bit;
                if (g->texture.Valid())
                    impl_->batch.KeepScreenCopy(
                        Sprite{g->texture, 0, 0, g->size.width, g->size.height}, tint, g->clearX,
                        g->clearY);
            }
    }
    DrawScreenTexture(glyph->texture, dst, tint);
}

int Renderer::Kerning(FontId font, char32_t first, char32_t second) {
    TTF_Font* face = impl_->fonts.Face(font);
    return face ? TTF_GetFontKerningSizeGlyphs32(face, first, second) : 0;
}

Image Renderer::Capture() {
    Image image;
    SDL_Renderer* renderer = impl_->window.Native();
    // Without a renderer the result is an empty image.
    if (!renderer) return image;
    // Queued world draws are not in the target yet, so reading now would miss them.
    if (!impl_->batch.WorldFlushed()) EndWorld();
    SizePixels output = impl_->window.Output();
    image.width = output.width;
    image.height = output.height;
    // Widened before multiplying, so the product is not worked out in int. A 1280 x 720 frame
    // takes 3,686,400 bytes, in rows without padding, which is why the pitch below is width * 4.
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             image.width * 4) != 0) {
        impl_->log.Write(std::string("Cannot read the frame back: ") + SDL_GetError());
        // A failed read gives an empty image, not one with the right size and meaningless pixels.
        return Image{};
    }
    return image;
}

void Renderer::Present() {
    // Flushes even when there is no renderer to present with.
    if (!impl_->batch.WorldFlushed()) EndWorld();
    if (SDL_Renderer* renderer = impl_->window.Native()) SDL_RenderPresent(renderer);
}

}  // namespace platform
