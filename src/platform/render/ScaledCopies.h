#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

namespace platform {

// Pictures scaled once, drawn pixel for pixel after. Scaling a copy is most of a
// frame's cost on the software renderer, and a scaled copy that runs past the
// output's edge makes SDL scale it whole into a surface of its own first. A copy
// of part of a texture, scaled to a size in whole output pixels (and mirrored), is
// kept here as a texture of that size, made by SDL's own scaler so the pixels are
// the ones a scaled copy gives; drawn 1:1 it can be trimmed to the output exactly.
// Bounded in bytes, the least recently used out first; Flush() empties it (the
// output changed size, so every scale did).
class ScaledCopies {
public:
    static constexpr std::size_t kDefaultBudget = 32u * 1024 * 1024;

    // Works on the software renderer, where scaling costs; elsewhere Find gives null.
    explicit ScaledCopies(SDL_Renderer* renderer, std::size_t budgetBytes = kDefaultBudget);
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    bool Available() const { return renderer_ != nullptr && enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    // src of texture scaled to w x h, mirrored left to right when flip: from the
    // cache, else made now. Null when it cannot be kept (too large for the budget,
    // no size, not available), to be drawn scaled as before. tinting tells the ways
    // the copy will be tinted (bit 0: colour, bit 1: alpha): SDL remaps a texture,
    // with an allocation, each time a copy tints it another way, so each way has a
    // picture of its own.
    SDL_Texture* Find(SDL_Texture* texture, const SDL_Rect& src, int w, int h, bool flip,
                      std::uint8_t tinting = 0);
    // Whatever was made from texture goes (it is released, or its pixels changed).
    void Forget(SDL_Texture* texture);
    // A frame's finds mostly ask for what the last frame's asked, in the same order:
    // each is checked first against the find made at its place in the last frame, in
    // order in memory, before the table.
    void BeginFrame() { memoAt_ = 0; }
    void Flush();

    std::size_t Bytes() const { return bytes_; }
    std::size_t Count() const { return entries_.size(); }
    std::size_t Budget() const { return budget_; }
    std::size_t Made() const { return made_; }  // pictures scaled since the start

private:
    struct Key {
        SDL_Texture* texture;
        int x, y, sw, sh, w, h;
        bool flip;
        std::uint8_t tinting;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        SDL_Texture* scaled;
        std::size_t bytes;
        std::uint64_t used;  // when it was last found: the least recently used goes first
    };
    struct Memo {
        Key key;
        std::list<Entry>::iterator entry;
        std::uint64_t generation;  // of the entries when it was made: none dropped since
    };
    SDL_Texture* Make(const Key& key);
    SDL_Texture* Found(std::list<Entry>::iterator it, const Key& key);
    void Drop(std::list<Entry>::iterator it);

    SDL_Renderer* renderer_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::size_t made_ = 0;
    bool enabled_ = true;
    std::uint64_t clock_ = 0, generation_ = 0;
    std::list<Entry> entries_;
    std::vector<Memo> memo_;  // the finds of this frame so far and the rest of the last one's
    std::size_t memoAt_ = 0;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> byKey_;
};

}  // namespace platform
