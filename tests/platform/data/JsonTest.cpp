#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/data/Json.h"
#include "support/TempDir.h"

using platform::DuplicateKeys;
using platform::ParseJson;
using platform::ParseJsonFile;

namespace {

TEST(Json, DuplicateKeysAreRefusedOnlyWhenAskedAndNamedByPointer) {
    const std::string text = R"({"a/b": [{"x": 1}, {"~y": 1, "~y": 2}]})";
    nlohmann::json j;
    EXPECT_EQ(ParseJson(text, "d.json", j), "");
    EXPECT_EQ(j["a/b"][1]["~y"], 2);  // the last value wins
    EXPECT_EQ(ParseJson(text, "d.json", j, DuplicateKeys::Refused), "d.json: /a~1b/1/~0y: duplicate key \"~y\"");
    // The same key in sibling objects is no repeat.
    EXPECT_EQ(ParseJson(R"([{"k": 1}, {"k": 2, "o": {"k": 3}}])", "d.json", j, DuplicateKeys::Refused), "");
}

TEST(Json, PointersEscapeTildeAndSlash) {
    EXPECT_EQ(platform::JsonPointer({}), "/");
    EXPECT_EQ(platform::JsonPointer({"objects", "3", "a/b~c"}), "/objects/3/a~1b~0c");
    std::string pointer = "/events";
    platform::AppendPointerToken(pointer, "");
    EXPECT_EQ(pointer, "/events/");
}

TEST(Json, FilesAreReadOnlyWhenRegularAndOfASaneSize) {
    testing_support::TempDir dir;
    nlohmann::json j;
    EXPECT_EQ(ParseJsonFile(dir.WriteFile("good.json", R"({"n": 3})"), j), "");
    EXPECT_EQ(j["n"], 3);
    EXPECT_EQ(ParseJsonFile(dir.WriteFile("bad.json", "{\n  \"n\": }"), j, "levels/bad.json").rfind(
                  "levels/bad.json: line 2, column 8: malformed JSON: ", 0),
              0u);

    ASSERT_EQ(::mkfifo(dir.File("pipe.json").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder.json"));
    std::filesystem::resize_file(dir.WriteFile("huge.json", ""), platform::kMaxJsonFileBytes + 1);
    dir.WriteFile("limit.json", "");
    std::filesystem::resize_file(dir.File("limit.json"), platform::kMaxJsonFileBytes);  // read, then judged
    struct Case {
        const char* name;
        std::string error;
    };
    const Case cases[] = {
        {"missing.json", "cannot open: No such file or directory"},
        {"pipe.json", "not a regular file"},  // never opened, so never blocks
        {"folder.json", "not a regular file"},
        {"huge.json", "larger than 16777216 bytes"},
        {"limit.json", "line 1, column 1: malformed JSON: "},
    };
    for (const Case& c : cases) {
        std::string error = ParseJsonFile(dir.File(c.name), j);
        EXPECT_EQ(error.rfind(dir.File(c.name) + ": " + c.error, 0), 0u) << c.name << ": " << error;
    }
}

}  // namespace
