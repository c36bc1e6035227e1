/*
 * Opens an SDL window with a renderer, or an offscreen surface with a software renderer when
 * running headless or when no window can be had. Most methods test window_ to tell the two apart.
 * windowedSize_ holds the size to use outside fullscreen: it is set from the options or the saved
 * state, follows the user's resizing, is restored on leaving fullscreen and is written back at the
 * end. output_ holds the size in pixels being drawn to, and has to be refreshed after whatever may
 * change it.
 */
#include "platform/render/RenderWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/core/JsonParse.h"
#include "platform/core/Log.h"
#include "platform/files/DataFolder.h"

namespace platform {

// Returns nothing, with the reason in whyNot, at the first problem found, so a half-valid file is
// never half applied. Sizes out of range are not errors but are clamped between minimum and
// usable.
std::optional<SavedWindowState> ParseWindowState(const std::string& text, SizePixels minimum,
                                                 SizePixels usable, std::string& whyNot) {
    nlohmann::json saved;
    if (std::string error = ParseJson(text, "", saved); !error.empty()) {
        whyNot = error.rfind(": ", 0) == 0 ? error.substr(2) : error;  // the caller names the file
        return std::nullopt;
    }
    if (!saved.is_object()) {
        whyNot = "expected an object with width and height";
        return std::nullopt;
    }
    SavedWindowState state;
    // A size is a whole number above 0; a huge one is clamped here, before it becomes an int.
    auto side = [&](const char* name, int least, int most, int& out) {
        auto found = saved.find(name);
        // Accepts a whole number written as a fraction: 1280.0 passes, 1280.5 does not.
        if (found == saved.end() || !found->is_number() ||
            (!found->is_number_integer() && !found->is_number_unsigned() &&
             std::floor(found->get<double>()) != found->get<double>())) {
            whyNot = std::string(name) + " is not a whole number";
            return false;
        }
        double value = found->get<double>();
        if (!(value > 0)) {
            whyNot = std::string(name) + " is not above 0";
            return false;
        }
        // With a minimum of 320 and 1920 usable, 5000 becomes 1920 and 100 becomes 320. On a
        // display smaller than the minimum the minimum wins, which also keeps the lower bound from
        // exceeding the upper, as std::clamp requires.
        out = static_cast<int>(std::clamp(value, double(least), double(std::max(most, least))));
        return true;
    };
    if (!side("width", minimum.width, usable.width, state.size.width) ||
        !side("height", minimum.height, usable.height, state.size.height))
        return std::nullopt;
    // This key may be missing; the state's default then stands.
    if (auto found = saved.find("fullscreen"); found != saved.end()) {
        if (!found->is_boolean()) {
            whyNot = "fullscreen is not true or false";
            return std::nullopt;
        }
        state.fullscreen = found->get<bool>();
    }
    return state;
}

RenderWindow::RenderWindow(Log& log, const RenderOptions& options) : log_(log), options_(options) {
    if (options.headless)
        StartOffscreen();
    else
        StartWindow();
    // Comes after either start, since it reads the size from the renderer or surface just made.
    RefreshOutputSize();
}

RenderWindow::~RenderWindow() {
    // Tearing down a window's renderer (its drawing threads too) and the video system
    // took most of the time to close: a process that ends here leaves them to its end.
    if (window_ && options_.endsWithProcess) {
        SaveWindowState();
        return;
    }
    // The renderer goes before the surface or window it draws to, and the state is saved while the
    // window still exists, because its fullscreen flag is read from it.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    SaveWindowState();
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Used for headless runs and as the fallback of StartWindow. The surface is at least 1 by 1
// whatever the options say; on failure renderer_ stays null and the error is logged.
void RenderWindow::StartOffscreen() {
    windowedSize_ = {std::max(options_.width, 1), std::max(options_.height, 1)};
    surface_ = SDL_CreateRGBSurfaceWithFormat(
        0, std::max(options_.width, 1), std::max(options_.height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_)
        log_.Error(std::string("Cannot create the offscreen renderer: ") + SDL_GetError());
}

void RenderWindow::StartWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log_.Write(std::string("Cannot start video, drawing offscreen instead: ") + SDL_GetError());
        StartOffscreen();
        return;
    }
    // Set before the window is tried, so the destructor shuts video down even if this falls back
    // to offscreen drawing.
    videoStarted_ = true;
    // PlaceWindow replaces this with the saved choice only when the option was not given.
    bool fullscreen = options_.fullscreen.value_or(false);
    windowedSize_ = {std::max(options_.width, 1), std::max(options_.height, 1)};
    if (!options_.windowStateFile.empty()) PlaceWindow(windowedSize_, fullscreen);
    // With high DPI allowed, the output can have more pixels than the window has units, which is
    // why WindowToOutput exists.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         windowedSize_.width, windowedSize_.height, flags);
    if (!window_) {
        log_.Write(std::string("Cannot open a window, drawing offscreen instead: ") +
                   SDL_GetError());
        StartOffscreen();
        return;
    }
    Uint32 accelerated =
        SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, accelerated);
    if (!renderer_) {
        log_.Write(std::string("No accelerated renderer, using the software one: ") +
                   SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) log_.Error(std::string("Cannot create a renderer: ") + SDL_GetError());
    // The window opens at its windowed size first, so SwitchFullscreen has a size to remember for
    // the way back.
    if (fullscreen) SwitchFullscreen(true);
}

// The size the window opens at: as it was left (within the display), else the
// largest 16:9 size within 85% of the display's usable area.
void RenderWindow::PlaceWindow(SizePixels& size, bool& fullscreen) {
    SDL_Rect usable{0, 0, 0, 0};
    // Without a usable area the caller's size and fullscreen choice stay as they were.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    constexpr int kMinWidth = 320, kMinHeight = 180;
    const std::string& file = options_.windowStateFile;
    std::string whyNot;
    std::optional<SavedWindowState> saved;
    if (std::optional<std::string> text =
            DataFolder::ReadWholeFile(file, kMaxJsonFileBytes, &whyNot))
        saved = ParseWindowState(*text, {kMinWidth, kMinHeight}, {usable.w, usable.h}, whyNot);
    if (saved) {
        size = saved->size;
        // An explicit option wins over the saved state.
        if (!options_.fullscreen) fullscreen = saved->fullscreen;
        return;
    }
    // A file the game cannot use is left for the one it writes at exit; no file is the first run.
    if (DataFolder::Exists(file))
        log_.Error("Window file ignored (" + whyNot +
                   "), the window opens at its first size: " + file);
    // Takes the tighter limit: for a usable 1920 by 1040 the width allows 1632 and the height
    // about 1571.6, so the window becomes 1571 wide and about 884 high.
    float width = std::min(usable.w * 0.85f, usable.h * 0.85f * 16 / 9);
    size = {std::max(static_cast<int>(width), kMinWidth),
            std::max(static_cast<int>(width * 9 / 16), kMinHeight)};
}

// Writes windowedSize_ rather than the window's present size, so closing in fullscreen does not
// store the display's size as the windowed one. Does nothing without a window or a file name.
void RenderWindow::SaveWindowState() const {
    if (!window_ || options_.windowStateFile.empty()) return;
    nlohmann::json state{
        {"width", windowedSize_.width},
        {"height", windowedSize_.height},
        {"fullscreen", (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0}};
    std::string whyNot;
    if (!DataFolder::WriteWholeFile(options_.windowStateFile, state.dump() + "\n", whyNot))
        log_.Error("Cannot remember the window's size in " + options_.windowStateFile + " (" +
                   whyNot + ")");
}

// A resize of the window while not fullscreen, unless it is the display-sized
// step on the way into fullscreen.
void RenderWindow::NoteWindowedSize(const SDL_Event& event) {
    SDL_Rect display{0, 0, 0, 0};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display);
    // If the display's size were noted here, leaving fullscreen would give a window as large as
    // the display.
    if (event.window.data1 == display.w && event.window.data2 == display.h) return;
    windowedSize_ = {std::max(event.window.data1, 1), std::max(event.window.data2, 1)};
}

void RenderWindow::SwitchFullscreen(bool on) {
    // Only a window not yet fullscreen has a size worth keeping; a repeated switch on would store
    // the fullscreen size instead.
    if (on && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w > 0 && h > 0) windowedSize_ = {w, h};
    }
    if (on) {
        // Without a window manager nobody resizes the window for fullscreen, and
        // the picture would be drawn at the display's size into the old window,
        // cropped. So the window is first made the display's size itself.
        SDL_Rect display{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) == 0) {
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
        }
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log_.Error(std::string("Cannot switch fullscreen: ") + SDL_GetError());
    // The window was enlarged to the display on the way in, so its old size is set again, after
    // fullscreen has ended.
    if (!on) {
        SDL_SetWindowSize(window_, windowedSize_.width, windowedSize_.height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    RefreshOutputSize();
}

// Never goes below 1 on a side, even when there is nothing to draw to or the size cannot be read.
void RenderWindow::RefreshOutputSize() {
    int w = 0, h = 0;
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    else if (surface_)
        w = surface_->w, h = surface_->h;
    output_ = {std::max(w, 1), std::max(h, 1)};
}

// Returns true when the event was used here: a change of this window's size or display, or F11.
// Offscreen, no event is used.
bool RenderWindow::HandleEvent(const SDL_Event& event) {
    if (!window_) return false;
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window_)) {
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESIZED ||
            event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
            // Size changes during fullscreen are not the user's windowed size, so only the output
            // is refreshed for them.
            if (!Fullscreen() && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                NoteWindowedSize(event);
            RefreshOutputSize();
            return true;
        }
        return false;
    }
    // Key repeats are left out, or holding F11 would flip the mode back and forth.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F11) {
        SetFullscreen(!Fullscreen());
        return true;
    }
    return false;
}

