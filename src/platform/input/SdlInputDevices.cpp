/*
 * Translates SDL events into calls on Input. HandleSdlEvent passes key and wheel events straight
 * on, while mouse, finger and controller events first update the state in Devices, from which
 * Input is fed: the fingers as a full list, the controllers merged into one gamepad. Presses
 * remember the frame count at which they landed, so a press and release within one frame can be
 * added as a tap. SetWindowSize must run before finger events, since the size starts at 0 and
 * would put them at the origin, and EnableGamepads starts the SDL subsystem that controllers need.
 */
#include "platform/input/SdlInputDevices.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace platform {

namespace {

// The ranges rely on letters, digits and F1 to F12 being consecutive in both SDL and Key: SDLK_r
// is 17 past SDLK_a, and Key::A + 17 is Key::R. Reordering Key would break this without a compile
// error. Other keycodes outside the switch give nothing and are dropped.
std::optional<Key> KeyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_LSHIFT:
            return Key::LShift;
        case SDLK_RSHIFT:
            return Key::RShift;
        case SDLK_LCTRL:
            return Key::LCtrl;
        case SDLK_RCTRL:
            return Key::RCtrl;
        case SDLK_LALT:
            return Key::LAlt;
        case SDLK_RALT:
            return Key::RAlt;
        default:
            return std::nullopt;
    }
}

}  // namespace

struct SdlInputDevices::Devices {
    // The last known state of one open controller, kept so that FeedPads can rebuild the merged
    // gamepad after a change to one of them.
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        float stickX = 0;
        std::array<bool, static_cast<size_t>(PadButton::Count)> held{};
    };
    struct Finger {
        SDL_FingerID id;
        Vec2 position;
        Vec2 landed;
        long long landedInFrame;  // Input::FramesBegun() when it went down
    };

    explicit Devices(Log& l) : log(l) { fingerPositions.reserve(Input::kMaxTouches); }

    // The pointer goes stale when pads grows or shrinks, so use it at once. Null means the
    // controller is not in the list.
    Pad* FindPad(SDL_JoystickID id) {
        for (auto& pad : pads)
            if (pad.id == id) return &pad;
        return nullptr;
    }

    // deviceIndex is SDL's position in the current device list and can shift, so the lasting
    // instance id is what gets stored and compared.
    void AddPad(int deviceIndex, Input& input) {
        if (!SDL_IsGameController(deviceIndex)) return;
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller) {
            log.Write(std::string("Input: cannot open game controller: ") + SDL_GetError());
            return;
        }
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (FindPad(id)) {
            SDL_GameControllerClose(controller);  // already open: drop the extra reference
            return;
        }
        Pad pad;
        pad.controller = controller;
        pad.id = id;
        pads.push_back(pad);
        input.SetPadsChanged();
        const char* name = SDL_GameControllerName(controller);
        log.Write(std::string("Input: game controller connected: ") + (name ? name : "unnamed"));
    }

    // The controller is closed while the entry still holds its pointer, and FeedPads runs after
    // the erase, so buttons held on the lost controller are released unless another one holds
    // them.
    void RemovePad(SDL_JoystickID id, Input& input) {
        auto it =
            std::find_if(pads.begin(), pads.end(), [id](const Pad& pad) { return pad.id == id; });
        if (it == pads.end()) return;
        SDL_GameControllerClose(it->controller);
        pads.erase(it);
        input.SetPadsChanged();
        log.Write("Input: game controller disconnected");
        FeedPads(input);
    }

    static std::optional<PadButton> PadButtonFromSdl(Uint8 button) {
        switch (button) {
            case SDL_CONTROLLER_BUTTON_A:
                return PadButton::A;
            case SDL_CONTROLLER_BUTTON_B:
                return PadButton::B;
            case SDL_CONTROLLER_BUTTON_X:
                return PadButton::X;
            case SDL_CONTROLLER_BUTTON_Y:
                return PadButton::Y;
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                return PadButton::LeftShoulder;
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                return PadButton::RightShoulder;
            case SDL_CONTROLLER_BUTTON_START:
                return PadButton::Start;
            case SDL_CONTROLLER_BUTTON_BACK:
                return PadButton::Back;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                return PadButton::Left;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                return PadButton::Right;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                return PadButton::Down;
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                return PadButton::Up;
            default:
                return std::nullopt;
        }
    }

    // Every controller together is one gamepad source: a button is held while
    // any controller holds it, the axis is the strongest push.
    void FeedPads(Input& input) {
        float horizontal = 0;
        std::array<bool, static_cast<size_t>(PadButton::Count)> held{};
        for (const auto& pad : pads) {
            // Compares by size and keeps the sign: pushes of 0.3 and -0.8 give -0.8. On a tie the
            // controller earlier in pads wins.
            if (std::fabs(pad.stickX) > std::fabs(horizontal)) horizontal = pad.stickX;
            for (size_t i = 0; i < held.size(); ++i) held[i] = held[i] || pad.held[i];
        }
        input.SetAxis(Axis::Horizontal, InputSource::Gamepad, horizontal);
        for (size_t i = 0; i < held.size(); ++i)
            input.SetPadButton(static_cast<PadButton>(i), held[i]);
    }

    void FeedFingers(Input& input) {
        fingerPositions.clear();
        for (const auto& finger : fingers) fingerPositions.push_back(finger.position);
        input.SetTouches(fingerPositions);
    }

    // SDL gives finger positions as fractions of the window: x = 0.5 at a width of 1920 pixels is
    // 960.
    Vec2 FingerPixels(float x, float y) const {
        return {x * static_cast<float>(widthPixels), y * static_cast<float>(heightPixels)};
    }
    // Mouse positions come in points, so 100 at 2 pixels a point is pixel 200.
    Vec2 MousePixels(Sint32 x, Sint32 y) const {
        return {static_cast<float>(x) * pixelsPerPoint, static_cast<float>(y) * pixelsPerPoint};
    }

    Log& log;
    bool gamepadSubsystem = false;
    int widthPixels = 0, heightPixels = 0;
    float pixelsPerPoint = 1;
    std::vector<Pad> pads;
    std::vector<Finger> fingers;        // in arrival order, so a finger keeps its touch index
    std::vector<Vec2> fingerPositions;  // reused to feed Input
    bool mouseHeld = false;
    Vec2 mouseLanded;
    // -1 matches no frame count, so a release with no press before it is not taken for a tap.
    long long mouseLandedInFrame = -1;
};

