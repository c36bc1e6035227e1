/*
 * Draws UI pictures and reads them from scene data. The codec turns an authored name or path into
 * a sprite at load time, and UiImage::Draw then chooses between a run-time texture, a replacement
 * picture, the authored sprite and a plain rectangle. The run-time texture belongs to the
 * component, which creates it in SetPicture and releases it in OnDestroy.
 */
#include "platform/ui/UiImage.h"

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/data/AssetPath.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRef.h"

namespace platform::ui {

void UiImage::SetPicture(const platform::Image& picture) {
    // Four bytes per pixel: a 10 by 5 picture needs at least 200. The cast comes first so that the
    // product is computed in size_t and not in int.
    if (picture.Empty() ||
        picture.rgba.size() < static_cast<size_t>(picture.width) * picture.height * 4) {
        Log().Write("Image on \"" + Object().Path() +
                    "\": an empty or incomplete picture was not shown");
        return;
    }
    if (runTime_.Valid() && Renderer().UpdateTexture(runTime_, picture)) return;
    runTime_ = Renderer().CreateTexture(picture);
}

void UiImage::Draw(platform::Renderer& renderer, RectPixels rect, Color tint,
                   const Picture* instead) const {
    Color c = color * tint;
    // A valid `instead` goes before the authored sprite, but a run-time texture goes before both,
    // so a button's state picture does not show over it.
    const Picture* picture = instead && *instead ? instead : sprite ? &sprite : nullptr;
    if (!runTime_.Valid() && !picture) {
        renderer.DrawScreenRect(rect, c);
        return;
    }
    RectPixels dst = rect;
    SizePixels size = runTime_.Valid() ? renderer.TextureSize(runTime_)
                                       : SizePixels{picture->sprite.width, picture->sprite.height};
    if (preserveAspect && size.width > 0 && size.height > 0 && rect.w > 0 && rect.h > 0) {
        // The smaller ratio makes both sides fit: a 200x100 picture in a 100x100 rect gets 0.5, is
        // drawn at 100x50 and sits 25 pixels down.
        float fit = std::min(rect.w / static_cast<float>(size.width),
                             rect.h / static_cast<float>(size.height));
        dst.w = static_cast<float>(size.width) * fit;
        dst.h = static_cast<float>(size.height) * fit;
        dst.x = rect.x + (rect.w - dst.w) / 2;
        dst.y = rect.y + (rect.h - dst.h) / 2;
    }
    if (runTime_.Valid())
        renderer.DrawScreenTexture(runTime_, dst, c);
    else
        picture->Draw(renderer, dst, c);
}

void Picture::Draw(platform::Renderer& renderer, RectPixels dst, Color tint) const {
    if (*this) renderer.DrawScreenSprite(sprite, dst, tint);
}

void UiImage::OnDestroy() {
    if (runTime_.Valid()) Renderer().ReleaseTexture(runTime_);
    // Clearing the handle keeps the released texture from being drawn or released again.
    runTime_ = {};
}

void UiImage::Declare(Declaration<UiImage>& d) {
    d.Field("sprite", &UiImage::sprite)
        .Field("color", &UiImage::color)
        .Field("preserveAspect", &UiImage::preserveAspect)
        .Field("blocksTouches", &UiImage::blocksTouches);
}

VARNOK_COMPONENT_NAMED(UiImage, Image);

}  // namespace platform::ui

namespace platform {

bool FieldCodec<ui::Picture>::Load(const nlohmann::json& j, ui::Picture& v, LoadContext& ctx) {
    // Cleared first, so null leaves no picture and no earlier sprite survives a failed load.
    v = {};
    if (j.is_null()) return true;
    Renderer* renderer = ctx.GetServices().renderer;
    // A string without ".png" anywhere in it names a sprite of a sheet, such as "ui/heart";
    // anything else is handled as an asset path.
    if (j.is_string() && j.get<std::string>().find(".png") == std::string::npos) {
        v.path = j.get<std::string>();
        // Without a renderer the path is kept, so Dump still writes it, but the sprite stays
        // invalid.
        if (!renderer) return true;
        std::string error;
        std::optional<Sprite> sprite = LoadSprite(*renderer, ctx.AssetPath(""), v.path, error);
        if (!sprite) {
            ctx.Error(error);
            return false;
        }
        v.sprite = *sprite;
        return true;
    }
    if (!LoadAssetPath(j, v.path, ctx, "a picture", "sprites/button.png")) return false;
    if (!renderer) return true;
    std::string problem;
    TextureId texture = renderer->LoadTexture(v.path, &problem);
    if (!problem.empty()) {
        ctx.Error("cannot use the picture " + problem);
        return false;
    }
    SizePixels size = renderer->TextureSize(texture);
    // A whole PNG becomes a sprite with the texture's full size; its other members keep their
    // defaults.
    v.sprite.texture = texture;
    v.sprite.width = size.width;
    v.sprite.height = size.height;
    return true;
}

nlohmann::json FieldCodec<ui::Picture>::Dump(const ui::Picture& v) {
    return v.path.empty() ? nlohmann::json(nullptr) : nlohmann::json(v.path);
}

VARNOK_FIELD_CODEC_DEFINE(ui::Picture)

}  // namespace platform
