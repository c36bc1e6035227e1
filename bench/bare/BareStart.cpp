// A bare SDL program that opens the kind of renderer the game opens and draws its
// first frame, then exits: with "headless", a software renderer on a 1280x720
// offscreen surface; else a 1280x720 window with the accelerated renderer and
// vsync (the software one when there is none). With "until-closed", the window
// also opens the sound device as the game does (44.1 kHz stereo, 2048 frames a
// buffer, silence) and draws frames until it is told to close, then closes
// everything. The start-up benchmark times it against the game.
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool headless = argc > 1 && std::strcmp(argv[1], "headless") == 0;
    const bool untilClosed = argc > 1 && std::strcmp(argv[1], "until-closed") == 0;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (headless) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    } else {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "bare start: cannot start video: %s\n", SDL_GetError());
            return 1;
        }
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window)
            renderer = SDL_CreateRenderer(window, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        std::fprintf(stderr, "bare start: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Event event;
    bool open = true;
    while (window && SDL_PollEvent(&event)) {
    }
    SDL_SetRenderDrawColor(renderer, 126, 200, 240, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (untilClosed && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 2048;
        want.callback = [](void*, Uint8* stream, int len) { std::memset(stream, 0, size_t(len)); };
        if (SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0))
            SDL_PauseAudioDevice(device, 0);
    }
    while (untilClosed && open) {
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) open = false;
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        SDL_Delay(16);
    }
    SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
