#include "platform/render/SpriteBatch.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderWindow.h"
#include "platform/render/TextureCache.h"

namespace platform {

namespace {
Uint8 ToByte(float c) {
    return static_cast<Uint8>(RoundHalfAway(Clamp(c, 0, 1) * 255));
}
}  // namespace

SpriteBatch::SpriteBatch(const RenderWindow& window, TextureCache& textures)
    : window_(window), textures_(textures), renderer_(window.Native()) {
    queue_.reserve(1024);
}

SizePixels SpriteBatch::Output() const {
    return window_.Output();
}

float SpriteBatch::PixelsPerUnit() const {
    return Output().height / (2 * std::max(cameraSize_, 1e-4f));
}

Vec2 SpriteBatch::WorldToScreen(Vec2 p) const {
    float k = PixelsPerUnit();
    Vec2 c = DrawnCenter();
    return {(p.x - c.x) * k + Output().width * 0.5f, Output().height * 0.5f - (p.y - c.y) * k};
}

Vec2 SpriteBatch::ScreenToWorld(Vec2 screen) const {
    float k = PixelsPerUnit();
    Vec2 c = DrawnCenter();
    return {(screen.x - Output().width * 0.5f) / k + c.x,
            (Output().height * 0.5f - screen.y) / k + c.y};
}

Vec2 SpriteBatch::VisibleWorldSize() const {
    float k = PixelsPerUnit();
    return {Output().width / k, Output().height / k};
}

void SpriteBatch::SetCamera(Vec2 center, float orthographicSize, Color background) {
    cameraCenter_ = center;
    cameraSize_ = std::max(orthographicSize, 1e-4f);
    background_ = background;
}

void SpriteBatch::Begin() {
    queue_.clear();
    submitted_ = 0;
    worldFlushed_ = false;
    filled_ = {};
    if (recording_) recording_->clear();
    const SizePixels output = Output();
    if (output.width != scaledFor_.width || output.height != scaledFor_.height) {
        textures_.Scaled().Flush();  // every scale changed with the output's size
        scaledFor_ = output;
    }
    textures_.Scaled().BeginFrame();
    // The clear waits for the world's flush, which leaves it out when nothing of it would show.
    clearPending_ = renderer_ != nullptr;
}

void SpriteBatch::Enqueue(WorldDraw d) {
    d.index = submitted_++;
    queue_.push_back(d);
}

void SpriteBatch::EndWorld() {
    if (renderer_)
        Flush();
    else
        queue_.clear();
    worldFlushed_ = true;
}

void SpriteBatch::DrawScreenSprite(const Sprite& sprite, RectPixels dst, Color tint) {
    if (!worldFlushed_) EndWorld();
    const TextureEntry* e = textures_.Entry(sprite.texture);
    if (!e || !renderer_) return;
    Copy(e->texture, SDL_Rect{sprite.x, sprite.y, sprite.width, sprite.height},
         SDL_FRect{dst.x, dst.y, dst.w, dst.h}, 0, SDL_FPoint{0, 0}, false, tint);
}

void SpriteBatch::KeepScreenCopy(const Sprite& sprite, Color tint, int clearX, int clearY) {
    ScaledCopies& scaled = textures_.Scaled();
    const TextureEntry* e = textures_.Entry(sprite.texture);
    if (!e || !renderer_) return;
    const bool clear = clearX >= sprite.x && clearX < sprite.x + sprite.width &&
                       clearY >= sprite.y && clearY < sprite.y + sprite.height;
    if (scaled.Available() && Tinting(tint) != 0) {
        SDL_Texture* picture =
            scaled.Find(e->texture, SDL_Rect{sprite.x, sprite.y, sprite.width, sprite.height},
                        sprite.width, sprite.height, false, Tinting(tint));
        if (picture && clear) BlitClearPixel(picture, clearX - sprite.x, clearY - sprite.y, tint);
    }
    if (clear) BlitClearPixel(e->texture, clearX, clearY, Color{1, 1, 1, 1});
}

// Not counted as a draw: a transparent pixel blended onto the output changes nothing.
void SpriteBatch::BlitClearPixel(SDL_Texture* t, int x, int y, Color tint) {
    SDL_SetTextureColorMod(t, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(t, ToByte(tint.a));
    const SDL_Rect src{x, y, 1, 1}, dst{0, 0, 1, 1};
    SDL_RenderCopy(renderer_, t, &src, &dst);
}

std::uint8_t SpriteBatch::Tinting(Color tint) {
    std::uint8_t tinting = (ToByte(tint.r) & ToByte(tint.g) & ToByte(tint.b)) != 255 ? 1 : 0;
    tinting |= ToByte(tint.a) != 255 ? 2 : 0;
    return tinting;
}

void SpriteBatch::DrawScreenRect(RectPixels rect, Color color, bool filled) {
    if (!worldFlushed_) EndWorld();
    if (!renderer_) return;
    Rect(filled ? DrawCall::Kind::FillRect : DrawCall::Kind::OutlineRect,
         SDL_FRect{rect.x, rect.y, rect.w, rect.h}, color);
}

void SpriteBatch::Note(const DrawCall& call, double pixels) {
    ++filled_.calls;
    filled_.pixels += pixels;
    if (recording_) recording_->push_back(call);
}

double SpriteBatch::ClippedArea(float x, float y, float w, float h) const {
    float x0 = std::max(x, 0.0f), y0 = std::max(y, 0.0f);
    float x1 = std::min(x + w, static_cast<float>(Output().width)),
          y1 = std::min(y + h, static_cast<float>(Output().height));
    return x1 > x0 && y1 > y0 ? static_cast<double>(x1 - x0) * (y1 - y0) : 0;
}

void SpriteBatch::Copy(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, double angle,
                       const SDL_FPoint& center, bool flip, Color tint) {
    if (angle == 0 && CopyPrescaled(t, src, dst, flip, tint)) return;
    Blit(t, src, dst, angle, center, flip, tint);
}

void SpriteBatch::Blit(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, double angle,
                       const SDL_FPoint& center, bool flip, Color tint) {
    DrawCall call;
    call.kind = DrawCall::Kind::Copy;
    call.texture = t;
    call.src[0] = src.x, call.src[1] = src.y, call.src[2] = src.w, call.src[3] = src.h;
    call.dst[0] = dst.x, call.dst[1] = dst.y, call.dst[2] = dst.w, call.dst[3] = dst.h;
    call.angle = angle;
    call.center[0] = center.x, call.center[1] = center.y;
    call.flipX = flip;
    call.rgba[0] = ToByte(tint.r), call.rgba[1] = ToByte(tint.g), call.rgba[2] = ToByte(tint.b),
    call.rgba[3] = ToByte(tint.a);
    SDL_SetTextureColorMod(t, call.rgba[0], call.rgba[1], call.rgba[2]);
    SDL_SetTextureAlphaMod(t, call.rgba[3]);
    // SDL's software renderer copies a turned or mirrored copy through surfaces of its
    // own, made for each copy; an upright one it blits straight.
    if (angle == 0 && !flip)
        SDL_RenderCopyF(renderer_, t, &src, &dst);
    else
        SDL_RenderCopyExF(renderer_, t, &src, &dst, angle, &center,
                          flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    Note(call, ClippedArea(dst.x, dst.y, dst.w, dst.h));
}

// An unturned copy onto whole output pixels that SDL would scale, mirror or tint is
// drawn from its pre-scaled picture instead, pixel for pixel and only the part
// inside the output. False when it is drawn as it is.
bool SpriteBatch::CopyPrescaled(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst,
                                bool flip, Color tint) {
    ScaledCopies& scaled = textures_.Scaled();
    if (!scaled.Available()) return false;
    const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y), w = static_cast<int>(dst.w),
              h = static_cast<int>(dst.h);
    if (static_cast<float>(x) != dst.x || static_cast<float>(y) != dst.y ||
        static_cast<float>(w) != dst.w || static_cast<float>(h) != dst.h)
        return false;
    const std::uint8_t tinting = Tinting(tint);
    // SDL copies and clips an untinted upright copy of the same size exactly.
    if (w == src.w && h == src.h && !flip && tinting == 0) return false;
    const SizePixels output = Output();
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, output.width), y1 = std::min(y + h, output.height);
    if (x0 >= x1 || y0 >= y1) return true;  // nothing of it shows
    SDL_Texture* picture = scaled.Find(t, src, w, h, flip, tinting);
    if (!picture) return false;
    Blit(picture, SDL_Rect{x0 - x, y0 - y, x1 - x0, y1 - y0},
         SDL_FRect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                   static_cast<float>(y1 - y0)},
         0, SDL_FPoint{0, 0}, false, tint);
    return true;
}

