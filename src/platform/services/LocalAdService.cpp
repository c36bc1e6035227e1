/*
 * Runs test adverts on a clock of its own, moved only by Update. Requests queue timed answers in
 * answers_; Update first moves the full-screen advert on, then reads pointer and keys, then
 * delivers the answers that are due. Loads asked for during the start-up wait in waiting_ until
 * the start-up answer runs them. A full-screen advert passes from loaded_ to showing_, covers the
 * game from the next Update and leaves through Close. Listeners are held as plain pointers, so
 * each must go through Forget before it is destroyed. Drawing and tapping share LayoutFor, which
 * keeps the two in step.
 */
#include "platform/services/LocalAdService.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {

constexpr const char* kFont = "fonts/DejaVuSans-Bold.ttf";

// The left and top edges belong to the rectangle, the right and bottom ones do not: with x 10 and
// w 5, 10 is inside and 15 is outside.
bool Inside(const RectPixels& r, Vec2 p) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

}  // namespace

std::optional<AdFailures> ParseAdFailures(const std::string& text, std::string* error) {
    AdFailures failures;
    if (text == "none") return failures;
    size_t begin = 0;
    while (begin <= text.size()) {
        // Without a further comma the part runs to the end of the text. "load,show" gives ends 4
        // and 9, then begin is 10 and the loop stops. With "init," begin becomes 5, equal to the
        // size, so one more, empty part is read and refused; an empty text is refused the same
        // way.
        size_t end = std::min(text.find(',', begin), text.size());
        std::string part = text.substr(begin, end - begin);
        begin = end + 1;
        if (part == "init")
            failures.initialization = true;
        else if (part == "load")
            failures.load = true;
        else if (part == "show")
            failures.show = true;
        else {
            if (error)
                *error = "--ad-failures: expected none or a list of init, load and show, found \"" +
                         text + "\"";
            return std::nullopt;
        }
    }
    return failures;
}

LocalAdService::LocalAdService(Input& input, Renderer& renderer, AdFailures failures)
    : input_(input), renderer_(renderer), failures_(failures) {}

LocalAdService::~LocalAdService() {
    // Labels are rendered through the renderer given to Draw but released through renderer_, so
    // the two must be the same one, and it must outlive the service.
    for (auto& [key, label] : labels_)
        if (label.texture.Valid()) renderer_.ReleaseTexture(label.texture);
}

// The delay counts from now_, the time of the latest Update. Even a delay of 0 waits for a
// delivery pass in Update, so a listener is not called from inside its own request when the answer
// goes this way.
void LocalAdService::Later(float seconds, const void* owner, std::function<void()> deliver) {
    if (!owner) return;  // a request without a listener is answered to nobody
    answers_.push_back({now_ + seconds, owner, std::move(deliver)});
}

// Only a start-up in progress holds a request back. If none was asked for, or it failed, the
// request runs at once and must check start_ itself to report the error.
void LocalAdService::WhenStarted(const void* owner, std::function<void()> request) {
    if (start_ == Start::Starting)
        waiting_.emplace_back(owner, std::move(request));
    else
        request();
}

void LocalAdService::Initialize(const std::string& gameId, bool testMode,
                                AdInitializationListener* listener) {
    // The first problem found is the one reported, a failure set on purpose before all others. An
    // empty problem means success.
    std::string problem;
    InitializationError kind = InitializationError::InvalidArgument;
    if (failures_.initialization) {
        kind = InitializationError::InternalError;
        problem = "the start-up was set to fail (--ad-failures init)";
    } else if (gameId.empty()) {
        problem = "no game identifier was given";
    } else if (!testMode) {
        problem = "this service has only test adverts; start it in test mode";
    }
    // A new call after a failure tries again, and loads wait once more; a service that is ready
    // does not fall back to waiting.
    if (start_ != Start::Ready) start_ = Start::Starting;
    // The start-up is the service's own: it finishes, and answers the requests that
    // wait for it, even when the one who asked for it has gone (a scene left at once).
    Later(kInitializeSeconds, this, [this, problem] {
        // A service that once started stays started for its other users.
        if (start_ != Start::Ready) start_ = problem.empty() ? Start::Ready : Start::Failed;
        // start_ is settled before this, because the waiting requests read it. Their own delays
        // begin only now: a banner asked for together with the start-up is ready after 0.5 + 0.6 =
        // 1.1 s at the earliest.
        std::vector<std::pair<const void*, std::function<void()>>> waiting;
        waiting.swap(waiting_);
        for (auto& [owner, request] : waiting) request();
    });
    if (!listener) return;
    // Queued after the start-up answer with the same due time, and answers keep their order, so
    // start_ is already settled when the listener hears and may load at once.
    Later(kInitializeSeconds, dynamic_cast<const void*>(listener), [listener, problem, kind] {
        if (problem.empty())
            listener->OnInitializationComplete();
        else
            listener->OnInitializationFailed(kind, problem);
    });
}

