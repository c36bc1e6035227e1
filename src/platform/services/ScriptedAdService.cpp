/*
 * Keeps two lists: requests is the log that counts are taken from, and open_ holds the calls whose
 * listeners still wait for an answer. The answering methods go through Answer, which has Take
 * remove the oldest match from open_ and then calls the listener with the scripted result.
 * Clearing the log leaves open_ alone, so a call made before it can still be answered.
 */
#include "platform/services/ScriptedAdService.h"

#include <algorithm>

namespace platform {

template <class L>
void ScriptedAdService::Record(Kind kind, const std::string& placement, L* listener) {
    requests.push_back({kind, placement});
    // The cast to const void* gives the address of the complete object, so Forget finds a listener
    // by that one address whichever interface it was registered through. The plain pointer is kept
    // beside it for the cast back in Answer. A null listener is logged but opens nothing, so a
    // later answer returns false.
    if (listener) open_.push_back({kind, placement, dynamic_cast<const void*>(listener), listener});
}

void ScriptedAdService::Initialize(const std::string& gameId, bool testMode,
                                   AdInitializationListener* listener) {
    Record(Kind::Initialize, gameId, listener);
    // Record has just appended this request, so the last entry is the one to flag.
    requests.back().flag = testMode;
}

void ScriptedAdService::SetBannerPosition(BannerPosition position) {
    requests.push_back({Kind::SetBannerPosition, "", false, position});
}

void ScriptedAdService::LoadBanner(const std::string& placement, BannerListener* listener) {
    Record(Kind::LoadBanner, placement, listener);
}

void ScriptedAdService::ShowBanner(const std::string& placement, BannerListener*) {
    // Logged only: with no open entry, showing a banner has nothing to answer.
    requests.push_back({Kind::ShowBanner, placement});
}

void ScriptedAdService::HideBanner(bool destroy) {
    requests.push_back({Kind::HideBanner, "", destroy});
}

void ScriptedAdService::Load(const std::string& placement, AdLoadListener* listener) {
    Record(Kind::Load, placement, listener);
}

void ScriptedAdService::Show(const std::string& placement, AdShowListener* listener) {
    Record(Kind::Show, placement, listener);
}

void ScriptedAdService::Forget(const void* listener) {
    // Drops the owner's open calls of all kinds; the log in requests keeps them.
    std::erase_if(open_, [listener](const Open& o) { return o.owner == listener; });
}

int ScriptedAdService::Count(Kind kind, const std::string& placement) const {
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const Request& r) {
        return r.kind == kind && (placement.empty() || r.placement == placement);
    }));
}

int ScriptedAdService::OpenLoads(const std::string& placement) const {
    // Unlike in Count, an empty placement is compared as it stands and does not match every load.
    return static_cast<int>(std::count_if(open_.begin(), open_.end(), [&](const Open& o) {
        return o.kind == Kind::Load && o.placement == placement;
    }));
}

bool ScriptedAdService::Take(Kind kind, const std::string& placement, Open& out,
                             bool anyPlacement) {
    auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& o) {
        return o.kind == kind && (anyPlacement || o.placement == placement);
    });
    if (it == open_.end()) return false;
    // Copied out first, since erasing destroys the entry that the iterator points to.
    out = *it;
    open_.erase(it);
    return true;
}

template <class L, class Call>
bool ScriptedAdService::Answer(Kind kind, const std::string& placement, Call call) {
    Open o;
    if (!Take(kind, placement, o, kind == Kind::Initialize || kind == Kind::LoadBanner))
        return false;
    // The void pointer came from an L*, so L must be the interface that Record took for this kind.
    // The entry has already left open_, so the listener may start a new request or call Forget
    // from inside the callback.
    call(*static_cast<L*>(o.listener));
    return true;
}

bool ScriptedAdService::CompleteInitialization() {
    return Answer<AdInitializationListener>(Kind::Initialize, "",
                                            [](auto& l) { l.OnInitializationComplete(); });
}

bool ScriptedAdService::FailInitialization(InitializationError error, const std::string& message) {
    return Answer<AdInitializationListener>(
        Kind::Initialize, "", [&](auto& l) { l.OnInitializationFailed(error, message); });
}

bool ScriptedAdService::BannerLoaded() {
    return Answer<BannerListener>(Kind::LoadBanner, "", [](auto& l) { l.OnBannerLoaded(); });
}

bool ScriptedAdService::BannerFailed(const std::string& message) {
    return Answer<BannerListener>(Kind::LoadBanner, "", [&](auto& l) { l.OnBannerError(message); });
}

bool ScriptedAdService::Loaded(const std::string& placement) {
    return Answer<AdLoadListener>(Kind::Load, placement, [&](auto& l) { l.OnAdLoaded(placement); });
}

bool ScriptedAdService::LoadFailed(const std::string& placement, LoadError error,
                                   const std::string& message) {
    return Answer<AdLoadListener>(Kind::Load, placement,
                                  [&](auto& l) { l.OnAdFailedToLoad(placement, error, message); });
}

bool ScriptedAdService::ShowCompleted(const std::string& placement, ShowCompletionState state,
                                      const std::string& reported) {
    // With placement "a" and reported "b", the open request for "a" is closed but the listener
    // hears "b".
    const std::string& named = reported.empty() ? placement : reported;
    return Answer<AdShowListener>(Kind::Show, placement, [&](auto& l) {
        l.OnShowStart(named);
        l.OnShowComplete(named, state);
    });
}

bool ScriptedAdService::ShowFailed(const std::string& placement, ShowError error,
                                   const std::string& message) {
    return Answer<AdShowListener>(Kind::Show, placement,
                                  [&](auto& l) { l.OnShowFailure(placement, error, message); });
}

}  // namespace platform
