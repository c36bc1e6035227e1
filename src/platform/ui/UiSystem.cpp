#include "platform/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/OnScreenButton.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

namespace platform {

namespace {

bool Contains(const RectPixels& r, Vec2 p) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}
Vec2 Centre(const RectPixels& r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// Gives null for a component that is absent, disabled or on an inactive object, so callers need a
// single test.
template <class T>
T* Live(const SceneObject& object) {
    T* c = object.GetComponent<T>();
    return c && c->IsActiveAndEnabled() ? c : nullptr;
}

template <class T>
T* Live(T* c) {
    return c && c->IsActiveAndEnabled() ? c : nullptr;
}

bool TakesTouches(const SceneObject& o) {
    return Live<ui::Button>(o) || Live<ui::Slider>(o) || Live<ui::OnScreenJoystick>(o) ||
           Live<ui::OnScreenButton>(o);
}

// The open panel that holds the object: the nearest on it or above it.
ui::Panel* PanelOf(const SceneObject& o) {
    for (const SceneObject* up = &o; up; up = up->Parent())
        if (ui::Panel* panel = Live<ui::Panel>(*up)) return panel;
    return nullptr;
}

}  // namespace

UiSystem::UiSystem(Log& log, Input& input, Renderer& renderer)
    : log_(log), input_(input), renderer_(renderer), layout_(kReferenceResolution, 0.5f) {}

UiSystem::~UiSystem() = default;

void UiSystem::SetScene(Scene* scene) {
    scene_ = scene;
    elements_.clear();
    layoutDirty_ = true;
    tracks_.clear();
    selected_.Reset();
    focusPanel_.Reset();
    topPanel_.Reset();
}

// Whether the layout made last differs from what the scene holds now: a walk over
// the elements alone, however large the scene is.
bool UiSystem::LayoutChanged(SizePixels screen) const {
    if (layoutDirty_ || screen != layout_.Screen()) return true;
    for (const Element& e : elements_) {
        if (e.object->IsDestroyed() || !(e.source->Placement() == e.placement) ||
            e.object->Components().size() != e.components)
            return true;
        const Transform* up = e.object->GetTransform().Parent();
        for (size_t i = e.chainBegin; i < e.chainEnd; ++i, up = up ? up->Parent() : nullptr)
            if (up != chain_[i] || up->Object().Components().size() != chainComponents_[i])
                return true;
        if (up) return true;
    }
    return false;
}

void UiSystem::LayIfChanged(SizePixels screen) {
    if (LayoutChanged(screen)) Lay(screen);
}

void UiSystem::Lay(SizePixels screen) {
    layoutDirty_ = false;
    ++layouts_;
    layout_.SetScreen(screen);
    elements_.clear();
    chain_.clear();
    chainComponents_.clear();
    panels_.clear();
    if (!scene_) return;
    RectPixels whole{0, 0, static_cast<float>(layout_.Screen().width),
                     static_cast<float>(layout_.Screen().height)};
    for (SceneObject* root : scene_->ActiveRoots()) {
        if (!root->ActiveInHierarchy() || root->IsDestroyed()) continue;
        LayChildren(*root, whole);
    }
}

// Lays out object (active) and its subtree; parent is the nearest element's rect.
void UiSystem::LayChildren(SceneObject& object, const RectPixels& parent) {
    RectPixels inside = parent;
    if (const ui::UiRect* rect = object.GetComponent<ui::UiRect>()) {
        platform::UiRect placement = rect->Placement();
        inside = layout_.Place(placement, parent);
        size_t begin = chain_.size();
        for (const Transform* up = object.GetTransform().Parent(); up; up = up->Parent()) {
            chain_.push_back(up);
            chainComponents_.push_back(up->Object().Components().size());
        }
        Element e{&object, inside, rect, placement, begin, chain_.size()};
        e.button = object.GetComponent<ui::Button>();
        e.slider = object.GetComponent<ui::Slider>();
        e.joystick = object.GetComponent<ui::OnScreenJoystick>();
        e.onScreen = object.GetComponent<ui::OnScreenButton>();
        e.image = object.GetComponent<ui::UiImage>();
        e.text = object.GetComponent<ui::Text>();
        e.components = object.Components().size();
        e.panelsBegin = panels_.size();
        for (const SceneObject* up = &object; up; up = up->Parent())
            if (ui::Panel* panel = up->GetComponent<ui::Panel>()) panels_.push_back(panel);
        e.panelsEnd = panels_.size();
        elements_.push_back(e);
    }
    for (Transform* child : object.GetTransform().Children()) {
        SceneObject& c = child->Object();
        if (c.ActiveInHierarchy() && !c.IsDestroyed()) LayChildren(c, inside);
    }
}

// The returned pointer refers into elements_ and is good only until the next Lay.
const UiSystem::Element* UiSystem::FindElement(const SceneObject& object) const {
    for (const Element& e : elements_)
        if (e.object == &object) return &e;
    return nullptr;
}

std::optional<RectPixels> UiSystem::RectOf(const SceneObject& object) {
    // Checked afresh so that a query between frames sees the scene as it is.
    LayIfChanged(renderer_.OutputSize());
    if (const Element* e = FindElement(object)) return e->rect;
    return std::nullopt;
}

SceneObject* UiSystem::ReceiverAt(Vec2 point) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (!Contains(it->rect, point)) continue;
        const ui::UiImage* image = Live(it->image);
        if (onScreenControls_ == OnScreenControls::Never &&
            (Live(it->joystick) || Live(it->onScreen)))
            continue;  // switched off: no touch reaches them
        const bool takes =
            Live(it->button) || Live(it->slider) || Live(it->joystick) || Live(it->onScreen);
        if (!takes && !(image && image->blocksTouches)) continue;
        // The touch belongs to the nearest element, this one or above it, that takes
        // touches, unless a panel covers that one.
        for (SceneObject* up = it->object; up; up = up->Parent())
            if (TakesTouches(*up)) return InTopLayer(*up) ? up : nullptr;
        return nullptr;  // swallowed by a blocking picture
    }
    return nullptr;
}

