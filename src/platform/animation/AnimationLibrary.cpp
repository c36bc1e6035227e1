/*
 * Turns an animation graph name into a controller whose frames are already resolved to sprites,
 * and remembers the outcome, good or bad, under that name. The field codec at the end is the way
 * in from data files: it reads the name, asks the library found in the load context for the
 * controller and keeps a bare pointer to it. The library's map owns the controllers, so a
 * reference must not be used after the library is gone.
 */
#include "platform/animation/AnimationLibrary.h"

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Services.h"
#include "platform/data/AssetPath.h"
#include "platform/render/SpriteRef.h"

namespace platform {

AnimationLibrary::AnimationLibrary(Renderer& renderer, std::string assetsRoot)
    : renderer_(renderer), assetsRoot_(std::move(assetsRoot)) {}

AnimationLibrary::~AnimationLibrary() = default;

const AnimationController* AnimationLibrary::Load(const std::string& name, std::string& error) {
    if (auto found = loaded_.find(name); found != loaded_.end()) return found->second.get();
    if (auto failed = failed_.find(name); failed != failed_.end()) {
        error = failed->second;
        return nullptr;
    }
    auto fail = [&](std::string message) -> const AnimationController* {
        // The caller's copy is made first, because the move on the next line empties message.
        error = message;
        failed_[name] = std::move(message);
        return nullptr;
    };
    if (!IsAssetName(name))
        return fail("expected an animation graph name such as \"varnok\", found \"" + name + "\"");

    // A root of "assets" and the name "varnok" give "assets/animations/varnok.json"; an empty root
    // gives a path relative to the working directory.
    std::string file =
        (assetsRoot_.empty() ? "" : assetsRoot_ + "/") + "animations/" + name + ".json";
    std::string graphError;
    std::shared_ptr<const AnimationGraph> graph = AnimationGraph::Load(file, graphError);
    if (!graph) return fail(graphError);

    auto controller = std::make_unique<AnimationController>();
    controller->name = name;
    controller->graph = graph;
    const auto& states = graph->States();
    controller->frameSprites.resize(states.size());
    for (size_t s = 0; s < states.size(); ++s) {
        for (size_t f = 0; f < states[s].frames.size(); ++f) {
            std::string spriteError;
            std::optional<Sprite> sprite =
                LoadSprite(renderer_, assetsRoot_, states[s].frames[f], spriteError);
            // One unresolved frame fails the whole graph, and the half-filled controller is
            // dropped with its unique_ptr, so loaded_ holds complete controllers only.
            if (!sprite)
                return fail(file + ": /states/" + std::to_string(s) + "/frames/" +
                            std::to_string(f) + ": " + spriteError);
            controller->frameSprites[s].push_back(*sprite);
        }
    }
    // The pointer is taken before the move; it stays good because only ownership changes, not the
    // object's address.
    const AnimationController* result = controller.get();
    loaded_[name] = std::move(controller);
    return result;
}

bool FieldCodec<AnimatorControllerRef>::Load(const nlohmann::json& j, AnimatorControllerRef& v,
                                             LoadContext& ctx) {
    if (j.is_null()) {
        v = {};
        return true;
    }
    if (!j.is_string()) {
        ctx.Error("expected an animation graph name such as \"varnok\", found " + JsonTypeName(j));
        return false;
    }
    v.name = j.get<std::string>();
    // Cleared first, so that a failed or skipped lookup cannot leave the controller of an earlier
    // name behind.
    v.controller = nullptr;
    Services& services = ctx.GetServices();
    if (!services.animations) return true;  // a scene checked without animation
    std::string error;
    v.controller = services.animations->Load(v.name, error);
    if (!v.controller) {
        ctx.Error(error);
        return false;
    }
    return true;
}

nlohmann::json FieldCodec<AnimatorControllerRef>::Dump(const AnimatorControllerRef& v) {
    // An empty name is written as null, which Load reads back as no controller.
    return v.name.empty() ? nlohmann::json(nullptr) : nlohmann::json(v.name);
}

VARNOK_FIELD_CODEC_DEFINE(AnimatorControllerRef)

}  // namespace platform