void SpriteBatch::Rect(DrawCall::Kind kind, const SDL_FRect& r, Color color) {
    DrawCall call;
    call.kind = kind;
    call.dst[0] = r.x, call.dst[1] = r.y, call.dst[2] = r.w, call.dst[3] = r.h;
    call.rgba[0] = ToByte(color.r), call.rgba[1] = ToByte(color.g), call.rgba[2] = ToByte(color.b),
    call.rgba[3] = ToByte(color.a);
    SetDrawColor(color);
    double pixels = 0;
    if (kind == DrawCall::Kind::FillRect) {
        SDL_RenderFillRectF(renderer_, &r);
        pixels = ClippedArea(r.x, r.y, r.w, r.h);
    } else if (kind == DrawCall::Kind::OutlineRect) {
        SDL_RenderDrawRectF(renderer_, &r);
        pixels = 2 * (std::fabs(r.w) + std::fabs(r.h));
    } else {
        SDL_RenderDrawLineF(renderer_, r.x, r.y, r.w, r.h);
        pixels = std::max(std::fabs(r.w - r.x), std::fabs(r.h - r.y)) + 1;
    }
    Note(call, pixels);
}

void SpriteBatch::Clear() {
    DrawCall call;
    call.kind = DrawCall::Kind::Clear;
    call.blend = false;
    call.rgba[0] = ToByte(background_.r), call.rgba[1] = ToByte(background_.g),
    call.rgba[2] = ToByte(background_.b), call.rgba[3] = ToByte(background_.a);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, call.rgba[0], call.rgba[1], call.rgba[2], call.rgba[3]);
    SDL_RenderClear(renderer_);
    Note(call, static_cast<double>(Output().width) * Output().height);
}

