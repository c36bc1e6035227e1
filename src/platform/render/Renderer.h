#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Image.h"
#include "platform/core/Math.h"
#include "platform/render/CameraShake.h"
#include "platform/render/DrawCall.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteSheet.h"

union SDL_Event;

namespace platform {

class Log;

struct RenderOptions {
    bool headless = false;  // draw into an offscreen surface of width x height, no window
    int width = 1280, height = 720;
    std::string title = "Varnok";
    bool vsync = true;
    // Desktop fullscreen (true) or a window (false) whatever the window was left as;
    // absent: as it was left, else windowed. F11 toggles it in a window.
    std::optional<bool> fullscreen;
    // Where a window's size and fullscreen are kept between runs (JSON). When set,
    // the window opens as it was left, else at the largest 16:9 size within 85% of
    // the display's usable area, and width x height are not used for it.
    std::string windowStateFile;
    std::string assetRoot;  // relative asset paths resolve against this folder; empty: as given
    // The process ends with the renderer: its window, the window's renderer and the
    // video system are left to the process's end, which takes them at once.
    bool endsWithProcess = false;
};

// Call before SDL's video starts. Where no X server answers, SDL goes on to try
// Wayland, and the Wayland library prints an error line of its own when it has no
// runtime folder to find a display in; with nothing that names a reachable Wayland
// display, and no driver chosen in SDL_VIDEODRIVER, Wayland is left out of the
// drivers SDL tries, so a run without a display draws offscreen quietly.
void PrepareVideoDrivers();

// Draws the world through an orthographic camera, then the UI in screen space, into a
// window or an offscreen surface with the same code. Knows nothing of scene objects.
//
// A frame: BeginFrame(); world draws (queued); EndWorld() sorts them by (sortLayer,
// order, submission) and draws them; screen-space draws (immediate, on top; the first
// one flushes the world if EndWorld was not called); Capture() if wanted; Present().
// Output pixels have their origin at the top-left, y down; the world has y up.
class Renderer {
public:
    static constexpr int kDebugLayer = 1 << 30;  // world lines default on top of everything

    Renderer(Log& log, const RenderOptions& options);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool Headless() const;
    SizePixels OutputSize() const;  // drawable pixels (larger than the window on high-DPI screens)
    // Window events: resize follows the new drawable size, F11 toggles fullscreen.
    // Returns whether the event was the renderer's.
    bool HandleWindowEvent(const SDL_Event& event);
    void SetFullscreen(bool fullscreen);  // headless: only recorded
    bool Fullscreen() const;
    // The window's size out of fullscreen, in screen points, and the sizes it can
    // take on this display (see RenderWindow).
    SizePixels WindowedSize() const;
    void SetWindowedSize(SizePixels size);
    std::vector<SizePixels> FittingWindowSizes() const;
    Vec2 WindowToOutput(Vec2 windowPoint) const;  // window points to output pixels

    // Pictures of the assets, read through the guarded PNG loader. A picture that
    // cannot be used gives a magenta checker placeholder and "<file>: <reason>":
    // in problem when the caller takes it (to report it), else in one log line.
    // The same path always gives the same texture (and the same problem).
    TextureId LoadTexture(const std::string& assetPath, std::string* problem = nullptr);
    TextureId CreateTexture(const Image& image);
    bool UpdateTexture(TextureId texture, const Image& image);  // the size may change
    void ReleaseTexture(TextureId texture);
    SizePixels TextureSize(TextureId texture) const;

    // Loads NAME.png and NAME.json next to it (see SpriteSheet.h) and names its sprites
    // "NAME", "NAME/N" and "NAME/frameName". Loading a sheet again returns the first load.
    // A picture or JSON that cannot be used leaves the sheet's problem set (nothing is
    // logged: the one who asked for the sheet reports it) and the whole picture one frame.
    const SpriteSheet* LoadSpriteSheet(const std::string& assetPath);
    std::optional<Sprite> FindSprite(const std::string& name) const;

    // orthographicSize: half the visible height in world units; the visible width follows
    // the output's aspect. The shake offset is added to the centre while drawing.
    void SetCamera(Vec2 center, float orthographicSize, Color background);
    Vec2 CameraCenter() const;
    float CameraSize() const;
    CameraShake& Shake();
    void UpdateShake(float seconds);  // advances the camera shake by game seconds
    float PixelsPerUnit() const;      // output pixels per world unit
    Vec2 VisibleWorldSize() const;
    // World to output pixels and back, through the camera as drawn (shake included).
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;

