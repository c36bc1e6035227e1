/*
 * Exercises DataFolder on real temporary folders: listing by wildcard, bounded reads, whole-file
 * writes, the choice of the per-user path and the lock. The file tests plant FIFOs, folders, links
 * and devices beside plain files and check which of them are skipped or refused. Listing, reading
 * and writing are static calls on full paths, while a constructed DataFolder picks or creates its
 * folder and reports through Ok and Error. Where a call gives a reason for failing, the tests look
 * for a fragment of it.
 */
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
    // These names all end in .png, so only the kind of entry can keep them out of the "*.png"
    // result. link.png leads to a regular file and is listed; the folder, the FIFO, the dangling
    // link and the link to a device are not.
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
        // The results must equal those without the slash, so joining folder and name may not
        // double it.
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
    // "abcbc" against "a*bc" needs a star that can grow: the first "bc" leaves text over, so the
    // star has to take it and let the last "bc" match. The rows with ".a" hold the rule that a
    // star does not cover a leading dot.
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
    // The length is given because the text holds zero bytes; without it the string would end at
    // "bytes". 5 + 1 + 4 + 1 + 5 makes the 16.
    const std::string content("bytes\0with\0zeros", 16);
    const std::string file = folder.WriteFile("data.bin", content);
    fs::create_directory(folder.File("dir"));
    ASSERT_EQ(::mkfifo((folder.File("pipe")).c_str(), 0600), 0);

    // The limit is inclusive: 16 bytes pass with a limit of 16 and are refused below with 15. An
    // empty file is a success with empty content, not a refusal.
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
    // Copied at once, since setenv may change the storage that getenv's pointer leads to. The
    // pointer itself serves afterwards only to tell unset from set.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", folder.path.c_str(), 1);
    DataFolder perUser;
    // Put back before the first assertion: a failing ASSERT leaves the test at once and would
    // otherwise leave the changed variable to later tests.
    if (previous)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(perUser.Ok()) << perUser.Error();
    EXPECT_EQ(perUser.Path(), folder.File("varnok/varnok"));
    EXPECT_TRUE(fs::is_directory(perUser.Path()));

    // Missing parents are created as well, and the trailing slash is dropped from Path.
    DataFolder given(folder.File("given/nested/"));
    ASSERT_TRUE(given.Ok());
    EXPECT_EQ(given.Path(), folder.File("given/nested"));
    EXPECT_TRUE(fs::is_directory(given.Path()));
    EXPECT_EQ(given.PathOf("store.db"), folder.File("given/nested/store.db"));

    // A regular file stands where the folder should be, so construction fails through Ok and names
    // the path in Error.
    const std::string file = folder.WriteFile("a-file", "x");
    DataFolder blocked(file);
    EXPECT_FALSE(blocked.Ok());
    EXPECT_NE(blocked.Error().find(file), std::string::npos) << blocked.Error();
}

// The per-user folder by the XDG rules: an empty or relative XDG_DATA_HOME is unset.
TEST(DataFolder, PerUserPathFollowsTheXdgRules) {
    struct Case {
        const char* name;
        const char* xdgDataHome;
        const char* home;
        std::string expected;
    };
    // The values are passed in rather than read from the environment, with nullptr for an unset
    // variable. A relative home is no better than none: both give an empty path.
    const Case cases[] = {
        {"set", "/data/home", "/home/ana", "/data/home/varnok/varnok"},
        {"set with a trailing slash", "/data/home/", "/home/ana", "/data/home/varnok/varnok"},
        {"unset", nullptr, "/home/ana", "/home/ana/.local/share/varnok/varnok"},
        {"empty", "", "/home/ana", "/home/ana/.local/share/varnok/varnok"},
        {"relative", "data/home", "/home/ana/", "/home/ana/.local/share/varnok/varnok"},
        {"neither", "", nullptr, ""},
        {"a relative home", nullptr, "home/ana", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataFolder::PerUserPath(c.xdgDataHome, c.home), c.expected) << c.name;
}

// A file written whole through a new file: what is planted under the name is
// never followed or opened, and the earlier file stays until the new one is whole.
TEST(DataFolderWriteWholeFile, ReplacesOnlyARegularFileAndFollowsNoLink) {
    TempDir folder;
    const std::string victim = folder.WriteFile("victim.txt", "keep me");
    std::string whyNot;
    const std::string file = folder.File("window.json");
    ASSERT_TRUE(DataFolder::WriteWholeFile(file, "first", whyNot)) << whyNot;
    ASSERT_TRUE(DataFolder::WriteWholeFile(file, "second", whyNot)) << whyNot;
    EXPECT_EQ(folder.ReadFile("window.json"), "second");

    // The link leads to a regular file, so a check that followed it would let the write through to
    // victim.txt. The link itself must be judged.
    fs::create_symlink(victim, folder.File("linked.json"));
    EXPECT_FALSE(DataFolder::WriteWholeFile(folder.File("linked.json"), "x", whyNot));
    EXPECT_NE(whyNot.find("not a regular file"), std::string::npos) << whyNot;
    ASSERT_EQ(::mkfifo(folder.File("pipe.json").c_str(), 0600), 0);
    EXPECT_FALSE(DataFolder::WriteWholeFile(folder.File("pipe.json"), "x", whyNot));
    EXPECT_EQ(folder.ReadFile("victim.txt"), "keep me");
    // Nothing is left behind: no temporary file, whatever happened.
    EXPECT_EQ(DataFolder::ListFiles(folder.path.string(), ".*").size(), 0u);
    EXPECT_FALSE(DataFolder::WriteWholeFile(folder.File("missing/window.json"), "x", whyNot));
}

// One game per folder: a second lock on it fails while the first is held, and
// the folder is free again once the first lets go.
TEST(DataFolder, LockIsHeldByOneAtATime) {
    TempDir folder;
    std::string whyNot;
    {
        // Both objects live in this one process, so the lock has to conflict between objects; a
        // lock owned by the process, as fcntl record locks are, would let the second one in. The
        // end of the block destroys the first and so releases it.
        DataFolder first(folder.path.string());
        ASSERT_TRUE(first.Lock(whyNot)) << whyNot;
        DataFolder second(folder.path.string());
        EXPECT_FALSE(second.Lock(whyNot));
        EXPECT_NE(whyNot.find("another game is running on the data folder " + first.Path()),
                  std::string::npos)
            << whyNot;
    }
    DataFolder later(folder.path.string());
    EXPECT_TRUE(later.Lock(whyNot)) << whyNot;
}