// Sorts the queue back to front, cuts unturned sprites into runs of cells that
// hold something, leaves out what opaque runs in front hide (the clear too, when
// nothing of it shows), then draws the rest.
void SpriteBatch::Flush() {
    worldFlushed_ = true;
    std::sort(queue_.begin(), queue_.end(), [](const WorldDraw& l, const WorldDraw& r) {
        if (l.sortLayer != r.sortLayer) return l.sortLayer < r.sortLayer;
        if (l.order != r.order) return l.order < r.order;
        return l.index < r.index;
    });
    pieces_.clear();
    bands_.clear();
    for (std::uint32_t i = 0; i < queue_.size(); ++i) {
        const WorldDraw& d = queue_[i];
        if (!culling_ || d.kind != WorldDraw::Kind::Sprite || !CutIntoRuns(i)) {
            Piece whole;
            whole.draw = i;
            pieces_.push_back(whole);
        }
    }
    bool clear = !culling_ || HideCovered();
    if (clearPending_ && clear) Clear();
    clearPending_ = false;
    lastWorldDraws_ = 0;
    std::uint32_t lastCounted = UINT32_MAX;
    for (const Piece& p : pieces_) {
        if (p.culled) continue;
        const WorldDraw& d = queue_[p.draw];
        bool drawn = true;
        if (p.run)
            DrawRun(d, p);
        else if (d.kind == WorldDraw::Kind::Sprite)
            drawn = DrawQueuedSprite(d);
        else if (d.kind == WorldDraw::Kind::Rect)
            drawn = DrawQueuedRect(d);
        else
            DrawQueuedLine(d);
        if (drawn && p.draw != lastCounted) ++lastWorldDraws_, lastCounted = p.draw;
    }
    queue_.clear();
}