void UiSystem::Update() {
    capturedKey_.reset();
    capturedPad_.reset();
    if (capturing_) {
        capturedKey_ = input_.KeyWentDown();
        if (capturedKey_) input_.ConsumeKeyDown(*capturedKey_);
        capturedPad_ = input_.PadButtonWentDown();
        if (capturedPad_) input_.ConsumePadButtonDown(*capturedPad_);
    }
    LayIfChanged(renderer_.OutputSize());
    FindTopPanel();
    RouteTouches();
    FeedOnScreenControls();
    Navigate();
}

void UiSystem::RouteTouches() {
    std::erase_if(tracks_, [](const Track& t) { return t.ended; });  // last frame's taps are over
    std::vector<Vec2> now;
    std::vector<bool> tap;
    now.reserve(static_cast<size_t>(input_.TouchCount()));
    for (int i = 0; i < input_.TouchCount(); ++i) {
        Touch touch = input_.GetTouch(i);
        now.push_back(touch.position);  // the devices give output pixels already
        tap.push_back(touch.ended);
    }

    // Input keeps no identity for a touch across a lift (the others shift down), so
    // each held track takes the nearest touch; one that jumped further than a finger
    // moves in a frame is a lift and a new touch. A tap is always new.
    const float maxJump =
        0.3f * static_cast<float>(std::max(layout_.Screen().width, layout_.Screen().height));
    std::vector<int> trackOf(now.size(), -1);
    std::vector<bool> matched(tracks_.size(), false);
    struct Pair {
        float distance;
        size_t touch, track;
    };
    std::vector<Pair> pairs;
    for (size_t i = 0; i < now.size(); ++i)
        for (size_t t = 0; t < tracks_.size() && !tap[i]; ++t) {
            float d = Distance(now[i], tracks_[t].position);
            if (d <= maxJump) pairs.push_back({d, i, t});
        }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.distance < b.distance; });
    for (const Pair& p : pairs) {
        if (trackOf[p.touch] >= 0 || matched[p.track]) continue;
        trackOf[p.touch] = static_cast<int>(p.track);
        matched[p.track] = true;
    }
    for (size_t t = 0; t < tracks_.size(); ++t)
        if (!matched[t]) EndTrack(tracks_[t]);

    std::vector<Track> next;
    next.reserve(now.size());
    for (size_t i = 0; i < now.size(); ++i) {
        if (trackOf[i] >= 0) {
            Track track = tracks_[static_cast<size_t>(trackOf[i])];
            track.position = now[i];
            MoveTrack(track);
            next.push_back(track);
        } else {
            Track track;
            track.start = track.position = now[i];
            BeginTrack(track);
            if (tap[i]) {
                // It presses what it landed on now, and holds an on-screen button for this frame.
                EndTrack(track);
                track.ended = true;
            }
            next.push_back(track);
        }
    }
    tracks_ = std::move(next);
}

