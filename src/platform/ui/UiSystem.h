#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/ObjectRef.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/UiLayout.h"

namespace platform {

class Log;
class Input;
class Renderer;
class Scene;
class SceneObject;
class Transform;

namespace ui {
class Button;
class OnScreenButton;
class OnScreenJoystick;
class Panel;
class Slider;
class Text;
class UiImage;
class UiRect;
}  // namespace ui

// The screen-space UI of the scene: every active object with a ui::UiRect is an
// element, laid out inside its nearest ancestor element (or the screen) from a
// layout authored at 1280x720 and scaled to any window size and aspect. Elements
// draw in hierarchy order: parents before children, later siblings on top.
//
// Touches (and the mouse, which Input reports as a touch) go to the topmost
// element under them that takes touches: a Button, Slider, OnScreenJoystick or
// OnScreenButton on that element or its nearest ancestor; an Image that blocks
// touches with none of those above it swallows the touch.
//
// On-screen joysticks and buttons are drawn only while Input::PointerInUse().
//
// Menus (see ui::Panel): while a panel is open, input reaches only the controls
// of the top one, by every route: a touch, a click or a scripted click on any
// other control goes nowhere, and the keyboard and gamepad move the focus among
// its visible, interactable buttons and sliders, by their position on screen:
//   move:  the arrows, w a s d, the gamepad's d-pad, the stick left and right;
//          left and right step a slider that has the focus instead
//   press: Return, space, the gamepad's A: presses the button with the focus
//   back:  Escape, Backspace, the gamepad's B: presses the panel's cancel button
// Those keys are the menu's while a panel is open: their presses reach nothing
// else in that frame. With no panel open (a level in play) there is no focus and
// the keys play the game. The focus shows as a ring round its control.
class UiSystem {
public:
    static constexpr SizePixels kReferenceResolution{1280, 720};

    UiSystem(Log& log, Input& input, Renderer& renderer);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void SetScene(Scene* scene);

    // Once a frame, after the input is read and before the scene's ticks: routes
    // touches to the elements, feeds the on-screen controls into the input, and
    // runs keyboard and gamepad navigation.
    void Update();
    // Presses the button at this object path (the input script's "click"). A path
    // that names no active, enabled, interactable button is logged and does nothing.
    bool Click(std::string_view path);
    // Draws every element on top of what the renderer holds (the UI overlay).
    void Draw(Renderer& renderer);

    // SDL's cursor in a window; headless, only the recorded flag.
    void SetCursorVisible(bool visible);
    bool CursorVisible() const { return cursorVisible_; }

    // Where an element is on the renderer's output now; none when the object is
    // not an active element.
    std::optional<RectPixels> RectOf(const SceneObject& object);
    float Scale() const { return layout_.Scale(); }  // output pixels per reference pixel

    // The layout is kept between frames and made again only when one of its inputs
    // changed: the output size, an element's placement fields or its chain of
    // parents, an element that came, went or was marked destroyed (UiRect raises
    // this flag as it is switched on or off), or this call.
    void MarkLayoutDirty() { layoutDirty_ = true; }
    int Layouts() const { return layouts_; }  // how many times the layout was made

    // The button or slider with the focus; none while no panel is open.
    SceneObject* Focused() const { return selected_.Get(); }
    void Focus(SceneObject* control);  // a control of the top panel; null clears the focus
    // The panel that takes the input now, or none.
    const ui::Panel* TopPanel() const;
    bool OnScreenControlsShowing() const;

private:
    struct Element {
        SceneObject* object;
        RectPixels rect;
        const ui::UiRect* source;  // the placement as it was laid out, to see it change
        platform::UiRect placement;
        size_t chainBegin, chainEnd;  // the element's parents, nearest first, in chain_
        // The controls of the object, found as it is laid out: a frame looks at them
        // without a search. A component joins an object and leaves only with it, and
        // the layout is made again when the count of one here or above changes.
        ui::Button* button = nullptr;
        ui::Slider* slider = nullptr;
        ui::OnScreenJoystick* joystick = nullptr;
        ui::OnScreenButton* onScreen = nullptr;
        ui::UiImage* image = nullptr;
        ui::Text* text = nullptr;
        size_t components = 0;
        size_t panelsBegin = 0, panelsEnd = 0;  // the panels on it and above it, in panels_
    };
    enum class TrackKind { Free, Button, Slider, Joystick };
    struct Track {
        Vec2 start, position;
        TrackKind kind = TrackKind::Free;
        ObjectRef receiver;
        bool ended = false;  // a tap: ended in the frame it began, kept for that frame only
    };

    void Lay(SizePixels screen);
    void LayIfChanged(SizePixels screen);
    bool LayoutChanged(SizePixels screen) const;
    void LayChildren(SceneObject& object, const RectPixels& parent);
    const Element* FindElement(const SceneObject& object) const;
    SceneObject* ReceiverAt(Vec2 point) const;
    void RouteTouches();
    void BeginTrack(Track& track);
    void MoveTrack(Track& track);
    void EndTrack(const Track& track);
    void FeedOnScreenControls();
    void FindTopPanel();
    bool InTopLayer(const SceneObject& object) const;  // true while no panel is open
    bool InTopLayer(const Element& e) const;
    ui::Panel* OpenPanelOf(const Element& e) const;  // the open panel that holds it
    void Navigate();
    const Element* FocusOnTop(ui::Panel& top);
    void DrawFocusRing(Renderer& renderer) const;
    bool ButtonHeldByTouch(const SceneObject& object) const;

    Log& log_;
    Input& input_;
    Renderer& renderer_;
    Scene* scene_ = nullptr;
    UiLayout layout_;
    std::vector<Element> elements_;
    std::vector<const Transform*> chain_;
    std::vector<size_t> chainComponents_;  // the components each of chain_ had
    std::vector<ui::Panel*> panels_;
    bool layoutDirty_ = true;
    int layouts_ = 0;
    std::vector<Track> tracks_;
    ObjectRef selected_;
    Vec2 selectedCentre_;   // where the focus was last seen, to hand it on when its control goes
    ObjectRef focusPanel_;  // the panel that was on top when the focus was set
    ObjectRef topPanel_;    // found afresh in every update
    std::vector<ui::Panel*> openPanels_;
    float lastHorizontal_ = 0;
    bool cursorVisible_ = true;
    std::vector<const Element*> navigable_;
};

}  // namespace platform