// Marks the pieces that opaque pieces in front of them hide, and trims the rows
// hidden at a run's top and bottom, then the columns hidden at its sides, to whole
// texture pixels: that fixes the part of the texture a run is drawn from, and so its
// picture. What is hidden is kept per output row as one span of columns for that (a
// run cut elsewhere would be scaled from another part, its texels a pixel apart), and
// as a few spans for what of the run shows, which is all it draws. Returns whether any
// of the output still shows the clear colour.
bool SpriteBatch::HideCovered() {
    const int W = Output().width, H = Output().height;
    spans_.assign(static_cast<size_t>(H), Span{});
    covered_.assign(static_cast<size_t>(H), RowCover{});
    auto hidden = [&](int y, int x0, int x1) {
        const Span& s = spans_[static_cast<size_t>(y)];
        return s.from <= x0 && x1 <= s.to;
    };
    for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it) {
        Piece& p = *it;
        if (!p.run) continue;
        const int x0 = std::max(p.x0, 0), x1 = std::min(p.x1, W);
        const int top = std::max(p.y0, 0), bottom = std::min(p.y1, H);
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
            for (int y = y0; y < y1 && left > x0; ++y) {
                const Span& s = spans_[static_cast<size_t>(y)];
                left = std::min(left, s.from <= x0 ? std::max(s.to, x0) : x0);
            }
            for (int y = y0; y < y1 && right < x1; ++y) {
                const Span& s = spans_[static_cast<size_t>(y)];
                right = std::max(right, s.to >= x1 ? std::min(s.from, x1) : x1);
            }
            if (left >= right) {
                p.culled = true;
            } else {
                if (left > x0 || right < x1) TrimColumns(p, left, right);
                Show(p, x0, top, x1, bottom);
            }
        }
        if (!p.opaque) continue;
        for (int y = top; y < bottom; ++y) {
            Span& s = spans_[static_cast<size_t>(y)];
            if (s.from >= s.to)
                s = {x0, x1};
            else if (x0 <= s.to && x1 >= s.from)
                s = {std::min(s.from, x0), std::max(s.to, x1)};
            else if (x1 - x0 > s.to - s.from)
                s = {x0, x1};
            if (!p.culled) covered_[static_cast<size_t>(y)].Add(x0, x1);  // else it adds nothing
        }
    }
    for (const RowCover& row : covered_)
        if (!row.Hides(0, W)) return true;
    return false;
}

// What of a trimmed run shows, to the output pixel: none (it is culled), or the part of
// the rect [x0, x1) x [top, bottom) that the pieces in front leave, as bands of its
// picture when that part is smaller than the run.
void SpriteBatch::Show(Piece& p, int x0, int top, int x1, int bottom) {
    int y0 = top, y1 = bottom;
    while (y0 < y1 && covered_[static_cast<size_t>(y0)].Hides(x0, x1)) ++y0;
    while (y1 > y0 && covered_[static_cast<size_t>(y1 - 1)].Hides(x0, x1)) --y1;
    int left = x1, right = x0;
    for (int y = y0; y < y1 && left > x0; ++y)
        left = std::min(left, covered_[static_cast<size_t>(y)].FirstShown(x0));
    for (int y = y0; y < y1 && right < x1; ++y)
        right = std::max(right, covered_[static_cast<size_t>(y)].LastShown(x1));
    if (y0 >= y1 || left >= right) {
        p.culled = true;
        return;
    }
    if (!textures_.Scaled().Available()) return;
    // Within the part of the picture the run is drawn from.
    left = std::max(left, p.x0), right = std::min(right, p.x1);
    y0 = std::max(y0, p.y0), y1 = std::min(y1, p.y1);
    if (left >= right || y0 >= y1) return;
    SplitIntoBands(p, left, y0, right, y1);
    const bool smaller = left > std::max(p.x0, 0) || right < std::min(p.x1, Output().width) ||
                         y0 > std::max(p.y0, 0) || y1 < std::min(p.y1, Output().height);
    if (p.bands == 0 && smaller) {
        p.firstBand = static_cast<std::uint32_t>(bands_.size());
        p.bands = 1;
        bands_.push_back(Band{left, y0, right, y1});
    }
}

