#pragma once

#include "platform/core/Declaration.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"

namespace app {

// The sample scene's trigger zone: counts what passes through it, bursts its
// particles on each entry, and drops another ball when its button is pressed.
class SampleZone : public platform::Component {
public:
    platform::ComponentRef<platform::ParticleSystem> burst;
    platform::ComponentRef<platform::ui::Text> label;
    platform::TemplateRef ball;
    platform::Vec2 dropPoint{0, 4};
    int entries = 0;

    void OnTriggerBegin(platform::SceneObject& other) override;
    void OnFrame() override;
    void DropBall();
    static void Declare(platform::Declaration<SampleZone>& d);

private:
    int shown = -1;  // the count the label shows
};

}  // namespace app
