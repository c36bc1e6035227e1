#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace fs = std::filesystem;

namespace {

// Every file under tests/fuzz/cases/TARGET/ is an input that once broke a reader, or
// a hostile one written by hand: each goes through the fuzzer's own entry point, and
// must be handled (refused with one line naming the file, or read) without a crash.
TEST(FuzzCases, EveryKeptInputIsHandled) {
    const fs::path root = fs::path(VARNOK_SOURCE_DIR) / "tests/fuzz/cases";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    for (const auto& dir : fs::directory_iterator(root)) {
        if (!dir.is_directory()) continue;
        const fuzzing::Target* target = fuzzing::FindTarget(dir.path().filename().string());
        ASSERT_NE(target, nullptr) << "no fuzz target named after the folder " << dir.path();
        std::vector<fs::path> files;
        for (const auto& f : fs::directory_iterator(dir.path()))
            if (f.is_regular_file()) files.push_back(f.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
            SCOPED_TRACE(file.string());
            EXPECT_EQ(
                target->run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "");
        }
    }
}

}  // namespace
