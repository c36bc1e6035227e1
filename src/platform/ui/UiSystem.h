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
class UiRect;
}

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
// Keyboard and gamepad navigation of menu buttons runs only while no on-screen
// joystick or button is active, so gameplay keys stay gameplay keys during play:
//   move:  up / w, down / s, left / a, right / d; the gamepad's stick or d-pad
//          left and right (the "Horizontal" axis), d-pad down (the "Down" button).
//          The first move selects the first interactable button in hierarchy
//          order; later moves go to the nearest button in that direction.
//   press: Return or space, or the gamepad's jump button (a "Jump" that none of
//          its keys fed), presses the selected button; with none selected, nothing.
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

    ui::Button* Selected() const;
    void Select(ui::Button* button);  // null clears the selection
    bool OnScreenControlsShowing() const;

private:
    struct Element {
        SceneObject* object;
        RectPixels rect;
        const ui::UiRect* source;  // the placement as it was laid out, to see it change
        platform::UiRect placement;
        size_t chainBegin, chainEnd;  // the element's parents, nearest first, in chain_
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
    void Navigate();
    bool ButtonHeldByTouch(const SceneObject& object) const;

    Log& log_;
    Input& input_;
    Renderer& renderer_;
    Scene* scene_ = nullptr;
    UiLayout layout_;
    std::vector<Element> elements_;
    std::vector<const Transform*> chain_;
    bool layoutDirty_ = true;
    int layouts_ = 0;
    std::vector<Track> tracks_;
    ObjectRef selected_;
    float lastHorizontal_ = 0;
    bool cursorVisible_ = true;
    std::vector<const Element*> navigable_;
};

}  // namespace platform
