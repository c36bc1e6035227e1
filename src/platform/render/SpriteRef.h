#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Declaration.h"
#include "platform/render/Sprite.h"

namespace platform {

class Renderer;

// A sprite of the assets, authored by name: "SHEET" (its first frame), "SHEET/N"
// (frame N) or "SHEET/frameName", where SHEET is assets/sprites/SHEET.png (cut as
// its SHEET.json says, see SpriteSheet.h). Resolved when the data file loads; an
// unknown sheet or frame is a load error naming it. null authors no sprite.
struct SpriteRef {
    std::string name;
    Sprite sprite;

    bool Valid() const { return sprite.Valid(); }
    explicit operator bool() const { return Valid(); }
};

// Resolves a sprite name as SpriteRef does: loads the sheet below assetsRoot once
// through the renderer, then finds the frame. On failure returns nothing and sets
// error to one line naming the sheet file or the frame.
std::optional<Sprite> LoadSprite(Renderer& renderer, const std::string& assetsRoot,
                                 std::string_view name, std::string& error);

template <>
struct FieldCodec<SpriteRef> {
    static bool Load(const nlohmann::json& j, SpriteRef& v, LoadContext& ctx);
    static nlohmann::json Dump(const SpriteRef& v);
};
VARNOK_FIELD_CODEC(SpriteRef);

}  // namespace platform