// A run that would fill a good many pixels the pieces in front hide in its middle (a
// backdrop seen between hills and trees) is cut into bands of a few rows, each row of
// bands the columns none of those rows hide. Only a run drawn from a picture is cut,
// so each band is a 1:1 part of it.
void SpriteBatch::SplitIntoBands(Piece& p, int x0, int y0, int x1, int y1) {
    constexpr int kBandRows = 8;
    constexpr long long kLargeRun = 128 * 128;  // output pixels
    constexpr std::uint32_t kMostBands = 160;
    p.bands = 0;
    const long long whole = static_cast<long long>(x1 - x0) * (y1 - y0);
    if (whole < kLargeRun) return;
    const size_t first = bands_.size();
    const size_t above = first;
    size_t aboveEnd = first;
    long long drawn = 0;
    for (int y = y0; y < y1; y += kBandRows) {
        const int end = std::min(y + kBandRows, y1);
        RowCover common = covered_[static_cast<size_t>(y)];
        for (int r = y + 1; r < end && common.count > 0; ++r)
            common.KeepCommon(covered_[static_cast<size_t>(r)]);
        auto add = [&](int from, int to) {
            drawn += static_cast<long long>(to - from) * (end - y);
            for (size_t b = above; b < aboveEnd; ++b)
                if (bands_[b].x0 == from && bands_[b].x1 == to && bands_[b].y1 == y) {
                    bands_[b].y1 = end;
                    return;
                }
            bands_.push_back(Band{from, y, to, end});
        };
        int x = x0;
        for (int i = 0; i < common.count && x < x1; ++i) {
            const Span& s = common.spans[i];
            if (s.to <= x) continue;
            if (s.from >= x1) break;
            if (s.from > x) add(x, s.from);
            x = s.to;
        }
        if (x < x1) add(x, x1);
        aboveEnd = bands_.size();  // a band of the rows above that ends at y may grow down
    }
    if (bands_.size() - first > kMostBands || whole - drawn < whole / 8) {
        bands_.resize(first);
        return;
    }
    p.firstBand = static_cast<std::uint32_t>(first);
    p.bands = static_cast<std::uint32_t>(bands_.size() - first);
}

void SpriteBatch::RowCover::KeepCommon(const RowCover& other) {
    if (count == other.count &&
        std::equal(spans, spans + count, other.spans,
                   [](const Span& a, const Span& b) { return a.from == b.from && a.to == b.to; }))
        return;  // rows alike, as most rows of a band are
    Span both[2 * kSpans];
    int n = 0;
    for (int i = 0, j = 0; i < count && j < other.count;) {
        const Span& a = spans[i];
        const Span& b = other.spans[j];
        const int from = std::max(a.from, b.from), to = std::min(a.to, b.to);
        if (from < to) both[n++] = {from, to};
        if (a.to < b.to)
            ++i;
        else
            ++j;
    }
    while (n > kSpans) {  // the narrowest go: less is counted as hidden, never more
        const int narrowest = Narrowest(both, n);
        std::copy(both + narrowest + 1, both + n, both + narrowest);
        --n;
    }
    std::copy(both, both + n, spans);
    count = n;
}

int SpriteBatch::RowCover::Narrowest(const Span* spans, int n) {
    int narrowest = 0;
    for (int i = 1; i < n; ++i)
        if (spans[i].to - spans[i].from < spans[narrowest].to - spans[narrowest].from)
            narrowest = i;
    return narrowest;
}

bool SpriteBatch::RowCover::Hides(int x0, int x1) const {
    for (int i = 0; i < count && spans[i].from <= x0; ++i)
        if (x1 <= spans[i].to) return true;
    return false;
}

int SpriteBatch::RowCover::FirstShown(int x) const {
    for (int i = 0; i < count && spans[i].from <= x; ++i)
        if (x < spans[i].to) return spans[i].to;
    return x;
}

