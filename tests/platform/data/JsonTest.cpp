/*
 * Checks the JSON parser on text and on files: which input it refuses, how it words and places the
 * error, and what it leaves in the output value. Text and file reading are expected to give the
 * same errors, and one test runs both on the same content to compare them. The file tests use real
 * entries in a temporary folder, among them a pipe, a directory and files at and just past the
 * size limit.
 */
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
    // Starts as 7 so that a refused parse which still wrote to j would show.
    nlohmann::json j = 7;
    // In the pointer a slash inside a key becomes ~1 and a tilde becomes ~0, so "a/b", element 1
    // and "~y" give /a~1b/1/~0y.
    EXPECT_EQ(ParseJson(R"({"a/b": [{"x": 1}, {"~y": 1, "~y": 2}]})", "d.json", j),
              "d.json: /a~1b/1/~0y: duplicate key \"~y\"");
    EXPECT_EQ(j, 7);  // a refused file leaves the value as it was
    // The key k occurs four times but never twice in the same object; the nested o has its own set
    // of keys, and leaving it must not mix them with those of its parent.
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
    // Having both characters in one key catches escaping in the wrong order: replacing the slash
    // first and the tilde second would turn a/b~c into a~01b~0c.
    EXPECT_EQ(platform::JsonPointer({"objects", "3", "a/b~c"}), "/objects/3/a~1b~0c");
    std::string pointer = "/events";
    // An empty key is still a level of its own, so it leaves a trailing slash instead of
    // vanishing.
    platform::AppendPointerToken(pointer, "");
    EXPECT_EQ(pointer, "/events/");
}

TEST(Json, FilesAreReadOnlyWhenRegularAndOfASaneSize) {
    testing_support::TempDir dir;
    nlohmann::json j;
    EXPECT_EQ(ParseJsonFile(dir.WriteFile("good.json", R"({"n": 3})"), j), "");
    EXPECT_EQ(j["n"], 3);
    // The third argument replaces the path on disk in the error. rfind with position 0 can match
    // only at the start, so the name has to come first.
    EXPECT_EQ(ParseJsonFile(dir.WriteFile("bad.json", "{\n  \"n\": }"), j, "levels/bad.json")
                  .rfind("levels/bad.json: line 2, column 8: malformed JSON: ", 0),
              0u);

    ASSERT_EQ(::mkfifo(dir.File("pipe.json").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder.json"));
    // One byte more than the limit is refused by size alone. Growing an empty file fills it with
    // zero bytes, so the file exactly at the limit passes the size check and fails at its first
    // character instead.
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

// A file goes through the parser a block at a time: a value that spans blocks reads
// whole, and a mistake past the first block is placed at its line and column.
TEST(Json, AFileReadInBlocksReadsWholeAndPlacesItsMistakes) {
    testing_support::TempDir dir;
    const std::string filler = "{\"pad\": \"" + std::string(70 * 1024, 'x') + "\",\n";
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // the start of it; empty: it reads
    };
    const Case cases[] = {
        {"a string across blocks", filler + " \"n\": 3}", ""},
        {"a mistake past the first block", filler + "\n  \"n\": }",
         "line 3, column 8: malformed JSON: "},
        {"too deep past the first block",
         filler + " \"deep\": " + std::string(64, '[') + std::string(64, ']') + "}",
         "line 2, column 73: nested deeper than 64 levels"},
        {"cut short", filler, "line 2, column 1: malformed JSON: "},
        {"a repeated key", filler + "\"pad\": 1}", "/pad: duplicate key \"pad\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json j;
        const std::string path = dir.WriteFile("big.json", c.text);
        const std::string error = ParseJsonFile(path, j, "big.json");
        nlohmann::json fromText;
        // Where the blocks happen to be cut must not show in the result, so the same content is
        // parsed in one piece and both errors have to be equal.
        EXPECT_EQ(error, ParseJson(c.text, "big.json", fromText)) << "as from the whole text";
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(j["n"], 3);
            // The length shows that no part of the string was lost or doubled where one block ends
            // and the next begins.
            EXPECT_EQ(j["pad"].get<std::string>().size(), 70u * 1024);
        } else {
            EXPECT_EQ(error.rfind("big.json: " + c.error, 0), 0u) << error;
        }
    }
}

}  // namespace
