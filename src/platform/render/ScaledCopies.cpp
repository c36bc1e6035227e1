/*
 * Looks up a scaled picture by its source, size, mirroring and tinting: first at the same place in
 * the memo, then in the table, and only then by scaling it now. The list owns the pictures, while
 * the memo and the table hold iterators into it. Removal goes through Drop, which keeps the byte
 * count, the table and the generation in step with the list.
 */
#include "platform/render/ScaledCopies.h"

#include <algorithm>
#include <functional>

namespace platform {

namespace {
// Also asks for render targets, because Make draws into a texture. A null renderer gives false,
// which leaves the cache unavailable.
bool ScalingCosts(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
           (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}
}  // namespace

ScaledCopies::ScaledCopies(SDL_Renderer* renderer, std::size_t budgetBytes)
    : renderer_(ScalingCosts(renderer) ? renderer : nullptr), budget_(budgetBytes) {
    memo_.reserve(4096);  // a frame's copies, so a busier frame allocates nothing
}

ScaledCopies::~ScaledCopies() {
    Flush();
}

std::size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.texture);
    // Mirroring and tinting share one value: mirrored with tinting 2 gives 1 | 4 = 5.
    for (int v : {k.x, k.y, k.sw, k.sh, k.w, k.h, (k.flip ? 1 : 0) | k.tinting << 1})
        h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(v));
    return h;
}

SDL_Texture* ScaledCopies::Find(SDL_Texture* texture, const SDL_Rect& src, int w, int h, bool flip,
                                std::uint8_t tinting) {
    if (!Available() || !texture || w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    // With the default 32 MiB budget the limit is 16 MiB: 2048 x 2048 just fits.
    if (bytes > budget_ / 2) return nullptr;  // one picture may not push out all the rest
    const Key key{texture, src.x, src.y, src.w, src.h, w, h, flip, tinting};
    // The generation must match before the stored iterator is used, since a drop since then may
    // have left it dangling.
    if (memoAt_ < memo_.size() && memo_[memoAt_].generation == generation_ &&
        memo_[memoAt_].key == key)
        return Found(memo_[memoAt_].entry, key);
    if (auto found = byKey_.find(key); found != byKey_.end()) return Found(found->second, key);
    SDL_Texture* scaled = Make(key);
    if (!scaled) return nullptr;
    ++made_;
    // Ends at the latest with an empty list, where the new picture fits by the test above. The new
    // one is not in the list yet, so it cannot be chosen.
    while (!entries_.empty() && bytes_ + bytes > budget_)
        Drop(std::min_element(entries_.begin(), entries_.end(),
                              [](const Entry& a, const Entry& b) { return a.used < b.used; }));
    entries_.push_front(Entry{key, scaled, bytes, 0});
    byKey_.emplace(key, entries_.begin());
    bytes_ += bytes;
    return Found(entries_.begin(), key);
}

// Every successful find ends here: it stamps the entry as the newest and writes it at this frame's
// next memo place, over what the last frame left there.
SDL_Texture* ScaledCopies::Found(std::list<Entry>::iterator it, const Key& key) {
    it->used = ++clock_;
    if (memoAt_ < memo_.size())
        memo_[memoAt_] = Memo{key, it, generation_};
    else
        memo_.push_back(Memo{key, it, generation_});
    ++memoAt_;
    return it->scaled;
}

// Draws the part into a texture of its own through the renderer, without blending
// or tint, as SDL scales a copy before it blends it.
SDL_Texture* ScaledCopies::Make(const Key& key) {
    SDL_Texture* scaled = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                            SDL_TEXTUREACCESS_TARGET, key.w, key.h);
    if (!scaled) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    // The source's own blend and tint are saved and put back on success and failure alike, as the
    // texture is also drawn elsewhere.
    SDL_GetTextureBlendMode(key.texture, &blend);
    SDL_GetTextureColorMod(key.texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(key.texture, &a);
    SDL_SetTextureBlendMode(key.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(key.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(key.texture, 255);
    bool made = SDL_SetRenderTarget(renderer_, scaled) == 0;
    if (made) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        const SDL_Rect src{key.x, key.y, key.sw, key.sh};
        // A null destination fills the whole target, so the scaling to w x h happens here.
        made = SDL_RenderCopyEx(renderer_, key.texture, &src, nullptr, 0, nullptr,
                                key.flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE) == 0;
        // The call stands before && made so the former target is restored even when the copy
        // failed.
        made = SDL_SetRenderTarget(renderer_, target) == 0 && made;
    }
    SDL_SetTextureBlendMode(key.texture, blend);
    SDL_SetTextureColorMod(key.texture, r, g, b);
    SDL_SetTextureAlphaMod(key.texture, a);
    if (!made) {
        SDL_DestroyTexture(scaled);
        return nullptr;
    }
    SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
    return scaled;
}

void ScaledCopies::Drop(std::list<Entry>::iterator it) {
    ++generation_;  // the memo may point at it
    bytes_ -= it->bytes;
    SDL_DestroyTexture(it->scaled);
    // The key is read from the entry, so the table goes before the list.
    byKey_.erase(it->key);
    entries_.erase(it);
}

// Keys hold only the texture's address, so an entry left behind could answer for a later texture
// made at the same address.
void ScaledCopies::Forget(SDL_Texture* texture) {
    if (!texture) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Taken before Drop, which erases it.
        auto next = std::next(it);
        if (it->key.texture == texture) Drop(it);
        it = next;
    }
}

void ScaledCopies::Flush() {
    while (!entries_.empty()) Drop(entries_.begin());
}

}  // namespace platform