void LocalAdService::LoadBanner(const std::string& placement, BannerListener* listener) {
    // The cast yields the address of the whole object, whichever listener interface is at hand, so
    // one object has a single owner key for all its requests. Forget must be given that same
    // address. A null listener gives a null owner, whose answers Later drops.
    const void* owner = dynamic_cast<const void*>(listener);
    WhenStarted(owner, [this, placement, listener, owner] {
        if (start_ != Start::Ready) {
            Later(0, owner,
                  [listener] { listener->OnBannerError("the advert service has not started"); });
        } else if (placement.empty()) {
            Later(0, owner,
                  [listener] { listener->OnBannerError("no banner placement was given"); });
        } else if (failures_.load) {
            Later(kBannerLoadSeconds, owner, [listener, placement] {
                listener->OnBannerError("no test banner to fill " + placement +
                                        " (--ad-failures load)");
            });
        } else {
            Later(kBannerLoadSeconds, owner, [this, listener, placement] {
                // The placement counts as loaded only once this answer is delivered; a Forget
                // before then cancels the load as well.
                loadedBanners_.insert(placement);
                listener->OnBannerLoaded();
            });
        }
    });
}

void LocalAdService::ShowBanner(const std::string& placement, BannerListener* listener) {
    // A banner that has not loaded is not drawn; the request is dropped.
    if (!loadedBanners_.count(placement)) return;
    shownBanner_ = placement;
    bannerText_ = "TEST BANNER  " + placement;
    // The position is fixed at this moment, so a later SetBannerPosition applies from the next
    // ShowBanner.
    shownAt_ = position_;
    bannerListener_ = listener;
    Later(0, dynamic_cast<const void*>(listener), [listener] { listener->OnBannerShown(); });
}

void LocalAdService::HideBanner(bool destroy) {
    // Erased while shownBanner_ still names the placement. A destroyed banner must load again
    // before it can be shown; one merely hidden can be shown straight away.
    if (shownBanner_ && destroy) loadedBanners_.erase(*shownBanner_);
    if (!shownBanner_) return;
    shownBanner_.reset();
    if (BannerListener* listener = bannerListener_)
        Later(0, dynamic_cast<const void*>(listener), [listener] { listener->OnBannerHidden(); });
    bannerListener_ = nullptr;
}

std::optional<std::string> LocalAdService::ShownBanner() const {
    return shownBanner_;
}

void LocalAdService::Load(const std::string& placement, AdLoadListener* listener) {
    const void* owner = dynamic_cast<const void*>(listener);
    WhenStarted(owner, [this, placement, listener, owner] {
        // This helper may capture by reference because it is used only while the request runs; the
        // answer it queues outlives the request and therefore holds copies.
        auto fail = [&](float seconds, LoadError error, const std::string& message) {
            Later(seconds, owner, [listener, placement, error, message] {
                listener->OnAdFailedToLoad(placement, error, message);
            });
        };
        if (start_ != Start::Ready)
            fail(0, LoadError::InitializeFailed, "the advert service has not started");
        else if (placement.empty())
            fail(0, LoadError::InvalidArgument, "no placement was given");
        else if (failures_.load)
            fail(kFullScreenLoadSeconds, LoadError::NoFill,
                 "no test advert to fill it (--ad-failures load)");
        else
            Later(kFullScreenLoadSeconds, owner, [this, listener, placement] {
                // A set holds a placement once however often it loads, and a show takes it out, so
                // two loads in a row still allow a single show.
                loaded_.insert(placement);
                listener->OnAdLoaded(placement);
            });
    });
}

