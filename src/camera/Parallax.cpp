/*
 * Start records the object's x and the sprite's width; each physics step then places the object
 * from the camera's x and only afterwards shifts the reference, so a shift shows from the next
 * step on.
 */
#include "camera/Parallax.h"

#include "platform/core/FieldCodecs.h"
#include "platform/render/SpriteRenderer.h"

namespace varnok {

using namespace platform;

void Parallax::OnStart() {
    startpos = GetTransform().Position().x;
    SpriteRenderer* sprite = GetComponent<SpriteRenderer>();
    if (sprite) length = sprite->Bounds().Size().x;
}

void Parallax::OnPhysicsStep() {
    SceneObject* camera = cam.Get();
    if (!camera) return;
    float camX = camera->GetTransform().Position().x;
    // temp - startpos is how far the camera is ahead of the strip. With effect 0.8, camera x 100,
    // startpos 0 and length 19, temp is 20, so startpos becomes 19.
    float temp = camX * (1 - parallaxEffect);
    float dist = camX * parallaxEffect;
    GetTransform().SetPosition({startpos + dist, GetTransform().Position().y});
    if (temp > startpos + length)
        startpos += length;
    else if (temp < startpos - length)
        startpos -= length;
}

void Parallax::Declare(Declaration<Parallax>& d) {
    d.State("length", &Parallax::length)
        .State("startpos", &Parallax::startpos)
        .Field("cam", &Parallax::cam)
        .Field("parallaxEffect", &Parallax::parallaxEffect);
}

VARNOK_COMPONENT(Parallax);

}  // namespace varnok
