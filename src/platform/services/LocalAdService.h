#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderTypes.h"
#include "platform/services/AdService.h"

namespace platform {

class Input;
class Renderer;

// Requests the local service answers with a failure, to see the failure paths in play.
struct AdFailures {
    bool initialization = false;  // the start-up fails
    bool load = false;            // every banner and full-screen load fails (no fill)
    bool show = false;            // every full-screen show fails (the player breaks)
};

// "none", or a comma-separated list of "init", "load" and "show"; nothing (and,
// when error is given, a one-line reason) for anything else.
std::optional<AdFailures> ParseAdFailures(const std::string& text, std::string* error = nullptr);

// The game's advert service on a machine without a network: test adverts drawn
// by the game itself, answered after the delays a real service takes.
//
// - Start-up takes half a second; it fails for an empty game identifier and
//   with test mode off (there are only test adverts here). Loads and shows asked
//   for before it has finished wait for it; after a failed start they fail.
// - A banner loads in 0.6 s and is drawn, once shown, at the set position until
//   hidden; it stays loaded and shown across scene changes.
// - A full-screen advert loads in 1 s; a show takes the loaded advert of its
//   placement and covers the game: time stops (the game's time scale is put back
//   when it closes) and the game gets no input. A placement whose name holds
//   "Rewarded" is a rewarded video of 5 s with a skip button from the start (it
//   ends skipped) and a close button once watched (completed); any other is an
//   interstitial whose close button comes after 3 s (completed). A tap on the
//   advert itself is a click. Escape skips or closes, Return closes.
class LocalAdService : public AdService {
public:
    static constexpr float kInitializeSeconds = 0.5f;
    static constexpr float kBannerLoadSeconds = 0.6f;
    static constexpr float kFullScreenLoadSeconds = 1.0f;
    static constexpr float kShowStartSeconds = 0.1f;
    static constexpr float kRewardedSeconds = 5.0f;
    static constexpr float kInterstitialSeconds = 3.0f;

    LocalAdService(Input& input, Renderer& renderer, AdFailures failures = {});
    ~LocalAdService() override;

    void Initialize(const std::string& gameId, bool testMode,
                    AdInitializationListener* listener) override;
    void SetBannerPosition(BannerPosition position) override { position_ = position; }
    void LoadBanner(const std::string& placement, BannerListener* listener) override;
    void ShowBanner(const std::string& placement, BannerListener* listener) override;
    void HideBanner(bool destroy) override;
    void Load(const std::string& placement, AdLoadListener* listener) override;
    void Show(const std::string& placement, AdShowListener* listener) override;
    void Forget(const void* listener) override;
    void Update(float realSeconds) override;
    bool ShowingFullScreen() const override { return showing_.has_value(); }
    bool TakesInput() const override { return showing_.has_value() || closedThisFrame_; }

    // Called with true when a full-screen advert starts to cover the game and with
    // false when it has closed, before the listener hears how it ended.
    void SetCoverHook(std::function<void(bool covering)> hook) { coverHook_ = std::move(hook); }
    // The banner and the full-screen advert, over everything else (an overlay).
    void Draw(Renderer& renderer);

    // Where the parts of the picture are on an output of this size.
    struct Layout {
        RectPixels banner, advert, skip, close;
    };
    Layout LayoutFor(SizePixels output) const;
    std::optional<std::string> ShownBanner() const;

private:
    enum class Start { NotAsked, Starting, Ready, Failed };
    struct Answer {
        double due;
        const void* owner;
        std::function<void()> deliver;
        bool live = true;
    };
    struct Showing {
        std::string placement;
        AdShowListener* listener;
        const void* owner;
        bool rewarded;
        float watched = 0;  // real seconds on screen
        bool started = false;
    };
    struct Label {
        std::string text;
        TextureId texture;
        int fontSize = 0;
    };

    void Later(float seconds, const void* owner, std::function<void()> deliver);
    void WhenStarted(const void* owner, std::function<void()> request);
    void Close(ShowCompletionState state);
    void HandlePointer();
    bool CanClose() const;
    float Length() const;
    void DrawLabel(Renderer& r, Label& label, const std::string& text, int size, RectPixels box,
                   Color color);

    Input& input_;
    Renderer& renderer_;
    AdFailures failures_;
    double now_ = 0;
    Start start_ = Start::NotAsked;
    std::vector<Answer> answers_;
    std::vector<Answer> delivering_;  // the answers due in this frame
    std::vector<std::pair<const void*, std::function<void()>>> waiting_;  // for the start-up
    BannerPosition position_ = BannerPosition::BottomCenter;
    std::set<std::string> loadedBanners_;
    std::optional<std::string> shownBanner_;
    std::string bannerText_;  // drawn on it
    BannerPosition shownAt_ = BannerPosition::BottomCenter;
    BannerListener* bannerListener_ = nullptr;
    std::set<std::string> loaded_;  // full-screen placements with an advert ready
    std::optional<Showing> showing_;
    std::function<void(bool)> coverHook_;
    bool closedThisFrame_ = false;
    bool pointerHeld_ = false;
    Vec2 pressAt_;
    Vec2 pointer_;
    std::map<std::string, Label> labels_;
};

}  // namespace platform
