#pragma once

#include <SDL_thread.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

// Files a player's machine or a broken download may hold in place of a game file,
// made in a test's own folder.
namespace testing_support {

inline std::uint32_t PngCrc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

inline std::string BigEndian32(std::uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

inline std::string PngChunk(const std::string& type, const std::string& data) {
    return BigEndian32(static_cast<std::uint32_t>(data.size())) + type + data +
           BigEndian32(PngCrc32(type + data));
}

// A well-formed start of a PNG whose header claims width x height, padded with
// an IDAT chunk to `size` bytes (at least 47).
inline std::string PngHeaderClaiming(std::uint32_t width, std::uint32_t height, size_t size = 74) {
    std::string png = "\x89PNG\r\n\x1A\n";
    png += PngChunk(
        "IHDR", BigEndian32(width) + BigEndian32(height) + std::string("\x08\x06\x00\x00\x00", 5));
    png += PngChunk("IDAT", std::string("\x78\x9C", 2) + std::string(size - png.size() - 14, '\0'));
    return png;
}

// A FIFO at path: opening it for reading blocks until someone writes.
inline bool MakeFifo(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// A link to itself: every open through it fails with "Too many levels of symbolic links".
inline void MakeLinkLoop(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::create_symlink(std::filesystem::path(path).filename(), path);
}

// Runs work on a thread of its own; false when it has not finished within the
// time (a read that blocks on a FIFO), so the test fails instead of stalling.
// The state work touches must outlive a thread left blocked: share it.
inline bool FinishesWithin(std::chrono::seconds limit, std::function<void()> work) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, work = std::move(work)] {
        work();
        SDL_TLSCleanup();  // SDL frees a thread's last error message only for threads it made
        done->set_value();
    }).detach();
    return finished.wait_for(limit) == std::future_status::ready;
}

}  // namespace testing_support
