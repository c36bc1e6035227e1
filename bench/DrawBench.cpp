// Drawing the shipped scenes into 1280x720: the engine's drawing of a settled
// frame against the very SDL calls it made, replayed bare on the same renderer and
// textures (every upright copy among them a 1:1 blit of a kept pre-scaled picture,
// so the replay is the limit of blitting the same visible pixels unscaled); the
// output pixels a frame fills; the same frame with every copy scaled as it is
// drawn (the drawing before the kept pictures), against its own SDL calls; and the
// same frame drawn with every sprite whole and the clear always made (the drawing
// before overdraw was cut), to compare the pictures and the costs.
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

constexpr int kRounds =
    16;  // interleaved rounds, each side first in half; the medians are reported
// A sample is the mean of this many draws, so 15 rounds give 15 samples from 120 draws for each
// way and side.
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
                if (c.angle == 0 && !c.flipX)
                    SDL_RenderCopyF(sdl, c.texture, &src, &dst);
                else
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

// Times a whole batch and divides, which keeps the clock's own cost and resolution small against
// the work: 12 ms for 8 draws gives 1.5.
template <class F>
double MillisecondsPerDraw(F&& draw) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kDrawsPerRound; ++i) draw();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count() / kDrawsPerRound;
}

// Works on a copy, so the caller's samples keep their order. Of 15 values it takes index 7, the
// middle one; an even count gives the upper of the two middle values, and an empty list 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One way of drawing the frame: the engine, culling on or off, with its kept pre-scaled
// pictures or scaling every copy as it is drawn, and the calls it made.
struct Way {
    bool culling;
    bool scaledCopies;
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
    Way cut{true, true, {}, {}, {}, {}, {}}, whole{false, true, {}, {}, {}, {}, {}},
        scaled{true, false, {}, {}, {}, {}, {}};
    auto use = [&](const Way& way) {
        renderer.SetOverdrawCulling(way.culling);
        renderer.SetScaledCopies(way.scaledCopies);
    };
    for (Way* way : {&cut, &whole, &scaled}) {
        use(*way);
        rendering.DrawScene();  // the kept pictures are made in the first drawing
        renderer.RecordCalls(&way->calls);
        rendering.DrawScene();
        renderer.RecordCalls(nullptr);
        way->fill = renderer.Filled();
        way->picture = renderer.Capture();
    }
    SDL_Renderer* sdl = renderer.Native();
    // The side that goes first in a round follows the other way's drawing, whose pictures
    // and surfaces have pushed this way's out of the caches; the second follows the
    // first, which drew the same pixels. So the sides take turns at going first.
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round)
            for (Way* way : {&cut, &whole, &scaled}) {
                use(*way);
                auto engine = [&] {
                    way->engineMs.push_back(MillisecondsPerDraw([&] { rendering.DrawScene(); }));
                };
                auto bare = [&] {
                    way->bareMs.push_back(MillisecondsPerDraw([&] { Replay(sdl, way->calls); }));
                };
                if (round % 2 == 0)
                    engine(), bare();
                else
                    bare(), engine();
            }
    }
    use(cut);

    // How far the cut picture is from the whole one, and from the one scaled as drawn
    // (pixels more than two steps of 255 apart: SDL blends a step differently unscaled).
    struct Apart {
        size_t differing = 0, beyondRounding = 0;
        int worst = 0;
    };
    auto apart = [](const platform::Image& x, const platform::Image& y) {
        Apart d;
        const std::vector<std::uint8_t>& a = x.rgba;
        const std::vector<std::uint8_t>& b = y.rgba;
        for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
            int most = 0;
            for (size_t j = i; j < i + 3; ++j)
                most = std::max(most, std::abs(int(a[j]) - int(b[j])));
            d.differing += most > 0;
            d.beyondRounding += most > 2;
            d.worst = std::max(d.worst, most);
        }
        return d;
    };
    const Apart fromWhole = apart(cut.picture, whole.picture);
    const Apart fromScaled = apart(cut.picture, scaled.picture);
    const std::vector<std::uint8_t>& a = cut.picture.rgba;
    if (const char* folder = std::getenv("VARNOK_BENCH_PICTURES")) {
        platform::Log log;
        platform::SavePng(cut.picture, std::string(folder) + "/" + scene + "-cut.png", log);
        platform::SavePng(whole.picture, std::string(folder) + "/" + scene + "-whole.png", log);
        platform::SavePng(scaled.picture, std::string(folder) + "/" + scene + "-scaled.png", log);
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
    state.counters["scaled_engine_ms"] = Median(scaled.engineMs);
    state.counters["scaled_bare_ms"] = Median(scaled.bareMs);
    state.counters["differing_share"] =
        a.empty() ? 1 : static_cast<double>(fromWhole.differing) / (a.size() / 4.0);
    state.counters["worst_difference"] = fromWhole.worst;
    state.counters["scaled_apart"] = static_cast<double>(fromScaled.beyondRounding);
    state.counters["scaled_worst"] = fromScaled.worst;
    state.counters["kept_mb"] = static_cast<double>(renderer.ScaledCopyBytes()) / (1024 * 1024);
}

}  // namespace

void RegisterDrawBenchmarks() {
    for (const std::string& scene : ShippedScenes())
        benchmark::RegisterBenchmark(("Draw/" + scene).c_str(), DrawFrame, scene)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