void LocalAdService::Show(const std::string& placement, AdShowListener* listener) {
    const void* owner = dynamic_cast<const void*>(listener);
    auto fail = [&](float seconds, ShowError error, const std::string& message) {
        Later(seconds, owner, [listener, placement, error, message] {
            listener->OnShowFailure(placement, error, message);
        });
    };
    // The checks run from the service's state to the placement's, and the first that applies is
    // the answer. None of these three failures uses up a loaded advert.
    if (start_ != Start::Ready)
        fail(0, ShowError::NotInitialized, "the advert service has not started");
    else if (showing_)
        fail(0, ShowError::AlreadyShowing, "another advert is on the screen");
    else if (!loaded_.count(placement))
        fail(0, ShowError::NotReady, "no advert of it has loaded");
    else if (failures_.show) {
        // A show that fails in the player uses up the advert just as a successful one does.
        loaded_.erase(placement);
        fail(kShowStartSeconds, ShowError::VideoPlayerError,
             "the test advert could not be played (--ad-failures show)");
    } else {
        loaded_.erase(placement);
        // The kind depends on the exact, case-sensitive text: "Rewarded_Level" is a rewarded
        // video, "rewarded_level" an interstitial. The advert is not started yet; the next Update
        // does that.
        showing_ =
            Showing{placement, listener, owner, placement.find("Rewarded") != std::string::npos};
        pointerHeld_ =
            input_.TouchCount() > 0;  // a touch held from before is not a press on the advert
        // This point lies outside every part of the layout, so letting go of a touch held from
        // before is no tap either.
        pressAt_ = {-1, -1};
    }
}

// Removes a listener from every place that could still call it. Answers in delivering_ are only
// marked, since Update may be walking that list right now.
void LocalAdService::Forget(const void* listener) {
    const void* owner = listener;
    for (Answer& a : delivering_)
        if (a.owner == owner) a.live = false;
    std::erase_if(answers_, [owner](const Answer& a) { return a.owner == owner; });
    std::erase_if(waiting_, [owner](const auto& w) { return w.first == owner; });
    // The owner is worked out from the listener itself here, so the object must still be alive
    // when Forget is called.
    if (bannerListener_ && dynamic_cast<const void*>(bannerListener_) == owner)
        bannerListener_ = nullptr;
    // The advert stays on the screen and runs to its end; only its callbacks stop.
    if (showing_ && showing_->owner == owner) showing_->listener = nullptr;
}

float LocalAdService::Length() const {
    return showing_ && showing_->rewarded ? kRewardedSeconds : kInterstitialSeconds;
}

bool LocalAdService::CanClose() const {
    return showing_ && showing_->watched >= Length();
}

// Needs an advert in showing_. It is copied and cleared before anyone is told, so a listener may
// call Show again from OnShowComplete without getting AlreadyShowing.
void LocalAdService::Close(ShowCompletionState state) {
    Showing ended = *showing_;
    showing_.reset();
    // Keeps TakesInput true until the next Update, so the tap or key that closed the advert does
    // not reach the game as well.
    closedThisFrame_ = true;
    if (coverHook_) coverHook_(false);
    if (ended.listener) ended.listener->OnShowComplete(ended.placement, state);
}

void LocalAdService::Update(float realSeconds) {
    now_ += realSeconds;
    closedThisFrame_ = false;
    if (showing_) {
        // The first Update after Show only starts the cover. Its seconds passed before the advert
        // was visible, so they do not count as watched.
        if (!showing_->started) {
            showing_->started = true;
            if (coverHook_) coverHook_(true);
            if (showing_->listener) showing_->listener->OnShowStart(showing_->placement);
        } else {
            showing_->watched += realSeconds;
        }
    }
    // Comes before the keys: if a tap closes the advert, the check below finds none, or a new one
    // that has not started, and the same frame cannot close twice.
    HandlePointer();
    if (showing_ && showing_->started) {
        // Back (Escape, or the pad's Start or B) skips or closes; Return (pad A) closes.
        bool back = input_.GetKeyDown(Key::Escape) || input_.GetPadButtonDown(PadButton::Start) ||
                    input_.GetPadButtonDown(PadButton::B);
        bool close = input_.GetKeyDown(Key::Return) || input_.GetPadButtonDown(PadButton::A);
        // Back on an interstitial that cannot close yet does nothing; only a rewarded video can be
        // skipped.
        if (back) {
            if (CanClose())
                Close(ShowCompletionState::Completed);
            else if (showing_->rewarded)
                Close(ShowCompletionState::Skipped);
        } else if (close && CanClose()) {
            Close(ShowCompletionState::Completed);
        }
    }
    // Answers made while these are delivered wait for the next frame.
    delivering_.clear();
    // Due answers are moved out before any is called, because a callback may add to answers_ and
    // invalidate the iterators. They keep the order in which they were asked for, not that of
    // their due times.
    for (auto it = answers_.begin(); it != answers_.end();) {
        if (it->due <= now_) {
            delivering_.push_back(std::move(*it));
            it = answers_.erase(it);
        } else {
            ++it;
        }
    }
    // An answer may make another listener forget itself; its answers are then dropped.
    for (size_t i = 0; i < delivering_.size(); ++i)
        if (delivering_[i].live) {
            std::function<void()> deliver = std::move(delivering_[i].deliver);
            deliver();
        }
    delivering_.clear();
}