void UiSystem::BeginTrack(Track& track) {
    SceneObject* receiver = ReceiverAt(track.position);
    if (!receiver) return;
    // The mouse (or a finger) on an on-screen control is driving the game by touch.
    if (Live<ui::OnScreenJoystick>(*receiver) || Live<ui::OnScreenButton>(*receiver))
        input_.SetPointerInUse(true);
    if (auto* button = Live<ui::Button>(*receiver)) {
        (void)button;
        track.kind =
            TrackKind::Button;  // also a button that is not interactable: it swallows the touch
    } else if (Live<ui::Slider>(*receiver)) {
        track.kind = TrackKind::Slider;
    } else if (Live<ui::OnScreenJoystick>(*receiver)) {
        track.kind = TrackKind::Joystick;
    } else {
        return;  // on-screen buttons are found again every frame
    }
    track.receiver = receiver;
    MoveTrack(track);
}

void UiSystem::MoveTrack(Track& track) {
    SceneObject* receiver = track.receiver.Get();
    switch (track.kind) {
        case TrackKind::Free:
        case TrackKind::Button:
            return;
        case TrackKind::Slider: {
            ui::Slider* slider = receiver ? Live<ui::Slider>(*receiver) : nullptr;
            const Element* e = receiver ? FindElement(*receiver) : nullptr;
            if (!slider || !e) {
                track.kind = TrackKind::Free;
                return;
            }
            if (slider->interactable && e->rect.w > 0)
                slider->SetNormalizedValue((track.position.x - e->rect.x) / e->rect.w);
            return;
        }
        case TrackKind::Joystick: {
            ui::OnScreenJoystick* stick =
                receiver ? Live<ui::OnScreenJoystick>(*receiver) : nullptr;
            if (!stick) {
                track.kind = TrackKind::Free;  // the joystick went: this touch no longer steers
                return;
            }
            stick->Hold(track.position - track.start, layout_.Scale());
            return;
        }
    }
}

// Only joysticks and buttons need an action at the end; a slider keeps the value last set by the
// drag.
void UiSystem::EndTrack(const Track& track) {
    SceneObject* receiver = track.receiver.Get();
    if (!receiver) return;
    if (track.kind == TrackKind::Joystick) {
        // Looks up the component without requiring it to be enabled, so a joystick switched off
        // while held is still released.
        if (auto* stick = receiver->GetComponent<ui::OnScreenJoystick>()) stick->Release();
    } else if (track.kind == TrackKind::Button) {
        // A tap presses when it lifts where it began: on the button.
        const Element* e = FindElement(*receiver);
        ui::Button* button = receiver->GetComponent<ui::Button>();
        if (e && button && Contains(e->rect, track.position)) button->Press();
    }
}

void UiSystem::FeedOnScreenControls() {
    constexpr size_t kButtons = static_cast<size_t>(Button::Count);
    std::array<bool, kButtons> held{};
    for (const Element& e : elements_)
        if (e.onScreen) e.onScreen->held_ = false;
    for (const Track& track : tracks_) {
        if (track.kind != TrackKind::Free) continue;
        SceneObject* receiver = ReceiverAt(track.position);
        ui::OnScreenButton* b = receiver ? Live<ui::OnScreenButton>(*receiver) : nullptr;
        if (!b) continue;
        b->held_ = true;
        held[static_cast<size_t>(b->button.button)] = true;
    }
    for (size_t i = 0; i < kButtons; ++i)
        input_.SetButton(static_cast<Button>(i), InputSource::OnScreen, held[i]);

    float horizontal = 0;
    for (const Track& track : tracks_) {
        if (track.kind != TrackKind::Joystick) continue;
        SceneObject* receiver = track.receiver.Get();
        auto* stick = receiver ? Live<ui::OnScreenJoystick>(*receiver) : nullptr;
        if (stick && std::fabs(stick->Value()) > std::fabs(horizontal)) horizontal = stick->Value();
    }
    input_.SetAxis(Axis::Horizontal, InputSource::OnScreen, horizontal);
}

