/*
 * Loads the start menu's scene as soon as its object is enabled.
 */
#include "menus/SceneLoader.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"

namespace varnok {

void SceneLoader::OnEnable() { Scene().LoadScene("StartMenu"); }

VARNOK_COMPONENT(SceneLoader);

}  // namespace varnok
