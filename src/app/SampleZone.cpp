/*
 * Counts trigger entries and shows the count on a label, which OnFrame updates from the number
 * OnTriggerBegin raised.
 */
#include "app/SampleZone.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

namespace app {

using namespace platform;

void SampleZone::OnTriggerBegin(SceneObject& other) {
    ++entries;
    Log().Write("Zone entered by " + other.name);
    if (ParticleSystem* p = burst.Get()) p->Play();
}

void SampleZone::OnFrame() {
    // shown starts at -1, so the first frame writes the label even with no entries; after that the
    // text is rebuilt only when the count moves.
    if (entries == shown) return;
    if (ui::Text* text = label.Get()) text->text = "Through the zone: " + std::to_string(entries);
    shown = entries;
}

void SampleZone::DropBall() {
    // With the default dropPoint the ball appears at height 4, with x between -1.5 and 1.5.
    Scene().Clone(ball, dropPoint + Vec2{Random().Range(-1.5f, 1.5f), 0});
}

void SampleZone::Declare(Declaration<SampleZone>& d) {
    d.Field("burst", &SampleZone::burst)
        .Field("label", &SampleZone::label)
        .Field("ball", &SampleZone::ball)
        .Field("dropPoint", &SampleZone::dropPoint)
        .State("entries", &SampleZone::entries)
        .Operation("DropBall", &SampleZone::DropBall);
}

VARNOK_COMPONENT(SampleZone);

}  // namespace app
