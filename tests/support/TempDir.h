#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A fresh folder of its own under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "varnok-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // A test may have made folders read-only; give them back so they can be removed.
        ::chmod(path.c_str(), 0700);
        for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
        }
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The full path of `relative` inside the folder.
    std::string File(const std::filesystem::path& relative) const {
        return (path / relative).string();
    }

    // Writes the bytes to `relative` (making its folders) and returns its full path.
    std::string WriteFile(const std::filesystem::path& relative, std::string_view bytes) const {
        const std::filesystem::path file = path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));
        return file.string();
    }
    std::string WriteFile(const std::filesystem::path& relative,
                          const std::vector<std::uint8_t>& bytes) const {
        return WriteFile(
            relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // The whole content of `relative` ("" if it cannot be read).
    std::string ReadFile(const std::filesystem::path& relative) const {
        std::ifstream file(path / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::filesystem::path path;
};

}  // namespace testing_support
