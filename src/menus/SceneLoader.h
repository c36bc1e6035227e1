#pragma once

#include <memory>
#include <string>

#include "platform/core/Declaration.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace varnok {

// A loading screen: whenever it is switched on it opens `scene` (the start menu
// unless authored) in the background. `progressBar`, when set, stretches across
// its parent as the load goes on; the screen stays up at least `minimumSeconds`
// of real time, so the bar is seen filling, and the scene opens once both are done.
// `levelName`, when set, reads the name of the level being opened (empty for a
// scene that is no level). It touches neither the time scale nor any other picture.
class SceneLoader : public platform::Component {
public:
    std::string scene = "StartMenu";
    platform::ComponentRef<platform::ui::UiRect> progressBar;
    platform::ComponentRef<platform::ui::Text> levelName;
    float minimumSeconds = 0;

    void OnEnable() override;
    static void Declare(platform::Declaration<SceneLoader>& d);

private:
    platform::Sequence Load(std::shared_ptr<platform::AsyncSceneLoad> operation);
    void ShowProgress(float share);
};

}  // namespace varnok