int SpriteBatch::RowCover::LastShown(int x) const {
    for (int i = count - 1; i >= 0 && spans[i].to >= x; --i)
        if (spans[i].from < x) return spans[i].from;
    return x;
}

// Joins [x0, x1) with the spans it overlaps or touches, keeping them apart and in order.
void SpriteBatch::RowCover::Add(int x0, int x1) {
    int first = 0;
    while (first < count && spans[first].to < x0) ++first;
    int last = first;
    while (last < count && spans[last].from <= x1) {
        x0 = std::min(x0, spans[last].from);
        x1 = std::max(x1, spans[last].to);
        ++last;
    }
    if (last > first) {  // [first, last) become one
        spans[first] = {x0, x1};
        std::copy(spans + last, spans + count, spans + first + 1);
        count -= last - first - 1;
        return;
    }
    if (count == kSpans) {
        const int narrowest = Narrowest(spans, count);
        if (spans[narrowest].to - spans[narrowest].from >= x1 - x0) return;
        std::copy(spans + narrowest + 1, spans + count, spans + narrowest);
        --count;
        if (narrowest < first) --first;
    }
    std::copy_backward(spans + first, spans + count, spans + count + 1);
    spans[first] = {x0, x1};
    ++count;
}

// Keeps the texture rows of a run that reach output rows [y0, y1).
void SpriteBatch::TrimRows(Piece& p, int y0, int y1) {
    const int end = p.src.y + p.src.h;
    int r0 = p.src.y, r1 = end;
    while (r0 + 1 < end && p.RowAt(r0 + 1) <= y0) ++r0;
    while (r1 - 1 > r0 && p.RowAt(r1 - 1) >= y1) --r1;
    p.src.y = r0;
    p.src.h = r1 - r0;
    p.y0 = p.RowAt(r0);
    p.y1 = p.RowAt(r1);
}

// Keeps the texture columns of a run that reach output columns [x0, x1).
void SpriteBatch::TrimColumns(Piece& p, int x0, int x1) {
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
    p.x0 = p.stepX > 0 ? p.ColumnAt(c0) : p.ColumnAt(c1);
    p.x1 = p.stepX > 0 ? p.ColumnAt(c1) : p.ColumnAt(c0);
}

bool SpriteBatch::OffScreen(float minX, float minY, float maxX, float maxY) const {
    return maxX < 0 || maxY < 0 || minX > Output().width || minY > Output().height;
}

// Where a queued sprite lands: its output rect, turning point, angle and mirror.
// The sprite's local frame goes through the affine (mirror removed and given to
// SDL's flip), then through the camera. Rotation and per-axis scale come from the
// affine's columns; shear is dropped. False when it draws nothing (no texture,
// off the output, no size).
bool SpriteBatch::Place(const WorldDraw& d, SDL_FRect& dst, SDL_FPoint& center, double& angle,
                        bool& flip) const {
    const Sprite& s = d.sprite;
    if (!textures_.Entry(s.texture)) return false;
    WorldBounds bounds = SpriteBounds(s, d.transform, d.flipX);
    Vec2 topLeft = WorldToScreen({bounds.min.x, bounds.max.y});
    Vec2 bottomRight = WorldToScreen({bounds.max.x, bounds.min.y});
    if (OffScreen(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y)) return false;

    Affine2 m = d.transform;
    bool mirrored = m.Mirrored();
    if (mirrored) m.a = -m.a, m.b = -m.b;
    flip = mirrored != d.flipX;
    float scaleX = std::sqrt(m.a * m.a + m.b * m.b);
    if (scaleX < 1e-6f) return false;
    float scaleY = m.Determinant() / scaleX;
    if (scaleY < 1e-6f) return false;
    angle = m.b == 0 && m.a > 0 ? 0 : -std::atan2(m.b, m.a) * kRadToDeg;  // most are upright

    float k = PixelsPerUnit() / s.pixelsPerUnit;
    float w = s.width * scaleX * k, h = s.height * scaleY * k;
    center = {(flip ? 1 - s.pivot.x : s.pivot.x) * w, (1 - s.pivot.y) * h};
    Vec2 at = WorldToScreen({m.tx, m.ty});
    dst = {at.x - center.x, at.y - center.y, w, h};
    if (angle == 0) {
        // Unturned sprites cover whole pixels, so tiles side by side leave no seam.
        float left = std::round(dst.x), top = std::round(dst.y);
        dst = {left, top, std::round(dst.x + dst.w) - left, std::round(dst.y + dst.h) - top};
        center = {(flip ? 1 - s.pivot.x : s.pivot.x) * dst.w, (1 - s.pivot.y) * dst.h};
    }
    return true;
}