// Without a window the choice is only remembered, so that Fullscreen still reports what was set.
void RenderWindow::SetFullscreen(bool fullscreen) {
    if (window_)
        SwitchFullscreen(fullscreen);
    else
        headlessFullscreen_ = fullscreen;
}

bool RenderWindow::Fullscreen() const {
    if (!window_) return headlessFullscreen_;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// Ignores sizes that are not positive. In fullscreen the size is only stored, and SwitchFullscreen
// applies it on leaving; offscreen it is stored and the surface keeps its size.
void RenderWindow::SetWindowedSize(SizePixels size) {
    if (size.width <= 0 || size.height <= 0) return;
    windowedSize_ = size;
    if (!window_ || Fullscreen()) return;
    SDL_SetWindowSize(window_, size.width, size.height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    RefreshOutputSize();
}

// Lists the usual sizes that fit the display's usable area, smallest first, and makes sure the
// current windowed size is among them. Without a window or a known display, the current size is
// the only entry.
std::vector<SizePixels> RenderWindow::FittingSizes() const {
    static constexpr SizePixels kUsual[] = {{800, 600},  {1024, 576},  {1280, 720},  {1366, 768},
                                            {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    std::vector<SizePixels> sizes;
    SDL_Rect usable{0, 0, 0, 0};
    if (!window_ || SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable) != 0) {
        sizes.push_back(windowedSize_);
        return sizes;
    }
    for (SizePixels size : kUsual)
        if (size.width <= usable.w && size.height <= usable.h) sizes.push_back(size);
    auto same = [this](SizePixels s) {
        return s.width == windowedSize_.width && s.height == windowedSize_.height;
    };
    if (std::none_of(sizes.begin(), sizes.end(), same)) {
        // Finds the first entry with a larger area, to keep the order: 1000 by 600 (600000) goes
        // after 1024 by 576 (589824) and before 1280 by 720 (921600). If none is larger, it goes
        // last.
        auto at = std::find_if(sizes.begin(), sizes.end(), [this](SizePixels s) {
            return s.width * s.height > windowedSize_.width * windowedSize_.height;
        });
        sizes.insert(at, windowedSize_);
    }
    return sizes;
}

// Scales each axis by output size over window size: with a window 1280 wide and an output of 2560,
// x 100 becomes 200. Offscreen, or when the window reports no size, the point is returned
// unchanged, which also avoids dividing by zero.
Vec2 RenderWindow::WindowToOutput(Vec2 p) const {
    if (!window_) return p;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return p;
    return {p.x * output_.width / w, p.y * output_.height / h};
}

}  // namespace platform
