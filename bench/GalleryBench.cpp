// A gallery page of a 4096x4096 screenshot (a large file of little detail, as a
// screenshot of a flat picture is): the picture read to fit a 1280x720 screen,
// with the bytes it allocates on the way, against the whole picture decoded.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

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
    // Squares of 256 pixels in flat colours: the file is about 64 KiB.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* pixel = &picture.rgba[(size_t(y) * kSide + x) * 4];
            pixel[0] = std::uint8_t(x / 256 * 16);
            pixel[1] = std::uint8_t(y / 256 * 16);
            pixel[2] = std::uint8_t((x / 256 + y / 256) * 8);
            pixel[3] = 255;
        }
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
    std::error_code ec;
    state.counters["KiB file"] = double(std::filesystem::file_size(path, ec)) / 1024.0;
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