bool UiSystem::OnScreenControlsShowing() const {
    for (const Element& e : elements_)
        if (Live(e.joystick) || Live(e.onScreen)) return true;
    return false;
}

// The top panel is the open one that begins last in drawing order (an inner panel
// begins after the one round it); a panel of the whole scene only when no other is open.
void UiSystem::FindTopPanel() {
    openPanels_.clear();
    ui::Panel* top = nullptr;
    ui::Panel* base = nullptr;
    for (const Element& e : elements_) {
        ui::Panel* panel = OpenPanelOf(e);
        if (!panel || std::find(openPanels_.begin(), openPanels_.end(), panel) != openPanels_.end())
            continue;
        openPanels_.push_back(panel);
        (panel->wholeScene ? base : top) = panel;
    }
    if (!top) top = base;
    topPanel_ = top ? top->Object().Ref() : ObjectRef();
}

const ui::Panel* UiSystem::TopPanel() const {
    SceneObject* o = topPanel_.Get();
    return o ? Live<ui::Panel>(*o) : nullptr;
}

bool UiSystem::InTopLayer(const SceneObject& object) const {
    const ui::Panel* top = TopPanel();
    if (!top) return true;
    const ui::Panel* panel = PanelOf(object);
    return top->wholeScene ? !panel || panel->wholeScene : panel == top;
}

ui::Panel* UiSystem::OpenPanelOf(const Element& e) const {
    for (size_t i = e.panelsBegin; i < e.panelsEnd; ++i)
        if (ui::Panel* panel = Live(panels_[i])) return panel;
    return nullptr;
}

bool UiSystem::InTopLayer(const Element& e) const {
    const ui::Panel* top = TopPanel();
    if (!top) return true;
    const ui::Panel* panel = OpenPanelOf(e);
    return top->wholeScene ? !panel || panel->wholeScene : panel == top;
}

void UiSystem::Focus(SceneObject* control) {
    selected_ = control ? control->Ref() : ObjectRef();
    focusPanel_ = topPanel_;
    if (const Element* e = control ? FindElement(*control) : nullptr)
        selectedCentre_ = Centre(e->rect);
}

// The control that takes the focus as the panel comes on top: the one it had
// there before, its authored first one, or its first one in drawing order.
const UiSystem::Element* UiSystem::FocusOnTop(ui::Panel& top) {
    for (const SceneObject* wanted : {top.lastFocus_.Get(), top.firstSelected.Get()})
        for (const Element* e : navigable_)
            if (wanted && e->object == wanted) return e;
    return navigable_.empty() ? nullptr : navigable_.front();
}

