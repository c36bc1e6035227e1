#pragma once

#include <string>
#include <utility>

#include "platform/core/Declaration.h"

namespace platform {

// Where a banner is drawn on the screen.
enum class BannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
    Center
};

// Why the service could not start, load or show; each has the name the service
// gives it in its reports (EnumName).
enum class InitializationError { Unknown, InternalError, InvalidArgument };
enum class LoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class ShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    AlreadyShowing,
    InternalError
};
// How a full-screen advert ended.
enum class ShowCompletionState { Skipped, Completed, Unknown };

template <>
struct EnumNames<BannerPosition> {
    static constexpr std::pair<BannerPosition, const char*> names[] = {
        {BannerPosition::TopLeft, "TopLeft"},
        {BannerPosition::TopCenter, "TopCenter"},
        {BannerPosition::TopRight, "TopRight"},
        {BannerPosition::BottomLeft, "BottomLeft"},
        {BannerPosition::BottomCenter, "BottomCenter"},
        {BannerPosition::BottomRight, "BottomRight"},
        {BannerPosition::Center, "Center"}};
};
template <>
struct EnumNames<InitializationError> {
    static constexpr std::pair<InitializationError, const char*> names[] = {
        {InitializationError::Unknown, "Unknown"},
        {InitializationError::InternalError, "InternalError"},
        {InitializationError::InvalidArgument, "InvalidArgument"}};
};
template <>
struct EnumNames<LoadError> {
    static constexpr std::pair<LoadError, const char*> names[] = {
        {LoadError::Unknown, "Unknown"},
        {LoadError::InitializeFailed, "InitializeFailed"},
        {LoadError::InternalError, "InternalError"},
        {LoadError::InvalidArgument, "InvalidArgument"},
        {LoadError::NoFill, "NoFill"},
        {LoadError::Timeout, "Timeout"}};
};
template <>
struct EnumNames<ShowError> {
    static constexpr std::pair<ShowError, const char*> names[] = {
        {ShowError::Unknown, "Unknown"},
        {ShowError::NotInitialized, "NotInitialized"},
        {ShowError::NotReady, "NotReady"},
        {ShowError::VideoPlayerError, "VideoPlayerError"},
        {ShowError::InvalidArgument, "InvalidArgument"},
        {ShowError::AlreadyShowing, "AlreadyShowing"},
        {ShowError::InternalError, "InternalError"}};
};
template <>
struct EnumNames<ShowCompletionState> {
    static constexpr std::pair<ShowCompletionState, const char*> names[] = {
        {ShowCompletionState::Skipped, "Skipped"},
        {ShowCompletionState::Completed, "Completed"},
        {ShowCompletionState::Unknown, "Unknown"}};
};

// The game's side of the service. Every call arrives on the main thread, in a
// later frame than the request it answers. A listener that goes away calls
// AdService::Forget first, and then hears nothing more.
class AdInitializationListener {
public:
    virtual ~AdInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class AdLoadListener {
public:
    virtual ~AdLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placement) = 0;
    virtual void OnAdFailedToLoad(const std::string& placement, LoadError error,
                                  const std::string& message) = 0;
};

class AdShowListener {
public:
    virtual ~AdShowListener() = default;
    virtual void OnShowFailure(const std::string& placement, ShowError error,
                               const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placement) = 0;
    virtual void OnShowClick(const std::string& placement) = 0;
    virtual void OnShowComplete(const std::string& placement, ShowCompletionState state) = 0;
};

class BannerListener {
public:
    virtual ~BannerListener() = default;
    virtual void OnBannerLoaded() = 0;
    virtual void OnBannerError(const std::string& message) = 0;
    virtual void OnBannerClicked() = 0;
    virtual void OnBannerShown() = 0;
    virtual void OnBannerHidden() = 0;
};

// The advertising service: start-up, banners, and full-screen (interstitial and
// rewarded) adverts. Requests made before the start-up has finished wait for it.
class AdService {
public:
    virtual ~AdService() = default;

    virtual void Initialize(const std::string& gameId, bool testMode,
                            AdInitializationListener* listener) = 0;

    // Applies to banners shown afterwards.
    virtual void SetBannerPosition(BannerPosition position) = 0;
    // Answered with exactly one of OnBannerLoaded or OnBannerError.
    virtual void LoadBanner(const std::string& placement, BannerListener* listener) = 0;
    // Draws the loaded banner of the placement; the listener hears its clicks,
    // and that it was shown and later hidden.
    virtual void ShowBanner(const std::string& placement, BannerListener* listener) = 0;
    // Hides the banner on show; destroy false keeps it loaded.
    virtual void HideBanner(bool destroy) = 0;

    // Answered with exactly one of OnAdLoaded or OnAdFailedToLoad.
    virtual void Load(const std::string& placement, AdLoadListener* listener) = 0;
    // Answered with OnShowFailure or, after the advert, OnShowComplete; OnShowStart
    // and OnShowClick may come in between.
    virtual void Show(const std::string& placement, AdShowListener* listener) = 0;

    // Drops every pending answer to the listener object (it is going away): the
    // object as a whole, whichever listener roles it has (see ForgetListener).
    virtual void Forget(const void* listener) = 0;
    template <class T>
    void ForgetListener(const T* listener) {
        Forget(dynamic_cast<const void*>(listener));
    }

    // Once a frame, before the scene's ticks: delivers the answers that are due.
    virtual void Update(float realSeconds) = 0;
    // True while a full-screen advert covers the game.
    virtual bool ShowingFullScreen() const { return false; }
    // True while the advert takes the input: as it covers the game, and in the frame
    // it closed (the key or tap that closed it is not the game's).
    virtual bool TakesInput() const { return ShowingFullScreen(); }
};

}  // namespace platform
