/*
 * Subscribes to the camera's movement reports at start and hands each one to the layers in its
 * list. The list is a snapshot of the children: one added later is not moved until SetLayers runs
 * again.
 */
#include "camera/ParallaxBackground.h"

#include <string>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/render/OrthographicCamera.h"

namespace varnok {

using namespace platform;

void ParallaxBackground::OnStart() {
    // If the main camera has no ParallaxCamera, the reference stays unset, nothing is subscribed
    // and the layers keep still.
    if (!parallaxCamera) {
        OrthographicCamera* main = OrthographicCamera::Main(Scene());
        if (main) parallaxCamera = main->GetComponent<ParallaxCamera>();
    }
    // The handler captures this, so it is registered under this object: once the object is gone,
    // the event no longer calls it.
    if (ParallaxCamera* camera = parallaxCamera.Get())
        camera->onCameraTranslate.Add(Object().Ref(), [this](float delta) { Move(delta); });
    SetLayers();
}

void ParallaxBackground::SetLayers() {
    parallaxLayers.clear();
    // The child count is read afresh for every index.
    for (size_t i = 0; i < GetTransform().Children().size(); ++i) {
        SceneObject& child = GetTransform().Children()[i]->Object();
        if (ParallaxLayer* layer = child.GetComponent<ParallaxLayer>()) {
            // i counts plain children too: layers at 0 and 2 become "Layer-0" and "Layer-2".
            child.name = "Layer-" + std::to_string(i);
            parallaxLayers.push_back(layer);
        }
    }
}

void ParallaxBackground::Move(float delta) {
    for (const ComponentRef<ParallaxLayer>& layer : parallaxLayers)
        if (ParallaxLayer* l = layer.Get()) l->Move(delta);
}

void ParallaxBackground::Declare(Declaration<ParallaxBackground>& d) {
    d.Field("parallaxCamera", &ParallaxBackground::parallaxCamera)
        .State("parallaxLayers", &ParallaxBackground::parallaxLayers)
        .Operation("SetLayers", &ParallaxBackground::SetLayers)
        .Operation("Move", &ParallaxBackground::Move);
}

VARNOK_COMPONENT(ParallaxBackground);

}  // namespace varnok