SDL_Texture* SpriteBatch::TextureFor(const WorldDraw& d) {
    TextureEntry& e = textures_.At(d.sprite.texture);
    SDL_Texture* silhouette = d.material == Material::Flash ? textures_.Silhouette(e) : nullptr;
    return silhouette ? silhouette : e.texture;
}

bool SpriteBatch::DrawQueuedSprite(const WorldDraw& d) {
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
bool SpriteBatch::CutIntoRuns(std::uint32_t i) {
    const WorldDraw& d = queue_[i];
    const Sprite& s = d.sprite;
    SDL_FRect dst;
    SDL_FPoint center;
    double angle = 0;
    bool flip = false;
    if (!Place(d, dst, center, angle, flip)) return true;  // nothing of it shows
    TextureEntry& e = textures_.At(s.texture);
    if (angle != 0 || e.cells.empty() || dst.w <= 0 || dst.h <= 0) return false;
    const float unitX = dst.w / static_cast<float>(s.width),
                unitY = dst.h / static_cast<float>(s.height);
    const float originX = flip ? dst.x + dst.w + static_cast<float>(s.x) * unitX
                               : dst.x - static_cast<float>(s.x) * unitX;
    const float stepX = flip ? -unitX : unitX;
    for (const CellRun& r : RunsOf(e, s, ToByte(d.color.a) == 255)) {
        Piece p;
        p.draw = i;
        p.src = {r.x, r.y, r.w, r.h};
        p.run = true;
        p.opaque = r.opaque;
        p.flip = flip;
        p.originY = dst.y - static_cast<float>(s.y) * unitY;
        p.unitY = unitY;
        p.originX = originX;
        p.stepX = stepX;
        p.x0 = flip ? p.ColumnAt(r.x + r.w) : p.ColumnAt(r.x);
        p.x1 = flip ? p.ColumnAt(r.x) : p.ColumnAt(r.x + r.w);
        p.y0 = p.RowAt(r.y);
        p.y1 = p.RowAt(r.y + r.h);
        pieces_.push_back(p);
    }
    return true;
}

// The runs of cells sprite s of e is cut into, each of one kind (opaque or not), joined
// down the cell rows where they line up. A large sprite's (a backdrop of thousands of
// cells) are kept with its texture; a small one's are worked out again each time.
const std::vector<CellRun>& SpriteBatch::RunsOf(TextureEntry& e, const Sprite& s, bool solid) {
    constexpr int kLargeCells = 256;
    const bool large = (s.width / kCell) * (s.height / kCell) >= kLargeCells;
    if (large)
        for (const TextureEntry::SpriteRuns& kept : e.runs)
            if (kept.x == s.x && kept.y == s.y && kept.w == s.width && kept.h == s.height &&
                kept.solid == solid)
                return kept.runs;
    std::vector<CellRun>& runs =
        large
            ? e.runs.emplace_back(TextureEntry::SpriteRuns{s.x, s.y, s.width, s.height, solid, {}})
                  .runs
            : scratchRuns_;
    runs.clear();
    const int cx0 = std::max(s.x, 0) / kCell,
              cx1 = std::min((s.x + s.width - 1) / kCell, e.cellsWide - 1);
    const int cy0 = std::max(s.y, 0) / kCell,
              cy1 = std::min((s.y + s.height - 1) / kCell, e.cellsHigh - 1);
    auto cell = [&](int cx, int cy) { return e.cells[static_cast<size_t>(cy) * e.cellsWide + cx]; };
    open_.clear();
    for (int cy = cy0; cy <= cy1; ++cy) {
        const int r0 = std::max(s.y, cy * kCell), r1 = std::min(s.y + s.height, (cy + 1) * kCell);
        nextOpen_.clear();
        for (int cx = cx0; cx <= cx1;) {
            const std::uint8_t kind = cell(cx, cy);
            const int runStart = cx;
            while (cx <= cx1 && cell(cx, cy) == kind) ++cx;
            if (kind == kEmpty) continue;
            const int c0 = std::max(s.x, runStart * kCell),
                      c1 = std::min(s.x + s.width, cx * kCell);
            const bool opaque = kind == kOpaque && solid;
            auto above = std::find_if(open_.begin(), open_.end(), [&](size_t j) {
                const CellRun& r = runs[j];
                return r.x == c0 && r.w == c1 - c0 && r.opaque == opaque;
            });
            if (above != open_.end()) {
                runs[*above].h = r1 - runs[*above].y;
                nextOpen_.push_back(*above);
                continue;
            }
            nextOpen_.push_back(runs.size());
            runs.push_back(CellRun{c0, r0, c1 - c0, r1 - r0, opaque});
        }
        open_.swap(nextOpen_);
    }
    return runs;
}

void SpriteBatch::DrawRun(const WorldDraw& d, const Piece& p) {
    SDL_Texture* t = TextureFor(d);
    if (p.bands > 0) return DrawBands(t, d, p);
    SDL_FRect dst{static_cast<float>(p.x0), static_cast<float>(p.y0),
                  static_cast<float>(p.x1 - p.x0), static_cast<float>(p.y1 - p.y0)};
    Copy(t, p.src, dst, 0, SDL_FPoint{0, 0}, p.flip, d.color);
}

// The bands of a run, each 1:1 from the picture CopyPrescaled draws the run from (the
// texture itself where the run is drawn 1:1 untinted).
void SpriteBatch::DrawBands(SDL_Texture* t, const WorldDraw& d, const Piece& p) {
    const int w = p.x1 - p.x0, h = p.y1 - p.y0;
    SDL_Texture* picture = t;
    int ox = p.src.x, oy = p.src.y;
    if (w != p.src.w || h != p.src.h || p.flip || Tinting(d.color) != 0) {
        picture = textures_.Scaled().Find(t, p.src, w, h, p.flip, Tinting(d.color));
        ox = oy = 0;
    }
    if (!picture) {
        const SDL_FRect dst{static_cast<float>(p.x0), static_cast<float>(p.y0),
                            static_cast<float>(w), static_cast<float>(h)};
        return Copy(t, p.src, dst, 0, SDL_FPoint{0, 0}, p.flip, d.color);
    }
    for (std::uint32_t i = p.firstBand; i < p.firstBand + p.bands; ++i) {
        const Band& b = bands_[i];
        Blit(picture, SDL_Rect{ox + b.x0 - p.x0, oy + b.y0 - p.y0, b.x1 - b.x0, b.y1 - b.y0},
             SDL_FRect{static_cast<float>(b.x0), static_cast<float>(b.y0),
                       static_cast<float>(b.x1 - b.x0), static_cast<float>(b.y1 - b.y0)},
             0, SDL_FPoint{0, 0}, false, d.color);
    }
}

bool SpriteBatch::DrawQueuedRect(const WorldDraw& d) {
    Vec2 topLeft = WorldToScreen({d.a.x - d.b.x * 0.5f, d.a.y + d.b.y * 0.5f});
    Vec2 bottomRight = WorldToScreen({d.a.x + d.b.x * 0.5f, d.a.y - d.b.y * 0.5f});
    if (OffScreen(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y)) return false;
    Rect(DrawCall::Kind::FillRect,
         SDL_FRect{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y},
         d.color);
    return true;
}

void SpriteBatch::DrawQueuedLine(const WorldDraw& d) {
    Vec2 a = WorldToScreen(d.a), b = WorldToScreen(d.b);
    Rect(DrawCall::Kind::Line, SDL_FRect{a.x, a.y, b.x, b.y}, d.color);
}

void SpriteBatch::SetDrawColor(Color c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

}  // namespace platform
