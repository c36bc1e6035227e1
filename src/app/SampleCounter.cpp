/*
 * Each start reads the stored count, raises it by one and writes it back, then hands over to a
 * sequence. Wander loops without end but suspends between steps, so frames go on around it.
 */
#include "app/SampleCounter.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/store/SettingsStore.h"

namespace app {

using namespace platform;

void SampleCounter::OnStart() {
    runs = Store().GetInt(key, 0) + 1;
    Store().SetInt(key, runs);
    Log().Write("Sample run " + std::to_string(runs));
    StartSequence(Wander());
}

Sequence SampleCounter::Wander() {
    while (true) {
        // The loop gives up control only here. stepSeconds is read anew on each pass.
        co_await WaitGameSeconds(stepSeconds);
        // Sideways only, by up to 1 either way; the steps add up, so the object can drift.
        GetTransform().Translate({Random().Range(-1.0f, 1.0f), 0});
        ++steps;
    }
}

void SampleCounter::Declare(Declaration<SampleCounter>& d) {
    d.Field("key", &SampleCounter::key)
        .Field("stepSeconds", &SampleCounter::stepSeconds)
        .State("runs", &SampleCounter::runs)
        .State("steps", &SampleCounter::steps);
}

VARNOK_COMPONENT(SampleCounter);

}  // namespace app
