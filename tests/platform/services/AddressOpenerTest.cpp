/*
 * Checks which addresses the openers accept and how they are handed to an outside program. A shell
 * script written to a scratch folder takes the place of the system's opener and records the
 * arguments it receives, so the tests compare what really reached another process. Open only
 * starts the program; its end is noticed later by ReapFinished, so a test waits for that before it
 * reads the recorded calls or the log. The recording double is held to the same rules and wording.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/DesktopAddressOpener.h"
#include "platform/services/RecordingAddressOpener.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using platform::DesktopAddressOpener;
using platform::Log;
using platform::RecordingAddressOpener;

namespace {

// A stand-in for xdg-open that appends each call's arguments to a file:
// the argument count, then each argument, all NUL-terminated.
class RecordingProgram {
public:
    // Quoting "$@" in the script keeps each argument whole, so spaces or split words would show up
    // in the record. The file is closed at the end of the write, before it is made executable and
    // run.
    RecordingProgram() : program(folder.File("opener")), calls(folder.File("calls")) {
        std::ofstream(program)
            << "#!/bin/sh\n{ printf '%s\\0' \"$#\"; printf '%s\\0' \"$@\"; } >> '" << calls
            << "'\nexit " << exitStatus << "\n";
        ::chmod(program.c_str(), 0700);
    }
    // Replaces the script with one that only exits, so later calls are no longer recorded. The
    // file is rewritten in place and stays executable.
    void SetExitStatus(int status) {
        std::ofstream(program) << "#!/bin/sh\nexit " << status << "\n";
    }

    // Each call's argument list.
    std::vector<std::vector<std::string>> Calls() const {
        // A call with one address is stored as "1", NUL, address, NUL; the count tells where the
        // next call begins. If the program never ran there is no file, and the list is empty.
        std::ifstream in(calls, std::ios::binary);
        std::vector<std::vector<std::string>> result;
        std::string field;
        while (std::getline(in, field, '\0')) {
            const int count = std::stoi(field);
            std::vector<std::string> arguments;
            for (int i = 0; i < count && std::getline(in, field, '\0'); ++i)
                arguments.push_back(field);
            result.push_back(arguments);
        }
        return result;
    }

    // Must stay declared before program and calls, whose paths are made from it in the
    // constructor.
    testing_support::TempDir folder;
    std::string program, calls;
    int exitStatus = 0;
};

// Polls for up to 20 seconds, so a stuck opener fails the test instead of hanging it. The ASSERT
// leaves only this function; the calling test goes on.
void WaitForOpeners(DesktopAddressOpener& opener) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (opener.Running() > 0 && std::chrono::steady_clock::now() < deadline) {
        opener.ReapFinished();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(opener.Running(), 0u) << "the opener did not finish";
}

struct AddressCase {
    std::string address;
    bool allowed;
};

// Schemes are matched in lower case only, and a space or control character anywhere refuses the
// address. The last case gives its length, 20 characters and the NUL, because a plain literal
// would end before the NUL.
const AddressCase kAddressCases[] = {
    {"https://example.com/games?id=7&page=2#top", true},
    {"http://example.com", true},
    {"market://details?id=com.example.game", true},
    {"https://example.com/caf%C3%A9", true},
    {"", false},
    {"-https://example.com", false},
    {"--help", false},
    {"ftp://example.com/file", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"/usr/bin/xterm", false},
    {"https://", false},
    {"HTTPS://example.com", false},
    {" https://example.com", false},
    {"https://example.com/a b", false},
    {"https://example.com/\nrm", false},
    {"https://example.com/\t", false},
    {"https://example.com/\x7f", false},
    {std::string("https://example.com/\0x", 21), false},
};

}  // namespace

TEST(AddressOpener, OpensOnlyWebAndStoreAddresses) {
    RecordingProgram program;
    Log log;
    DesktopAddressOpener desktop(log, program.program);
    // A log of its own, so that the double's lines do not upset the line counts taken from the
    // first log.
    Log doubleLog;
    RecordingAddressOpener recording(doubleLog);

    std::vector<std::vector<std::string>> expectedCalls;
    std::vector<std::string> expectedOpened;
    for (const AddressCase& c : kAddressCases) {
        const size_t linesBefore = log.Lines().size();
        EXPECT_EQ(desktop.Open(c.address), c.allowed) << c.address;
        EXPECT_EQ(recording.Open(c.address), c.allowed) << c.address;
        if (c.allowed) {
            expectedCalls.push_back({c.address});
            expectedOpened.push_back(c.address);
            EXPECT_EQ(log.Lines().size(), linesBefore) << c.address;
        } else {
            // Stops here if no line was added, since back() needs one.
            ASSERT_EQ(log.Lines().size(), linesBefore + 1) << c.address;
            const std::string& line = log.Lines().back();
            EXPECT_EQ(line.rfind("Address refused (", 0), 0u) << line;
            // One refused address contains a newline, which must not split the log entry.
            EXPECT_EQ(line.find('\n'), std::string::npos) << "one line only";
            EXPECT_EQ(doubleLog.Lines().back(), line) << "the double refuses in the same words";
        }
        // The openers are separate processes; waiting for each one keeps the recorded calls in the
        // order of the table.
        WaitForOpeners(desktop);
    }
    EXPECT_EQ(program.Calls(), expectedCalls);
    EXPECT_EQ(recording.opened, expectedOpened);
}

TEST(AddressOpener, ShellMetacharactersArriveAsOneArgumentAndRunNothing) {
    RecordingProgram program;
    Log log;
    DesktopAddressOpener opener(log, program.program);

    // With a space in it the address is refused before anything starts.
    const bool pwnedBefore = fs::exists("/tmp/pwned");
    EXPECT_FALSE(opener.Open("https://x.y/$(touch /tmp/pwned);a&&b|c"));
    EXPECT_EQ(log.Count("Address refused"), 1u);
    EXPECT_EQ(opener.Running(), 0u);

    // Without one (${IFS} stands in for it in a shell) it reaches the opener
    // as a single argument, and no shell ever interprets it.
    const std::string marker = program.folder.File("pwned");
    // Command substitution, backticks, quotes, a variable and redirections, each of which a shell
    // would act on. The marker lies in this test's own scratch folder, so it can only appear if
    // one of them ran.
    const std::string address = "https://x.y/$(touch${IFS}" + marker + ");a&&b|c`touch${IFS}" +
                                marker + "`'\"*;$HOME>" + marker + "<x";
    ASSERT_TRUE(opener.Open(address)) << log.Lines().back();
    WaitForOpeners(opener);

    EXPECT_EQ(program.Calls(), (std::vector<std::vector<std::string>>{{address}}));
    EXPECT_FALSE(fs::exists(marker)) << "something in the address was executed";
    if (!pwnedBefore) {
        EXPECT_FALSE(fs::exists("/tmp/pwned"));
    }
    // Only the refusal above; an opener that ends with status 0 logs nothing.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(AddressOpener, ReportsAnOpenerThatCannotStartOrFails) {
    Log log;
    DesktopAddressOpener missingOnPath(log, "varnok-no-such-opener");
    EXPECT_FALSE(missingOnPath.Open("https://example.com"));
    EXPECT_EQ(missingOnPath.Running(), 0u);
    EXPECT_EQ(log.Count("Address not opened (cannot start varnok-no-such-opener"), 1u);

    // A path with slashes names the file directly, where the bare name above has to be searched
    // for.
    DesktopAddressOpener missingPath(log, "/nonexistent/xdg-open");
    EXPECT_FALSE(missingPath.Open("https://example.com"));
    EXPECT_EQ(log.Count("cannot start /nonexistent/xdg-open"), 1u);

    RecordingProgram program;
    program.SetExitStatus(3);
    DesktopAddressOpener failing(log, program.program);
    EXPECT_TRUE(failing.Open("https://example.com/page"));  // it did start
    // The exit status is known only once the process has been reaped, so the failure line appears
    // during this wait.
    WaitForOpeners(failing);
    EXPECT_EQ(log.Count("failed (exit status 3): https://example.com/page"), 1u);

    Log doubleLog;
    RecordingAddressOpener recording(doubleLog);
    // Makes the double act as if the program could not start: the address is allowed but not
    // recorded as opened.
    recording.startSucceeds = false;
    EXPECT_FALSE(recording.Open("https://example.com"));
    EXPECT_TRUE(recording.opened.empty());
    EXPECT_EQ(doubleLog.Count("Address not opened"), 1u);
}