    void BeginFrame();  // clears to the background colour and empties the world queue

    // worldTransform is the object's world transform projected onto x-y: a negative
    // determinant mirrors the sprite, as does flipX. Shear is not drawn.
    void DrawSprite(const Sprite& sprite, const Affine2& worldTransform, Color tint = {},
                    Material material = Material::Normal, bool flipX = false, int sortLayer = 0,
                    int order = 0);
    void DrawWorldRect(Vec2 center, Vec2 size, Color color, int sortLayer = 0, int order = 0);
    void DrawWorldLine(Vec2 a, Vec2 b, Color color, int sortLayer = kDebugLayer, int order = 0);
    void EndWorld();
    int LastWorldDrawCount() const;  // world draws that reached the screen at the last flush
    // The calls into SDL since BeginFrame and the output pixels they filled. Unturned
    // world sprites are drawn as runs of their picture's non-empty cells, and what
    // opaque runs hide (the clear colour too) is not drawn at all.
    FrameFill Filled() const;
    // From the next BeginFrame on, every call of a frame is kept in into (emptied at
    // BeginFrame); null stops it.
    void RecordCalls(std::vector<DrawCall>* into);
    SDL_Renderer* Native() const;  // null when nothing can draw
    // On by default. Off: every world sprite is drawn whole and every frame is
    // cleared, the same picture with every pixel filled (a reference to compare with).
    void SetOverdrawCulling(bool on);
    // On by default where the renderer scales in software: unturned copies that SDL
    // would scale or mirror are drawn from pictures scaled once and kept (bounded, the
    // least recently used out first), pixel for pixel and trimmed to the output. Off:
    // every copy is scaled as it is drawn (a reference to compare with).
    void SetScaledCopies(bool on);
    std::size_t ScaledCopyBytes() const;  // memory the kept pictures take

    void DrawScreenTexture(TextureId texture, RectPixels dst, Color tint = {});
    void DrawScreenSprite(const Sprite& sprite, RectPixels dst, Color tint = {});
    void DrawScreenRect(RectPixels rect, Color color, bool filled = true);

    // A TrueType font at a pixel size. The file is read once (a regular file of at
    // most kMaxFontFileBytes); a font that cannot be used gives an invalid id and one
    // log line naming the file and the reason.
    FontId LoadFont(const std::string& assetPath, int pixelSize);
    // "" when the font file can be used, else "<file>: <reason>"; logs nothing.
    std::string FontProblem(const std::string& assetPath);
    static constexpr std::size_t kMaxFontFileBytes = 32 * 1024 * 1024;
    // Rasterises UTF-8 text (newlines break lines) in white, to be tinted when drawn; into
    // the texture reuse when it is valid. An empty text or an invalid font gives no texture.
    TextureId RenderText(FontId font, const std::string& utf8, TextureId reuse = {});
    // One character of a font rasterised alone, in white, kept for the renderer's life:
    // text whose characters sit inside their own advance is drawn from these pixel for
    // pixel as RenderText draws it, so a changing number allocates nothing once its
    // glyphs are kept. Asking for a digit keeps all ten. Null when the character cannot
    // be rasterised (no window, invalid font, a glyph the font lacks).
    struct Glyph {
        TextureId texture;  // invalid for a glyph with no pixels (a space)
        SizePixels size;
        int advance = 0;
        bool inCell = false;           // its pixels lie within [0, advance)
        int clearX = -1, clearY = -1;  // one of its fully transparent pixels (-1: none)
        std::uint8_t keptTints = 0;    // the tintings (bit 1 << SpriteBatch::Tinting) kept
    };
    const Glyph* GlyphOf(FontId font, char32_t character);
    // Draws a kept glyph into dst, tinted. The first draw of a digit in a tinting keeps
    // the pictures all ten digits are drawn from in it, so the next value of a number
    // allocates nothing either.
    void DrawGlyph(FontId font, char32_t character, RectPixels dst, Color tint);
    // Pixels added between two characters of a font (0 without a font).
    int Kerning(FontId font, char32_t first, char32_t second);

    // The current frame as RGBA8, read back before Present.
    Image Capture();
    void Present();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
