#pragma once

#include <string>
#include <vector>

#include "platform/services/AdService.h"

namespace platform {

// Test double of the advert service: records every request and answers only
// when the test says so. Each answer goes to the oldest open request of its kind
// (and placement) and closes it; it returns false when there is none. Forgotten
// listeners' requests are closed unanswered.
class ScriptedAdService : public AdService {
public:
    enum class Kind {
        Initialize,
        SetBannerPosition,
        LoadBanner,
        ShowBanner,
        HideBanner,
        Load,
        Show
    };
    struct Request {
        Kind kind;
        std::string placement;  // or the game identifier of Initialize
        bool flag = false;      // Initialize: test mode; HideBanner: destroy
        BannerPosition position = BannerPosition::BottomCenter;
    };

    void Initialize(const std::string& gameId, bool testMode,
                    AdInitializationListener* listener) override;
    void SetBannerPosition(BannerPosition position) override;
    void LoadBanner(const std::string& placement, BannerListener* listener) override;
    void ShowBanner(const std::string& placement, BannerListener* listener) override;
    void HideBanner(bool destroy) override;
    void Load(const std::string& placement, AdLoadListener* listener) override;
    void Show(const std::string& placement, AdShowListener* listener) override;
    void Forget(const void* listener) override;
    void Update(float) override {}

    std::vector<Request> requests;                                  // every request, in order
    int Count(Kind kind, const std::string& placement = "") const;  // "" counts every placement
    void ClearRequests() { requests.clear(); }

    bool CompleteInitialization();
    bool FailInitialization(InitializationError error, const std::string& message);
    bool BannerLoaded();
    bool BannerFailed(const std::string& message);
    bool Loaded(const std::string& placement);
    bool LoadFailed(const std::string& placement, LoadError error, const std::string& message);
    // reported: the placement the service names in its answer ("" : the one asked for).
    bool ShowCompleted(const std::string& placement, ShowCompletionState state,
                       const std::string& reported = "");
    bool ShowFailed(const std::string& placement, ShowError error, const std::string& message);
    int OpenLoads(const std::string& placement) const;

private:
    struct Open {
        Kind kind;
        std::string placement;
        const void* owner;
        void* listener;
    };
    template <class L>
    void Record(Kind kind, const std::string& placement, L* listener);
    bool Take(Kind kind, const std::string& placement, Open& out, bool anyPlacement);
    // Answers the oldest open request of the kind (of any placement for the start-up and banners).
    template <class L, class Call>
    bool Answer(Kind kind, const std::string& placement, Call call);

    std::vector<Open> open_;
};

}  // namespace platform