void LocalAdService::HandlePointer() {
    bool held = input_.TouchCount() > 0;
    // On the frame of the release there is no touch left to ask, so the last position seen while
    // held stands for the release point.
    if (held) pointer_ = input_.GetTouch(0).position;  // output pixels, from the devices
    bool pressed = held && !pointerHeld_;
    bool released = !held && pointerHeld_;
    pointerHeld_ = held;
    if (pressed) pressAt_ = pointer_;
    if (!released) return;
    // A tap is a press and a release on the same part.
    Layout layout = LayoutFor(renderer_.OutputSize());
    auto tapped = [&](const RectPixels& r) { return Inside(r, pressAt_) && Inside(r, pointer_); };
    // The advert's rectangle is the whole output, so the buttons must be tested first; otherwise a
    // tap on one would count as a click on the advert. Between Show and the start of the cover
    // neither branch applies, and taps on the banner are ignored too.
    if (showing_ && showing_->started) {
        if (CanClose() && tapped(layout.close))
            Close(ShowCompletionState::Completed);
        else if (showing_->rewarded && !CanClose() && tapped(layout.skip))
            Close(ShowCompletionState::Skipped);
        else if (tapped(layout.advert) && showing_->listener)
            showing_->listener->OnShowClick(showing_->placement);
    } else if (!showing_ && shownBanner_ && bannerListener_ && tapped(layout.banner)) {
        BannerListener* listener = bannerListener_;
        Later(0, dynamic_cast<const void*>(listener), [listener] { listener->OnBannerClicked(); });
    }
}

LocalAdService::Layout LocalAdService::LayoutFor(SizePixels output) const {
    float w = static_cast<float>(output.width), h = static_cast<float>(output.height);
    // Sizes are given for a 1280x720 output and scaled by the smaller ratio, so nothing outgrows
    // the output. At 1920x1080 s is 1.5: the banner is 702x90 and at BottomCenter sits at x 609, y
    // 990.
    float s = std::min(w / 1280.0f, h / 720.0f);
    Layout layout;
    float bw = 468 * s, bh = 60 * s;
    float bx = 0, by = 0;
    switch (shownAt_) {
        case BannerPosition::TopLeft:
            break;
        case BannerPosition::TopCenter:
            bx = (w - bw) / 2;
            break;
        case BannerPosition::TopRight:
            bx = w - bw;
            break;
        case BannerPosition::BottomLeft:
            by = h - bh;
            break;
        case BannerPosition::BottomCenter:
            bx = (w - bw) / 2;
            by = h - bh;
            break;
        case BannerPosition::BottomRight:
            bx = w - bw;
            by = h - bh;
            break;
        case BannerPosition::Center:
            bx = (w - bw) / 2;
            by = (h - bh) / 2;
            break;
    }
    layout.banner = {bx, by, bw, bh};
    layout.advert = {0, 0, w, h};
    layout.skip = {24 * s, 24 * s, 170 * s, 64 * s};
    // 194 is the button's width of 170 plus the margin of 24, which mirrors the skip button on the
    // other side.
    layout.close = {w - 194 * s, 24 * s, 170 * s, 64 * s};
    return layout;
}

