#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace platform {

class Log;

// The window's state as an earlier run left it in the data folder's window file.
struct SavedWindowState {
    SizePixels size;  // clamped to the display's usable area
    bool fullscreen = false;
};

// Reads the window file's text: {"width": W, "height": H, "fullscreen": B} with
// whole sizes above 0 and fullscreen, when there, a boolean. Sizes are clamped to
// [minimum, usable]. Anything else gives nothing and the reason in whyNot.
std::optional<SavedWindowState> ParseWindowState(const std::string& text, SizePixels minimum,
                                                 SizePixels usable, std::string& whyNot);

// What a Renderer draws into: a window (placed as it was left, fullscreen on F11,
// its size and fullscreen remembered between runs) or an offscreen surface of a
// fixed size, with SDL's renderer for either.
class RenderWindow {
public:
    RenderWindow(Log& log, const RenderOptions& options);
    ~RenderWindow();  // after everything drawn with it is gone; remembers the window's state
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    SDL_Renderer* Native() const { return renderer_; }  // null when nothing can draw
    bool Headless() const { return window_ == nullptr; }
    SizePixels Output() const { return output_; }  // drawable pixels
    // Resizes and F11; whether the event was the window's.
    bool HandleEvent(const SDL_Event& event);
    // Headless, only the recorded flag.
    void SetFullscreen(bool fullscreen);
    bool Fullscreen() const;
    // The window's size when not fullscreen, in screen points (headless: the picture's).
    SizePixels WindowedSize() const { return windowedSize_; }
    // Resizes the window (centred on its display); while fullscreen, the size it
    // comes back to. Headless, only recorded.
    void SetWindowedSize(SizePixels size);
    // The usual window sizes that fit the display's usable area, smallest first,
    // with the window's own size among them; headless, the picture's size.
    std::vector<SizePixels> FittingSizes() const;
    Vec2 WindowToOutput(Vec2 windowPoint) const;

private:
    void StartOffscreen();
    void StartWindow();
    void PlaceWindow(SizePixels& size, bool& fullscreen);
    void SaveWindowState() const;
    void NoteWindowedSize(const SDL_Event& event);
    void SwitchFullscreen(bool on);
    void RefreshOutputSize();

    Log& log_;
    RenderOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool videoStarted_ = false;
    bool headlessFullscreen_ = false;
    SizePixels windowedSize_;  // the window's size when last not fullscreen, in screen points
    SizePixels output_;
};

}  // namespace platform
