// Drawing the shipped scenes into 1280x720: the engine's drawing of a settled
// frame against the very SDL calls it made, replayed bare on the same renderer and
// textures; the output pixels a frame fills; and the same frame drawn with every
// sprite whole and the clear always made (the drawing before overdraw was cut),
// to compare the pictures and the costs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Image.h"
#include "platform/core/Log.h"
#include "platform/files/Pictures.h"
#include "platform/render/DrawCall.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace bench {

namespace {

constexpr int kRounds = 15;  // interleaved rounds; the medians are reported
constexpr int kDrawsPerRound = 8;

void Replay(SDL_Renderer* sdl, const std::vector<platform::DrawCall>& calls) {
    using Kind = platform::DrawCall::Kind;
    for (const platform::DrawCall& c : calls) {
        const Uint8* k = c.rgba;
        switch (c.kind) {
            case Kind::Clear:
                SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(sdl, k[0], k[1], k[2], k[3]);
                SDL_RenderClear(sdl);
                break;
            case Kind::Copy: {
                SDL_SetTextureColorMod(c.texture, k[0], k[1], k[2]);
                SDL_SetTextureAlphaMod(c.texture, k[3]);
                SDL_Rect src{c.src[0], c.src[1], c.src[2], c.src[3]};
                SDL_FRect dst{c.dst[0], c.dst[1], c.dst[2], c.dst[3]};
                SDL_FPoint center{c.center[0], c.center[1]};
                SDL_RenderCopyExF(sdl, c.texture, &src, &dst, c.angle, &center,
                                  c.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
                break;
            }
            case Kind::FillRect:
            case Kind::OutlineRect: {
                SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(sdl, k[0], k[1], k[2], k[3]);
                SDL_FRect r{c.dst[0], c.dst[1], c.dst[2], c.dst[3]};
                if (c.kind == Kind::FillRect)
                    SDL_RenderFillRectF(sdl, &r);
                else
                    SDL_RenderDrawRectF(sdl, &r);
                break;
            }
            case Kind::Line:
                SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(sdl, k[0], k[1], k[2], k[3]);
                SDL_RenderDrawLineF(sdl, c.dst[0], c.dst[1], c.dst[2], c.dst[3]);
                break;
        }
    }
}

template <class F>
double MillisecondsPerDraw(F&& draw) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kDrawsPerRound; ++i) draw();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count() / kDrawsPerRound;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One way of drawing the frame: the engine, culling on or off, and the calls it made.
struct Way {
    bool culling;
    std::vector<platform::DrawCall> calls;
    platform::FrameFill fill;
    platform::Image picture;
    std::vector<double> engineMs, bareMs;
};

void DrawFrame(benchmark::State& state, std::string scene) {
    TempFolder data;
    auto engine = StartedEngine(data, scene);
    platform::Renderer& renderer = *engine->GetServices().renderer;
    platform::RenderSystem& rendering = engine->Rendering();
    Way cut{true, {}, {}, {}, {}, {}}, whole{false, {}, {}, {}, {}, {}};
    for (Way* way : {&cut, &whole}) {
        renderer.SetOverdrawCulling(way->culling);
        renderer.RecordCalls(&way->calls);
        rendering.DrawScene();
        renderer.RecordCalls(nullptr);
        way->fill = renderer.Filled();
        way->picture = renderer.Capture();
    }
    SDL_Renderer* sdl = renderer.Native();
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round)
            for (Way* way : {&cut, &whole}) {
                renderer.SetOverdrawCulling(way->culling);
                way->engineMs.push_back(MillisecondsPerDraw([&] { rendering.DrawScene(); }));
                way->bareMs.push_back(MillisecondsPerDraw([&] { Replay(sdl, way->calls); }));
            }
    }
    renderer.SetOverdrawCulling(true);

    // How far the cut picture is from the whole one.
    size_t differing = 0;
    int worst = 0;
    const std::vector<std::uint8_t>& a = cut.picture.rgba;
    const std::vector<std::uint8_t>& b = whole.picture.rgba;
    for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
        int most = 0;
        for (size_t j = i; j < i + 3; ++j) most = std::max(most, std::abs(int(a[j]) - int(b[j])));
        differing += most > 0;
        worst = std::max(worst, most);
    }
    if (const char* folder = std::getenv("VARNOK_BENCH_PICTURES")) {
        platform::Log log;
        platform::SavePng(cut.picture, std::string(folder) + "/" + scene + "-cut.png", log);
        platform::SavePng(whole.picture, std::string(folder) + "/" + scene + "-whole.png", log);
    }
    const platform::SizePixels size = renderer.OutputSize();
    state.counters["engine_ms"] = Median(cut.engineMs);
    state.counters["bare_ms"] = Median(cut.bareMs);
    state.counters["screens"] = cut.fill.Screens(size.width, size.height);
    state.counters["calls"] = cut.fill.calls;
    state.counters["whole_engine_ms"] = Median(whole.engineMs);
    state.counters["whole_bare_ms"] = Median(whole.bareMs);
    state.counters["whole_screens"] = whole.fill.Screens(size.width, size.height);
    state.counters["whole_calls"] = whole.fill.calls;
    state.counters["differing_share"] =
        a.empty() ? 1 : static_cast<double>(differing) / (a.size() / 4.0);
    state.counters["worst_difference"] = worst;
}

}  // namespace

void RegisterDrawBenchmarks() {
    for (const std::string& scene : ShippedScenes())
        benchmark::RegisterBenchmark(("Draw/" + scene).c_str(), DrawFrame, scene)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
