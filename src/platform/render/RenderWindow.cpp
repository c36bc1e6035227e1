#include "platform/render/RenderWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/core/JsonParse.h"
#include "platform/core/Log.h"
#include "platform/files/DataFolder.h"

namespace platform {

namespace {
// The window's state as saved by an earlier run; false when there is none to use.
bool ReadSavedState(const std::string& file, nlohmann::json& saved) {
    std::optional<std::string> text = DataFolder::ReadWholeFile(file, kMaxJsonFileBytes);
    return text && ParseJson(*text, file, saved).empty();
}
}  // namespace

RenderWindow::RenderWindow(Log& log, const RenderOptions& options) : log_(log), options_(options) {
    if (options.headless)
        StartOffscreen();
    else
        StartWindow();
    RefreshOutputSize();
}

RenderWindow::~RenderWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    SaveWindowState();
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RenderWindow::StartOffscreen() {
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
    videoStarted_ = true;
    bool fullscreen = options_.fullscreen.value_or(false);
    windowedSize_ = {std::max(options_.width, 1), std::max(options_.height, 1)};
    if (!options_.windowStateFile.empty()) PlaceWindow(windowedSize_, fullscreen);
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
    if (fullscreen) SwitchFullscreen(true);
}

// The size the window opens at: as it was left (within the display), else the
// largest 16:9 size within 85% of the display's usable area.
void RenderWindow::PlaceWindow(SizePixels& size, bool& fullscreen) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    constexpr int kMinWidth = 320, kMinHeight = 180;
    nlohmann::json saved;
    if (ReadSavedState(options_.windowStateFile, saved) && saved.is_object() &&
        saved.value("width", 0) > 0 && saved.value("height", 0) > 0) {
        size.width = std::clamp(saved.value("width", 0), kMinWidth, std::max(usable.w, kMinWidth));
        size.height =
            std::clamp(saved.value("height", 0), kMinHeight, std::max(usable.h, kMinHeight));
        if (!options_.fullscreen) fullscreen = saved.value("fullscreen", false);
        return;
    }
    float width = std::min(usable.w * 0.85f, usable.h * 0.85f * 16 / 9);
    size = {std::max(static_cast<int>(width), kMinWidth),
            std::max(static_cast<int>(width * 9 / 16), kMinHeight)};
}

void RenderWindow::SaveWindowState() const {
    if (!window_ || options_.windowStateFile.empty()) return;
    nlohmann::json state{
        {"width", windowedSize_.width},
        {"height", windowedSize_.height},
        {"fullscreen", (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0}};
    std::string temporary = options_.windowStateFile + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << state.dump() << "\n";
        if (!out) {
            log_.Error("Cannot remember the window's size in " + temporary);
            return;
        }
    }
    if (std::rename(temporary.c_str(), options_.windowStateFile.c_str()) != 0)
        log_.Error("Cannot remember the window's size in " + options_.windowStateFile);
}

// A resize of the window while not fullscreen, unless it is the display-sized
// step on the way into fullscreen.
void RenderWindow::NoteWindowedSize(const SDL_Event& event) {
    SDL_Rect display{0, 0, 0, 0};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display);
    if (event.window.data1 == display.w && event.window.data2 == display.h) return;
    windowedSize_ = {std::max(event.window.data1, 1), std::max(event.window.data2, 1)};
}

void RenderWindow::SwitchFullscreen(bool on) {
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
    if (!on) {
        SDL_SetWindowSize(window_, windowedSize_.width, windowedSize_.height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    RefreshOutputSize();
}

void RenderWindow::RefreshOutputSize() {
    int w = 0, h = 0;
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    else if (surface_)
        w = surface_->w, h = surface_->h;
    output_ = {std::max(w, 1), std::max(h, 1)};
}

bool RenderWindow::HandleEvent(const SDL_Event& event) {
    if (!window_) return false;
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window_)) {
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESIZED ||
            event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
            if (!Fullscreen() && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                NoteWindowedSize(event);
            RefreshOutputSize();
            return true;
        }
        return false;
    }
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F11) {
        SetFullscreen(!Fullscreen());
        return true;
    }
    return false;
}

void RenderWindow::SetFullscreen(bool fullscreen) {
    if (window_) SwitchFullscreen(fullscreen);
}

bool RenderWindow::Fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

Vec2 RenderWindow::WindowToOutput(Vec2 p) const {
    if (!window_) return p;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return p;
    return {p.x * output_.width / w, p.y * output_.height / h};
}

}  // namespace platform
