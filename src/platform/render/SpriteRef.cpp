/*
 * Turns the sprite names held in data into sprites ready to draw, and back into JSON. A name
 * splits at its first slash into a sheet and an optional frame; the sheet part is checked before
 * it becomes a path, the renderer supplies the cut sheet, and the sheet finds the frame. The field
 * codec runs this lookup while data loads and passes its error to the load context. Only the name
 * is written back, as the sprite can be found again from it.
 */
#include "platform/render/SpriteRef.h"

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodecs.h"
#include "platform/core/JsonParse.h"
#include "platform/core/Services.h"
#include "platform/files/DataFolder.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {
// A sheet names one file directly below assets/sprites/.
bool IsSheetName(std::string_view sheet) {
    // With a leading dot refused here and slashes and backslashes refused below, a sheet such as
    // ".." cannot lead out of the sprites folder.
    if (sheet.empty() || sheet.front() == '.') return false;
    for (char c : sheet) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.' || c == ' ';
        if (!ok) return false;
    }
    return true;
}
}  // namespace

std::optional<Sprite> LoadSprite(Renderer& renderer, const std::string& assetsRoot,
                                 std::string_view name, std::string& error) {
    // Without a slash this is npos and the whole name is the sheet; "hero/run/1" gives sheet
    // "hero" and frame "run/1".
    size_t slash = name.find('/');
    std::string_view sheet = name.substr(0, slash);
    if (!IsSheetName(sheet)) {
        error =
            "expected a sprite name such as \"sheet/frame\", found \"" + std::string(name) + "\"";
        return std::nullopt;
    }
    std::string relative = "sprites/" + std::string(sheet) + ".png";
    std::string file = assetsRoot.empty() ? relative : assetsRoot + "/" + relative;
    if (!DataFolder::Exists(file)) {
        error = "unknown sprite sheet \"" + std::string(sheet) + "\" (no file " + file + ")";
        return std::nullopt;
    }
    const SpriteSheet* loaded = renderer.LoadSpriteSheet(relative);
    // A sheet whose JSON failed still holds the whole picture as one frame, so the lookup below
    // could succeed and hide the mistake.
    if (loaded && !loaded->problem.empty()) {
        error = "cannot use the sprite sheet " + loaded->problem;
        return std::nullopt;
    }
    std::string_view frame =
        slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    const Sprite* sprite = loaded ? loaded->Frame(frame) : nullptr;
    if (!sprite) {
        const size_t count = loaded ? loaded->frames.size() : 0;
        error = "unknown sprite \"" + std::string(name) + "\": the sheet " + file + " has " +
                std::to_string(count) + " frames and none is \"" + std::string(frame) + "\"";
        // The sheet's frames as a sprite names them: by name where they have one, else
        // by number.
        std::vector<std::string> names;
        // Names may cover only the first frames: three frames named idle and run list as
        // hero/idle, hero/run, hero/2.
        for (size_t i = 0; i < count; ++i)
            names.push_back(
                std::string(sheet) + "/" +
                (i < loaded->frameNames.size() ? loaded->frameNames[i] : std::to_string(i)));
        error += DidYouMean(name, names);
        if (!names.empty()) {
            error += "; its frames:";
            for (size_t i = 0; i < names.size() && i < 40; ++i) error += " " + names[i];
            if (names.size() > 40) error += " ...";
        }
        return std::nullopt;
    }
    return *sprite;
}

bool FieldCodec<SpriteRef>::Load(const nlohmann::json& j, SpriteRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = {};
        return true;
    }
    if (!j.is_string()) {
        ctx.Error("expected a sprite name such as \"sheet/frame\", found " + JsonTypeName(j));
        return false;
    }
    // The name is stored before the lookup, so Dump still writes it when no sprite was resolved.
    v.name = j.get<std::string>();
    v.sprite = {};
    Services& services = ctx.GetServices();
    if (!services.renderer) return true;  // a scene checked without drawing
    std::string root = ctx.AssetPath("");
    if (!root.empty() && root.back() == '/') root.pop_back();
    std::string error;
    std::optional<Sprite> sprite = LoadSprite(*services.renderer, root, v.name, error);
    if (!sprite) {
        ctx.Error(error);
        return false;
    }
    v.sprite = *sprite;
    return true;
}

nlohmann::json FieldCodec<SpriteRef>::Dump(const SpriteRef& v) {
    return v.name.empty() ? nlohmann::json(nullptr) : nlohmann::json(v.name);
}

VARNOK_FIELD_CODEC_DEFINE(SpriteRef)

}  // namespace platform
