// A gallery page of a 4096x4096 screenshot (a large file of little detail, as a
// screenshot of a flat picture is): the picture read to fit a 1280x720 screen,
// with the bytes it allocates on the way, against the whole picture decoded.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "platform/core/Log.h"
#include "platform/files/Pictures.h"

namespace {

constexpr int kSide = 4096;

// The picture is written once for all the runs of a benchmark.
std::string BigPicture(const bench::TempFolder& folder) {
    platform::Image picture;
    picture.width = picture.height = kSide;
    picture.rgba.resize(size_t(kSide) * kSide * 4);
    for (size_t i = 0; i < picture.rgba.size(); ++i)
        picture.rgba[i] = std::uint8_t((i / 4 % kSide) * 7 + i % 4 * 60);
    const std::string path = folder.Path() + "/Screenshot01-01-2027-00-00-00.png";
    platform::Log log;
    if (!platform::SavePng(picture, path, log)) bench::Fail("cannot write " + path);
    return path;
}

template <bool kFitting>
void GalleryPage(benchmark::State& state) {
    bench::TempFolder folder;
    const std::string path = BigPicture(folder);
    platform::Log log;
    size_t allocated = 0;
    for (auto _ : state) {
        bench::AllocationCounter::Start();
        auto picture = kFitting ? platform::LoadPngFitting(path, 1280, 720, log)
                                : platform::LoadPng(path, log);
        allocated = bench::AllocationCounter::Stop().bytes;
        if (!picture) bench::Fail("the picture did not load: " + log.Lines().back());
        benchmark::DoNotOptimize(picture->rgba.data());
    }
    if (bench::AllocationCounter::Available())
        state.counters["MiB allocated"] = double(allocated) / (1024.0 * 1024.0);
}

BENCHMARK(GalleryPage<true>)
    ->Name("GalleryPage/4096x4096FittedTo1280x720")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(GalleryPage<false>)
    ->Name("GalleryPage/4096x4096Whole")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