void UiSystem::Navigate() {
    float horizontal = input_.GetAxisRaw(Axis::Horizontal);
    float lastHorizontal = lastHorizontal_;
    lastHorizontal_ = horizontal;
    SceneObject* topObject = topPanel_.Get();
    ui::Panel* top = topObject ? Live<ui::Panel>(*topObject) : nullptr;
    if (!top) {
        // In play: no focus, and the keys are the game's.
        selected_.Reset();
        focusPanel_.Reset();
        return;
    }

    std::vector<const Element*>& controls = navigable_;  // kept between frames, so no allocation
    controls.clear();
    for (const Element& e : elements_)
        // A control the keyboard and gamepad can give the focus to.
        if (const bool focusable = Live(e.button)   ? e.button->interactable
                                   : Live(e.slider) ? e.slider->interactable
                                                    : false;
            focusable && InTopLayer(e))
            controls.push_back(&e);
    const Element* current = nullptr;
    if (!(focusPanel_ == topObject) || !selected_.IsSet()) {
        current = FocusOnTop(*top);
    } else {
        for (const Element* e : controls)
            if (selected_ == e->object) current = e;
        if (!current)  // its control went or was switched off: the nearest one takes the focus
            for (const Element* e : controls)
                if (!current || Distance(Centre(e->rect), selectedCentre_) <
                                    Distance(Centre(current->rect), selectedCentre_))
                    current = e;
    }
    focusPanel_ = topObject->Ref();

    // Every press of a menu key is the menu's, acted on or not.
    auto pressed = [this](std::initializer_list<Key> keys, PadButton pad) {
        bool down = input_.GetPadButtonDown(pad);
        input_.ConsumePadButtonDown(pad);
        for (Key key : keys) {
            down = down || input_.GetKeyDown(key);
            input_.ConsumeKeyDown(key);
        }
        return down;
    };
    // And the keys and pad buttons the player bound to moving and pausing.
    auto pressedAction = [this](Action action) {
        bool down = input_.GetActionDown(action);
        const Bindings& bindings = input_.GetBindings();
        for (Key key : bindings.keys[static_cast<size_t>(action)]) input_.ConsumeKeyDown(key);
        for (PadButton pad : bindings.pad[static_cast<size_t>(action)])
            input_.ConsumePadButtonDown(pad);
        return down;
    };
    if (capturing_) return;  // a page waits for a key to bind: the keys are its own
    // The menu's own keys first: what they took is no longer down for the bound ones.
    bool up = pressed({Key::Up, Key::W}, PadButton::Up);
    bool down = pressed({Key::Down, Key::S}, PadButton::Down);
    bool left = pressed({Key::Left, Key::A}, PadButton::Left);
    bool right = pressed({Key::Right, Key::D}, PadButton::Right);
    bool press = pressed({Key::Return, Key::Space}, PadButton::A);
    bool back = pressed({Key::Escape, Key::Backspace}, PadButton::B);
    back = pressedAction(Action::Pause) || back;
    down = pressedAction(Action::Down) || down;
    left = pressedAction(Action::Left) || left;
    right = pressedAction(Action::Right) || right;
    Vec2 direction;
    if (up)
        direction = {0, -1};
    else if (down)
        direction = {0, 1};
    else if (left || (horizontal <= -0.5f && lastHorizontal > -0.5f))
        direction = {-1, 0};  // or the stick
    else if (right || (horizontal >= 0.5f && lastHorizontal < 0.5f))
        direction = {1, 0};

    if (current && direction != Vec2{}) {
        ui::Slider* slider = Live<ui::Slider>(*current->object);
        if (slider && direction.y == 0) {
            slider->Step(direction.x > 0 ? 1 : -1);
        } else {
            Vec2 from = Centre(current->rect);
            const Element* best = nullptr;
            float bestScore = 0;
            for (const Element* e : controls) {
                if (e == current) continue;
                Vec2 d = Centre(e->rect) - from;
                float along = Dot(d, direction);
                if (along < 1) continue;  // not in that direction
                float across = std::fabs(d.x * direction.y - d.y * direction.x);
                float score = along + 2 * across;
                if (!best || score < bestScore) best = e, bestScore = score;
            }
            if (best) current = best;
        }
    }
    selected_ = current ? current->object->Ref() : ObjectRef();
    if (current) selectedCentre_ = Centre(current->rect);
    top->lastFocus_ = selected_;
    if (direction != Vec2{}) return;
    if (back) {
        SceneObject* cancel = top->cancelButton.Get();
        if (ui::Button* button = cancel ? cancel->GetComponent<ui::Button>() : nullptr;
            button && InTopLayer(*cancel))
            button->Press();
    } else if (press && current) {
        if (ui::Button* button = Live<ui::Button>(*current->object)) button->Press();
    }
}

bool UiSystem::Click(std::string_view path) {
    std::string where(path);
    SceneObject* o = scene_ ? scene_->FindPath(path) : nullptr;
    const char* problem = nullptr;
    ui::Button* button = o ? o->GetComponent<ui::Button>() : nullptr;
    if (!o)
        problem = "there is no such object";
    else if (!button)
        problem = "the object has no Button";
    else if (!o->ActiveInHierarchy() || o->IsDestroyed())
        problem = "the button is not active";
    else if (!button->Enabled())
        problem = "the button is not enabled";
    else if (!button->interactable)
        problem = "the button is not interactable";
    else {
        LayIfChanged(renderer_.OutputSize());
        FindTopPanel();
        if (!InTopLayer(*o)) problem = "a panel covers the button";
    }
    if (problem) {
        log_.Write("click \"" + where + "\": " + problem);
        return false;
    }
    return button->Press();
}