SdlInputDevices::SdlInputDevices(Log& log) : devices_(std::make_unique<Devices>(log)) {}

SdlInputDevices::~SdlInputDevices() {
    // Controllers have to be closed before the subsystem they belong to is shut down, and the
    // subsystem is quit only if EnableGamepads started it.
    for (auto& pad : devices_->pads) SDL_GameControllerClose(pad.controller);
    if (devices_->gamepadSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlInputDevices::EnableGamepads() {
    // SDL counts the starts of a subsystem and the destructor quits it once, so a second start
    // must not happen.
    if (devices_->gamepadSubsystem) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        devices_->log.Write(std::string("Input: no game controller support: ") + SDL_GetError());
        return false;
    }
    devices_->gamepadSubsystem = true;
    return true;
}

bool SdlInputDevices::HasTouchScreen() {
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
        if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT) return true;
    return false;
}

void SdlInputDevices::SetWindowSize(int widthPixels, int heightPixels, float pixelsPerPoint) {
    devices_->widthPixels = std::max(widthPixels, 0);
    devices_->heightPixels = std::max(heightPixels, 0);
    // Zero, a negative value and NaN fail the comparison and fall back to 1 pixel a point.
    devices_->pixelsPerPoint = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
}

void SdlInputDevices::HandleSdlEvent(const SDL_Event& event, Input& input) {
    Devices& d = *devices_;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key sends repeated key-downs; only the real press and release go on.
            if (event.key.repeat) break;
            if (auto key = KeyFromSdl(event.key.keysym.sym))
                input.SetKey(*key, event.type == SDL_KEYDOWN, InputSource::Keyboard);
            break;

        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports touches as mouse clicks; those arrive as finger events.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            d.mouseHeld = event.type == SDL_MOUSEBUTTONDOWN;
            input.SetMouseTouch(d.mouseHeld, d.MousePixels(event.button.x, event.button.y));
            // If the release comes before the next frame begins, the mouse is already up when that
            // frame looks at it, so the click is added as a tap where it landed.
            if (d.mouseHeld) {
                d.mouseLanded = d.MousePixels(event.button.x, event.button.y);
                d.mouseLandedInFrame = input.FramesBegun();
            } else if (d.mouseLandedInFrame == input.FramesBegun()) {
                input.AddTap(d.mouseLanded);
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !d.mouseHeld) break;
            input.SetMouseTouch(true, d.MousePixels(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            float notches = event.wheel.preciseY;
            // SDL negates the amount under reversed scrolling, and this turns it back.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            input.AddWheel(notches * kWheelPerNotch);
            break;
        }

        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL can also report mouse clicks as touches; those arrive as mouse events.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            auto it = std::find_if(
                d.fingers.begin(), d.fingers.end(),
                [&](const Devices::Finger& f) { return f.id == event.tfinger.fingerId; });
            Vec2 position = d.FingerPixels(event.tfinger.x, event.tfinger.y);
            if (event.type == SDL_FINGERUP) {
                // A finger beyond kMaxTouches was not stored, so its lifting finds nothing.
                if (it == d.fingers.end()) break;
                // The finger is read before the erase, which invalidates the iterator.
                if (it->landedInFrame == input.FramesBegun()) input.AddTap(it->landed);
                d.fingers.erase(it);
            } else if (it != d.fingers.end()) {
                it->position = position;
            } else if (event.type == SDL_FINGERDOWN &&
                       d.fingers.size() < static_cast<size_t>(Input::kMaxTouches)) {
                // Only a finger-down adds an entry, so a finger turned away at the limit stays
                // ignored when a place becomes free, until it is lifted and put down again.
                d.fingers.push_back(
                    {event.tfinger.fingerId, position, position, input.FramesBegun()});
            }
            d.FeedFingers(input);
            break;
        }

        case SDL_WINDOWEVENT:
            // The button-up may go to another window, so the mouse is let go here. Clearing
            // mouseHeld also keeps later movement from feeding a touch.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && d.mouseHeld) {
                d.mouseHeld = false;
                input.SetMouseTouch(false, {});
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                input.SetFocusLost();
            break;

        case SDL_CONTROLLERDEVICEADDED:
            d.AddPad(event.cdevice.which, input);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Here `which` is the instance id, whereas for an added controller it is a device
            // index.
            d.RemovePad(event.cdevice.which, input);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (Devices::Pad* pad = d.FindPad(event.caxis.which);
                pad && event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                // SDL's range is -32768..32767, so full left divides to slightly below -1 and is
                // clamped.
                pad->stickX = std::max(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f);
                d.FeedPads(input);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Devices::Pad* pad = d.FindPad(event.cbutton.which)) {
                if (auto button = Devices::PadButtonFromSdl(event.cbutton.button)) {
                    // Stored for this controller first; FeedPads then keeps the merged button down
                    // if another controller still holds it.
                    pad->held[static_cast<size_t>(*button)] =
                        event.type == SDL_CONTROLLERBUTTONDOWN;
                    d.FeedPads(input);
                }
            }
            break;
        default:
            break;
    }
}

}  // namespace platform