void LocalAdService::DrawLabel(Renderer& r, Label& label, const std::string& text, int size,
                               RectPixels box, Color color) {
    if (text.empty()) return;
    // The texture is kept between frames and rendered anew only when the text or size changes, so
    // the countdown costs one rendering a second, not one a frame.
    if (label.text != text || label.fontSize != size || !label.texture.Valid()) {
        // A tiny output can round the size down to 0, hence the minimum of 1. The size asked for
        // is what gets stored below, so the comparison above still matches next time.
        FontId font = r.LoadFont(kFont, std::max(size, 1));
        label.texture = r.RenderText(font, text, label.texture);
        label.text = text;
        label.fontSize = size;
    }
    if (!label.texture.Valid()) return;
    SizePixels t = r.TextureSize(label.texture);
    // Text is centred but not shrunk: a 500 pixel line in a 468 pixel box starts 16 pixels left of
    // it.
    RectPixels dst{box.x + (box.w - t.width) / 2, box.y + (box.h - t.height) / 2, float(t.width),
                   float(t.height)};
    r.DrawScreenTexture(label.texture, dst, color);
}

void LocalAdService::Draw(Renderer& r) {
    SizePixels output = r.OutputSize();
    Layout layout = LayoutFor(output);
    float s = std::min(output.width / 1280.0f, output.height / 720.0f);
    auto px = [s](float size) { return static_cast<int>(std::lround(size * s)); };
    const Color gold{1.0f, 0.78f, 0.25f, 1};
    const Color white{1, 1, 1, 1};
    // A started advert hides the banner without changing shownBanner_, so the banner is back as
    // soon as the advert closes.
    if (shownBanner_ && !(showing_ && showing_->started)) {
        r.DrawScreenRect(layout.banner, {0.11f, 0.17f, 0.32f, 0.96f});
        r.DrawScreenRect(layout.banner, gold, false);
        // Labels are keyed by their place in the picture, not by their text, so each place reuses
        // one entry as its text changes.
        DrawLabel(r, labels_["banner"], bannerText_, px(22), layout.banner, white);
    }
    if (!showing_ || !showing_->started) return;
    const Showing& ad = *showing_;
    r.DrawScreenRect(layout.advert, {0.05f, 0.06f, 0.09f, 1});
    float cw = output.width * 0.62f, ch = output.height * 0.56f;
    RectPixels card{(output.width - cw) / 2, (output.height - ch) / 2 - 20 * s, cw, ch};
    r.DrawScreenRect(card,
                     ad.rewarded ? Color{0.35f, 0.16f, 0.5f, 1} : Color{0.12f, 0.36f, 0.45f, 1});
    r.DrawScreenRect(card, gold, false);
    // top and height are in the units of the 720 high picture, measured from the card's upper
    // edge.
    auto line = [&](float top, float height) {
        return RectPixels{card.x, card.y + top * s, card.w, height * s};
    };
    DrawLabel(r, labels_["title"], "TEST ADVERT", px(64), line(40, 90), gold);
    DrawLabel(r, labels_["kind"], ad.rewarded ? "Rewarded video" : "Interstitial", px(34),
              line(150, 50), white);
    DrawLabel(r, labels_["placement"], ad.placement, px(26), line(205, 40),
              {0.85f, 0.85f, 0.9f, 1});
    // Rounded up, so the text never reads 0 s while the advert is still locked: 2.1 s watched of 3
    // shows 1.
    int left = static_cast<int>(std::ceil(Length() - ad.watched));
    std::string countdown;
    if (!CanClose())
        countdown = (ad.rewarded ? "Reward in " : "Close in ") + std::to_string(left) + " s";
    else if (ad.rewarded)
        countdown = "Reward earned: close the advert";
    // An interstitial that can close leaves the text empty, and DrawLabel then draws nothing.
    DrawLabel(r, labels_["countdown"], countdown, px(30), line(270, 50), white);

    RectPixels bar{card.x + 40 * s, card.y + card.h - 50 * s, card.w - 80 * s, 16 * s};
    r.DrawScreenRect(bar, {0.2f, 0.2f, 0.25f, 1});
    // watched goes on growing until the advert is closed, so the bar is capped at its full width.
    r.DrawScreenRect({bar.x, bar.y, bar.w * std::min(1.0f, ad.watched / Length()), bar.h}, gold);

    auto button = [&](const char* key, const RectPixels& rect, const char* text) {
        r.DrawScreenRect(rect, {0.92f, 0.92f, 0.95f, 1});
        r.DrawScreenRect(rect, gold, false);
        DrawLabel(r, labels_[key], text, px(28), rect, {0.1f, 0.1f, 0.15f, 1});
    };
    // The same conditions as in HandlePointer, so the button on the screen is the one that takes
    // the tap.
    if (CanClose())
        button("close", layout.close, "Close  X");
    else if (ad.rewarded)
        button("skip", layout.skip, "Skip");
}

}  // namespace platform