// True only while the finger is inside the rect, the same test EndTrack uses, so the pressed look
// shows when lifting would press.
bool UiSystem::ButtonHeldByTouch(const SceneObject& object) const {
    for (const Track& t : tracks_) {
        if (t.kind != TrackKind::Button || !(t.receiver == &object)) continue;
        const Element* e = FindElement(object);
        if (e && Contains(e->rect, t.position)) return true;
    }
    return false;
}

void UiSystem::Draw(Renderer& renderer) {
    LayIfChanged(renderer.OutputSize());
    float scale = layout_.Scale();
    // The on-screen controls show only while touches drive the game (unless the
    // player chose always or never); hidden automatically, they still take
    // touches, and the first touch brings them back.
    const bool showControls =
        onScreenControls_ == OnScreenControls::Always ||
        (onScreenControls_ == OnScreenControls::Automatic && input_.PointerInUse());
    for (const Element& e : elements_) {
        SceneObject& o = *e.object;
        if (!showControls && (Live(e.joystick) || Live(e.onScreen))) continue;
        if (ui::UiImage* image = Live(e.image)) {
            Color tint;
            const ui::Picture* instead = nullptr;
            if (ui::Button* button = Live(e.button)) {
                ui::Button::Look look = ui::Button::Look::Normal;
                if (!button->interactable)
                    look = ui::Button::Look::Disabled;
                else if (ButtonHeldByTouch(o))
                    look = ui::Button::Look::Pressed;
                else if (selected_ == &o && !input_.PointerInUse())
                    look = ui::Button::Look::Selected;
                tint = button->LookColor(look);
                instead = button->LookPicture(look);
            } else if (ui::OnScreenButton* onScreen = Live(e.onScreen);
                       onScreen && onScreen->IsHeld()) {
                tint = onScreen->pressedColor;
                if (onScreen->pressedPicture) instead = &onScreen->pressedPicture;
            }
            image->Draw(renderer, e.rect, tint, instead);
        }
        if (ui::Slider* slider = Live(e.slider)) slider->Draw(renderer, e.rect, scale);
        if (ui::OnScreenJoystick* stick = Live(e.joystick)) stick->Draw(renderer, e.rect, scale);
        if (ui::Text* text = Live(e.text)) text->Draw(renderer, e.rect, scale);
    }
    DrawFocusRing(renderer);
}

// A bright band between two dark ones just outside the control: it shows on
// light and dark backgrounds alike. Hidden while touches drive the game.
void UiSystem::DrawFocusRing(Renderer& renderer) const {
    SceneObject* focused = selected_.Get();
    const Element* e = focused && !input_.PointerInUse() ? FindElement(*focused) : nullptr;
    if (!e) return;
    const float band = std::max(1.0f, std::round(2 * layout_.Scale()));
    const Color dark{0.05f, 0.05f, 0.1f, 1}, bright{1, 0.85f, 0.15f, 1};
    int step = 0;
    for (Color color : {dark, bright, bright, dark}) {
        float out = band * static_cast<float>(4 - step++);
        RectPixels r{e->rect.x - out, e->rect.y - out, e->rect.w + 2 * out, e->rect.h + 2 * out};
        renderer.DrawScreenRect({r.x, r.y, r.w, band}, color);
        renderer.DrawScreenRect({r.x, r.y + r.h - band, r.w, band}, color);
        renderer.DrawScreenRect({r.x, r.y + band, band, r.h - 2 * band}, color);
        renderer.DrawScreenRect({r.x + r.w - band, r.y + band, band, r.h - 2 * band}, color);
    }
}

void UiSystem::SetCursorVisible(bool visible) {
    // Recorded even when headless, so CursorVisible answers the same with or without a window.
    cursorVisible_ = visible;
    if (!renderer_.Headless()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace platform
