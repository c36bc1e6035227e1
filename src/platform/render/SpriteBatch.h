#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/CameraShake.h"
#include "platform/render/DrawCall.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Sprite.h"

namespace platform {

class RenderWindow;
class TextureCache;
struct CellRun;
struct TextureEntry;

// A queued world draw: a sprite, a rect or a line.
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

// The world's draws of a frame, through the camera: queued, sorted back to front,
// unturned sprites cut into runs of their pictures' cells that hold something,
// what opaque runs hide left out (the clear colour too), the rest drawn. Every
// call into SDL that draws, the screen's too, goes through it, so a frame's calls
// are counted and can be recorded.
class SpriteBatch {
public:
    SpriteBatch(const RenderWindow& window, TextureCache& textures);
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    void SetCamera(Vec2 center, float orthographicSize, Color background);
    Vec2 CameraCenter() const { return cameraCenter_; }
    float CameraSize() const { return cameraSize_; }
    CameraShake& Shake() { return shake_; }
    float PixelsPerUnit() const;
    Vec2 VisibleWorldSize() const;
    Vec2 WorldToScreen(Vec2 p) const;
    Vec2 ScreenToWorld(Vec2 screen) const;

    void Begin();
    void Enqueue(WorldDraw d);
    // Draws the queue (or drops it when nothing can draw); the screen's draws follow.
    void EndWorld();
    bool WorldFlushed() const { return worldFlushed_; }
    int LastWorldDrawCount() const { return lastWorldDraws_; }
    FrameFill Filled() const { return filled_; }
    void RecordCalls(std::vector<DrawCall>* into) { recording_ = into; }
    void SetOverdrawCulling(bool on) { culling_ = on; }

    void DrawScreenSprite(const Sprite& sprite, RectPixels dst, Color tint);
    // Makes the pre-scaled picture that a screen copy of the sprite at its own size in this
    // tint is drawn from, so that its first draw allocates nothing. With one of the sprite's
    // fully transparent pixels given (texture pixels; negative: none), the picture and the
    // sprite are also blitted once onto the output through that pixel, which leaves the
    // output as it was: SDL maps a texture to the output, with an allocation, the first time
    // it is blitted there and again after it was blitted elsewhere (into its picture).
    void KeepScreenCopy(const Sprite& sprite, Color tint, int clearX = -1, int clearY = -1);
    // Which of the colour (1) and the alpha (2) a tint changes.
    static std::uint8_t Tinting(Color tint);
    void DrawScreenRect(RectPixels rect, Color color, bool filled);

private:
    // A piece of a queued world draw, in output pixels: a whole sprite, a run of a
    // sprite's cells, a rect or a line. Opaque pieces hide the pieces behind them.
    struct Piece {
        std::uint32_t draw = 0;              // index into the sorted queue
        SDL_Rect src{0, 0, 0, 0};            // texture pixels (sprite runs)
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // output pixels (sprite runs)
        bool run = false;                    // a run of cells, unturned; else the draw as a whole
        bool opaque = false;
        bool culled = false;
        bool flip = false;
        float originY = 0, unitY = 0;  // output row of texture row r: round(originY + r * unitY)
        float originX = 0,
              stepX = 0;  // output column of texture column c (negative step: mirrored)
        std::uint32_t firstBand = 0, bands = 0;  // in bands_; none: drawn whole
        int RowAt(int r) const { return RoundHalfAway(originY + static_cast<float>(r) * unitY); }
        int ColumnAt(int c) const { return RoundHalfAway(originX + static_cast<float>(c) * stepX); }
    };
    // Part of a large run that shows: output rows [y0, y1), columns [x0, x1). A run with
    // bands draws only them, each cut 1:1 from the picture the whole run is drawn from,
    // so the pixels that show are the ones the whole run gives.
    struct Band {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // A span of output columns [from, to) in one output row that opaque pieces cover.
    struct Span {
        int from = 0, to = 0;
    };
    // What opaque pieces cover of one output row: a few spans, apart and in order. When
    // a piece would make one too many, the narrowest goes: what is hidden is only ever
    // under-counted, so nothing that shows is left out.
    struct RowCover {
        static constexpr int kSpans = 6;
        Span spans[kSpans];
        int count = 0;
        bool Hides(int x0, int x1) const;
        int FirstShown(int x) const;  // the first column from x on that no span covers
        int LastShown(int x) const;   // one past the last column before x that no span covers
        void Add(int x0, int x1);
        void KeepCommon(const RowCover& other);          // only what both cover
        static int Narrowest(const Span* spans, int n);  // the index of the narrowest
    };

    SizePixels Output() const;
    Vec2 DrawnCenter() const { return cameraCenter_ + shake_.Offset(); }
    void Note(const DrawCall& call, double pixels);
    double ClippedArea(float x, float y, float w, float h) const;
    void Copy(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, double angle,
              const SDL_FPoint& center, bool flip, Color tint);
    void Blit(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, double angle,
              const SDL_FPoint& center, bool flip, Color tint);
    void BlitClearPixel(SDL_Texture* t, int x, int y, Color tint);
    bool CopyPrescaled(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, bool flip,
                       Color tint);
    void Rect(DrawCall::Kind kind, const SDL_FRect& r, Color color);
    void Clear();
    void SetDrawColor(Color c);
    void Flush();
    bool HideCovered();
    void Show(Piece& p, int x0, int top, int x1, int bottom);
    void SplitIntoBands(Piece& p, int x0, int y0, int x1, int y1);
    static void TrimRows(Piece& p, int y0, int y1);
    static void TrimColumns(Piece& p, int x0, int x1);
    bool OffScreen(float minX, float minY, float maxX, float maxY) const;
    bool Place(const WorldDraw& d, SDL_FRect& dst, SDL_FPoint& center, double& angle,
               bool& flip) const;
    SDL_Texture* TextureFor(const WorldDraw& d);
    bool DrawQueuedSprite(const WorldDraw& d);
    bool CutIntoRuns(std::uint32_t i);
    const std::vector<CellRun>& RunsOf(TextureEntry& e, const Sprite& s, bool solid);
    void DrawRun(const WorldDraw& d, const Piece& p);
    void DrawBands(SDL_Texture* t, const WorldDraw& d, const Piece& p);
    bool DrawQueuedRect(const WorldDraw& d);
    void DrawQueuedLine(const WorldDraw& d);

    const RenderWindow& window_;
    TextureCache& textures_;
    SDL_Renderer* renderer_;

    Vec2 cameraCenter_{0, 0};
    float cameraSize_ = 5;
    Color background_{0, 0, 0, 1};
    CameraShake shake_;

    std::vector<WorldDraw> queue_;
    std::uint32_t submitted_ = 0;
    bool worldFlushed_ = false;
    bool clearPending_ = false;
    bool culling_ = true;
    int lastWorldDraws_ = 0;
    std::vector<Piece> pieces_;
    std::vector<size_t> open_, nextOpen_;  // runs of the cell row above, to join
    std::vector<CellRun> scratchRuns_;     // of a small sprite
    std::vector<Span> spans_;              // per output row: where runs are cut
    std::vector<RowCover> covered_;        // per output row: what of them shows
    std::vector<Band> bands_;              // of the frame's large runs
    FrameFill filled_;
    std::vector<DrawCall>* recording_ = nullptr;
    SizePixels scaledFor_{0, 0};  // the output size the pre-scaled copies were made for
};

}  // namespace platform
