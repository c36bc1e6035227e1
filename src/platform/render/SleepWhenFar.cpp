/*
 * Registers the component with the scene's rendering service on creation and removes it on
 * destruction; the switching itself is not done here, but the bookkeeping fields are open to
 * RenderSystem as a friend.
 */
#include "platform/render/SleepWhenFar.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

namespace platform {

void SleepWhenFar::OnCreate() {
    if (system_) return;
    system_ = Scene().GetServices().rendering;
    if (system_) system_->Add(*this);
}

void SleepWhenFar::OnDestroy() {
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

// Covers destruction without OnDestroy, which otherwise leaves system_ null.
SleepWhenFar::~SleepWhenFar() {
    if (system_) system_->Remove(*this);
}

void SleepWhenFar::Declare(Declaration<SleepWhenFar>& d) {
    d.Field("width", &SleepWhenFar::width).Field("margin", &SleepWhenFar::margin);
}

VARNOK_COMPONENT(SleepWhenFar);

}  // namespace platform
