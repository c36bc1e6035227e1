#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/data/Json.h"
#include "support/TempDir.h"

using platform::ParseJson;
using platform::ParseJsonFile;

namespace {

TEST(Json, ARepeatedKeyIsRefusedAndNamedByItsPointerWhileSiblingsMayShareKeys) {
    nlohmann::json j = 7;
    EXPECT_EQ(ParseJson(R"({"a/b": [{"x": 1}, {"~y": 1, "~y": 2}]})", "d.json", j),
              "d.json: /a~1b/1/~0y: duplicate key \"~y\"");
    EXPECT_EQ(j, 7);  // a refused file leaves the value as it was
    EXPECT_EQ(ParseJson(R"([{"k": 1}, {"k": 2, "o": {"k": 3}}, [[], {"k": 4}]])", "d.json", j), "");
    EXPECT_EQ(j[2][1]["k"], 4);
    EXPECT_EQ(ParseJson(R"({"": 1, "": 2})", "d.json", j), "d.json: /: duplicate key \"\"");
}

TEST(Json, SixtyFourLevelsLoadAndTheSixtyFifthIsRefused) {
    nlohmann::json j;
    EXPECT_EQ(ParseJson(std::string(64, '[') + std::string(64, ']'), "d.json", j), "");
    EXPECT_EQ(ParseJson(std::string(65, '[') + std::string(65, ']'), "d.json", j),
              "d.json: line 1, column 65: nested deeper than 64 levels");
    // Brackets inside strings, escaped quotes included, are no nesting.
    EXPECT_EQ(ParseJson("[\"\\\"" + std::string(100, '[') + "\"]", "d.json", j), "");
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
    EXPECT_EQ(ParseJsonFile(dir.WriteFile("bad.json", "{\n  \"n\": }"), j, "levels/bad.json")
                  .rfind("levels/bad.json: line 2, column 8: malformed JSON: ", 0),
              0u);

    ASSERT_EQ(::mkfifo(dir.File("pipe.json").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder.json"));
    std::filesystem::resize_file(dir.WriteFile("huge.json", ""), platform::kMaxJsonFileBytes + 1);
    dir.WriteFile("limit.json", "");
    std::filesystem::resize_file(dir.File("limit.json"),
                                 platform::kMaxJsonFileBytes);  // read, then judged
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
