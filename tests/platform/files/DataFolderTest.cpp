#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/DataFolder.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using platform::DataFolder;

namespace {

using testing_support::TempDir;

}  // namespace

TEST(DataFolderListFiles, MatchesRegularFilesByPatternSortedByName) {
    TempDir folder;
    for (const char* name :
         {"b.png", "Screenshot02.png", "Screenshot01-01-2024-00-00-00.png", "a.PNG", ".hidden.png",
          ".Screenshot.png.42.0.tmp", "notes.txt", "png"})
        folder.WriteFile(name, "x");
    fs::create_directory(folder.File("dir.png"));
    ASSERT_EQ(::mkfifo((folder.File("pipe.png")).c_str(), 0600), 0);
    fs::create_symlink(folder.File("b.png"), folder.File("link.png"));
    fs::create_symlink(folder.File("missing"), folder.File("dangling.png"));
    fs::create_symlink("/dev/zero", folder.File("zero.png"));

    struct Case {
        std::string pattern;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"*.png", {"Screenshot01-01-2024-00-00-00.png", "Screenshot02.png", "b.png", "link.png"}},
        {"Screenshot*.png", {"Screenshot01-01-2024-00-00-00.png", "Screenshot02.png"}},
        {"Screenshot??.png", {"Screenshot02.png"}},
        {"*",
         {"Screenshot01-01-2024-00-00-00.png", "Screenshot02.png", "a.PNG", "b.png", "link.png",
          "notes.txt", "png"}},
        {".*", {".Screenshot.png.42.0.tmp", ".hidden.png"}},
        {"*.txt", {"notes.txt"}},
        {"png", {"png"}},
        {"nothing*", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        for (const auto& name : c.names) expected.push_back(folder.File(name));
        EXPECT_EQ(DataFolder::ListFiles(folder.path, c.pattern), expected) << c.pattern;
        EXPECT_EQ(DataFolder::ListFiles(folder.path.string() + "/", c.pattern), expected)
            << c.pattern << " (trailing slash)";
    }
    EXPECT_TRUE(DataFolder::ListFiles(folder.File("no-such-folder"), "*").empty());
}

TEST(DataFolderListFiles, NameMatchesWildcards) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"abc", "a*c", true},     {"ac", "a*c", true},
        {"abcbc", "a*bc", true},  {"abcb", "a*bc", false},
        {"ab", "a?", true},       {"a", "a?", false},
        {"", "*", true},          {"x", "", false},
        {"a.png", "*.png", true}, {"a.png.tmp", "*.png", false},
        {"A.png", "a*", false},   {"xyz", "*?*", true},
        {".a", "*", false},       {".a", ".*", true},
        {"a.b", "*.*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataFolder::NameMatches(c.name, c.pattern), c.matches)
            << c.name << " ~ " << c.pattern;
}

TEST(DataFolderReadWholeFile, ReadsRegularFilesUpToTheLimitOnly) {
    TempDir folder;
    const std::string content("bytes\0with\0zeros", 16);
    const std::string file = folder.WriteFile("data.bin", content);
    fs::create_directory(folder.File("dir"));
    ASSERT_EQ(::mkfifo((folder.File("pipe")).c_str(), 0600), 0);

    EXPECT_EQ(DataFolder::ReadWholeFile(file, content.size()), content);
    EXPECT_EQ(DataFolder::ReadWholeFile(folder.WriteFile("empty", ""), 10), std::string());

    struct Case {
        std::string path;
        size_t maxBytes;
        std::string reason;
    };
    const Case refused[] = {
        {file, content.size() - 1, "larger than 15 bytes"},
        {folder.File("dir"), 100, "not a regular file"},
        {folder.File("pipe"), 100, "not a regular file"},  // never opened, so never blocks
        {"/dev/zero", 100, "not a regular file"},
        {folder.File("missing"), 100, "cannot open"},
    };
    for (const Case& c : refused) {
        std::string whyNot;
        EXPECT_FALSE(DataFolder::ReadWholeFile(c.path, c.maxBytes, &whyNot)) << c.path;
        EXPECT_NE(whyNot.find(c.reason), std::string::npos) << c.path << ": " << whyNot;
    }
}

TEST(DataFolder, FollowsXdgDataHomeOrTheGivenFolderAndCreatesIt) {
    TempDir folder;

    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", folder.path.c_str(), 1);
    DataFolder perUser;
    if (previous)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(perUser.Ok()) << perUser.Error();
    EXPECT_EQ(perUser.Path(), folder.File("varnok/varnok"));
    EXPECT_TRUE(fs::is_directory(perUser.Path()));

    DataFolder given(folder.File("given/nested/"));
    ASSERT_TRUE(given.Ok());
    EXPECT_EQ(given.Path(), folder.File("given/nested"));
    EXPECT_TRUE(fs::is_directory(given.Path()));
    EXPECT_EQ(given.PathOf("store.db"), folder.File("given/nested/store.db"));

    const std::string file = folder.WriteFile("a-file", "x");
    DataFolder blocked(file);
    EXPECT_FALSE(blocked.Ok());
    EXPECT_NE(blocked.Error().find(file), std::string::npos) << blocked.Error();
}
