#include "platform/services/ScriptedAdService.h"

#include <algorithm>

namespace platform {

template <class L>
void ScriptedAdService::Record(Kind kind, const std::string& placement, L* listener) {
    requests.push_back({kind, placement});
    if (listener) open_.push_back({kind, placement, dynamic_cast<const void*>(listener), listener});
}

void ScriptedAdService::Initialize(const std::string& gameId, bool testMode, AdInitializationListener* listener) {
    Record(Kind::Initialize, gameId, listener);
    requests.back().flag = testMode;
}

void ScriptedAdService::SetBannerPosition(BannerPosition position) {
    requests.push_back({Kind::SetBannerPosition, "", false, position});
}

void ScriptedAdService::LoadBanner(const std::string& placement, BannerListener* listener) {
    Record(Kind::LoadBanner, placement, listener);
}

void ScriptedAdService::ShowBanner(const std::string& placement, BannerListener*) {
    requests.push_back({Kind::ShowBanner, placement});
}

void ScriptedAdService::HideBanner(bool destroy) { requests.push_back({Kind::HideBanner, "", destroy}); }

void ScriptedAdService::Load(const std::string& placement, AdLoadListener* listener) {
    Record(Kind::Load, placement, listener);
}

void ScriptedAdService::Show(const std::string& placement, AdShowListener* listener) {
    Record(Kind::Show, placement, listener);
}

void ScriptedAdService::Forget(const void* listener) {
    std::erase_if(open_, [listener](const Open& o) { return o.owner == listener; });
}

int ScriptedAdService::Count(Kind kind, const std::string& placement) const {
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const Request& r) {
        return r.kind == kind && (placement.empty() || r.placement == placement);
    }));
}

int ScriptedAdService::OpenLoads(const std::string& placement) const {
    return static_cast<int>(std::count_if(open_.begin(), open_.end(), [&](const Open& o) {
        return o.kind == Kind::Load && o.placement == placement;
    }));
}

bool ScriptedAdService::Take(Kind kind, const std::string& placement, Open& out, bool anyPlacement) {
    auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& o) {
        return o.kind == kind && (anyPlacement || o.placement == placement);
    });
    if (it == open_.end()) return false;
    out = *it;
    open_.erase(it);
    return true;
}

bool ScriptedAdService::CompleteInitialization() {
    Open o;
    if (!Take(Kind::Initialize, "", o, true)) return false;
    static_cast<AdInitializationListener*>(o.listener)->OnInitializationComplete();
    return true;
}

bool ScriptedAdService::FailInitialization(InitializationError error, const std::string& message) {
    Open o;
    if (!Take(Kind::Initialize, "", o, true)) return false;
    static_cast<AdInitializationListener*>(o.listener)->OnInitializationFailed(error, message);
    return true;
}

bool ScriptedAdService::BannerLoaded() {
    Open o;
    if (!Take(Kind::LoadBanner, "", o, true)) return false;
    static_cast<BannerListener*>(o.listener)->OnBannerLoaded();
    return true;
}

bool ScriptedAdService::BannerFailed(const std::string& message) {
    Open o;
    if (!Take(Kind::LoadBanner, "", o, true)) return false;
    static_cast<BannerListener*>(o.listener)->OnBannerError(message);
    return true;
}

bool ScriptedAdService::Loaded(const std::string& placement) {
    Open o;
    if (!Take(Kind::Load, placement, o)) return false;
    static_cast<AdLoadListener*>(o.listener)->OnAdLoaded(placement);
    return true;
}

bool ScriptedAdService::LoadFailed(const std::string& placement, LoadError error, const std::string& message) {
    Open o;
    if (!Take(Kind::Load, placement, o)) return false;
    static_cast<AdLoadListener*>(o.listener)->OnAdFailedToLoad(placement, error, message);
    return true;
}

bool ScriptedAdService::ShowCompleted(const std::string& placement, ShowCompletionState state,
                                      const std::string& reported) {
    Open o;
    if (!Take(Kind::Show, placement, o)) return false;
    auto* listener = static_cast<AdShowListener*>(o.listener);
    const std::string& named = reported.empty() ? placement : reported;
    listener->OnShowStart(named);
    listener->OnShowComplete(named, state);
    return true;
}

bool ScriptedAdService::ShowFailed(const std::string& placement, ShowError error, const std::string& message) {
    Open o;
    if (!Take(Kind::Show, placement, o)) return false;
    static_cast<AdShowListener*>(o.listener)->OnShowFailure(placement, error, message);
    return true;
}

}  // namespace platform
