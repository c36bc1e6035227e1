#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationGraph.h"
#include "platform/core/Declaration.h"
#include "platform/render/Sprite.h"

namespace platform {

class Renderer;

// An animation graph with the sprite of every frame of every state resolved.
struct AnimationController {
    std::string name;
    std::shared_ptr<const AnimationGraph> graph;
    std::vector<std::vector<Sprite>> frameSprites;  // [state][frame], as the graph orders them
};

// The animation graphs of one engine, each read from assets/animations/NAME.json
// once and shared by every animator that plays it. Frame names are sprite names
// (see SpriteRef): an unknown one makes the graph fail to load.
class AnimationLibrary {
public:
    AnimationLibrary(Renderer& renderer, std::string assetsRoot);
    ~AnimationLibrary();

    // The controller, or null with error naming the file and what is wrong (the
    // caller reports it). A name that failed once fails again with the same error
    // without reading the file.
    const AnimationController* Load(const std::string& name, std::string& error);

private:
    Renderer& renderer_;
    std::string assetsRoot_;
    std::map<std::string, std::unique_ptr<AnimationController>> loaded_;
    std::map<std::string, std::string> failed_;
};

// An animation controller authored by its graph's name ("varnok" for
// assets/animations/varnok.json); loaded when the data file loads. null: none.
struct AnimatorControllerRef {
    std::string name;
    const AnimationController* controller = nullptr;
    explicit operator bool() const { return controller != nullptr; }
};

template <>
struct FieldCodec<AnimatorControllerRef> {
    static bool Load(const nlohmann::json& j, AnimatorControllerRef& v, LoadContext& ctx);
    static nlohmann::json Dump(const AnimatorControllerRef& v);
};
VARNOK_FIELD_CODEC(AnimatorControllerRef);

}  // namespace platform
