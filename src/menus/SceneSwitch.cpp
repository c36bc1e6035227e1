#include "menus/SceneSwitch.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"

namespace varnok {

using namespace platform;

void SceneSwitch::Open(const std::string& sceneName) {
    // An unknown name is logged by the scene, and nothing changes.
    if (Scene().LoadScene(sceneName)) Scene().SetTimeScale(1);
}

void SceneSwitch::Declare(Declaration<SceneSwitch>& d) {
    d.Operation("Open", &SceneSwitch::Open);
}

VARNOK_COMPONENT(SceneSwitch);

}  // namespace varnok
