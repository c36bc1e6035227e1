#pragma once

#include <memory>

union SDL_Event;

namespace platform {

class Input;
class Log;

// Turns SDL's keyboard, mouse, touch and game controller events into Input.
//
// Game controller (through SDL's game controller layer and its mapping
// database): the left stick's x feeds "Horizontal" (it passes the dead zone);
// its buttons and the d-pad's four sides are Input's pad buttons, which feed the
// actions bound to them (see Input). Controllers are opened when SDL reports
// them added (call EnableGamepads once after SDL_Init); what they held is
// released when they go. Either is a change of pads that Input reports for the
// frame (Input::PadsChanged), so a level in play can pause.
// Mouse: the wheel feeds "Mouse ScrollWheel" for one frame, 0.1 per notch; the
// left button held is a touch at the pointer. Touch screen: each finger is a
// touch, in arrival order. A click or a finger that lands and lifts within one
// frame is a tap where it landed, so the quickest click still counts. Positions
// are window pixels (see SetWindowSize).
class SdlInputDevices {
public:
    explicit SdlInputDevices(Log& log);
    ~SdlInputDevices();
    SdlInputDevices(const SdlInputDevices&) = delete;
    SdlInputDevices& operator=(const SdlInputDevices&) = delete;

    static constexpr float kWheelPerNotch = 0.1f;

    // Starts SDL's game controller subsystem; false (and a log line) when it cannot.
    bool EnableGamepads();
    // Whether a touch screen (not a touch pad) is attached.
    static bool HasTouchScreen();

    // The drawable size in pixels, and pixels per window point for the mouse
    // (above 1 on high-DPI screens). Finger positions are fractions of this size.
    void SetWindowSize(int widthPixels, int heightPixels, float pixelsPerPoint = 1);

    void HandleSdlEvent(const SDL_Event& event, Input& input);

private:
    struct Devices;
    std::unique_ptr<Devices> devices_;
};

}  // namespace platform
